/*
 * Reads the feed page by page and turns its rows into pending marks. poll takes a read token that
 * keeps a second read out, gets a start position from a bootstrap if there is none, then fetches
 * until a page says there is no more. The account may change during an await, so results are
 * checked against session, token and account before they touch the state. Each return after the
 * token is taken gives it back. Failures are only counted here; the loop uses the count to choose
 * its pace.
 */
#include "services/changefeed/ChangeFeedClient.h"

#include "api/changefeed/ChangesAPI.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "services/changefeed/ChangeFeedLog.h"

#include <QtCore/QLatin1StringView>
#include <QtCore/QMap>
#include <QtCore/QStringList>

#include <exception>

namespace quorell {

namespace {

constexpr qint64 kPageLimit = 100;

// What a bootstrap brought; a cancelled one brought nothing and counts as
// no failure.
struct PollBootstrapResult
{
    std::optional<WorkspaceChangeFeed> feed;
    bool cancelled = false;
};

// A bootstrap that throws gave no position: the read must still end, or
// its token would keep every later read out.
QCoro::Task<PollBootstrapResult> pollBootstrap(QCoro::Task<std::optional<WorkspaceChangeFeed>> bootstrapping)
{
    PollBootstrapResult result;
    try {
        result.feed = co_await std::move(bootstrapping);
    } catch (...) {
        result.cancelled = isCancellationError(std::current_exception());
    }
    co_return result;
}

// "kind=count" items in ascending order of kind, one space apart.
QString pollSummary(const QMap<QString, qint64> &counts)
{
    QStringList items;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        items.append(it.key() + u'=' + QString::number(it.value()));
    return items.join(u' ');
}

// One more failed read in a row, logged as "<step> failed failures=<count>".
void countFailedRead(qint64 &consecutiveFailures, QLatin1StringView step)
{
    consecutiveFailures += 1;
    qCWarning(lcSync).noquote() << QStringLiteral("%1 failed failures=%2").arg(step).arg(consecutiveFailures);
}

void logFeedDisabled()
{
    qCInfo(lcSync).noquote() << "feed disabled by the server";
}

} // namespace

bool ChangeFeedClient::isCurrentRead(qint64 session, const QUuid &token, const QString &account) const
{
    // The session tells an account from the same one after a switch away and back; currentAccount
    // also catches a switch that syncAccount has not yet applied to the state.
    return session == m_state.accountSession && m_state.readToken == token && m_deps.currentAccount() == account;
}

void ChangeFeedClient::endRead(const QUuid &token)
{
    // After an account switch a newer read may hold the token; clearing it without the comparison
    // would let two reads run side by side.
    if (m_state.readToken == token)
        m_state.readToken.reset();
}

QCoro::Task<void> ChangeFeedClient::poll(CancellationToken token)
{
    syncAccount();
    if (m_state.readToken || !m_state.account || m_state.isDisabled || !m_deps.isWorkspaceReady())
        co_return;
    const QUuid readToken = QUuid::createUuid();
    m_state.readToken = readToken;
    const qint64 session = m_state.accountSession;
    const QString account = *m_state.account;

    if (!m_state.cursor) {
        const bool started = co_await guarded(this, startFromBootstrap(session, account, token));
        if (!started) {
            endRead(readToken);
            co_return;
        }
    }

    QMap<QString, qint64> counts;
    while (m_state.cursor && m_state.accountSession == session && m_state.readToken == readToken
        && m_deps.currentAccount() == account) {
        // A cancelled read asks for nothing more; the request would only be
        // aborted.
        if (token.isCancelled()) {
            endRead(readToken);
            co_return;
        }
        // A copy, because m_state.cursor can be replaced while the request runs, and the page must
        // be judged against the position it was asked from.
        const ChangeFeedStoredCursor asked = *m_state.cursor;
        QCoro::Task<ChangesAPI::Response> fetching =
            m_deps.fetchChanges(asked.cursor, asked.epoch, kPageLimit, account, token);
        const auto [fetched, failure] = co_await guarded(this, settled(std::move(fetching)));
        if (failure) {
            // A stale or cancelled request says nothing about the feed's health, and the count may
            // belong to another account by now.
            if (isCurrentRead(session, readToken, account) && !isCancellationError(failure)) {
                countFailedRead(m_state.consecutiveFailures, QLatin1StringView("poll"));
            }
            endRead(readToken);
            co_return;
        }
        if (!isCurrentRead(session, readToken, account)) {
            endRead(readToken);
            co_return;
        }
        const ChangesAPI::Response &page = *fetched;
        if (!page.enabled) {
            // Ends more than this read: runLoop stops on the flag, and pollNow starts no drain.
            m_state.isDisabled = true;
            logFeedDisabled();
            endRead(readToken);
            co_return;
        }
        if (page.resync) {
            // The rows of such a page are not applied. If resync fails, the flag and the old
            // cursor both stay, so the next read asks from the same position.
            m_state.isResyncing = true;
            co_await guarded(this, resync(session, account, token));
            endRead(readToken);
            co_return;
        }
        // "More" from the same position would ask for it again at once, for
        // ever: the read applies the page and ends there as a failed one.
        const bool advances = !page.more || (page.nextCursor && *page.nextCursor > asked.cursor);
        // Clearing the count for a stuck position too would bring it back to 1 on every read, and
        // the loop would not reach the 3 that slow it down.
        if (advances)
            m_state.consecutiveFailures = 0;
        m_state.isResyncing = false;
        for (const ChangesAPI::Row &row : std::as_const(page.changes)) {
            counts[row.kind] += 1;
            qCInfo(lcSync).noquote()
                << QStringLiteral("change seq=%1 kind=%2 at=%3").arg(row.seq).arg(row.kind, row.at);
            // Marked before the cursor moves, with no await between: a position ahead of its marks
            // could be saved while their refreshes are still owed.
            markPending(scopes(row), row.seq);
        }
        if (page.nextCursor)
            m_state.cursor = ChangeFeedStoredCursor{.cursor = *page.nextCursor, .epoch = asked.epoch};
        if (!page.more)
            break;
        if (!advances) {
            countFailedRead(m_state.consecutiveFailures, QLatin1StringView("poll"));
            endRead(readToken);
            co_return;
        }
    }

    if (isCurrentRead(session, readToken, account)) {
        if (counts.isEmpty())
            qCInfo(lcSync).noquote() << "poll empty";
        else
            qCInfo(lcSync).noquote() << QStringLiteral("poll rows %1").arg(pollSummary(counts));
        persistCursorIfSettled();
    }
    endRead(readToken);
}

QCoro::Task<bool> ChangeFeedClient::startFromBootstrap(qint64 session, QString account, CancellationToken token)
{
    // A feed that a bootstrap already brought for this account spares a request. No scope is
    // marked: reading simply follows on from that position.
    std::optional<WorkspaceChangeFeed> feed = m_deps.latestBootstrapFeed();
    if (!feed || feed->firebaseUserID != account) {
        QCoro::Task<std::optional<WorkspaceChangeFeed>> bootstrapping = m_deps.bootstrap(token);
        const PollBootstrapResult result = co_await guarded(this, pollBootstrap(std::move(bootstrapping)));
        if (session != m_state.accountSession || m_deps.currentAccount() != account || result.cancelled)
            co_return false;
        if (!result.feed || result.feed->firebaseUserID != account) {
            countFailedRead(m_state.consecutiveFailures, QLatin1StringView("start"));
            co_return false;
        }
        feed = result.feed;
    }
    if (!feed->enabled) {
        m_state.isDisabled = true;
        logFeedDisabled();
        co_return false;
    }
    m_state.cursor = ChangeFeedStoredCursor{.cursor = feed->cursor, .epoch = feed->epoch};
    persistCursorIfSettled();
    co_return true;
}

QCoro::Task<void> ChangeFeedClient::resync(qint64 session, QString account, CancellationToken token)
{
    qCInfo(lcSync).noquote() << "resync";
    QCoro::Task<std::optional<WorkspaceChangeFeed>> bootstrapping = m_deps.bootstrap(token);
    const PollBootstrapResult result = co_await guarded(this, pollBootstrap(std::move(bootstrapping)));
    if (session != m_state.accountSession || m_deps.currentAccount() != account || result.cancelled)
        co_return;
    if (!result.feed || result.feed->firebaseUserID != account) {
        // Still resyncing: the next read asks from the old cursor again.
        countFailedRead(m_state.consecutiveFailures, QLatin1StringView("resync"));
        co_return;
    }
    if (!result.feed->enabled) {
        m_state.isDisabled = true;
        logFeedDisabled();
        co_return;
    }
    // The new position skips the changes in between, so refreshing the retained scopes and open
    // threads stands in for them. consecutiveFailures is left for the next applied page to clear.
    restartFromCursor(ChangeFeedStoredCursor{.cursor = result.feed->cursor, .epoch = result.feed->epoch});
}

} // namespace quorell
