/*
 * Keeps the store's observable fields, its current account and its snapshot writer in step.
 * Observable fields change through setters that signal real changes, and the wyrle and thread
 * setters first mark the thread index stale. switchAccount ties this together: it moves the
 * generations and fences, records the new id, empties the contents through those setters and then
 * clears the app state. Contexts from accountMutationContext carry the id and generation, so work
 * begun before a switch away from an account can be refused later.
 */
#include "services/workspace/WorkspaceStore.h"

#include "platform/info/InfoDictionary.h"
#include "services/auth/SignedInAccount.h"
#include "services/workspace/WorkspaceAppState.h"
#include "services/workspace/WorkspaceSnapshotWriter.h"

#include <QtCore/QJsonObject>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// Provider accounts are the same when they write the same JSON: their own
// equality tells apart dates that the JSON writes alike, and observers are
// told only of a change the written form keeps.
bool sameProviderAccounts(const QList<ProviderAccount> &a, const QList<ProviderAccount> &b)
{
    // Lists of different lengths are unequal, and so are the same accounts in another order.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
        [](const ProviderAccount &x, const ProviderAccount &y) { return x.toJson() == y.toJson(); });
}

// A whole decimal number with an optional sign; nothing for anything else,
// one that does not fit included.
std::optional<qint64> wholeDecimalNumber(const QString &text)
{
    QStringView digits = text;
    // At most one sign is dropped, so "+-5" still holds a "-" and fails the digit check.
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.sliced(1);
    // toLongLong alone would accept surrounding spaces; this check turns " 12" away, as it does
    // "1.2".
    if (digits.isEmpty()
        || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    // Parses text, not digits, so that the sign counts. 9223372036854775808 passes the digit check
    // but is one too large for qint64, so ok becomes false.
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

WorkspaceStore::WorkspaceStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_snapshotDirectoryOverride(m_dependencies.snapshotDirectoryOverride)
    , m_snapshotWriter(m_dependencies.snapshots)
{
    // A writer handed in is shared with other stores, so no read is started on it here.
    if (m_snapshotWriter)
        return;
    m_snapshotWriter = std::make_shared<WorkspaceSnapshotWriter>(snapshotFiles());
    // Read and decoded off the main thread; the restore then only applies.
    m_snapshotWriter->prefetch();
}

// When the store holds the last reference to its writer, the writer's destructor runs here and may
// block for up to drainLimit, 10 seconds.
WorkspaceStore::~WorkspaceStore() = default;

void WorkspaceStore::setWyrles(QList<Wyrle> wyrles)
{
    // Stale before observers hear of the change and look threads up.
    m_threadIndex.markStale();
    m_notifier.assign(m_wyrles, std::move(wyrles), Field::wyrles);
}

void WorkspaceStore::setRecentThreads(QList<Thread> threads)
{
    m_threadIndex.markStale();
    m_notifier.assign(m_recentThreads, std::move(threads), Field::recentThreads);
}

void WorkspaceStore::setProviderAccounts(QList<ProviderAccount> accounts)
{
    // Accounts that write the same JSON are dropped, and the list already held stays.
    if (sameProviderAccounts(m_providerAccounts, accounts))
        return;
    // Stored before the signal, which is delivered at once, so an observer that reads
    // providerAccounts() gets the new list.
    m_providerAccounts = std::move(accounts);
    m_notifier.notify(Field::providerAccounts);
}

void WorkspaceStore::setScheduledTasks(QList<ScheduledTask> tasks)
{
    m_notifier.assign(m_scheduledTasks, std::move(tasks), Field::scheduledTasks);
}

void WorkspaceStore::setLastFetchedAt(std::optional<QDateTime> fetchedAt)
{
    m_notifier.assign(m_lastFetchedAt, std::move(fetchedAt), Field::lastFetchedAt);
}

void WorkspaceStore::setIsRefreshing(bool refreshing)
{
    m_notifier.assign(m_isRefreshing, refreshing, Field::isRefreshing);
}

void WorkspaceStore::setIsWorkspaceReady(bool ready)
{
    m_notifier.assign(m_isWorkspaceReady, ready, Field::isWorkspaceReady);
}

void WorkspaceStore::setHasCompletedBootstrapAttempt(bool completed)
{
    m_notifier.assign(m_hasCompletedBootstrapAttempt, completed, Field::hasCompletedBootstrapAttempt);
}

void WorkspaceStore::setLastError(std::exception_ptr error)
{
    m_notifier.assign(m_lastError, std::move(error), Field::lastError);
}

void WorkspaceStore::setMinimumBuild(std::optional<qint64> build)
{
    m_notifier.assign(m_minimumBuild, build, Field::minimumBuild);
}

bool WorkspaceStore::bootstrapFailed() const
{
    // A workspace already made ready by a snapshot does not count as failed when the bootstrap
    // after it fails.
    return !m_isWorkspaceReady && m_hasCompletedBootstrapAttempt && m_lastError;
}

bool WorkspaceStore::requiresAppUpdate() const
{
    return buildRequiresUpdate(m_dependencies.info.buildNumber(), m_minimumBuild);
}

bool WorkspaceStore::buildRequiresUpdate(const QString &buildNumber, std::optional<qint64> minimumBuild)
{
    if (!minimumBuild)
        return false;
    const std::optional<qint64> build = wholeDecimalNumber(buildNumber);
    // With a minimum of 120, "119" requires an update and "120" does not. A build number such as
    // "1.19" is not a whole number and never requires one.
    return build && *build < *minimumBuild;
}

std::optional<WorkspaceAccountMutationContext> WorkspaceStore::accountMutationContext() const
{
    const std::optional<QString> signedIn = m_dependencies.signedIn.currentFirebaseUserID();
    // Past this check signedIn equals an id that is present, so dereferencing it below is valid.
    if (!m_cachedFirebaseUserId || signedIn != m_cachedFirebaseUserId)
        return std::nullopt;
    return WorkspaceAccountMutationContext{.firebaseUserID = *signedIn,
        .sessionGeneration = m_accountMutationGeneration};
}

bool WorkspaceStore::isAccountMutationContextValid(const WorkspaceAccountMutationContext &context) const
{
    // The id alone would not do: going from account A to B and back to A moves the generation from
    // 0 to 2, so a context taken during the first stay is refused although the id matches again.
    return m_cachedFirebaseUserId == context.firebaseUserID && m_accountMutationGeneration == context.sessionGeneration
        && m_dependencies.signedIn.currentFirebaseUserID() == context.firebaseUserID;
}

void WorkspaceStore::switchAccount(const QString &firebaseUserId)
{
    if (m_cachedFirebaseUserId == firebaseUserId)
        return;
    // The first account replaces nobody, so the generations stay where they are; they move only
    // when one account takes another's place.
    if (m_cachedFirebaseUserId) {
        ++m_bootstrapGeneration;
        ++m_accountMutationGeneration;
    }
    m_wyrleReconciliationFence.advance();
    m_threadCacheGenerationFence.reset();
    // Set before the contents are emptied, because the setters there signal at once and observers
    // may ask whose workspace this is.
    m_cachedFirebaseUserId = firebaseUserId;
    emptyContents();

    WorkspaceAppState &appState = m_dependencies.appState;
    appState.clearSelectedWyrle();
    appState.clearSelectedThread();
    appState.setWyrles({});
}

// Leaves cachedFirebaseUserId and the generations alone; switchAccount changes those before it
// calls this.
void WorkspaceStore::emptyContents()
{
    m_wyrleCreationOverlay.reset();
    m_metadataGenerationByThreadId.clear();
    m_metadataThreadById.clear();
    m_rolesByWyrleId.clear();
    // Goes through the setter, unlike its neighbours, because the thread index follows these
    // lists.
    setThreadsByWyrleId({});
    m_membersByWyrleId.clear();
    m_messagesByThreadId.clear();
    m_deletedMessageThreadIds.clear();
    m_activeTurns.clear();
    m_hubSummaryByWyrleId.clear();
    m_cachedUserId.reset();
    m_cachedUser.reset();

    // Observers hear of the change once the plain state above is consistent.
    setMinimumBuild(std::nullopt);
    // Each setter signals before the next one runs, so an observer of wyrles can find the list
    // empty while isWorkspaceReady is still true.
    setWyrles({});
    setRecentThreads({});
    setProviderAccounts({});
    setScheduledTasks({});
    setLastFetchedAt(std::nullopt);
    setIsWorkspaceReady(false);
    setHasCompletedBootstrapAttempt(false);
    setLastError(nullptr);
}

void WorkspaceStore::noteWyrleSavedElsewhere()
{
    // Only the fence moves: the wyrles held stay as they are and no signal is sent.
    m_wyrleReconciliationFence.advance();
}

} // namespace quorell
