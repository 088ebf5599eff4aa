#pragma once

#include "models/workspace/Wyrle.h"
#include "ui/shell/DesktopLayoutFactory.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMessageBox;
class QSplitter;

namespace quorell {

class AnalyticsService;
class BackendUser;
class DesktopInspector;
class DesktopLayoutModel;
class HomeState;
class LocalAgentErrorBanner;
class ShellContentModel;
class ShellContentView;
class ShellNavigator;
class StoneSidebarToggle;
class StoneToolbarButton;
class ThreadMarkdownExportCoordinator;
class ToolbarChrome;
enum class AnalyticsEntryPoint;
enum class ScenePhase;

// The main content in a desktop window: the toolbar over a split view of the
// sidebar, the content column and the details inspector, with the window
// title, the failed-thread-action alert, the local tools banner and the menu
// commands published on this widget. Its logic is DesktopLayoutModel; this
// view only shows it and passes the user's actions back. Showing it restores
// the carried place and starts the layout's tasks; hiding it ends them.
// The content column never gets less than its screen's least width: the
// side columns narrow first, then the window grows as far as its screen
// allows, and then a sidebar left to the layout (automatic visibility)
// gives way while the inspector is open.
class DesktopLayout final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sidebarMinimumWidth = 220;
    static constexpr int sidebarIdealWidth = 260;
    static constexpr int sidebarMaximumWidth = 360;
    // The content column is never narrower than the next approval's card
    // with its margins, which a thread shows over its bottom-trailing corner.
    static int contentMinimumWidth();
    // The narrowest the layout stays whole: the sidebar, the content column
    // and the open inspector each at its minimum, and the hairline between
    // each two.
    static int minimumWidth();

    struct Dependencies
    {
        DesktopLayoutModel &model;
        HomeState &state;
        ShellNavigator &navigator;
        AnalyticsService &analytics;
        ThreadMarkdownExportCoordinator &exporter;
        // What the content column's screens reach beyond the layout: the
        // thread list refresh, the app's link handling, the person's backend
        // id in the content's session.
        std::function<void(const QString &wyrleId)> refreshThreadList;
        std::function<void(const QString &url, AnalyticsEntryPoint)> handleDeepLink;
        const BackendUser &backendUser;
        // The local tools banner's close button.
        std::function<void()> closeLocalAgentError;
    };

    DesktopLayout(Dependencies dependencies, DesktopLayoutFactory factory, QWidget *parent = nullptr);
    ~DesktopLayout() override;

    // The local tools error the root shows over the layout; none hides it.
    void setLocalAgentErrorText(const std::optional<QString> &text);
    void setScenePhase(ScenePhase phase);
    void setCurrentUserId(const std::optional<QString> &userId);

    ToolbarChrome *toolbar() const { return m_toolbar; }
    StoneSidebarToggle *sidebarToggle() const { return m_sidebarToggle; }
    StoneToolbarButton *newThreadButton() const { return m_newThread; }
    StoneToolbarButton *detailsButton() const { return m_details; }
    QSplitter *splitter() const { return m_splitter; }
    QWidget *sidebarColumn() const { return m_sidebarColumn; }
    ShellContentView *content() const { return m_content; }
    DesktopInspector *inspector() const { return m_inspector; }
    // Up while a thread action's failure is to be shown.
    QMessageBox *failureAlert() const;
    LocalAgentErrorBanner *localAgentErrorBanner() const { return m_banner; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    void refresh();
    void showColumns();
    int contentLeastWidth() const;
    int columnsLeastWidth() const;
    void narrowSideColumns();
    int growWindowForInspector();
    bool sidebarGivesWay(int splitterWidth) const;
    void takePaneToolbarItems();
    void presentFailureAlert();
    void publishCommands();

    Dependencies m_deps;
    DesktopLayoutFactory m_factory;
    std::unique_ptr<ShellContentModel> m_contentModel;
    bool m_shown = false;

    ToolbarChrome *m_toolbar = nullptr;
    StoneSidebarToggle *m_sidebarToggle = nullptr;
    QWidget *m_paneItems = nullptr;
    StoneToolbarButton *m_newThread = nullptr;
    StoneToolbarButton *m_details = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_sidebarColumn = nullptr;
    ShellContentView *m_content = nullptr;
    DesktopInspector *m_inspector = nullptr;
    LocalAgentErrorBanner *m_banner = nullptr;
    QPointer<QMessageBox> m_failureAlert;

    // What the published menu commands hold, to republish only on a change.
    std::optional<std::pair<QList<Wyrle>, std::optional<QString>>> m_publishedCommands;
};

} // namespace quorell
