#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/navigation/DeepLinkTarget.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/mobile/MobileRootTab.h"
#include "viewmodels/sidebar/ConversationActivity.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <array>
#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;

// The screen logic of the narrow layout's root: which of its three tabs is
// shown, the two counts of tab-bar taps it hands to each tab's root, the
// live activity of the running conversations (the tab bar's waiting mark),
// the tab that answers a navigation request or a pending link, and the
// badge refresh once it is on screen. A change of tab stops a running
// Markdown copy of a thread. Main thread only.
class MobileRootModel final : public QObject
{
    Q_OBJECT

public:
    using Tab = MobileRootTab;
    enum class Field { selectedTab, runningActivity, rootTaps, tabBarSelections };

    // A link waiting in the app state, with where it came from.
    struct PendingDeepLink
    {
        std::optional<DeepLinkTarget> target{};
        AnalyticsEntryPoint entryPoint{AnalyticsEntryPoint::unknown};
    };

    struct Dependencies
    {
        AnalyticsService &analytics;
        // The activity of every running conversation now, by thread id.
        std::function<QHash<QString, ConversationActivity>()> runningActivity;
        // The link pending now; read once, when the root comes on screen.
        std::function<PendingDeepLink()> pendingDeepLink;
        // Takes the link the root consumed out of the app state.
        std::function<void()> clearPendingDeepLink;
        // Stops a running Markdown copy of a thread and clears its notice.
        std::function<void()> cancelMarkdownExport;
        // An unforced refresh of the activity badge.
        std::function<QCoro::Task<void>(CancellationToken token)> refreshActivityBadges;
    };

    explicit MobileRootModel(Dependencies dependencies, QObject *parent = nullptr);
    // Cancels the badge refresh.
    ~MobileRootModel() override;

    Tab selectedTab() const { return m_selectedTab; }
    const QHash<QString, ConversationActivity> &runningActivity() const { return m_runningActivity; }
    // A running conversation waits for the person, whatever its text.
    bool isAnythingWaiting() const;
    // Taps on the item of the tab already shown; they only grow.
    int rootTaps(Tab tab) const { return m_rootTaps.at(index(tab)); }
    // Picks of the tab on the tab bar; they only grow.
    int tabBarSelections(Tab tab) const { return m_tabBarSelections.at(index(tab)); }
    // The refresh started on screen, for tests that wait for its end.
    const TaskHandle &badgeRefresh() const { return m_badgeRefresh; }

    // The root came on screen: the live activity is read, the pending link
    // routed and the badge refreshed. Only the first call counts.
    void shown();
    // The tab bar wrote a tab into the selection.
    void selectFromTabBar(Tab tab);
    // The item of the tab already shown was tapped.
    void reselect(Tab tab);
    // An app-wide request to open a wyrle (the chats tab carries it out).
    void openWyrleRequested();
    // The app state's pending link changed to this one.
    void pendingDeepLinkChanged(const PendingDeepLink &link);
    // The streaming manager told a change; nothing before the root is shown.
    void streamingChanged();

Q_SIGNALS:
    void changed(MobileRootModel::Field field);

private:
    static constexpr std::size_t index(Tab tab) { return static_cast<std::size_t>(tab); }
    void setSelectedTab(Tab tab);
    void readRunningActivity();
    void count(std::array<int, 3> &counters, Tab tab, Field field);

    Dependencies m_deps;
    Tab m_selectedTab = Tab::wyrle;
    QHash<QString, ConversationActivity> m_runningActivity;
    std::array<int, 3> m_rootTaps{};
    std::array<int, 3> m_tabBarSelections{};
    bool m_wasShown = false;
    TaskHandle m_badgeRefresh;
    FieldNotifier<MobileRootModel, Field> m_notifier{*this, &MobileRootModel::changed};
};

} // namespace quorell
