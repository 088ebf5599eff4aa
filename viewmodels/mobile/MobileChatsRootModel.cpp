/*
 * Builds the tab's child models and turns their state into what the view shows: the stack of
 * pages, the title, the root and the screen named to analytics. The stack is not stored; it is
 * computed on request from the chats navigation, the asset target and the settings' memory flag,
 * and Field::stack tells the view to read it again. Back looks at the last computed page and
 * closes it in the state it came from, then usually reports the screen underneath. Signals from
 * the chats and asset models feed a screen counter and the place carried to the other layout.
 */
#include "viewmodels/mobile/MobileChatsRootModel.h"

#include "base/json/RawValue.h"
#include "services/analytics/AnalyticsService.h"
#include "services/place/PlaceStore.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"
#include "services/workspace/WorkspaceStore.h"
#include "viewmodels/mobile/MobileChatsSurfaceLog.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"
#include "viewmodels/shell/LayoutHandoff.h"

#include <algorithm>

namespace quorell {

namespace {

// A path route as a stack page's identity: its case and its payload.
QString mobileChatsRouteIdentity(const PathRoute &route)
{
    // Parts are joined by colons after the number of the kind: a route of kind 2 with role "r1"
    // gives "2:r1". A member enters by user id alone, so a change in the member's other data keeps
    // the page.
    QString identity = QString::number(static_cast<int>(route.kind()));
    if (const std::optional<SettingsPane> pane = route.pane())
        identity += QLatin1Char(':') + json::rawValue(*pane);
    if (const std::optional<QString> roleId = route.roleId())
        identity += QLatin1Char(':') + *roleId;
    if (const WyrleMember *member = route.memberPayload())
        identity += QLatin1Char(':') + member->userId;
    return identity;
}

} // namespace

QString MobileChatsStackPage::identity() const
{
    // The prefix keeps kinds apart that share an id: the settings and the draft of wyrle "w1" are
    // "settings:w1" and "draft:w1". Only ids enter, so a renamed wyrle keeps its widget although
    // operator== finds the pages different. The memory and asset library pages need no id, as the
    // stack holds at most one of each.
    switch (kind) {
    case Kind::place:
        return QStringLiteral("place:%1").arg(static_cast<int>(place.value_or(MobileWyrlePlace::tasks)));
    case Kind::wyrleSettings:
        return QStringLiteral("settings:") + (wyrle ? wyrle->id : QString());
    case Kind::settingsMemory:
        return QStringLiteral("settingsMemory:") + (wyrle ? wyrle->id : QString());
    case Kind::thread:
        return QStringLiteral("thread:") + (thread ? thread->id : QString());
    case Kind::draft:
        return QStringLiteral("draft:") + (wyrle ? wyrle->id : QString());
    case Kind::conversationAssets:
        return QStringLiteral("conversationAssets");
    case Kind::memory:
        return QStringLiteral("memory");
    case Kind::path:
        return QStringLiteral("path:") + (route ? mobileChatsRouteIdentity(*route) : QString());
    case Kind::asset:
        return QStringLiteral("asset:") + (asset ? asset->id : QString());
    }
    return {};
}

// Members are initialised in the order the header declares them, not in the order written here.
// m_deps comes first and m_viewModel before the models that are handed *m_viewModel; moving those
// declarations would pass on members not yet built. From the second initialiser on, m_deps is
// read, since the parameter has been moved from.
MobileChatsRootModel::MobileChatsRootModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_viewModel(new MobileChatsViewModel(m_deps.chats, m_deps.layoutHandoff.place(), this))
    , m_assetNavigation(new MobileAssetNavigationModel(m_deps.assetLoader, this))
    , m_switcher(new MobileChatsSwitcherModel(
          {
              .chats = *m_viewModel,
              .placeStore = m_deps.placeStore,
              .badges = m_deps.badges,
              .analytics = m_deps.analytics,
              .tasks = m_tasks,
              .backendUser = m_deps.backendUser,
              .wyrleActivities = [this] { return wyrleActivities(); },
          },
          this))
    , m_sheets(new MobileChatsSheetsModel(
          {
              .chats = *m_viewModel,
              .analytics = m_deps.analytics,
              .tasks = m_tasks,
              .countScreenChange = [this] { countScreenChange(); },
              .reportVisibleScreen = [this](AnalyticsEntryPoint entryPoint) { reportVisibleScreen(entryPoint); },
          },
          this))
    , m_pages(new MobileChatsPagesModel(
          {
              .chats = *m_viewModel,
              .analytics = m_deps.analytics,
              .appState = m_deps.appState,
              .threadMarkdownExporter = m_deps.threadMarkdownExporter,
              .tasks = m_tasks,
          },
          this))
{
    // The seen values are filled before any subscription, so the first signal counts as a screen
    // change only if something differs from the starting state.
    m_seenRoute = m_viewModel->route();
    m_seenAssetTargetId = m_assetNavigation->target() ? std::optional(m_assetNavigation->target()->id) : std::nullopt;
    m_seenAssetRequests = m_assetNavigation->requests();
    // Qt calls slots in the order of their connection, so for one change of the chats view model
    // the reactions here run before those of connectLoading().
    connectReactions();
    connectLoading();
    connectDeepLinks();
    // The other layout continues from here from the start.
    writeCarriedPlace();
}

MobileChatsRootModel::~MobileChatsRootModel() = default;

// --- Inputs ------------------------------------------------------------------------

void MobileChatsRootModel::setRunningActivity(QHash<QString, ConversationActivity> activity)
{
    // The stack is notified only when the activity really changed, so handing in an equal hash
    // causes no redraw.
    if (m_notifier.assign(m_runningActivity, std::move(activity), Field::runningActivity))
        m_notifier.notify(Field::stack);
}

void MobileChatsRootModel::setSelected(bool selected)
{
    if (!m_notifier.assign(m_isSelected, selected, Field::isSelected))
        return;
    // An AI connection found after the person left the tab would open over another tab.
    if (!selected)
        m_editProviderKeyTask.cancel();
}

void MobileChatsRootModel::setRootTaps(int taps)
{
    // Only a difference matters, not its size: going from 2 to 5 returns to the root once.
    if (taps == m_rootTaps)
        return;
    m_rootTaps = taps;
    reselectTab();
}

// --- The frame ---------------------------------------------------------------------

QString MobileChatsRootModel::navigationTitle() const
{
    const std::optional<Wyrle> wyrle = m_viewModel->selectedWyrle();
    return wyrle ? wyrle->name : QString();
}

std::optional<QString> MobileChatsRootModel::openConversationKey() const
{
    // The thread wins when a draft is set too, just as stackPages() puts the thread above the
    // draft.
    if (const std::optional<Thread> &thread = m_viewModel->navigation().selectedThread())
        return thread->id;
    if (const std::optional<Wyrle> &draft = m_viewModel->navigation().draftWyrle())
        return QStringLiteral("draft:") + draft->id;
    return std::nullopt;
}

bool MobileChatsRootModel::isCurrentThread(const QString &threadId) const
{
    // The selected thread is not current while another tab is selected or an asset covers it, so
    // opening it from there is still logged as a view.
    const std::optional<Thread> &selected = m_viewModel->navigation().selectedThread();
    return m_isSelected && !m_assetNavigation->target() && selected && selected->id == threadId;
}

std::optional<QString> MobileChatsRootModel::wyrleIdForThread(const QString &threadId) const
{
    // The tab's own copies decide first, even without a wyrle; then the
    // store's lists, wyrle by wyrle in the tab's list order.
    const auto hasId = [&threadId](const Thread &thread) { return thread.id == threadId; };
    const QList<Thread> &threads = m_viewModel->threads();
    if (const auto found = std::find_if(threads.cbegin(), threads.cend(), hasId); found != threads.cend())
        return found->wyrleId;
    if (const std::optional<Thread> &selected = m_viewModel->navigation().selectedThread();
        selected && selected->id == threadId)
        return selected->wyrleId;
    const QMap<QString, QList<Thread>> threadsByWyrleId = m_deps.store.contents().threadsByWyrleId();
    // The first wyrle in the tab's order wins if a thread is listed under two. Wyrles the tab does
    // not list are not searched, even if the store holds their threads.
    for (const Wyrle &wyrle : m_viewModel->wyrles()) {
        const QList<Thread> listed = threadsByWyrleId.value(wyrle.id);
        if (std::any_of(listed.cbegin(), listed.cend(), hasId))
            return wyrle.id;
    }
    return std::nullopt;
}

QHash<QString, ConversationActivity> MobileChatsRootModel::wyrleActivities() const
{
    // Each running thread counts for its one wyrle, in thread-id order, the
    // order the streaming manager keeps its sessions in.
    QStringList threadIds = m_runningActivity.keys();
    // QHash gives its keys in no fixed order; without the sort the lists handed to summary() could
    // differ from run to run.
    threadIds.sort();
    QHash<QString, QList<ConversationActivity>> byWyrle;
    for (const QString &threadId : threadIds) {
        // A running thread whose wyrle cannot be found is left out. With t1 and t2 in w1 and t3 in
        // w2, the lists become w1: [t1, t2] and w2: [t3], holding their activities.
        if (const std::optional<QString> wyrleId = wyrleIdForThread(threadId))
            byWyrle[*wyrleId].append(m_runningActivity.value(threadId));
    }
    QHash<QString, ConversationActivity> activities;
    for (auto entry = byWyrle.cbegin(); entry != byWyrle.cend(); ++entry) {
        // A wyrle whose summary is empty gets no entry, so a missing key means nothing to show.
        if (std::optional<ConversationActivity> current = ConversationActivity::summary(entry.value()))
            activities.insert(entry.key(), std::move(*current));
    }
    return activities;
}

bool MobileChatsRootModel::showsWyrleSettingsButton() const
{
    return m_viewModel->selectedWyrle().has_value();
}

QList<MobileChatsStackPage> MobileChatsRootModel::stackPages() const
{
    using Kind = MobileChatsStackPage::Kind;
    // Pages are appended bottom first, and popTopPage() closes the last one, so the order of these
    // checks is also the order of Back. Settings with their memory open, one path route and an
    // asset give wyrleSettings, settingsMemory, path, asset: Back takes the asset first and the
    // settings last.
    const MobileChatsViewModel &chats = *m_viewModel;
    QList<MobileChatsStackPage> pages;
    if (chats.navigation().place())
        pages.append({.kind = Kind::place, .place = chats.navigation().place()});
    if (const std::optional<Wyrle> &wyrle = chats.navigation().wyrleSettingsWyrle()) {
        pages.append({.kind = Kind::wyrleSettings, .wyrle = wyrle});
        // Nested on purpose of the data: the memory flag alone, without a settings wyrle, yields
        // no page.
        if (m_settingsShowsMemory)
            pages.append({.kind = Kind::settingsMemory, .wyrle = wyrle});
    }
    // In the order the visible screen is told, the one shown on top.
    if (chats.navigation().showMemory())
        pages.append({.kind = Kind::memory});
    if (chats.navigation().draftWyrle())
        pages.append({.kind = Kind::draft, .wyrle = chats.navigation().draftWyrle()});
    if (chats.navigation().selectedThread())
        pages.append({.kind = Kind::thread, .thread = chats.navigation().selectedThread()});
    // The library needs a conversation beneath it; the pushed flag alone adds nothing. Its wyrle
    // is the selected one for a thread and the draft's own for a draft.
    if (chats.navigation().pushed().conversationAssets
        && (chats.navigation().selectedThread() || chats.navigation().draftWyrle()))
        pages.append({.kind = Kind::conversationAssets,
            .wyrle = chats.navigation().selectedThread() ? chats.selectedWyrle() : chats.navigation().draftWyrle()});
    for (const PathRoute &route : chats.navigation().path())
        pages.append({.kind = Kind::path, .route = route});
    if (m_assetNavigation->target())
        pages.append({.kind = Kind::asset, .asset = m_assetNavigation->target()});
    return pages;
}

QString MobileChatsRootModel::rootIdentity() const
{
    const std::optional<Wyrle> wyrle = m_viewModel->selectedWyrle();
    // Built from the id, so renaming the wyrle keeps the root, while selecting another one
    // replaces it.
    return wyrle ? QStringLiteral("overview:") + wyrle->id : QStringLiteral("wyrleList");
}

MobileChatsSurface MobileChatsRootModel::visibleScreen() const
{
    // The asset and the memory flag are passed in because they are kept outside the chats
    // navigation.
    return m_viewModel->navigation().currentSurface(m_assetNavigation->analyticsSurface(), m_settingsShowsMemory);
}

// --- Operations ----------------------------------------------------------------------

void MobileChatsRootModel::openThread(const Thread &thread, AnalyticsEntryPoint entryPoint)
{
    // Asked before navigating: afterwards the thread is the selected one, and a newly opened
    // thread could pass for one that was already open.
    const bool wasCurrent = isCurrentThread(thread.id);
    m_viewModel->navigation().openThread(thread);
    if (!wasCurrent)
        logSurfaceView(AnalyticsSurface::thread, entryPoint);
}

void MobileChatsRootModel::reportVisibleScreen(AnalyticsEntryPoint entryPoint)
{
    trackScreen(visibleScreen(), entryPoint);
}

void MobileChatsRootModel::startNewThread()
{
    m_viewModel->navigation().openDraftThread({});
    logSurfaceView(AnalyticsSurface::newThread, AnalyticsEntryPoint::toolbar);
}

void MobileChatsRootModel::openSelectedWyrleSettings()
{
    const std::optional<Wyrle> wyrle = m_viewModel->selectedWyrle();
    if (!wyrle)
        return;
    m_viewModel->navigation().openWyrleSettings(*wyrle);
    logSurfaceView(AnalyticsSurface::wyrleSettings, AnalyticsEntryPoint::toolbar);
}

void MobileChatsRootModel::reselectTab()
{
    // Read before anything closes. At the root already, both values are equal and the tap reports
    // nothing.
    const VisibleScreen before = visibleScreen();
    m_notifier.assign(m_settingsShowsMemory, false, Field::settingsShowsMemory);
    m_viewModel->closeThread();
    // Computed for the navigation alone, with no asset on top and the settings' memory closed.
    const VisibleScreen after = m_viewModel->navigation().currentSurface(std::nullopt, false);
    if (after != before)
        trackScreen(after, AnalyticsEntryPoint::tabBar);
}

void MobileChatsRootModel::refresh()
{
    // Not kept in one of the load handles, so hidden() does not cancel a refresh.
    m_tasks.startNow([this](CancellationToken token) { return m_viewModel->loadThreads(true, true, token); });
}

// --- The stack's bindings --------------------------------------------------------------

void MobileChatsRootModel::setPathFromStack(const QList<PathRoute> &path)
{
    // Reports only when setPath() returns true. Popping a path page with Back also comes through
    // here, so it is reported like a path set by the stack itself.
    if (m_viewModel->navigation().setPath(path))
        reportVisibleScreen(AnalyticsEntryPoint::unknown);
}

void MobileChatsRootModel::setPathQuietly(const QList<PathRoute> &path)
{
    m_viewModel->navigation().setPath(path);
}

bool MobileChatsRootModel::canGoBack() const
{
    const QList<MobileChatsStackPage> pages = stackPages();
    // Only the top page counts: during a deletion [wyrleSettings] holds Back, while
    // [wyrleSettings, settingsMemory] still lets the memory page close. An empty stack answers
    // true.
    return !(m_wyrleSettingsDeleting && !pages.isEmpty()
        && pages.last().kind == MobileChatsStackPage::Kind::wyrleSettings);
}

void MobileChatsRootModel::popTopPage()
{
    const QList<MobileChatsStackPage> pages = stackPages();
    // canGoBack() is checked here as well, so a Back that does not come from a disabled button is
    // held too.
    if (pages.isEmpty() || !canGoBack())
        return;
    using Kind = MobileChatsStackPage::Kind;
    // Each kind goes to the method that owns its state. The switch has no default and names every
    // kind; a new kind needs a case here, or Back would do nothing on its page.
    switch (pages.last().kind) {
    case Kind::asset:
        dismissAsset();
        return;
    case Kind::path: {
        // Cannot be empty here: a path page is on top only because the same path gave stackPages()
        // at least one route.
        QList<PathRoute> path = m_viewModel->navigation().path();
        path.removeLast();
        setPathFromStack(path);
        return;
    }
    case Kind::settingsMemory:
        setSettingsShowsMemory(false);
        return;
    case Kind::thread:
        leaveThread();
        return;
    case Kind::place:
        dismissPlace();
        return;
    case Kind::wyrleSettings:
        dismissWyrleSettings();
        return;
    case Kind::draft:
        dismissDraft();
        return;
    case Kind::conversationAssets:
        closeConversationAssets();
        return;
    case Kind::memory:
        dismissMemory();
        return;
    }
}

void MobileChatsRootModel::leaveThread()
{
    // Without a selected thread nothing was left, so a repeated call neither closes nor reports
    // anything. The other dismiss methods guard themselves in the same way.
    if (!m_viewModel->navigation().selectedThread())
        return;
    // Also clears the app state's thread, and reloads the list it was in
    // while its wyrle is still the selected one.
    m_viewModel->closeThread();
    // Reported after closing, so it names the screen that was uncovered and not the one that went
    // away.
    reportVisibleScreen(AnalyticsEntryPoint::unknown);
}

// Only one of place, settings, draft and memory is open at a time: going
// back from it leaves the wyrle's root.
void MobileChatsRootModel::dismissPlace()
{
    if (!m_viewModel->navigation().place())
        return;
    m_viewModel->navigation().returnToList();
    reportVisibleScreen(AnalyticsEntryPoint::unknown);
}

void MobileChatsRootModel::dismissWyrleSettings()
{
    if (!m_viewModel->navigation().wyrleSettingsWyrle())
        return;
    // Reset along with the page: left set, the flag would put the memory page on top the next time
    // settings open.
    m_notifier.assign(m_settingsShowsMemory, false, Field::settingsShowsMemory);
    m_viewModel->navigation().returnToList();
    reportVisibleScreen(AnalyticsEntryPoint::unknown);
}

void MobileChatsRootModel::setWyrleSettingsDeleting(bool deleting)
{
    // The flag has no field of its own. It is announced as a stack change because canGoBack()
    // depends on it.
    m_notifier.assign(m_wyrleSettingsDeleting, deleting, Field::stack);
}

void MobileChatsRootModel::dismissDraft()
{
    if (!m_viewModel->navigation().draftWyrle())
        return;
    m_viewModel->navigation().returnToList();
    reportVisibleScreen(AnalyticsEntryPoint::unknown);
}

void MobileChatsRootModel::dismissAsset()
{
    if (!m_assetNavigation->target())
        return;
    // The asset lies in its own model, so closing it leaves the navigation as it was and the page
    // beneath reappears.
    m_assetNavigation->dismissTarget();
    reportVisibleScreen(AnalyticsEntryPoint::unknown);
}

void MobileChatsRootModel::dismissMemory()
{
    if (!m_viewModel->navigation().showMemory())
        return;
    m_viewModel->navigation().returnToList();
    reportVisibleScreen(AnalyticsEntryPoint::unknown);
}

void MobileChatsRootModel::setSettingsShowsMemory(bool shows)
{
    const bool wasShown = m_settingsShowsMemory;
    if (!m_notifier.assign(m_settingsShowsMemory, shows, Field::settingsShowsMemory))
        return;
    // The memory page is derived from the flag, so the pages must be read again when it changes.
    m_notifier.notify(Field::stack);
    // Only closing is reported here; openMemoryFromSettings() does its own tracking for opening.
    if (wasShown)
        reportVisibleScreen(AnalyticsEntryPoint::unknown);
}

void MobileChatsRootModel::openMemoryFromSettings()
{
    m_notifier.assign(m_settingsShowsMemory, true, Field::settingsShowsMemory);
    m_deps.analytics.trackSurfaceView(AnalyticsSurface::memory, AnalyticsEntryPoint::inlineContent);
}

void MobileChatsRootModel::closeConversationAssets()
{
    // With a direct connection the slots run before emit returns, so a screen that closes the
    // library itself has already cleared the flag when it is read below.
    Q_EMIT conversationAssetsClosing();
    // No screen took it: the route closes the page itself.
    if (MobileChatsPushed pushed = m_viewModel->navigation().pushed(); pushed.conversationAssets) {
        pushed.conversationAssets = false;
        m_viewModel->navigation().setPushed(pushed, m_viewModel->navigation().pushedGeneration());
    }
}

// --- Reactions -------------------------------------------------------------------------

void MobileChatsRootModel::connectReactions()
{
    using ChatsField = MobileChatsViewModel::Field;
    connect(m_viewModel, &MobileChatsViewModel::changed, this, [this](ChatsField field) {
        // Checked for every field, since one navigation may signal several. The first signal
        // stores the new route, and the ones after it find it equal and do not count again.
        if (const MobileChatsViewModel::Route route = m_viewModel->route(); route != m_seenRoute) {
            m_seenRoute = route;
            countScreenChange();
        }
        switch (field) {
        case ChatsField::wyrleNavigationGeneration:
            // Counts even if the route stayed equal. When the route changed in the same signal the
            // counter rises by two, so compare it for a difference and do not read it as a number
            // of screens.
            countScreenChange();
            break;
        case ChatsField::selectedWyrleId:
        case ChatsField::selectedThread:
        case ChatsField::draftCreatedThread:
        case ChatsField::previousWyrleVisit:
            writeCarriedPlace();
            break;
        default:
            break;
        }
        // Sent for every field, as the pages, title and toolbar are computed from several parts of
        // the chats state.
        m_notifier.notify(Field::stack);
    });
    using AssetField = MobileAssetNavigationModel::Field;
    connect(m_assetNavigation, &MobileAssetNavigationModel::changed, this, [this](AssetField field) {
        if (field == AssetField::target) {
            const std::optional<Asset> &target = m_assetNavigation->target();
            const std::optional<QString> targetId = target ? std::optional(target->id) : std::nullopt;
            // Compares ids, not assets: new data for the asset already open notifies the stack but
            // is no change of screen.
            if (std::exchange(m_seenAssetTargetId, targetId) != targetId)
                countScreenChange();
            m_notifier.notify(Field::stack);
        } else if (field == AssetField::requests) {
            // A new request counts even when it leads to the target already shown, whose id gives
            // no difference above.
            if (std::exchange(m_seenAssetRequests, m_assetNavigation->requests()) != m_assetNavigation->requests())
                countScreenChange();
        }
    });
}

void MobileChatsRootModel::countScreenChange()
{
    // The counter only grows, so work that remembered an earlier value can tell that the screen
    // has changed since.
    m_notifier.assign(m_screenChanges, m_screenChanges + 1, Field::screenChanges);
    // A Markdown copy and its notice belong to the screen they were asked on.
    m_deps.threadMarkdownExporter.cancel();
}

void MobileChatsRootModel::writeCarriedPlace()
{
    // Called at construction and again at each change that may move the place, so the handoff
    // holds a current value without being asked for one.
    m_deps.layoutHandoff.setPlace(m_viewModel->carriedPlace());
}

void MobileChatsRootModel::trackScreen(const VisibleScreen &screen, AnalyticsEntryPoint entryPoint)
{
    // A screen with an analytics surface is reported as that, even if it has a pane too; one with
    // neither is not reported.
    if (const std::optional<AnalyticsSurface> surface = screen.analyticsSurface())
        m_deps.analytics.trackSurfaceView(*surface, entryPoint);
    else if (const std::optional<SettingsPane> pane = screen.pane())
        m_deps.analytics.trackSettingsPaneView(*pane, entryPoint);
}

void MobileChatsRootModel::logSurfaceView(AnalyticsSurface surface, AnalyticsEntryPoint entryPoint)
{
    logMobileChatsSurfaceView(m_deps.analytics, surface, entryPoint);
}

} // namespace quorell
