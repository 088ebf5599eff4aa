#include "platform/net/detail/ConnectionPool.h"

#include <QtCore/QUrl>

#include <algorithm>

namespace quorell::net::detail {

namespace {

// Enough for the requests the app runs at once to one origin or a few.
constexpr std::size_t kMaxIdleConnections = 16;

} // namespace

ConnectionPool::ConnectionPool(AddressFilter allowsAddress)
    : m_allowsAddress(std::move(allowsAddress))
{
}

ConnectionPool::~ConnectionPool() = default;

ConnectionPtr ConnectionPool::take(const QUrl &url)
{
    const QString origin = originOf(url);
    // The most recently used first: the likeliest to be open still.
    const auto found = std::find_if(m_idle.rbegin(), m_idle.rend(),
        [&origin](const ConnectionPtr &connection) { return connection->origin() == origin; });
    if (found == m_idle.rend())
        return nullptr;
    ConnectionPtr connection = std::move(*found);
    m_idle.erase(std::next(found).base());
    disconnect(connection.get(), &Connection::changed, this, nullptr);
    return connection;
}

void ConnectionPool::keep(ConnectionPtr connection)
{
    const Connection *kept = connection.get();
    // Whoever used it last hears no more of it.
    disconnect(kept, &Connection::changed, nullptr, nullptr);
    connect(kept, &Connection::changed, this, [this, kept] { letGo(kept); });
    m_idle.push_back(std::move(connection));
    if (m_idle.size() > kMaxIdleConnections)
        m_idle.erase(m_idle.begin());
}

void ConnectionPool::letGo(const Connection *connection)
{
    std::erase_if(m_idle, [connection](const ConnectionPtr &idle) { return idle.get() == connection; });
}

} // namespace quorell::net::detail
