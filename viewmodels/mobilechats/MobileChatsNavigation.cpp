#include "viewmodels/mobilechats/MobileChatsViewModel.h"

#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/journeys/Journeys.h"

#include <algorithm>

namespace quorell {

quint64 MobileChatsViewModel::beginWyrleNavigation()
{
    m_notifier.assign(m_wyrleNavigationGeneration, m_wyrleNavigationGeneration + 1, Field::wyrleNavigationGeneration);
    m_deps.journeys.supersedeOpenWyrle();
    setWyrleSettingsWyrle(std::nullopt);
    setPlace(std::nullopt);
    assignPath({});
    m_notifier.assign(m_draftCreatedThread, std::nullopt, Field::draftCreatedThread);
    return m_wyrleNavigationGeneration;
}

void MobileChatsViewModel::bumpAppNavigation()
{
    // A notification or deep-link navigation still loading its thread is dropped.
    m_deps.appState.beginNotificationNavigation();
}

void MobileChatsViewModel::clearOpenThread()
{
    setSelectedThread(std::nullopt);
    m_deps.appState.setSelectedThread(std::nullopt);
}

void MobileChatsViewModel::selectInAppState(const Thread &thread)
{
    m_deps.appState.selectThread(thread);
}

void MobileChatsViewModel::returnToList()
{
    beginWyrleNavigation();
    clearOpenThread();
    setDraftWyrle(std::nullopt);
    m_notifier.assign(m_draftParticipantUserIds, QSet<QString>(), Field::draftParticipantUserIds);
    setShowMemory(false);
    dismissSheet();
    m_notifier.assign(m_threadToOpenOnScopeChange, std::nullopt, Field::threadToOpenOnScopeChange);
}

void MobileChatsViewModel::openThread(const Thread &thread, bool opensTyping)
{
    bumpAppNavigation();
    beginWyrleNavigation();
    dismissSheet();
    setShowMemory(false);
    m_notifier.assign(m_threadToOpenOnScopeChange, std::nullopt, Field::threadToOpenOnScopeChange);
    setSelectedThread(thread, opensTyping);
    selectInAppState(thread);
}

void MobileChatsViewModel::openDraftThread(const QSet<QString> &participants)
{
    beginWyrleNavigation();
    clearOpenThread();
    setShowMemory(false);
    m_notifier.assign(m_threadToOpenOnScopeChange, std::nullopt, Field::threadToOpenOnScopeChange);
    dismissSheet();
    m_notifier.assign(m_draftParticipantUserIds, participants, Field::draftParticipantUserIds);
    setDraftWyrle(selectedWyrle());
}

void MobileChatsViewModel::openMemory()
{
    beginWyrleNavigation();
    clearOpenThread();
    dismissSheet();
    m_notifier.assign(m_threadToOpenOnScopeChange, std::nullopt, Field::threadToOpenOnScopeChange);
    setShowMemory(true);
}

void MobileChatsViewModel::openPlace(MobileWyrlePlace place)
{
    // The list's reset first, then the place over it.
    returnToList();
    setPlace(place);
}

void MobileChatsViewModel::openWyrleSettings(const Wyrle &wyrle)
{
    beginWyrleNavigation();
    setWyrleSettingsWyrle(wyrle);
}

void MobileChatsViewModel::requestCreateWyrle()
{
    if (m_place == MobileWyrlePlace::providerKeys)
        setPlace(std::nullopt);
    m_notifier.assign(m_sheetRoute, MobileChatsSheetRoute::createWyrle, Field::sheetRoute);
}

void MobileChatsViewModel::closeThread()
{
    const std::optional<Thread> closed = m_selectedThread;
    returnToList();
    if (!closed)
        return;
    startReload([this, wyrleId = closed->wyrleId]() -> std::optional<bool> {
        if (wyrleId != m_selectedWyrleId)
            return std::nullopt;
        return true;
    });
}

void MobileChatsViewModel::insertWyrleIfMissing(const Wyrle &wyrle)
{
    if (std::none_of(m_wyrles.cbegin(), m_wyrles.cend(), [&](const Wyrle &held) { return held.id == wyrle.id; })) {
        QList<Wyrle> wyrles = m_wyrles;
        wyrles.prepend(wyrle);
        setWyrles(std::move(wyrles));
    }
}

void MobileChatsViewModel::insertThreadIfMissing(const Thread &thread)
{
    if (std::none_of(m_threads.cbegin(), m_threads.cend(),
            [&](const Thread &held) { return held.id == thread.id; })) {
        QList<Thread> threads = m_threads;
        threads.prepend(thread);
        setThreads(std::move(threads));
    }
}

bool MobileChatsViewModel::setPath(const QList<PathRoute> &path)
{
    const QList<PathRoute> old = m_path;
    const bool formWasSaved = m_agentFormSaved && !old.isEmpty()
        && (old.last().kind() == PathRoute::Kind::editAgent || old.last().kind() == PathRoute::Kind::addAgent);
    assignPath(path);
    if (path.size() > old.size()) {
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

MobileChatsSurface MobileChatsViewModel::threadSurface(AnalyticsSurface base) const
{
    if (m_pushed.conversationAssets)
        return MobileChatsSurface::surface(m_pushed.assetId ? AnalyticsSurface::assetDetail : AnalyticsSurface::assets);
    return MobileChatsSurface::surface(base);
}

MobileChatsSurface MobileChatsViewModel::currentSurface(std::optional<AnalyticsSurface> assetSurface,
    bool settingsShowsMemory) const
{
    using S = AnalyticsSurface;
    if (assetSurface)
        return MobileChatsSurface::surface(*assetSurface);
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
    if (m_draftWyrle)
        return threadSurface(m_draftCreatedThread ? S::thread : S::newThread);
    if (m_showMemory)
        return MobileChatsSurface::surface(S::memory);
    if (m_wyrleSettingsWyrle)
        return MobileChatsSurface::surface(settingsShowsMemory ? S::memory : S::wyrleSettings);
    if (!m_place)
        return selectedWyrle() ? MobileChatsSurface::surface(S::overview) : MobileChatsSurface::none();
    switch (*m_place) {
    case MobileWyrlePlace::tasks:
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
