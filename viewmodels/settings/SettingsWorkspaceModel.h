#pragma once

#include "base/notify/FieldNotifier.h"
#include "base/ref/OptionalRef.h"
#include "localagent/shell/LocalAgentShellBoundary.h"
#include "models/navigation/SettingsPane.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/appstate/FlowValues.h"

#include <QtCore/QLatin1StringView>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <array>
#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class AppState;
class SettingsWindowRoot;
class UncataloguedPushes;
class UserDefaults;
enum class AnalyticsEntryPoint;

// The settings panes as tabs: which one is selected (kept per window), the
// panes other parts of the app ask for through AppState, the identity of
// each tab's stack, and the reports of the panes the user comes to see.
// Only the settings window has a visit; without one nothing is reported
// and AppState::flows().settingsOpenedFrom is left alone. Main thread only.
class SettingsWorkspaceModel final : public QObject
{
    Q_OBJECT

public:
    // Per-window restorable storage: the selected pane sits under the
    // window's scope, so each window keeps its own last pane.
    static constexpr QLatin1StringView settingsWindowScope{"window.settings"};
    static constexpr QLatin1StringView mainWindowScope{"window.main"};
    static constexpr QLatin1StringView selectedPaneKey{"settings.pane"};

    struct Dependencies
    {
        AppState &appState;
        AnalyticsService &analytics;
        UserDefaults &defaults;
        // settingsWindowScope or mainWindowScope.
        QString windowScope;
        // The settings window's visit (pendingOpen, isOpen); none elsewhere.
        OptionalRef<SettingsWindowRoot> windowVisit{};
        // What the kernel offers the shell tool's boundary.
        LocalAgentShellHelper::ShellBoundaryStatus shellBoundary = LocalAgentShellHelper::shellBoundaryStatus();
    };

    using PathPaneChanged = std::function<void(std::optional<SettingsPane>)>;

    enum class Field { selectedPane, request };
    Q_ENUM(Field)

    // `request` is kept only when it names a pane. `onPathPaneChanged` is
    // kept but not called: the shell's settings path pane keeps the value
    // its place gave it.
    SettingsWorkspaceModel(Dependencies dependencies, const std::optional<WorkspaceTabType> &request,
        PathPaneChanged onPathPaneChanged = {}, QObject *parent = nullptr);
    ~SettingsWorkspaceModel() override;

    static QString storageKey(const QString &windowScope);

    // The last request that named a pane; replaced, never cleared.
    const std::optional<WorkspaceTabType> &request() const { return m_request; }
    int requestCount() const { return m_requestCount; }
    // The stored raw value, "aiConnections" when nothing is stored.
    QString selectedPaneId() const;
    UncataloguedPushes &pushes(SettingsPane pane) const;

    // The request a pane's root page is given: the kept one for the pane it
    // names, none for the others.
    std::optional<WorkspaceTabType> requestFor(SettingsPane pane) const;
    // The line a pane's page shows under its heading: for This Computer, the
    // notice of commands run without the boundary; none for the others.
    std::optional<QString> paneNotice(SettingsPane pane) const;
    // The requested pane's stack changes identity with every consumed
    // request ("usage-3"); the others keep their raw value.
    QString stackIdentity(SettingsPane pane) const;

    // The pane of the stored raw value; AI when it names none.
    SettingsPane selectedPane() const;
    // The user picks a tab: stored and reported ("inline") unless stored already.
    void setSelectedPane(SettingsPane pane);

    // Takes AppState's requested pane; one naming no pane is dropped.
    void consumeRequestedPane();
    void reportPaneView(SettingsPane pane, AnalyticsEntryPoint entryPoint);
    // Each time the tabs come on screen.
    void applyInitialRequest();
    // Reports the window's opening once.
    void reportPendingOpen();
    // A request to open settings while the window is open; true when it acted.
    bool handleOpenRequest();

Q_SIGNALS:
    // selectedPane after a write of the stored raw value; request after a
    // consumed request (stack identities moved).
    void changed(SettingsWorkspaceModel::Field field);

private:
    void setSelectedPaneId(const QString &paneId);

    FieldNotifier<SettingsWorkspaceModel, Field> m_notifier{*this, &SettingsWorkspaceModel::changed};
    AppState &m_appState;
    AnalyticsService &m_analytics;
    UserDefaults &m_defaults;
    const QString m_storageKey;
    // Null when there is no visit, or once the window's root is gone.
    QPointer<SettingsWindowRoot> m_windowVisit;
    std::optional<WorkspaceTabType> m_request;
    int m_requestCount = 0;
    // One registry per pane, in the panes' order; children of the model.
    std::array<UncataloguedPushes *, rawValues(SettingsPane{}).size()> m_pushes{};
    PathPaneChanged m_onPathPaneChanged;
    const std::optional<QString> m_shellBoundaryNotice;
};

} // namespace quorell
