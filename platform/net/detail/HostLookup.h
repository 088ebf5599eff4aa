#pragma once

#include <QtCore/QObject>
#include <QtCore/QList>
#include <QtNetwork/QHostAddress>

namespace quorell::net::detail {

// One asynchronous name lookup whose end is a signal (from the event loop,
// a literal address too); abort() ends it at once with no addresses.
class HostLookup final : public QObject
{
    Q_OBJECT

public:
    explicit HostLookup(QObject *parent = nullptr);
    ~HostLookup() override;

    void start(const QString &host);
    void abort();
    bool isFinished() const { return m_finished; }
    const QList<QHostAddress> &addresses() const { return m_addresses; }

Q_SIGNALS:
    void finished();

private:
    void finish(QList<QHostAddress> addresses);

    int m_lookupId = -1;
    bool m_finished = false;
    QList<QHostAddress> m_addresses;
};

} // namespace quorell::net::detail
