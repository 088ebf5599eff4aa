/*
 * Resolves a host name through QHostInfo, or passes an address literal straight on, and ends
 * either way in finish(), which stores the addresses before it emits finished().
 */
#include "platform/net/detail/HostLookup.h"

#include <QtCore/QTimer>
#include <QtNetwork/QHostInfo>

namespace quorell::net::detail {

HostLookup::HostLookup(QObject *parent)
    : QObject(parent)
{
}

HostLookup::~HostLookup()
{
    if (!m_finished && m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
}

void HostLookup::start(const QString &host)
{
    const QHostAddress literal(host);
    if (!literal.isNull()) {
        // Finish from the event loop, as a real lookup would.
        QTimer::singleShot(0, this, [this, literal] { finish({literal}); });
        return;
    }
    // A failed lookup ends like an aborted one, with an empty list.
    m_lookupId = QHostInfo::lookupHost(host, this, [this](const QHostInfo &info) {
        finish(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>());
    });
}

void HostLookup::abort()
{
    if (m_finished)
        return;
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
    QTimer::singleShot(0, this, [this] { finish({}); });
}

void HostLookup::finish(QList<QHostAddress> addresses)
{
    // The first end wins: with two abort() calls queued, the second finds m_finished set and emits
    // nothing.
    if (m_finished)
        return;
    m_finished = true;
    m_addresses = std::move(addresses);
    Q_EMIT finished();
}

} // namespace quorell::net::detail
