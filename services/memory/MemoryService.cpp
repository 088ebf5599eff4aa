/*
 * Turns each memory operation into one request to the memory endpoints and logs a creation after
 * it succeeded. Each method reads the user id from the session before its first await, so the
 * request stays tied to the user it was begun for.
 */
#include "services/memory/MemoryService.h"

#include "api/client/APIClient.h"
#include "api/memory/MemoryAPI.h"
#include "base/text/Graphemes.h"
#include "services/account/AccountSession.h"
#include "services/analytics/AnalyticsService.h"

#include <QtCore/QMetaObject>

namespace quorell {

MemoryService::MemoryService(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

QCoro::Task<QList<Memory>> MemoryService::search(std::optional<QString> wyrleId, qint64 limit, qint64 offset,
    CancellationToken token)
{
    std::optional<QString> uid = m_deps.session.userId();
    const MemoryAPI::MemorySearchResponse page = co_await MemoryAPI::searchMemory(std::move(wyrleId), limit, offset,
        std::move(uid), m_deps.api, std::move(token));
    co_return page.chunks;
}

QCoro::Task<Memory> MemoryService::createMemory(std::optional<QString> wyrleId, QString content,
    std::optional<QStringList> tags, CancellationToken token)
{
    std::optional<QString> uid = m_deps.session.userId();
    MemoryAPI::CreateMemoryRequest request;
    request.scope = wyrleId ? MemoryScope::wyrle : MemoryScope::user;
    request.wyrleId = std::move(wyrleId);
    // Copied, not moved: the text is measured after the request has been sent.
    request.content = content;
    request.tags = std::move(tags);
    // A failure leaves by exception here, so a creation that did not go through is not counted.
    const Memory created =
        co_await MemoryAPI::sendCreateMemory(std::move(request), std::move(uid), m_deps.api, std::move(token));
    // Counted on a later turn: the caller has its entry before the event goes.
    const qint64 length = text::graphemeCount(content);
    // The lambda takes the length by value and does not capture this, so the service may be gone
    // when it runs. With the analytics object as context, Qt drops the queued call if that object
    // is destroyed first.
    QMetaObject::invokeMethod(
        &m_deps.analytics,
        [&analytics = m_deps.analytics, length] {
            analytics.logEvent(QStringLiteral("memory_create"), {{QStringLiteral("content_length"), length}}, true);
        },
        Qt::QueuedConnection);
    co_return created;
}

QCoro::Task<Memory> MemoryService::updateMemory(QString id, std::optional<QString> title, QString content,
    CancellationToken token)
{
    std::optional<QString> uid = m_deps.session.userId();
    MemoryAPI::UpdateMemoryRequest request;
    request.title = std::move(title);
    request.content = std::move(content);
    co_return co_await MemoryAPI::updateMemory(std::move(id), std::move(request), std::move(uid), m_deps.api,
        std::move(token));
}

QCoro::Task<void> MemoryService::deleteMemory(QString id, CancellationToken token)
{
    std::optional<QString> uid = m_deps.session.userId();
    co_await MemoryAPI::sendDeleteMemory(std::move(id), std::move(uid), m_deps.api, std::move(token));
}

} // namespace quorell
