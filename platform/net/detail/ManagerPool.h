#pragma once

#include <QtCore/QString>

#include <map>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QUrl;

namespace quorell::net::detail {

// One QNetworkAccessManager, and so one network thread, per origin. Qt 6.4
// reads a response head a byte at a time and doesn't stop for an abort while
// bytes keep coming: a server that never ends its head holds that thread
// until it stops sending. Apart, such an origin stalls no other; retired, it
// stalls not even later requests to itself.
class ManagerPool
{
public:
    ManagerPool();
    ~ManagerPool();
    ManagerPool(const ManagerPool &) = delete;
    ManagerPool &operator=(const ManagerPool &) = delete;

    QNetworkAccessManager &managerFor(const QUrl &url);
    // Later requests to the manager's origin go to a new one; the old one is
    // destroyed off this thread once its replies are gone, since its
    // destructor waits for its network thread.
    void retire(const QNetworkAccessManager *manager);

private:
    void disposeIdle();

    std::map<QString, std::unique_ptr<QNetworkAccessManager>> m_managers;
    std::vector<std::unique_ptr<QNetworkAccessManager>> m_retired;
};

} // namespace quorell::net::detail
