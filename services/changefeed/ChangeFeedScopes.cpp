/*
 * Translates one feed row into the scopes whose data it makes stale. poll calls it for each row
 * and hands the set to markPending; the result depends on the row's kind, its ids, and what m_deps
 * reports about sessions, waiting turns and attached streams. Since the result is a set, a scope
 * reached in two ways is marked once.
 */
#include "services/changefeed/ChangeFeedClient.h"

#include "api/changefeed/ChangesAPI.h"
#include "base/text/Whitespace.h"
#include "models/common/StatusWord.h"

namespace quorell {

QSet<SyncScope> ChangeFeedClient::scopes(const ChangesAPI::Row &row) const
{
    // Ids from the backend count only trimmed, and a blank one as none.
    const std::optional<QString> ownWyrleId = text::trimmedNonEmpty(row.wyrleId);
    const std::optional<QString> oldWyrleId = text::trimmedNonEmpty(row.oldWyrleId);
    const std::optional<QString> threadId = text::trimmedNonEmpty(row.threadId);
    const std::optional<QString> turnId = text::trimmedNonEmpty(row.turnId);
    // The row's wyrle, else the user's default one.
    const auto effectiveWyrleId = [&]() -> std::optional<QString> {
        // With neither id there is no value, and the branches below leave the list scopes out.
        return ownWyrleId ? ownWyrleId : text::trimmedNonEmpty(m_deps.defaultWyrleId());
    };
    const auto isAttachedTurn = [&] { return turnId && threadId && m_deps.isAttached(*turnId, *threadId); };

    QSet<SyncScope> result;
    const QString &kind = row.kind;
    if (kind == u"turn.changed") {
        if (const std::optional<QString> wyrleId = effectiveWyrleId())
            result.insert(SyncScope::wyrleThreads(*wyrleId));
        result.insert(SyncScope::activity());
        const bool awaitsUser = row.status && normalizedStatusWord(*row.status) == u"awaiting_user";
        // A turn that isWaiting reports counts whatever its new status is, so waiting work is also
        // refreshed when the turn stops waiting.
        if (row.pending || awaitsUser || (turnId && m_deps.isWaiting(*turnId)))
            result.insert(SyncScope::waitingWork());
        // An attached stream already follows the turn: the thread itself
        // needs no refresh.
        if (threadId && !isAttachedTurn()) {
            if (m_deps.hasSession(*threadId))
                result.insert(SyncScope::session(*threadId));
            // Added even if no screen shows the thread; performRefresh can then note it as missed.
            result.insert(SyncScope::openThread(*threadId));
        }
    } else if (kind == u"turn.progress") {
        const std::optional<QString> wyrleId = effectiveWyrleId();
        if (wyrleId && !isAttachedTurn())
            result.insert(SyncScope::wyrleThreads(*wyrleId));
    } else if (kind == u"thread.changed") {
        if (const std::optional<QString> wyrleId = effectiveWyrleId()) {
            result.insert(SyncScope::wyrleThreads(*wyrleId));
            result.insert(SyncScope::archivedThreads(*wyrleId));
        }
        // A moved thread touches both sides: from w1 to w2 with thread t1 gives two scopes for
        // each, openThread and activity, six in all, or seven with a waiting turn.
        if (oldWyrleId) {
            result.insert(SyncScope::wyrleThreads(*oldWyrleId));
            result.insert(SyncScope::archivedThreads(*oldWyrleId));
        }
        if (threadId) {
            result.insert(SyncScope::openThread(*threadId));
            if (m_deps.hasWaitingTurn(*threadId))
                result.insert(SyncScope::waitingWork());
        }
        result.insert(SyncScope::activity());
    } else if (kind == u"wyrle.changed") {
        result.insert(SyncScope::wyrles());
    } else if (kind == u"agents.changed") {
        // No default here: a row without its own wyrle refreshes activity alone.
        if (ownWyrleId) {
            result.insert(SyncScope::roles(*ownWyrleId));
            result.insert(SyncScope::wyrleThreads(*ownWyrleId));
        }
        result.insert(SyncScope::activity());
    } else if (kind == u"connections.changed") {
        result.insert(SyncScope::providerAccounts());
        if (ownWyrleId)
            result.insert(SyncScope::bindings(*ownWyrleId));
    } else if (kind == u"place.changed") {
        result.insert(SyncScope::place());
    } else {
        // A kind this version does not know: the whole workspace reloads.
        result.insert(SyncScope::bootstrap());
    }
    return result;
}

} // namespace quorell
