#pragma once

#include "platform/net/AddressFilter.h"
#include "platform/net/detail/Connection.h"

#include <QtCore/QObject>
#include <QtNetwork/QNetworkCookieJar>

#include <vector>

class QUrl;

namespace quorell::net::detail {

// A transport's connections kept open between requests, by origin, and its
// cookies (in memory only). A kept connection that the server closes or
// sends anything on is let go at once. Exchanges end when the pool goes.
// Its connections all take its address filter, so a kept one was checked as
// a new one would be.
class ConnectionPool : public QObject
{
    Q_OBJECT
public:
    explicit ConnectionPool(AddressFilter allowsAddress = {});
    ~ConnectionPool() override;

    // A kept connection to url's origin, or null.
    ConnectionPtr take(const QUrl &url);
    // Keeps a connection whose response is complete for the next request.
    void keep(ConnectionPtr connection);

    QNetworkCookieJar &cookies() { return m_cookies; }
    const AddressFilter &addressFilter() const { return m_allowsAddress; }

private:
    void letGo(const Connection *connection);

    AddressFilter m_allowsAddress;
    std::vector<ConnectionPtr> m_idle; // the oldest first
    QNetworkCookieJar m_cookies;
};

} // namespace quorell::net::detail
