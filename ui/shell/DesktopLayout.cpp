/*
 * Puts a toolbar over three splitter columns and keeps them in step with DesktopLayoutModel and
 * HomeState. A change of the model runs refresh(), which hands new inputs to the content model,
 * then sets the trace, the columns, the title, the alert and the menu commands. User actions go
 * the other way, through callbacks into the model or the state. Column widths are settled by
 * showColumns(), which also runs on a resize, and by narrowSideColumns(), which also follows the
 * inspector's own resizes. m_shown tells whether the layout is on show; the window title and the
 * growing of the window depend on it.
 */
#include "ui/shell/DesktopLayout.h"

#include "models/timeline/WorkTraceTarget.h"
#include "ui/cards/AlongsideApprovalsSlot.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneSidebarToggle.h"
#include "ui/design/StoneToolbarButton.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/focus/FocusedValues.h"
#include "ui/shell/DesktopInspector.h"
#include "ui/shell/LocalAgentErrorBanner.h"
#include "ui/shell/OpenWorkTraceKey.h"
#include "ui/shell/ShellCommandKeys.h"
#include "ui/shell/ShellContentView.h"
#include "viewmodels/shell/DesktopLayoutModel.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellCommandActions.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/shell/WindowTitle.h"

#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtGui/QScreen>
#include <QtGui/QShowEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>

#include <algorithm>
#include <optional>
#include <utility>

namespace quorell {

namespace {

const QString desktopNewThreadHelp = QStringLiteral("New Thread (Ctrl+N)");
// Used both as the splitter's handle width and in minimumWidth(), so the two agree.
constexpr int desktopHairlineWidth = 1;

// The rule between two columns, in the hairline colour; it keeps a handle
// of one pixel that can still be dragged.
class DesktopSplitterHandle final : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), stoneColor(StoneColor::hairline, *this));
    }
};

// QSplitter calls createHandle() whenever it needs a handle for a child, so this override is what
// puts the painted handle between the columns.
class DesktopSplitter final : public QSplitter
{
public:
    using QSplitter::QSplitter;

protected:
    QSplitterHandle *createHandle() override { return new DesktopSplitterHandle(orientation(), this); }
};

// The sidebar's column, in the sidebar's own colour behind whatever it hosts.
class DesktopSidebarColumn final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), stoneColor(StoneColor::selection, *this));
    }
};

// Serves both the first inputs and every refresh, so a field added here reaches the content model
// both ways.
ShellContentModel::Inputs desktopContentInputs(const DesktopLayoutModel &model, const HomeState &state)
{
    return {
        .wyrle = model.selectedWyrle(),
        .roles = state.roles(),
        .isLoadingRoles = state.isLoadingRoles(),
        .wyrleThreads = state.wyrleThreads(),
        .isLoadingWyrleThreads = model.isLoadingWyrleThreads(),
        .wyrleThreadsLoadFailed = model.wyrleThreadsLoadFailed(),
        .wyrles = model.displayedWyrles(),
        .wyrlesLoadFailed = state.wyrlesLoadFailed(),
        .providerAccounts = state.providerAccounts(),
        .showsDetails = state.showInspector(),
        .newTaskRequested = state.newTaskRequested(),
        .pendingAssetToOpen = model.pendingAssetToOpen(),
        .pendingAssetEntryPoint = model.pendingAssetEntryPoint(),
    };
}

} // namespace

DesktopLayout::DesktopLayout(Dependencies dependencies, DesktopLayoutFactory factory, QWidget *parent)
    : QWidget(parent)
    , m_deps(std::move(dependencies))
    , m_factory(std::move(factory))
{
    setObjectName(QStringLiteral("DesktopLayout"));
    DesktopLayoutModel &model = m_deps.model;
    HomeState &state = m_deps.state;

    // The callbacks capture the objects that `model` and `state` refer to, not the local names, so
    // they stay usable after the constructor for as long as those two objects live.
    m_contentModel = std::make_unique<ShellContentModel>(m_deps.navigator, m_deps.analytics, m_deps.exporter,
        ShellContentModel::Actions{
            .onRetryWyrles = [&model] { model.onRetryWyrles(); },
            .onProviderKeyConnected = [&model] { model.onProviderKeyConnected(); },
            .onOpenType = [&model](const WorkspaceTabType &type,
                              std::optional<AnalyticsEntryPoint> entryPoint) { model.onOpenType(type, entryPoint); },
            .onThreadAction = [&model](const ShellThreadAction &action) { model.onThreadAction(action); },
            .setShowsDetails = [&state](bool shows) { state.setShowInspector(shows); },
            .setNewTaskRequested = [&state](bool requested) { state.setNewTaskRequested(requested); },
            .onPendingAssetToOpenConsumed = [&model] { model.onPendingAssetToOpenConsumed(); },
            .refreshThreadList = m_deps.refreshThreadList,
            .handleDeepLink = m_deps.handleDeepLink,
            .backendUser = m_deps.backendUser,
        },
        desktopContentInputs(model, state));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toolbar = new ToolbarChrome(this);
    column->addWidget(m_toolbar);

    m_splitter = new DesktopSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("desktop-split-view"));
    m_splitter->setHandleWidth(desktopHairlineWidth);
    // Otherwise a drag could squeeze a column to nothing while the state still counts it as shown.
    m_splitter->setChildrenCollapsible(false);
    column->addWidget(m_splitter, 1);

    m_sidebarColumn = new DesktopSidebarColumn(m_splitter);
    m_sidebarColumn->setObjectName(QStringLiteral("sidebar-column"));
    m_sidebarColumn->setMinimumWidth(sidebarMinimumWidth);
    m_sidebarColumn->setMaximumWidth(sidebarMaximumWidth);
    auto *sidebarLayout = new QVBoxLayout(m_sidebarColumn);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->addWidget(m_factory.sidebar({model, state, m_deps.navigator, m_deps.exporter}, m_sidebarColumn));

    m_content = new ShellContentView(*m_contentModel, m_factory.panes, m_splitter);
    m_content->setMinimumWidth(contentMinimumWidth());
    publishFocusedValue<OpenWorkTraceKey>(*m_content,
        OpenWorkTraceKey::Value([&model](const WorkTraceTarget &target) { model.inspectTrace(target); }));
    m_inspector = new DesktopInspector(m_factory.workTrace, m_splitter);
    // The split view gives an inspector that opens its width only once it
    // lays the columns out again, from the content's.
    m_inspector->installEventFilter(this);

    // This order fixes the indices used by the stretch factors, the sizes and narrowSideColumns():
    // 0 is the sidebar, 1 the content, 2 the inspector.
    m_splitter->addWidget(m_sidebarColumn);
    m_splitter->addWidget(m_content);
    m_splitter->addWidget(m_inspector);
    // A wider window widens the content; the side columns keep their width.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setStretchFactor(2, 0);
    // Starting proportions rather than exact widths: the splitter fits 260, 1200 and 300 to the
    // width it really has.
    m_splitter->setSizes({sidebarIdealWidth, 1200, DesktopInspector::idealWidth});

    buildToolbar();

    // A child of the layout that is not put in the column, so it takes no height from the toolbar
    // or the split view.
    m_banner = new LocalAgentErrorBanner(this);
    connect(m_banner, &LocalAgentErrorBanner::closeRequested, this, [this] {
        if (m_deps.closeLocalAgentError)
            m_deps.closeLocalAgentError();
    });

    connect(m_content, &ShellContentView::toolbarItemsChanged, this, &DesktopLayout::takePaneToolbarItems);
    connect(&model, &DesktopLayoutModel::changed, this, &DesktopLayout::refresh);
    // The signals connected above cover later changes only, so both steps run once here. They need
    // the finished widgets: the first fills m_paneItems, the second writes to m_details and the
    // inspector.
    takePaneToolbarItems();
    refresh();
}

int DesktopLayout::contentMinimumWidth()
{
    return AlongsideApprovalsSlot::spotWidth + 2 * AlongsideApprovalsSlot::horizontalPadding(false);
}

// With the constants as they stand this is 220 + 260 + 2 = 482 pixels plus the content's minimum.
int DesktopLayout::minimumWidth()
{
    return sidebarMinimumWidth + contentMinimumWidth() + DesktopInspector::minimumWidth + 2 * desktopHairlineWidth;
}

DesktopLayout::~DesktopLayout()
{
    // Gone from its window, which the narrow layout or the signed-out
    // screen takes over: the title no longer names a place of it.
    if (m_shown)
        window()->setWindowTitle(appWindowTitle());
    // The alert is a child of the window, not of this widget, so it would stay up after the layout
    // is gone. It is disconnected first so that its closing cannot call back into a layout being
    // destroyed.
    if (m_failureAlert) {
        m_failureAlert->disconnect(this);
        delete m_failureAlert;
    }
    // The content column and the pane's toolbar items go before the model they show.
    delete m_toolbar;
    // Members are destroyed before the QWidget base deletes its children. Left to the base, the
    // content view would for a while refer to a ShellContentModel that no longer exists.
    delete m_splitter;
}

QMessageBox *DesktopLayout::failureAlert() const
{
    return m_failureAlert;
}

void DesktopLayout::buildToolbar()
{
    HomeState &state = m_deps.state;
    // Whether the sidebar is shown, so that one press brings back a sidebar
    // that gave way to the inspector.
    m_sidebarToggle = new StoneSidebarToggle(
        Binding<SplitColumnVisibility>{
            .get = [&state] { return state.columnVisibility(); },
            .set = [&state](const SplitColumnVisibility &visibility) { state.setColumnVisibility(visibility); },
        },
        [this] { return std::optional<bool>(!m_sidebarColumn->isHidden()); });
    m_sidebarToggle->setObjectName(QStringLiteral("sidebar-toggle"));
    m_toolbar->addItem(m_sidebarToggle, ToolbarPlacement::navigation);

    // A holder with a place of its own among the primary actions, added before the two fixed
    // buttons; takePaneToolbarItems() fills it and hides it when the pane has none.
    m_paneItems = new QWidget;
    m_paneItems->setObjectName(QStringLiteral("pane-toolbar-items"));
    auto *paneRow = new QHBoxLayout(m_paneItems);
    paneRow->setContentsMargins(0, 0, 0, 0);
    paneRow->setSpacing(6);
    m_toolbar->addItem(m_paneItems, ToolbarPlacement::primaryAction);

    m_newThread = new StoneToolbarButton(QStringLiteral("square.and.pencil"), QStringLiteral("New Thread"),
        stoneColor(StoneColor::text));
    m_newThread->setObjectName(QStringLiteral("new-thread"));
    m_newThread->setToolTip(desktopNewThreadHelp);
    connect(m_newThread, &QToolButton::clicked, &m_deps.model, &DesktopLayoutModel::startNewThreadFromToolbar);
    m_toolbar->addItem(m_newThread, ToolbarPlacement::primaryAction);

    m_details = new StoneToolbarButton(QStringLiteral("sidebar.trailing"), QStringLiteral("Details"),
        stoneColor(StoneColor::text));
    m_details->setObjectName(QStringLiteral("details"));
    connect(m_details, &QToolButton::clicked, &m_deps.model, &DesktopLayoutModel::toggleDetails);
    m_toolbar->addItem(m_details, ToolbarPlacement::primaryAction);
}

void DesktopLayout::setLocalAgentErrorText(const std::optional<QString> &text)
{
    m_banner->setText(text);
}

void DesktopLayout::setScenePhase(ScenePhase phase)
{
    m_deps.model.setScenePhase(phase);
}

void DesktopLayout::setCurrentUserId(const std::optional<QString> &userId)
{
    m_deps.model.setCurrentUserId(userId);
}

void DesktopLayout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from the dock is not the layout being shown again.
    if (event->spontaneous() || m_shown)
        return;
    // Set before the calls below, because refresh() writes the window title only while this is
    // true and layoutShown() may itself cause a refresh. The explicit refresh() covers the case
    // where it does not.
    m_shown = true;
    m_deps.model.layoutShown();
    refresh();
}

void DesktopLayout::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hide without a counted show before it is ignored, so each layoutHidden() answers one
    // layoutShown().
    if (event->spontaneous() || !m_shown)
        return;
    m_shown = false;
    window()->setWindowTitle(appWindowTitle());
    m_deps.model.layoutHidden();
}

void DesktopLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can change the answer of sidebarGivesWay() in either direction, so the sidebar
    // may leave or return here.
    showColumns();
}

bool DesktopLayout::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only observed; the base class's answer is passed on, so the inspector still
    // handles the event itself.
    if (watched == m_inspector && event->type() == QEvent::Resize)
        narrowSideColumns();
    return QWidget::eventFilter(watched, event);
}

void DesktopLayout::refresh()
{
    const DesktopLayoutModel &model = m_deps.model;
    const HomeState &state = m_deps.state;
    // Goes before showColumns(), which measures the content column: its least width depends on the
    // pane these inputs select.
    m_contentModel->setInputs(desktopContentInputs(model, state));

    m_inspector->setTrace(state.inspectedTrace());
    showColumns();
    m_details->setToolTip(model.detailsHelpText());
    if (m_shown)
        window()->setWindowTitle(model.windowTitle());
    presentFailureAlert();
    publishCommands();
}

// An opening inspector first grows the window by what the columns lack,
// where its screen has room for all of it; a sidebar that still does not fit
// gives way before the inspector comes, and the side columns that stay
// narrow before the content does.
void DesktopLayout::showColumns()
{
    const HomeState &state = m_deps.state;
    // The isHidden() test limits growing to the moment the inspector opens; later refreshes with
    // it open leave the window alone. The width gained is added to the splitter's in the next
    // step, so the sidebar is not hidden for want of room that the window was just given.
    const int grown = state.showInspector() && m_inspector->isHidden() ? growWindowForInspector() : 0;
    m_sidebarColumn->setVisible(state.columnVisibility() != SplitColumnVisibility::detailOnly
        && !sidebarGivesWay(m_splitter->width() + grown));
    // Follows the sidebar's decision, so the inspector never appears beside a sidebar that is
    // about to go.
    m_inspector->setVisible(state.showInspector());
    narrowSideColumns();
}

// What the content column needs: its own least width, and the reading width
// of what it shows.
int DesktopLayout::contentLeastWidth() const
{
    // The larger of the two widths counts: with a set minimum of 400 and a pane that asks for 520,
    // the result is 520.
    return m_content->minimumSizeHint().expandedTo(m_content->minimumSize()).width();
}

// The same sum as minimumWidth(), but with what the present pane needs, so it changes with the
// screen shown. For a pane that needs 600 it is 220 + 600 + 260 + 2 = 1082.
int DesktopLayout::columnsLeastWidth() const
{
    return sidebarMinimumWidth + contentLeastWidth() + DesktopInspector::minimumWidth + 2 * m_splitter->handleWidth();
}

// The split view keeps the side columns at their widths and lets the
// content go down to its own least width, below what it reads at.
void DesktopLayout::narrowSideColumns()
{
    // Works only on three visible columns: the splitter reports a size of 0 for a hidden one,
    // which has nothing to give.
    if (m_sidebarColumn->isHidden() || m_inspector->isHidden())
        return;
    QList<int> sizes = m_splitter->sizes();
    int lacking = contentLeastWidth() - sizes[1];
    if (lacking <= 0)
        return;
    // The inspector gives first, then the sidebar, each down to its minimum. Take widths of 260,
    // 500 and 300 and a content need of 600: 100 are lacking, the inspector gives 40, the sidebar
    // gives 40, and the result is 220, 580 and 260. The last 20 stay uncovered, and the total is
    // still 1060.
    for (const auto &[index, least] : {std::pair{2, int(DesktopInspector::minimumWidth)}, {0, sidebarMinimumWidth}}) {
        // The lower bound of 0 keeps a column already below its minimum from taking width back.
        // `lacking` cannot fall below 0, since no more than it is ever given, so the clamp's
        // bounds stay in order.
        const int given = std::clamp(sizes[index] - least, 0, lacking);
        sizes[index] -= given;
        sizes[1] += given;
        lacking -= given;
    }
    m_splitter->setSizes(sizes);
}

// The window's own least width is the narrow layout's, so the columns' least
// widths never grow it by themselves.
int DesktopLayout::growWindowForInspector()
{
    QWidget *top = window();
    const QScreen *screen = top->screen();
    // A maximized or full-screen window does not choose its own width, and with the sidebar hidden
    // columnsLeastWidth() would count a column that takes no room.
    if (!m_shown || !screen || m_sidebarColumn->isHidden()
        || (top->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return 0;
    const int lacking = columnsLeastWidth() - m_splitter->width();
    // Measured with the window's frame, since that has to fit on the screen too. With 1440
    // available and a frame of 1200 there is room for 240: a lack of 180 is met in full, while a
    // lack of 300 grows nothing at all.
    const int room = screen->availableGeometry().width() - top->frameGeometry().width();
    if (lacking <= 0 || lacking > room)
        return 0;
    top->resize(top->width() + lacking, top->height());
    return lacking;
}

// The columns' least widths exceed what the split view has.
bool DesktopLayout::sidebarGivesWay(int splitterWidth) const
{
    const HomeState &state = m_deps.state;
    // Only automatic visibility lets the layout decide. With any other value the sidebar is not
    // taken away here, even if the columns are too wide.
    if (!state.showInspector() || state.columnVisibility() != SplitColumnVisibility::automatic)
        return false;
    return columnsLeastWidth() > splitterWidth;
}

void DesktopLayout::takePaneToolbarItems()
{
    // The cast holds because buildToolbar() gives m_paneItems a QHBoxLayout and nothing else
    // replaces it.
    auto *row = static_cast<QHBoxLayout *>(m_paneItems->layout());
    for (const QPointer<QWidget> &item : m_content->toolbarItems()) {
        // A QPointer is null once its widget has been deleted. Deleted widgets also leave the row
        // by themselves, which is why no step here removes old items.
        if (!item)
            continue;
        row->addWidget(item);
        item->show();
    }
    // Needs the show() calls above, because a layout counts explicitly hidden widgets as absent
    // when asked whether it is empty.
    m_paneItems->setVisible(!row->isEmpty());
}

void DesktopLayout::presentFailureAlert()
{
    const std::optional<QString> &title = m_deps.state.threadActionFailureTitle();
    if (!title) {
        if (m_failureAlert) {
            // Cleared from outside: no second dismissal.
            m_failureAlert->disconnect(this);
            m_failureAlert->close();
            m_failureAlert->deleteLater();
            m_failureAlert = nullptr;
        }
        return;
    }
    if (!m_failureAlert) {
        auto *alert = new QMessageBox(window());
        alert->setObjectName(QStringLiteral("thread-action-failure"));
        alert->setWindowModality(Qt::WindowModal);
        alert->setIcon(QMessageBox::Warning);
        alert->setTextFormat(Qt::PlainText);
        alert->setInformativeText(desktoplayout::threadActionFailureMessage.toString());
        QPushButton *ok =
            alert->addButton(desktoplayout::threadActionFailureButton.toString(), QMessageBox::RejectRole);
        alert->setDefaultButton(ok);
        alert->setEscapeButton(ok);
        // Runs however the alert is closed by the user, by the button or by Escape. The pointer is
        // cleared before the model is told, so a refresh caused by the dismissal finds no alert
        // left to close.
        connect(alert, &QMessageBox::finished, this, [this, alert] {
            alert->deleteLater();
            m_failureAlert = nullptr;
            m_deps.model.dismissThreadActionFailure();
        });
        m_failureAlert = alert;
    }
    // A second failure while the alert is up retitles it.
    m_failureAlert->setWindowTitle(*title);
    m_failureAlert->setText(*title);
    // open() returns at once instead of waiting for an answer, so refresh() goes on to publish the
    // commands while the alert is up.
    if (!m_failureAlert->isVisible())
        m_failureAlert->open();
}

void DesktopLayout::publishCommands()
{
    // The comparison takes in just these two values, so a command that comes to depend on
    // something else needs it added here, or it would be left stale. m_publishedCommands starts
    // without a value, which makes the first call publish even when the list is empty and nothing
    // is selected.
    auto held = std::pair(m_deps.model.displayedWyrles(), m_deps.navigator.selectedWyrleId());
    if (held == m_publishedCommands)
        return;
    m_publishedCommands = std::move(held);
    publishFocusedValue<ShellCommandActionsKey>(*this, m_deps.model.shellCommandActions());
}

} // namespace quorell
