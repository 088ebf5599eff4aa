/*
 * Holds which screen the chats tab shows and moves between screens by writing observed fields
 * through the notifier. Moves to a new screen go through beginWyrleNavigation, which raises the
 * navigation generation, supersedes the open journey and clears the settings page, place and path,
 * before the move sets its own fields. Setters that change the screen also reset the pushed pages,
 * and a separate generation voids late writes from pages of an earlier screen. currentSurface
 * reads the same fields in a fixed priority to name the screen on top.
 */
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/AppState.h"
#include "services/journeys/Journeys.h"

namespace quorell {

namespace {

// Records count as the same record by id for the observers.
template <typename Record>
std::optional<QString> recordId(const std::optional<Record> &record)
{
    return record ? std::optional<QString>(record->id) : std::nullopt;
}

} // namespace

MobileChatsNavigation::MobileChatsNavigation(Dependencies dependencies)
    : m_deps(dependencies)
{
}

// --- Observed fields ---------------------------------------------------------------

// Each screen's pushes are reset before the screen is announced: the page
// built for it takes the generation its writes will be checked against.
void MobileChatsNavigation::setWyrleSettingsWyrle(std::optional<Wyrle> wyrle)
{
    // Only the id counts: a renamed copy of the same wyrle keeps its pushed pages, and so does
    // clearing a field that is already empty.
    if (recordId(wyrle) != recordId(m_wyrleSettingsWyrle))
        resetPushes();
    m_deps.notifier.assign(m_wyrleSettingsWyrle, std::move(wyrle), Field::wyrleSettingsWyrle);
}

void MobileChatsNavigation::setSelectedThread(std::optional<Thread> thread, bool opensTyping)
{
    if (recordId(thread) != recordId(m_selectedThread)) {
        // Set before the field is told, so an observer of the new thread reads the matching value.
        // A fresh copy of the open thread leaves it alone.
        m_opensTyping = opensTyping;
        resetPushes();
    }
    m_deps.notifier.assign(m_selectedThread, std::move(thread), Field::selectedThread);
}

void MobileChatsNavigation::setDraftWyrle(std::optional<Wyrle> wyrle)
{
    if (recordId(wyrle) != recordId(m_draftWyrle)) {
        // A created thread belongs to one draft, so it must not carry over when the draft changes
        // or ends.
        setDraftCreatedThread(std::nullopt);
        resetPushes();
    }
    m_deps.notifier.assign(m_draftWyrle, std::move(wyrle), Field::draftWyrle);
}

void MobileChatsNavigation::setDraftCreatedThread(std::optional<Thread> thread)
{
    m_deps.notifier.assign(m_draftCreatedThread, std::move(thread), Field::draftCreatedThread);
}

void MobileChatsNavigation::setShowMemory(bool show)
{
    if (show != m_showMemory)
        resetPushes();
    m_deps.notifier.assign(m_showMemory, show, Field::showMemory);
}

void MobileChatsNavigation::setPlace(std::optional<MobileWyrlePlace> place)
{
    if (place != m_place)
        resetPushes();
    m_deps.notifier.assign(m_place, place, Field::place);
}

void MobileChatsNavigation::setThreadToOpenOnScopeChange(std::optional<Thread> thread)
{
    m_deps.notifier.assign(m_threadToOpenOnScopeChange, std::move(thread), Field::threadToOpenOnScopeChange);
}

void MobileChatsNavigation::assignPath(QList<PathRoute> path)
{
    if (path != m_path)
        resetPushes();
    m_deps.notifier.assign(m_path, std::move(path), Field::path);
}

void MobileChatsNavigation::setDraftParticipantUserIds(const QSet<QString> &userIds)
{
    m_deps.notifier.assign(m_draftParticipantUserIds, userIds, Field::draftParticipantUserIds);
}

void MobileChatsNavigation::resetPushes()
{
    // Raised before the empty pages are told, so a binding made during that notification already
    // takes the new number. A binding made at 3 is refused by setPushed once this is 4.
    ++m_pushedGeneration;
    m_deps.notifier.assign(m_pushed, MobileChatsPushed{}, Field::pushed);
    m_uncataloguedPushes.reset();
    m_agentFormSaved = false;
}

void MobileChatsNavigation::setPushed(const MobileChatsPushed &pushed, quint64 bindingGeneration)
{
    // A page of an earlier screen writes no more.
    if (bindingGeneration == m_pushedGeneration)
        m_deps.notifier.assign(m_pushed, pushed, Field::pushed);
}

void MobileChatsNavigation::dismissSheet()
{
    m_deps.notifier.assign(m_sheetRoute, std::nullopt, Field::sheetRoute);
}

// Records are reduced to their ids, so a renamed thread still gives the same route.
MobileChatsRoute MobileChatsNavigation::route(std::optional<QString> wyrleId) const
{
    return MobileChatsRoute{.wyrleId = std::move(wyrleId),
        .threadId = recordId(m_selectedThread),
        .draftWyrleId = recordId(m_draftWyrle),
        .showsMemory = m_showMemory,
        .place = m_place,
        .path = m_path,
        .wyrleSettingsId = recordId(m_wyrleSettingsWyrle),
        .sheet = m_sheetRoute};
}

// --- Moves between screens -----------------------------------------------------------

quint64 MobileChatsNavigation::bumpWyrleNavigationGeneration()
{
    m_deps.notifier.assign(m_wyrleNavigationGeneration, m_wyrleNavigationGeneration + 1,
        Field::wyrleNavigationGeneration);
    // A journey for the wyrle being opened has to begin after this call, or it would be superseded
    // at once.
    m_deps.journeys.supersedeOpenWyrle();
    return m_wyrleNavigationGeneration;
}

// The common start of a move. The open thread, draft wyrle, memory and sheet stay as they are
// unless the caller changes them.
quint64 MobileChatsNavigation::beginWyrleNavigation()
{
    bumpWyrleNavigationGeneration();
    setWyrleSettingsWyrle(std::nullopt);
    setPlace(std::nullopt);
    assignPath({});
    setDraftCreatedThread(std::nullopt);
    return m_wyrleNavigationGeneration;
}

void MobileChatsNavigation::bumpAppNavigation()
{
    // A notification or deep-link navigation still loading its thread is dropped.
    m_deps.appState.beginNotificationNavigation();
}

void MobileChatsNavigation::clearOpenThread()
{
    setSelectedThread(std::nullopt);
    // The app state keeps its own selection, which would still name the thread if only the tab's
    // were cleared.
    m_deps.appState.setSelectedThread(std::nullopt);
}

void MobileChatsNavigation::selectInAppState(const Thread &thread)
{
    m_deps.appState.selectThread(thread);
}

void MobileChatsNavigation::returnToList()
{
    // With path, thread, draft, memory, settings and place all empty, currentSurface gets down to
    // its overview check.
    beginWyrleNavigation();
    clearOpenThread();
    setDraftWyrle(std::nullopt);
    setDraftParticipantUserIds({});
    setShowMemory(false);
    dismissSheet();
    setThreadToOpenOnScopeChange(std::nullopt);
}

void MobileChatsNavigation::openThread(const Thread &thread, bool opensTyping)
{
    // Comes first so that a pending notification navigation cannot later replace the thread opened
    // here.
    bumpAppNavigation();
    beginWyrleNavigation();
    dismissSheet();
    setShowMemory(false);
    setThreadToOpenOnScopeChange(std::nullopt);
    setSelectedThread(thread, opensTyping);
    selectInAppState(thread);
}

void MobileChatsNavigation::openDraftThread(const QSet<QString> &participants)
{
    beginWyrleNavigation();
    clearOpenThread();
    setShowMemory(false);
    setThreadToOpenOnScopeChange(std::nullopt);
    dismissSheet();
    // The people are set before the draft, so an observer told of the draft finds them in place.
    // Without a chosen wyrle the draft becomes none.
    setDraftParticipantUserIds(participants);
    setDraftWyrle(m_deps.chats.selectedWyrle());
}

void MobileChatsNavigation::openMemory()
{
    beginWyrleNavigation();
    clearOpenThread();
    dismissSheet();
    setThreadToOpenOnScopeChange(std::nullopt);
    setShowMemory(true);
}

void MobileChatsNavigation::openPlace(MobileWyrlePlace place)
{
    // The list's reset first, then the place over it.
    returnToList();
    // An earlier write would be undone, since the reset clears the place. Passing through none
    // also means that opening the same place again resets its pushed pages.
    setPlace(place);
}

void MobileChatsNavigation::openWyrleSettings(const Wyrle &wyrle)
{
    beginWyrleNavigation();
    setWyrleSettingsWyrle(wyrle);
}

void MobileChatsNavigation::requestCreateWyrle()
{
    // The provider keys page is closed before the sheet is shown; any other place stays beneath
    // it.
    if (m_place == MobileWyrlePlace::providerKeys)
        setPlace(std::nullopt);
    m_deps.notifier.assign(m_sheetRoute, MobileChatsSheetRoute::createWyrle, Field::sheetRoute);
}

// Compares lengths to tell a push from a pop. A path of equal length, such as [a, b] becoming [a,
// c], reports nothing and returns false.
bool MobileChatsNavigation::setPath(const QList<PathRoute> &path)
{
    // Both values are taken before assignPath, which replaces m_path and, through resetPushes,
    // clears m_agentFormSaved.
    const QList<PathRoute> old = m_path;
    const bool formWasSaved = m_agentFormSaved && !old.isEmpty()
        && (old.last().kind() == PathRoute::Kind::editAgent || old.last().kind() == PathRoute::Kind::addAgent);
    assignPath(path);
    if (path.size() > old.size()) {
        // A path growing from two routes to three reports its new last route here, and false keeps
        // the caller from tracking it again. A route with neither pane nor surface goes
        // unreported.
        const PathRoute &top = path.last();
        if (const std::optional<SettingsPane> pane = top.pane()) {
            m_deps.analytics.trackSettingsPaneView(*pane, AnalyticsEntryPoint::inlineContent);
        } else if (const std::optional<AnalyticsSurface> surface = analyticsSurface(top)) {
            m_deps.analytics.trackSurfaceView(*surface, AnalyticsEntryPoint::inlineContent);
        }
        return false;
    }
    // A pop shows the screen underneath, unless the popped page was the agent form just saved.
    return path.size() < old.size() && !formWasSaved;
}

MobileChatsSurface MobileChatsNavigation::threadSurface(AnalyticsSurface base) const
{
    // The conversation's assets page covers the thread or draft, and an opened asset in turn
    // covers that page.
    if (m_pushed.conversationAssets)
        return MobileChatsSurface::surface(m_pushed.assetId ? AnalyticsSurface::assetDetail : AnalyticsSurface::assets);
    return MobileChatsSurface::surface(base);
}

MobileChatsSurface MobileChatsNavigation::currentSurface(std::optional<AnalyticsSurface> assetSurface,
    bool settingsShowsMemory) const
{
    using S = AnalyticsSurface;
    // The checks run from the topmost layer down and the first match wins: with a settings route
    // in the path over an open thread, the settings pane is the answer.
    if (assetSurface)
        return MobileChatsSurface::surface(*assetSurface);
    // Such a page has no surface to name, and none avoids reporting the covered screen in its
    // stead.
    if (m_uncataloguedPushes.hasLiveEntry())
        return MobileChatsSurface::none();
    if (!m_path.isEmpty()) {
        if (const std::optional<SettingsPane> pane = m_path.last().pane())
            return MobileChatsSurface::settingsPane(*pane);
        const std::optional<AnalyticsSurface> surface = analyticsSurface(m_path.last());
        return surface ? MobileChatsSurface::surface(*surface) : MobileChatsSurface::none();
    }
    if (m_selectedThread)
        return threadSurface(S::thread);
    // Once the draft has created its thread the screen counts as a thread, even though
    // m_selectedThread is still empty.
    if (m_draftWyrle)
        return threadSurface(m_draftCreatedThread ? S::thread : S::newThread);
    if (m_showMemory)
        return MobileChatsSurface::surface(S::memory);
    if (m_wyrleSettingsWyrle)
        return MobileChatsSurface::surface(settingsShowsMemory ? S::memory : S::wyrleSettings);
    if (!m_place)
        return m_deps.chats.selectedWyrle() ? MobileChatsSurface::surface(S::overview) : MobileChatsSurface::none();
    // There is no default label, so a compiler with switch warnings on can point out a place that
    // lacks a case. Such a place would end at none below.
    switch (*m_place) {
    case MobileWyrlePlace::tasks:
        // An open task gives none, unlike an open asset or automation, which have detail surfaces.
        return m_pushed.taskId ? MobileChatsSurface::none() : MobileChatsSurface::surface(S::tasks);
    case MobileWyrlePlace::people:
        return MobileChatsSurface::surface(S::people);
    case MobileWyrlePlace::assets:
        return MobileChatsSurface::surface(m_pushed.assetId ? S::assetDetail : S::assets);
    case MobileWyrlePlace::connectedApps:
        return MobileChatsSurface::surface(S::connections);
    case MobileWyrlePlace::automations:
        return MobileChatsSurface::surface(m_pushed.automationId ? S::automationDetail : S::automations);
    case MobileWyrlePlace::providerKeys:
        return MobileChatsSurface::surface(S::settingsAiConnections);
    }
    return MobileChatsSurface::none();
}

} // namespace quorell
