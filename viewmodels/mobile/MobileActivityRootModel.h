#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/navigation/DeepLinkTarget.h"
#include "services/analytics/AnalyticsSurface.h"
#include "services/analytics/AnalyticsVocabulary.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class WorkspaceTabType;

// The pages the Activity tab pushes over its Activity page.
enum class MobilePersonalDestination { budget };

// The screen logic of the narrow layout's Activity tab: the Activity page
// under a stack of its own. A thread it opens becomes the app's pending link
// (the layout shows it); budgets and usage push the usage settings page. It
// tells when the page is explicitly visible, takes the stack back to the
// page on a second tap of the tab and records what the person sees. Main
// thread only.
class MobileActivityRootModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { navPath, explicitlyVisible };

    struct Dependencies
    {
        AnalyticsService &analytics;
        // Hands a link to the app state with where it came from.
        std::function<void(const DeepLinkTarget &target, AnalyticsEntryPoint entryPoint)> openPendingDeepLink;
    };

    explicit MobileActivityRootModel(Dependencies dependencies, QObject *parent = nullptr);

    static QString navigationTitle();

    // The pages pushed over the Activity page, bottom first.
    const QList<MobilePersonalDestination> &navPath() const { return m_navPath; }
    // The tab is selected and nothing is pushed over the page.
    bool isExplicitlyVisible() const { return m_active && m_navPath.isEmpty(); }

    // The Activity page asked to open a place.
    void openTab(const WorkspaceTabType &type, std::optional<AnalyticsEntryPoint> entryPoint);
    // The stack wrote its path: going back records what shows now.
    void setNavPath(QList<MobilePersonalDestination> path);
    // The tab root's inputs; the counts' first values only set where counting starts.
    void setActive(bool active);
    void setRootTaps(int taps);
    void setTabBarSelections(int selections);

Q_SIGNALS:
    void changed(quorell::MobileActivityRootModel::Field field);

private:
    // The surface shown now: the page or the usage settings over it.
    AnalyticsSurface shownSurface() const;
    void replacePath(QList<MobilePersonalDestination> path);

    Dependencies m_deps;
    QList<MobilePersonalDestination> m_navPath;
    bool m_active = false;
    std::optional<int> m_rootTaps;
    std::optional<int> m_tabBarSelections;
    FieldNotifier<MobileActivityRootModel, Field> m_notifier{*this, &MobileActivityRootModel::changed};
};

} // namespace quorell
