#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AnalyticsSurface.h"
#include "viewmodels/mobilechats/MobileChatsRoute.h"
#include "viewmodels/mobilechats/MobileChatsViewModel.h"
#include "viewmodels/shell/PathRoute.h"
#include "viewmodels/shell/UncataloguedPushes.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class AnalyticsService;
class AppState;
class Journeys;

// The chats tab's navigation state: the open thread, the new-thread draft,
// memory, the wyrle's settings page and places, the sheet, the navigation
// path and the pages pushed over them, with the intents that move between
// them. Each screen change resets the pushed pages before the screen is told.
// Its fields are the chats view model's and are told through the model's one
// changed(field), in the order they are written; the model owns it and
// drives it for its wyrle events and navigation requests. Main thread only.
class MobileChatsNavigation final
{
public:
    struct Dependencies
    {
        // The wyrle the tab has chosen, for the draft and the surface.
        const MobileChatsViewModel &chats;
        FieldNotifier<MobileChatsViewModel, MobileChatsViewModel::Field> &notifier;
        AppState &appState;
        Journeys &journeys;
        AnalyticsService &analytics;
    };

    explicit MobileChatsNavigation(Dependencies dependencies);

    const std::optional<MobileChatsSheetRoute> &sheetRoute() const { return m_sheetRoute; }
    void dismissSheet();
    const std::optional<Wyrle> &wyrleSettingsWyrle() const { return m_wyrleSettingsWyrle; }
    const std::optional<Thread> &selectedThread() const { return m_selectedThread; }
    // The open thread starts with its composer focused.
    bool opensTyping() const { return m_opensTyping; }
    const std::optional<Wyrle> &draftWyrle() const { return m_draftWyrle; }
    const std::optional<Thread> &draftCreatedThread() const { return m_draftCreatedThread; }
    const QSet<QString> &draftParticipantUserIds() const { return m_draftParticipantUserIds; }
    // The new-thread screen's people, as its chips change them.
    void setDraftParticipantUserIds(const QSet<QString> &userIds);
    bool showMemory() const { return m_showMemory; }
    const std::optional<Thread> &threadToOpenOnScopeChange() const { return m_threadToOpenOnScopeChange; }
    const std::optional<MobileWyrlePlace> &place() const { return m_place; }
    const QList<PathRoute> &path() const { return m_path; }
    const MobileChatsPushed &pushed() const { return m_pushed; }
    // A view's binding to pushed remembers this when it is made, and its
    // writes count only while it is unchanged.
    quint64 pushedGeneration() const { return m_pushedGeneration; }
    void setPushed(const MobileChatsPushed &pushed, quint64 bindingGeneration);
    UncataloguedPushes &uncataloguedPushes() { return m_uncataloguedPushes; }
    // An agent form pushed from the tab was saved.
    void setAgentFormSaved(bool saved) { m_agentFormSaved = saved; }
    quint64 wyrleNavigationGeneration() const { return m_wyrleNavigationGeneration; }
    const std::optional<MobileChatsOverviewAsk> &overviewAsk() const { return m_overviewAsk; }

    quint64 beginWyrleNavigation();
    void returnToList();
    // opensTyping: the thread opens with its composer focused.
    void openThread(const Thread &thread, bool opensTyping = false);
    void openDraftThread(const QSet<QString> &participants);
    void openMemory();
    void openPlace(MobileWyrlePlace place);
    void openWyrleSettings(const Wyrle &wyrle);
    void requestCreateWyrle();
    // The navigation stack's path setter: true when the root view should
    // track the screen now on top.
    bool setPath(const QList<PathRoute> &path);
    // The path chosen by a control that reports its own screen: no push report.
    void replacePath(QList<PathRoute> path) { assignPath(std::move(path)); }
    // assetSurface: an asset page open through the tab's asset navigation.
    MobileChatsSurface currentSurface(std::optional<AnalyticsSurface> assetSurface, bool settingsShowsMemory) const;

private:
    friend class MobileChatsViewModel;
    using Field = MobileChatsViewModel::Field;

    // Setters of the observed fields: each writes only a real change, then
    // tells the field.
    void setWyrleSettingsWyrle(std::optional<Wyrle> wyrle);
    // Another thread than the one open starts with opensTyping.
    void setSelectedThread(std::optional<Thread> thread, bool opensTyping = false);
    void setDraftWyrle(std::optional<Wyrle> wyrle);
    void setDraftCreatedThread(std::optional<Thread> thread);
    void setShowMemory(bool show);
    void setPlace(std::optional<MobileWyrlePlace> place);
    void setThreadToOpenOnScopeChange(std::optional<Thread> thread);
    void assignPath(QList<PathRoute> path);
    // The generation a new navigation or overview ask starts.
    quint64 bumpWyrleNavigationGeneration();
    void resetPushes();
    // selectedThread = none, and the app state's selection with it.
    void clearOpenThread();
    void selectInAppState(const Thread &thread);
    void bumpAppNavigation();
    MobileChatsSurface threadSurface(AnalyticsSurface base) const;
    MobileChatsRoute route(std::optional<QString> wyrleId) const;

    Dependencies m_deps;
    std::optional<MobileChatsSheetRoute> m_sheetRoute;
    std::optional<Wyrle> m_wyrleSettingsWyrle;
    std::optional<Thread> m_selectedThread;
    bool m_opensTyping = false;
    std::optional<Wyrle> m_draftWyrle;
    std::optional<Thread> m_draftCreatedThread;
    QSet<QString> m_draftParticipantUserIds;
    bool m_showMemory = false;
    std::optional<Thread> m_threadToOpenOnScopeChange;
    std::optional<MobileWyrlePlace> m_place;
    QList<PathRoute> m_path;
    bool m_agentFormSaved = false;
    MobileChatsPushed m_pushed;
    UncataloguedPushes m_uncataloguedPushes;
    quint64 m_pushedGeneration = 0;
    quint64 m_wyrleNavigationGeneration = 0;
    std::optional<MobileChatsOverviewAsk> m_overviewAsk;
};

} // namespace quorell
