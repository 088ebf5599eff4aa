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

// Provider accounts have no equality of their own: they are the same when
// they write the same JSON.
bool sameValues(const QList<ProviderAccount> &a, const QList<ProviderAccount> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const ProviderAccount &x, const ProviderAccount &y) { return x.toJson() == y.toJson(); });
}

template <typename T>
bool sameValues(const T &a, const T &b)
{
    return a == b;
}

// Replaces field with value and tells whether it changed.
template <typename T>
bool replaced(T &field, T value)
{
    if (sameValues(field, value))
        return false;
    field = std::move(value);
    return true;
}

// A whole decimal number with an optional sign; nothing for anything else,
// one that does not fit included.
std::optional<qint64> wholeDecimalNumber(const QString &text)
{
    QStringView digits = text;
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.sliced(1);
    if (digits.isEmpty() || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

WorkspaceStore::WorkspaceStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_snapshotDirectoryOverride(m_dependencies.snapshotDirectoryOverride)
    , m_snapshotWriter(std::make_unique<WorkspaceSnapshotWriter>(snapshotFiles()))
{
}

WorkspaceStore::~WorkspaceStore() = default;

void WorkspaceStore::setWyrles(QList<Wyrle> wyrles)
{
    if (replaced(m_wyrles, std::move(wyrles)))
        Q_EMIT wyrlesChanged();
}

void WorkspaceStore::setRecentThreads(QList<Thread> threads)
{
    if (replaced(m_recentThreads, std::move(threads)))
        Q_EMIT recentThreadsChanged();
}

void WorkspaceStore::setProviderAccounts(QList<ProviderAccount> accounts)
{
    if (replaced(m_providerAccounts, std::move(accounts)))
        Q_EMIT providerAccountsChanged();
}

void WorkspaceStore::setScheduledTasks(QList<ScheduledTask> tasks)
{
    if (replaced(m_scheduledTasks, std::move(tasks)))
        Q_EMIT scheduledTasksChanged();
}

void WorkspaceStore::setLastFetchedAt(std::optional<QDateTime> fetchedAt)
{
    if (replaced(m_lastFetchedAt, std::move(fetchedAt)))
        Q_EMIT lastFetchedAtChanged();
}

void WorkspaceStore::setIsRefreshing(bool refreshing)
{
    if (replaced(m_isRefreshing, refreshing))
        Q_EMIT isRefreshingChanged();
}

void WorkspaceStore::setIsWorkspaceReady(bool ready)
{
    if (replaced(m_isWorkspaceReady, ready))
        Q_EMIT isWorkspaceReadyChanged();
}

void WorkspaceStore::setHasCompletedBootstrapAttempt(bool completed)
{
    if (replaced(m_hasCompletedBootstrapAttempt, completed))
        Q_EMIT hasCompletedBootstrapAttemptChanged();
}

void WorkspaceStore::setLastError(std::exception_ptr error)
{
    if (replaced(m_lastError, std::move(error)))
        Q_EMIT lastErrorChanged();
}

void WorkspaceStore::setMinimumBuild(std::optional<qint64> build)
{
    if (replaced(m_minimumBuild, build))
        Q_EMIT minimumBuildChanged();
}

bool WorkspaceStore::bootstrapFailed() const
{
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
    return build && *build < *minimumBuild;
}

std::optional<WorkspaceAccountMutationContext> WorkspaceStore::accountMutationContext() const
{
    const std::optional<QString> signedIn = m_dependencies.signedIn.currentFirebaseUserID();
    if (!m_cachedFirebaseUserId || signedIn != m_cachedFirebaseUserId)
        return std::nullopt;
    return WorkspaceAccountMutationContext{.firebaseUserID = *signedIn,
                                           .sessionGeneration = m_accountMutationGeneration};
}

bool WorkspaceStore::isAccountMutationContextValid(const WorkspaceAccountMutationContext &context) const
{
    return m_cachedFirebaseUserId == context.firebaseUserID
        && m_accountMutationGeneration == context.sessionGeneration
        && m_dependencies.signedIn.currentFirebaseUserID() == context.firebaseUserID;
}

void WorkspaceStore::switchAccount(const QString &firebaseUserId)
{
    if (m_cachedFirebaseUserId == firebaseUserId)
        return;
    if (m_cachedFirebaseUserId) {
        ++m_bootstrapGeneration;
        ++m_accountMutationGeneration;
    }
    m_wyrleReconciliationFence.advance();
    m_threadCacheGenerationFence.reset();
    m_cachedFirebaseUserId = firebaseUserId;
    emptyContents();

    WorkspaceAppState &appState = m_dependencies.appState;
    appState.clearSelectedWyrle();
    appState.clearSelectedThread();
    appState.setWyrles({});
}

void WorkspaceStore::resetForSignOut()
{
    ++m_bootstrapGeneration;
    ++m_accountMutationGeneration;
    m_wyrleReconciliationFence.advance();
    m_threadCacheGenerationFence.reserveForBootstrap();
    if (const auto refresh = std::exchange(m_refreshBootstrapTask, std::nullopt))
        refresh->handle.cancel();
    m_latestChangeFeed.reset();
    m_cachedFirebaseUserId.reset();
    m_didLoadDiskCache = false;
    emptyContents();
    setIsRefreshing(false);

    removeSnapshotFiles();
    m_dependencies.removeStoredWyrleAvatars();
}

void WorkspaceStore::emptyContents()
{
    m_wyrleCreationOverlay.reset();
    m_metadataGenerationByThreadId.clear();
    m_metadataThreadById.clear();
    m_rolesByWyrleId.clear();
    m_threadsByWyrleId.clear();
    m_membersByWyrleId.clear();
    m_messagesByThreadId.clear();
    m_deletedMessageThreadIds.clear();
    m_activeTurns.clear();
    m_hubSummaryByWyrleId.clear();
    m_cachedUserId.reset();
    m_cachedUser.reset();

    // Observers hear of the change once the plain state above is consistent.
    setMinimumBuild(std::nullopt);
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
    m_wyrleReconciliationFence.advance();
}

} // namespace quorell
