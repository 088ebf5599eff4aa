/*
 * Turns signals and bus notices about the selected wyrle, the threads and the drafts into tasks
 * and field notifications, after which the view reads the derived values again. Loading and thread
 * requests are handed to m_loading and m_actions, while this class decides when they run and for
 * which wyrle. Rows are worked out on request from the home's list, the archived threads and a
 * context built around m_now. The loads that follow the selection begin with shown(), and each
 * change of wyrle cancels the previous pair. Selection lives in the navigator, so choosing an item
 * navigates and the highlight is derived from the result.
 */
#include "viewmodels/sidebar/ShellSidebarModel.h"

#include "viewmodels/shell/DeleteThreadTexts.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "base/text/StandardOutput.h"
#include "base/time/Clock.h"
#include "base/time/RepeatEvery.h"
#include "models/workspace/ThreadRules.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/AppState.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"
#include "services/threads/ThreadNotifications.h"
#include "services/workspace/WorkspaceStore.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/shell/ShellThreadAction.h"
#include "viewmodels/shell/SidebarPlaceOpening.h"
#include "viewmodels/shell/SurfaceReporting.h"
#include "viewmodels/sidebar/ShellSidebarSearch.h"
#include "viewmodels/sidebar/ShellSidebarSelection.h"
#include "viewmodels/sidebar/ShellSidebarThreadActions.h"
#include "viewmodels/sidebar/ShellSidebarThreadLoading.h"
#include "viewmodels/sidebar/WyrleSwitcher.h"

#include <QtCore/QPointer>

#include <chrono>

namespace quorell {

// Members are built in declaration order, not in the order of their use. When m_loading and
// m_actions receive *this, only m_notifier, m_deps and any part built before them exist, so their
// constructors must not read other state. The search and the switcher are declared last and can
// read everything.
ShellSidebarModel::ShellSidebarModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_loading(std::make_unique<ShellSidebarThreadLoading>(*this))
    , m_actions(std::make_unique<ShellSidebarThreadActions>(*this))
    , m_renameAttempts(m_deps.analytics)
    , m_deleteAttempts(m_deps.analytics)
    , m_now(m_deps.clock.now())
    , m_unfilteredRows(m_deps.threadActivity)
    , m_search(makeSearch())
    , m_switcher(makeSwitcher())
{
    // Filled in before wireParts() and the connections, so printLine() never calls an empty
    // function once signals arrive.
    if (!m_deps.printLine)
        m_deps.printLine = printToStandardOutput;
    wireParts();

    connect(&m_deps.navigator, &ShellNavigator::changed, this, [this](ShellNavigator::Field field) {
        // A change of wyrle restarts the loads before the view hears of the selection. The
        // highlight depends on the person's place and the current place as well, so those fields
        // notify too, but they start no loads.
        if (field == ShellNavigator::Field::selectedWyrleId)
            selectedWyrleChanged();
        if (field == ShellNavigator::Field::selectedWyrleId || field == ShellNavigator::Field::personPlace
            || field == ShellNavigator::Field::places)
            m_notifier.notify(Field::selection);
    });
    connect(&m_deps.home, &HomeState::changed, this, [this](HomeState::Fields fields) {
        using enum HomeState::Field;
        // An action handed over before the first showing stays in its binding; shown() picks it
        // up.
        if (fields.contains(sidebarThreadAction) && m_shown)
            performThreadAction();
        // The unlisted turn starts are compared with the listed threads' activity dates, so they
        // are worked out again before the rows are told to refresh.
        if (fields.contains(wyrleThreads))
            noteUnlistedMessages();
        // A list shown with whose it is refreshes the rows once.
        if (fields.contains(wyrleThreads) || fields.contains(loadedThreadsWyrleId))
            m_notifier.notify(Field::rowInputs);
    });
    connect(&m_deps.appState, &AppState::changed, this, [this](AppState::Field field) {
        if (field == AppState::Field::visibleThreadId || field == AppState::Field::draftThreadIds)
            m_notifier.notify(Field::rowInputs);
    });
    connect(&m_deps.backendUser, &BackendUser::changed, this, [this](BackendUser::Field field) {
        if (field == BackendUser::Field::user)
            rowInputsChanged();
    });
    // Only later changes count, not the list current now.
    connect(&m_deps.store, &WorkspaceStore::changed, this, [this](WorkspaceStore::Field field) {
        if (field != WorkspaceStore::Field::recentThreads)
            return;
        // Deferred, so the comparison with the sidebar's list runs after this signal handler has
        // returned, not in the middle of the store's change.
        m_tasks.startLater([this](CancellationToken) -> QCoro::Task<void> {
            refreshIfStoreHasNewThreads();
            co_return;
        });
    });

    NotificationBus &bus = m_deps.notifications;
    bus.observe<DidCreateThread>(this, [this](const DidCreateThread &) {
        runForSelectedWyrle([this](QString wyrleId, CancellationToken token) {
            return loadWyrleThreads(std::move(wyrleId), std::move(token));
        });
    });
    bus.observe<DidUpdateThread>(this, [this](const DidUpdateThread &notice) { upsertUpdatedThread(notice.thread); });
    bus.observe<ThreadListShouldRefresh>(this, [this](const ThreadListShouldRefresh &notice) {
        const std::optional<QString> &selected = m_deps.navigator.selectedWyrleId();
        if (!selected || !matchesWyrle(notice, *selected))
            return;
        // For a committed change the store's cached list is taken over directly and no refresh is
        // started. Other notices start a refresh of both the active and the archived list.
        if (isCommitted(notice)) {
            adoptStoreThreads(*selected);
            return;
        }
        // Copied because `selected` refers to the navigator's own value, which may have changed by
        // the time the task runs.
        const QString wyrleId = *selected;
        m_tasks.startLater(
            [this, wyrleId](CancellationToken token) { return refreshThreadsAndArchive(wyrleId, token); });
    });
    bus.observe<ArchivedThreadsShouldRefresh>(this, [this](const ArchivedThreadsShouldRefresh &notice) {
        const std::optional<QString> &selected = m_deps.navigator.selectedWyrleId();
        if (!selected || !matchesWyrle(notice, *selected))
            return;
        const QString wyrleId = *selected;
        m_tasks.startLater(
            [this, wyrleId](CancellationToken token) { return loadArchivedThreads(wyrleId, true, token); });
    });
}

ShellSidebarModel::~ShellSidebarModel()
{
    // The parts go first; nothing they tell on their way reaches the facade.
    m_search->disconnect(this);
    // Members are destroyed in reverse order of declaration, so the switcher and the search are
    // gone before the notifier and the fields their signals would touch.
    m_switcher->disconnect(this);
    // The sheets go with the sidebar: their open attempts end as cancelled.
    m_renameAttempts.disappear();
    m_deleteAttempts.disappear();
    // Both groups need cancelling: the clock's tick is kept apart from m_tasks and would not be
    // reached through it.
    m_tasks.cancelAll();
    m_clockTick.cancelAll();
}

// --- Lifecycle -------------------------------------------------------------------

void ShellSidebarModel::shown()
{
    // Guards against a second pair of loads and a second clock tick when the view is shown again.
    if (m_shown)
        return;
    m_shown = true;
    // Recorded before the loads start, so a later navigator signal that carries the same wyrle
    // does not restart them in selectedWyrleChanged().
    m_seenWyrleId = m_deps.navigator.selectedWyrleId();
    restartWyrleTasks();
    // The tick moves m_now, and the rows' time context reads m_now instead of the clock. Texts
    // based on time therefore change together at a tick, not one by one as rows happen to be read.
    m_clockTick.startNow([this](CancellationToken token) {
        return repeatEvery(m_deps.clock, std::chrono::seconds(30), std::move(token),
            [this] { m_notifier.assign(m_now, m_deps.clock.now(), Field::now); });
    });
    // Requests made before the sidebar was on screen are collected here, first the search request
    // and then the thread action.
    m_search->takeSearchRequest();
    performThreadAction();
}

void ShellSidebarModel::applicationBecameActive()
{
    // The `true` forces the refresh.
    runForSelectedWyrle([this](QString wyrleId, CancellationToken token) {
        return refreshThreads(std::move(wyrleId), true, std::move(token));
    });
}

void ShellSidebarModel::rowInputsChanged()
{
    // The rows' activity comes through the threadActivity callback and is not part of the inputs
    // handed to m_unfilteredRows, so a change in it has to be announced by dropping what was kept.
    // This must come before the notification, at which the view reads the rows again.
    m_unfilteredRows.forget();
    noteUnlistedMessages();
    m_notifier.notify(Field::rowInputs);
}

void ShellSidebarModel::noteUnlistedMessages()
{
    // Rebuilt from the listed threads alone, so entries of threads that left the list disappear.
    // Each thread keeps the later of its remembered start and its live turn's start, as long as
    // that is later than the listed copy's activity. For example, with activity at 10:00 and a
    // turn started at 10:05, 10:05 is kept, even after the session ends and liveTurnStart returns
    // nothing. Once the fetched copy shows 10:05 the entry is dropped, because the comparison is
    // strict.
    QHash<QString, QDateTime> unlisted;
    for (const Thread &thread : m_deps.home.wyrleThreads()) {
        QDateTime newest = m_unlistedMessageAt.value(thread.id);
        if (const std::optional<QDateTime> started = m_deps.liveTurnStart(thread.id);
            started && (!newest.isValid() || *started > newest))
            newest = *started;
        if (newest.isValid() && newest > activityDate(thread))
            unlisted.insert(thread.id, newest);
    }
    m_unlistedMessageAt = std::move(unlisted);
}

void ShellSidebarModel::selectedWyrleChanged()
{
    // Before the first showing nothing is loaded, since shown() starts the loads for whatever is
    // selected then. Afterwards a signal that leaves the id as it was must not cancel loads that
    // are still running.
    if (!m_shown || m_seenWyrleId == m_deps.navigator.selectedWyrleId())
        return;
    m_seenWyrleId = m_deps.navigator.selectedWyrleId();
    restartWyrleTasks();
}

void ShellSidebarModel::restartWyrleTasks()
{
    // The old wyrle's loads are cancelled first, also when nothing is selected now, so that they
    // do not go on beside those of the new one.
    m_wyrleThreadsTask.cancel();
    m_archivedTask.cancel();
    const std::optional<QString> wyrleId = m_deps.navigator.selectedWyrleId();
    if (!wyrleId) {
        // Without a selected wyrle there is nothing to load, so the list is emptied here;
        // otherwise the previous wyrle's threads would stay in it.
        m_deps.home.setWyrleThreads({});
        return;
    }
    const QString id = *wyrleId;
    m_wyrleThreadsTask = m_tasks.startLater([this, id](CancellationToken token) -> QCoro::Task<void> {
        co_await guarded(this, loadWyrleThreads(id, token));
        // The user may have switched wyrles during the load. currentWyrle() would then describe
        // the new wyrle while `id` still names the old one.
        if (token.isCancelled())
            co_return;
        const std::optional<Wyrle> wyrle = currentWyrle();
        if (wyrle && wyrle->wyrleType == WyrleType::shared) {
            // A local copy keeps the callable alive in the coroutine's frame while its task is
            // awaited, independently of m_deps.
            const auto refreshCards = m_deps.refreshWyrleCards;
            co_await guarded(this, refreshCards(id, token));
            // Cards can change the title a thread discusses, and the rows show that title, so they
            // are read again.
            m_notifier.notify(Field::rowInputs);
        }
    });
    // Runs beside the thread load instead of after it, so a slow active list does not hold back
    // the archived section. It has a handle of its own, which the next restart cancels.
    m_archivedTask =
        m_tasks.startLater([this, id](CancellationToken token) { return loadArchivedThreads(id, false, token); });
}

void ShellSidebarModel::runForSelectedWyrle(
    std::function<QCoro::Task<void>(QString wyrleId, CancellationToken token)> operation)
{
    const std::optional<QString> wyrleId = m_deps.navigator.selectedWyrleId();
    if (!wyrleId)
        return;
    // The id is fixed at the time of the call. If the user moves from wyrle A to wyrle B before
    // the task runs, the operation still works on A.
    m_tasks.startLater([operation = std::move(operation), id = *wyrleId](CancellationToken token) {
        return operation(id, std::move(token));
    });
}

void ShellSidebarModel::printLine(const QString &line) const
{
    m_deps.printLine(line);
}

// --- Inputs and state --------------------------------------------------------------

void ShellSidebarModel::setWyrles(QList<Wyrle> wyrles)
{
    m_notifier.assign(m_wyrles, std::move(wyrles), Field::wyrles);
}

void ShellSidebarModel::setArchivedThreads(QList<Thread> threads)
{
    m_notifier.assign(m_archivedThreads, std::move(threads), Field::archivedThreads);
}

void ShellSidebarModel::setShowsArchived(bool shows)
{
    // The user cannot fold the section while a search keeps it open.
    if (m_searchFilter)
        return;
    m_notifier.assign(m_showsArchived, shows, Field::showsArchived);
}

void ShellSidebarModel::setArchivedLoadEndedWyrleId(std::optional<QString> wyrleId)
{
    m_notifier.assign(m_archivedLoadEndedWyrleId, std::move(wyrleId), Field::archivedLoadEndedWyrleId);
}

void ShellSidebarModel::setRenamingThread(std::optional<ThreadActionTarget> target)
{
    // Setting the same target again neither restarts the watch on its attempt nor notifies the
    // view.
    if (m_renamingThread == target)
        return;
    m_renamingThread = std::move(target);
    // A cleared target passes nullopt, which ends the watch on the attempt of the sheet that was
    // closed.
    m_renameAttempts.watch(m_renamingThread ? std::optional(m_renamingThread->attempt) : std::nullopt);
    m_notifier.notify(Field::renamingThread);
}

void ShellSidebarModel::setDeletingThread(std::optional<ThreadActionTarget> target)
{
    if (m_deletingThread == target)
        return;
    m_deletingThread = std::move(target);
    m_deleteAttempts.watch(m_deletingThread ? std::optional(m_deletingThread->attempt) : std::nullopt);
    m_notifier.notify(Field::deletingThread);
}

void ShellSidebarModel::setRequestIds(QSet<QString> &set, QSet<QString> value)
{
    // `set` must be one of this model's request id sets. They share one field, so the view reads
    // all of them again whichever changed.
    m_notifier.assign(set, std::move(value), Field::requestIds);
}

void ShellSidebarModel::setThreadSearchFilter(ShellSidebarThreadFilter filter)
{
    m_searchFilter = std::move(filter);
    // Notifies at each call without comparing the new filter with the old one.
    m_notifier.notify(Field::searchFilter);
}

// --- Derived values ----------------------------------------------------------------

std::optional<Wyrle> ShellSidebarModel::currentWyrle() const
{
    const std::optional<QString> &selected = m_deps.navigator.selectedWyrleId();
    if (!selected)
        return std::nullopt;
    // The selected id may be missing from m_wyrles, for instance while no wyrles have been set
    // yet. Callers get nullopt then and must handle it like no selection.
    for (const Wyrle &wyrle : m_wyrles) {
        if (wyrle.id == *selected)
            return wyrle;
    }
    return std::nullopt;
}

QString ShellSidebarModel::agentNameForThread(const QString &threadId) const
{
    return quorell::agentNameForThread(threadId, m_wyrles, m_deps.store.contents().threadsByWyrleId());
}

ConversationActivity::ThreadContext ShellSidebarModel::threadContext() const
{
    // What is on screen is neither unsent nor unread.
    const std::optional<QString> &visible = m_deps.appState.visibleThreadId();
    // Both sets are copies, so removing the visible thread leaves the app's drafts and unread
    // replies untouched. With drafts {A, B} and A on screen, only B counts as unsent.
    QSet<QString> unsent = m_deps.appState.draftThreadIds();
    QSet<QString> unread = m_deps.unreadReplyThreadIds();
    if (visible) {
        unsent.remove(*visible);
        unread.remove(*visible);
    }
    return ConversationActivity::ThreadContext{
        .time = {m_now, m_deps.deviceAhead()},
        .fallbackAgentName = {},
        .localAgentId = m_deps.switchedOffLocalAgentId(),
        .unsentThreadIds = std::move(unsent),
        .unreadThreadIds = std::move(unread),
    };
}

QList<ShellSidebarThreadRow> ShellSidebarModel::threadRows() const
{
    return rowsPassing(m_searchFilter);
}

ShellSidebarUnfilteredRows::Inputs ShellSidebarModel::unfilteredRowInputs() const
{
    return {
        .wyrleThreads = m_deps.home.wyrleThreads(),
        .archivedThreads = m_archivedThreads,
        .wyrles = m_wyrles,
        .threadsByWyrleId = m_deps.store.contents().threadsByWyrleId(),
        .context = threadContext(),
        .unlistedMessageAt = m_unlistedMessageAt,
    };
}

QList<ShellSidebarThreadRow> ShellSidebarModel::rowsPassing(const ShellSidebarThreadFilter &filter) const
{
    // Inputs are gathered afresh at each call, so the rows follow the current state. The filter is
    // passed apart from them, which lets the same inputs serve any filter.
    return m_unfilteredRows.rows(unfilteredRowInputs(), filter);
}

QList<Thread> ShellSidebarModel::archivedRowsPassing(const ShellSidebarThreadFilter &filter) const
{
    // The selected wyrle goes along because m_archivedThreads also holds threads loaded for wyrles
    // visited earlier, and those must not be listed here.
    return m_unfilteredRows.archived(
        {
            .wyrleThreads = m_deps.home.wyrleThreads(),
            .archivedThreads = m_archivedThreads,
            .selectedWyrleId = m_deps.navigator.selectedWyrleId(),
        },
        filter);
}

QList<Thread> ShellSidebarModel::archivedRows() const
{
    return archivedRowsPassing(m_searchFilter);
}

bool ShellSidebarModel::isArchivedExpanded() const
{
    // A filter opens the section without writing m_showsArchived. A section the user had folded is
    // folded again as soon as the filter is gone.
    return m_searchFilter || m_showsArchived;
}

QString ShellSidebarModel::rowTitle(const Thread &thread) const
{
    return sidebarrows::rowTitle(thread, m_deps.proposalTitle(thread.id));
}

bool ShellSidebarModel::canCopyThreadMarkdown(const Thread &thread) const
{
    const std::optional<Wyrle> wyrle = currentWyrle();
    // Right after a change of wyrle the home can still hold the previous wyrle's list. Comparing
    // whose list it is keeps a thread from being paired with the wrong wyrle; while no list is
    // loaded the empty value never matches.
    return wyrle && m_deps.home.loadedThreadsWyrleId() == wyrle->id
        && m_deps.markdownExporter.canCopyMarkdown(thread, *wyrle);
}

bool ShellSidebarModel::hasWaitingConversation() const
{
    // Looks at all live sessions, not just the listed threads, so a conversation waiting in
    // another wyrle counts as well. The time comes straight from the clock here, not from m_now.
    // With no live session the result is false.
    const QHash<QString, ConversationActivity> live = m_deps.liveActivities({m_deps.clock.now(), m_deps.deviceAhead()},
        [this](const QString &threadId) { return agentNameForThread(threadId); });
    return std::any_of(live.cbegin(), live.cend(),
        [](const ConversationActivity &activity) { return activity.kind == ConversationActivity::Kind::waiting; });
}

QString ShellSidebarModel::deleteConfirmationTitle(const Thread &thread) const
{
    return deleteThreadConfirmationTitle(thread);
}

QString ShellSidebarModel::deleteConfirmationMessage() const
{
    const std::optional<Wyrle> wyrle = currentWyrle();
    // Falls back to the personal wording when the selected wyrle is unknown.
    return deleteThreadConfirmationMessage(wyrle ? wyrle->wyrleType : WyrleType::personal);
}

// --- Selection --------------------------------------------------------------------

std::optional<ShellSidebarItem> ShellSidebarModel::sidebarSelection() const
{
    return quorell::sidebarSelection(m_deps.navigator.personPlace(), m_deps.navigator.currentPlace());
}

void ShellSidebarModel::setSidebarSelection(const ShellSidebarItem &item, AnalyticsEntryPoint entryPoint)
{
    using Kind = ShellSidebarItem::Kind;
    // Only the onMe and activity items can be opened without a selected wyrle. For threads this
    // check is also the precondition of openThreadRow(), which dereferences the selected id
    // unchecked.
    if (item.kind != Kind::onMe && item.kind != Kind::activity && !m_deps.navigator.selectedWyrleId())
        return;
    if (item.kind == Kind::thread) {
        openThreadRow(item.threadId, entryPoint);
        return;
    }
    openSidebarPlace(m_deps.navigator, m_deps.analytics, entryPoint, item,
        {m_deps.setHasUnreadActivity, m_deps.latestSignature, m_deps.markActivitySeen});
}

void ShellSidebarModel::listSelectionChanged(const std::optional<ShellSidebarItem> &item)
{
    // A list may clear its selection when its rows change; treating that as navigation would take
    // the user away from the open place.
    if (item)
        setSidebarSelection(*item, AnalyticsEntryPoint::sidebar);
}

void ShellSidebarModel::openThreadRow(const QString &threadId, AnalyticsEntryPoint entryPoint)
{
    const QString wyrleId = *m_deps.navigator.selectedWyrleId();
    // The search runs over the complete lists, not the filtered rows, so a thread can be opened by
    // its id even if the current filter hides it. Active threads are tried first, then the
    // selected wyrle's archived ones.
    const QList<SharedThread> active = sidebarrows::activeThreads(m_deps.home.wyrleThreads(), m_archivedThreads);
    const QList<Thread> archived = sidebarrows::archivedRows(m_deps.home.wyrleThreads(), m_archivedThreads, wyrleId);
    std::optional<Thread> thread;
    if (const auto found = std::find_if(active.cbegin(), active.cend(),
            [&](const SharedThread &listed) { return listed->id == threadId; });
        found != active.cend())
        thread = **found;
    else if (const auto archivedFound = std::find_if(archived.cbegin(), archived.cend(),
                 [&](const Thread &listed) { return listed.id == threadId; });
             archivedFound != archived.cend())
        thread = *archivedFound;
    // An id in neither list, such as that of a thread removed in the meantime, neither navigates
    // nor starts a refresh.
    if (!thread)
        return;
    navigateReportingSurface(m_deps.navigator, m_deps.analytics, entryPoint,
        [&] { m_deps.navigator.openPlace(*WorkspaceTab::from(WorkspaceTabType::thread(*thread)), wyrleId); });
    // Opening a thread always fetches its wyrle's list afresh.
    m_tasks.startLater([this, wyrleId](CancellationToken token) { return refreshThreads(wyrleId, true, token); });
}

// --- Thread actions -------------------------------------------------------------

void ShellSidebarModel::copyThreadAsMarkdown(const Thread &thread)
{
    m_actions->copyThreadAsMarkdown(thread);
}

void ShellSidebarModel::beginArchiveChange(const Thread &thread, bool archive)
{
    // The attempt starts with the menu click and travels with the request, so both belong to the
    // same analytics attempt. The flag picks the feature: true is threadArchive, false is
    // threadUnarchive.
    const FeatureAttempt attempt =
        m_deps.analytics.startFeatureAttempt(archive ? FeatureAction::threadArchive : FeatureAction::threadUnarchive,
            AnalyticsEntryPoint::sidebar, std::nullopt);
    setArchived(archive, thread, attempt);
}

void ShellSidebarModel::beginRename(const Thread &thread)
{
    const FeatureAttempt attempt =
        m_deps.analytics.startFeatureAttempt(FeatureAction::threadRename, AnalyticsEntryPoint::sidebar, std::nullopt);
    // Only opens the sheet. The request starts when commitRename() is called with the target,
    // which carries this attempt along.
    setRenamingThread(ThreadActionTarget{thread, attempt});
}

void ShellSidebarModel::beginDelete(const Thread &thread)
{
    const FeatureAttempt attempt =
        m_deps.analytics.startFeatureAttempt(FeatureAction::threadDelete, AnalyticsEntryPoint::sidebar, std::nullopt);
    setDeletingThread(ThreadActionTarget{thread, attempt});
}

void ShellSidebarModel::setArchived(bool archive, const Thread &thread, const FeatureAttempt &attempt)
{
    m_actions->setArchived(archive, thread, attempt);
}

void ShellSidebarModel::commitRename(const ThreadActionTarget &target, const QString &title)
{
    m_actions->commitRename(target, title);
}

void ShellSidebarModel::commitDelete(const ThreadActionTarget &target)
{
    m_actions->commitDelete(target);
}

void ShellSidebarModel::performThreadAction()
{
    // Held by value, so the action survives the emptying of the binding below.
    const std::optional<ShellThreadAction> action = m_deps.home.sidebarThreadAction();
    if (!action)
        return;
    // Emptied before the action runs. Setting the binding can make the home signal a change and
    // lead back into this method, which then finds no action and returns, so the request starts
    // only once.
    m_deps.home.setSidebarThreadAction(std::nullopt);
    switch (action->kind) {
    case ShellThreadAction::Kind::rename:
        // The title was already entered where the action began, so this goes straight to the
        // request without opening the sidebar's rename sheet.
        commitRename(ThreadActionTarget{action->thread, action->attempt}, action->title);
        break;
    case ShellThreadAction::Kind::archive:
        setArchived(true, action->thread, action->attempt);
        break;
    case ShellThreadAction::Kind::unarchive:
        setArchived(false, action->thread, action->attempt);
        break;
    case ShellThreadAction::Kind::remove:
        // Confirmed where it was started.
        commitDelete(ThreadActionTarget{action->thread, action->attempt});
        break;
    }
}

// --- Thread lists ----------------------------------------------------------------

QCoro::Task<void> ShellSidebarModel::loadWyrleThreads(QString wyrleId, CancellationToken token)
{
    // Not a coroutine itself: it hands back the part's task, and the arguments are moved into that
    // call so the task does not depend on the caller's strings.
    return m_loading->loadWyrleThreads(std::move(wyrleId), std::move(token));
}

void ShellSidebarModel::startBackgroundThreadRefresh(const QString &wyrleId)
{
    m_loading->startBackgroundThreadRefresh(wyrleId);
}

QCoro::Task<void> ShellSidebarModel::refreshThreads(QString wyrleId, bool forceRefresh, CancellationToken token)
{
    return m_loading->refreshThreads(std::move(wyrleId), forceRefresh, std::move(token));
}

QCoro::Task<void> ShellSidebarModel::refreshThreadsAndArchive(QString wyrleId, CancellationToken token)
{
    // The lists are fetched one after the other, active before archived, and only the archived
    // load is forced. Both get the same token, so cancelling this task reaches whichever is
    // running. The id is taken by value because it is needed again after the first await.
    co_await guarded(this, refreshThreads(wyrleId, false, token));
    co_await loadArchivedThreads(wyrleId, true, token);
}

QCoro::Task<void> ShellSidebarModel::loadArchivedThreads(QString wyrleId, bool forceRefresh, CancellationToken token)
{
    return m_loading->loadArchivedThreads(std::move(wyrleId), forceRefresh, std::move(token));
}

void ShellSidebarModel::refreshIfStoreHasNewThreads()
{
    m_loading->refreshIfStoreHasNewThreads();
}

void ShellSidebarModel::adoptStoreThreads(const QString &wyrleId)
{
    m_loading->adoptStoreThreads(wyrleId);
}

bool ShellSidebarModel::upsertUpdatedThread(const Thread &thread)
{
    return m_loading->upsertUpdatedThread(thread);
}

void ShellSidebarModel::applyUpdatedThread(const Thread &thread)
{
    m_loading->applyUpdatedThread(thread);
}

} // namespace quorell
