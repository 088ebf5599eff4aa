/*
 * Lays out the asset page: a toolbar, a splitter holding the list's states beside an inspector,
 * and a download banner. The page model and its library hold the state; controls write to them,
 * and their changed signals come back to the handlers connected in the constructor, which pick
 * what to redraw. showContent chooses between spinner, failure and list, showInspector follows the
 * selection, and publishSendCommands offers the send actions to the menus. The last reads which
 * state is current, so it has to run after showContent. Showing and hiding the page is passed on
 * to the model.
 */
#include "ui/assets/AssetLibraryView.h"

#include "ui/assets/AssetDetailView.h"
#include "ui/assets/AssetDownloadBanner.h"
#include "ui/assets/AssetLibraryContent.h"
#include "ui/assets/AssetLibraryMenus.h"
#include "ui/design/FlowLayout.h"
#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/RadioToolButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/focus/FocusedValues.h"
#include "ui/shell/AssetSendCommandActions.h"
#include "ui/shell/ShellCommandKeys.h"
#include "ui/design/MenuIndicator.h"
#include "models/assets/AssetSendDestinations.h"
#include "models/workspace/WyrleAppBinding.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QShortcut>
#include <QtGui/QShowEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

// The minimum and maximum bound what a person can drag the inspector to; the ideal is used once,
// for the splitter's first sizes.
constexpr int assetInspectorMinimumWidth = 260;
constexpr int assetInspectorIdealWidth = 300;
constexpr int assetInspectorMaximumWidth = 420;

QLabel *assetPagePlainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Error messages are shown through such a label, so markup in them appears as typed rather
    // than being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The button owns the menu, and the menu's connection keeps the fill function, which runs again at
// each opening. Whatever it captures by reference must therefore outlive the button.
QToolButton *assetPageMenuButton(const QString &title, QWidget *parent, std::function<void(QMenu &)> fill)
{
    auto *button = new QToolButton(parent);
    button->setText(title);
    opensMenuOnPress(*button);
    hideMenuIndicator(*button);
    auto *menu = new QMenu(button);
    // Filled when it opens, so it shows the choices of that moment.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, fill = std::move(fill)] {
        menu->clear();
        fill(*menu);
    });
    button->setMenu(menu);
    return button;
}

} // namespace

AssetLibraryView::AssetLibraryView(Services services, AssetLibraryPageModel::Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_model(new AssetLibraryPageModel(m_services.page, std::move(inputs), this))
{
    setObjectName(QStringLiteral("AssetLibraryView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeToolbar());

    m_states = new QStackedWidget(this);
    m_loading = new QWidget(m_states);
    auto *loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addWidget(new SmallSpinner(m_loading), 0, Qt::AlignCenter);
    m_loadFailure = new QWidget(m_states);
    m_loadFailure->setObjectName(QStringLiteral("asset-load-failure"));
    auto *failureLayout = new QVBoxLayout(m_loadFailure);
    failureLayout->addStretch(1);
    QLabel *failureTitle = assetPagePlainLabel(QStringLiteral("Couldn't Load Assets"), m_loadFailure);
    failureTitle->setFont(appHeadline(m_loadFailure));
    failureTitle->setAlignment(Qt::AlignCenter);
    failureLayout->addWidget(failureTitle);
    QLabel *failureText = assetPagePlainLabel({}, m_loadFailure);
    failureText->setObjectName(QStringLiteral("asset-load-failure-text"));
    failureText->setAlignment(Qt::AlignCenter);
    failureLayout->addWidget(failureText);
    auto *retry = new QPushButton(QStringLiteral("Try Again"), m_loadFailure);
    connect(retry, &QPushButton::clicked, m_model, &AssetLibraryPageModel::reloadLibrary);
    failureLayout->addWidget(retry, 0, Qt::AlignCenter);
    failureLayout->addStretch(1);
    m_content = new AssetLibraryContent(*m_model, m_services.page.clock, m_services.views.thumbnail, m_states);
    m_states->addWidget(m_loading);
    m_states->addWidget(m_loadFailure);
    m_states->addWidget(m_content);

    // Bound to the states and their children, so Space previews only while the focus is in that
    // area; in the search field, which lies outside it, Space still types a space.
    auto *space =
        new QShortcut(QKeySequence(Qt::Key_Space), m_states, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(space, &QShortcut::activated, m_model, &AssetLibraryPageModel::previewSelectedAsset);

    m_inspector = new QWidget(this);
    m_inspector->setObjectName(QStringLiteral("asset-inspector"));
    m_inspector->setMinimumWidth(assetInspectorMinimumWidth);
    m_inspector->setMaximumWidth(assetInspectorMaximumWidth);
    m_inspectorLayout = new QVBoxLayout(m_inspector);
    auto *close = new QToolButton(m_inspector);
    m_closeInspector = close;
    close->setText(QStringLiteral("Close Inspector"));
    close->setToolTip(QStringLiteral("Close Inspector"));
    connect(close, &QToolButton::clicked, m_model, &AssetLibraryPageModel::closeInspector);
    m_inspectorLayout->addWidget(close, 0, Qt::AlignRight);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_states);
    m_splitter->addWidget(m_inspector);
    // Extra width goes to the list as the window grows, while the inspector keeps the width it
    // has.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    layout->addWidget(m_splitter, 1);

    m_banner = new AssetDownloadBanner(
        m_model->presenter(), [model = m_model] { model->cancelFileOperation(); }, this);
    layout->addWidget(m_banner, 0, Qt::AlignHCenter);

    AssetLibraryViewModel &library = m_model->library();
    connect(&library, &AssetLibraryViewModel::changed, this, [this, failureText](AssetLibraryViewModel::Field field) {
        using F = AssetLibraryViewModel::Field;
        switch (field) {
        case F::errorMessage:
            // The text is updated first, then the case falls through, because a new or cleared
            // error can also change which state is shown.
            failureText->setText(m_model->library().errorMessage().value_or(QString()));
            [[fallthrough]];
        case F::isLoading:
        case F::libraryAssets:
        case F::searchText:
        case F::searchEntries:
            showContent();
            showInspector();
            break;
        case F::selectedAssetId:
        case F::pendingActionAssetIds:
            showInspector();
            break;
        default:
            break;
        }
        // Reached for every field, even those the switch passes over, because the command target
        // and its destinations are worked out from the library's present state. It follows the
        // switch so that showContent has already chosen the current state.
        publishSendCommands();
    });
    connect(m_model, &AssetLibraryPageModel::changed, this, [this](AssetLibraryPageModel::Field field) {
        using F = AssetLibraryPageModel::Field;
        switch (field) {
        case F::openAssetId:
            showOpenAsset();
            publishSendCommands();
            break;
        case F::isPresentingCreation:
            presentCreation();
            break;
        case F::handoffRequest:
        case F::shareRequest:
        case F::proposeRequest:
        case F::appSendRequest:
        case F::deckExportRequest:
            presentRequest(field);
            break;
        case F::agentReferenceAsset:
            presentAgentReference();
            break;
        case F::proposalDeletionAsset:
            presentProposalDeletion();
            break;
        case F::proposalDeletionFailure:
            presentProposalDeletionFailure();
            break;
        case F::sendApps:
            showInspector();
            publishSendCommands();
            break;
        // These two fields change nothing that this page draws itself.
        case F::focusedCardId:
        case F::fileOperation:
            break;
        }
    });
    connect(&m_model->presenter(), &AssetFilePresenter::changed, this, [this](AssetFilePresenter::Field field) {
        if (field == AssetFilePresenter::Field::previewURL)
            showPreview();
        else if (field == AssetFilePresenter::Field::isExporting)
            showExporter();
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Only the return to the active state is passed on; going inactive or being suspended
        // needs nothing here.
        if (state == Qt::ApplicationActive)
            m_model->applicationDidBecomeActive();
    });
    // The signals tell only of later changes, so what the model already holds is shown once here,
    // in the order the handlers use: content first, then the commands that depend on it.
    showContent();
    showInspector();
    publishSendCommands();
    m_splitter->setSizes({width() - assetInspectorIdealWidth, assetInspectorIdealWidth});
}

AssetLibraryView::~AssetLibraryView()
{
    // The dialogs are parented to this page or its open asset; they go with it.
    m_model->hidden();
}

QWidget *AssetLibraryView::makeToolbar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("asset-library-toolbar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    QLabel *title = assetPagePlainLabel(QStringLiteral("Assets"), bar);
    title->setWordWrap(false);
    title->setFont(appHeadline(bar));
    row->addWidget(title, 0, Qt::AlignTop);
    // The controls wrap onto a second row in a narrow window.
    auto *controls = new QWidget(bar);
    controls->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *flow = new FlowLayout(6, controls);
    flow->setContentsMargins(0, 0, 0, 0);
    row->addWidget(controls, 1);

    AssetLibraryViewModel &library = m_model->library();
    auto *layouts = new QButtonGroup(bar);
    auto *layoutRow = new QWidget(controls);
    layoutRow->setObjectName(QStringLiteral("asset-layout"));
    layoutRow->setAccessibleName(QStringLiteral("Layout"));
    auto *layoutButtons = new QHBoxLayout(layoutRow);
    layoutButtons->setContentsMargins(0, 0, 0, 0);
    layoutButtons->setSpacing(0);
    // The enum value serves as the button's id, which lets the two connections below turn a button
    // into a layout and back. The first checked state is set before either is connected, so it
    // isn't written to the library.
    for (const auto &[choice, text] : {std::pair{AssetLibraryLayout::list, QStringLiteral("List")},
             std::pair{AssetLibraryLayout::grid, QStringLiteral("Grid")}}) {
        auto *button = new QToolButton(layoutRow);
        // One of two, read as such before its text makes its interface.
        readAsRadioButton(*button);
        button->setText(text);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setChecked(library.layout() == choice);
        layouts->addButton(button, static_cast<int>(choice));
        layoutButtons->addWidget(button);
    }
    // Toggled, so that a screen reader's Toggle action chooses as a click does.
    connect(layouts, &QButtonGroup::idToggled, &library, [&library](int id, bool chosen) {
        // A switch from List to Grid emits twice, once for the button let go and once for the one
        // chosen; only the second sets the layout.
        if (chosen)
            library.setLayout(static_cast<AssetLibraryLayout>(id));
    });
    connect(&library, &AssetLibraryViewModel::changed, layouts,
        [layouts, &library](AssetLibraryViewModel::Field field) {
            // Keeps the buttons right when the layout is changed from elsewhere. After a click the
            // button is already checked, and setChecked then emits nothing, so the round trip ends
            // here.
            if (field == AssetLibraryViewModel::Field::layout)
                layouts->button(static_cast<int>(library.layout()))->setChecked(true);
        });
    flow->addWidget(layoutRow);

    QToolButton *sort = assetPageMenuButton(QStringLiteral("Sort"), controls,
        [&library](QMenu &menu) { fillAssetLibrarySortMenu(menu, library); });
    sort->setObjectName(QStringLiteral("asset-sort"));
    flow->addWidget(sort);
    QToolButton *filter = assetPageMenuButton(QStringLiteral("Filter"), controls,
        [this](QMenu &menu) { fillAssetLibraryFilterMenu(menu, *m_model); });
    filter->setObjectName(QStringLiteral("asset-filter"));
    flow->addWidget(filter);

    m_search = new QLineEdit(controls);
    m_search->setObjectName(QStringLiteral("asset-search"));
    m_search->setPlaceholderText(QStringLiteral("Search assets"));
    // A placeholder is gone once typed over: the name stays.
    m_search->setAccessibleName(QStringLiteral("Search assets"));
    m_search->setClearButtonEnabled(true);
    m_search->setFixedWidth(200);
    // textEdited is emitted for a person's edits but not for setText, so text put in by the
    // library below doesn't come back as a new search.
    connect(m_search, &QLineEdit::textEdited, &library, [&library](const QString &text) {
        library.setSearchText(text);
        library.startSearchReading();
    });
    connect(&library, &AssetLibraryViewModel::changed, m_search, [this, &library](AssetLibraryViewModel::Field field) {
        // The comparison matters while typing: each keystroke returns here as a change, and
        // setting the same text again would throw the cursor to the end.
        if (field == AssetLibraryViewModel::Field::searchText && m_search->text() != library.searchText())
            m_search->setText(library.searchText());
    });
    flow->addWidget(m_search);

    auto *create = new QPushButton(QStringLiteral("New Asset\u2026"), controls);
    create->setObjectName(QStringLiteral("asset-new"));
    connect(create, &QPushButton::clicked, m_model, &AssetLibraryPageModel::requestCreation);
    flow->addWidget(create);
    return bar;
}

void AssetLibraryView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored. Only
    // a show or hide made by the application counts as the page coming or going, and hideEvent
    // makes the same distinction.
    if (!event->spontaneous()) {
        m_model->shown();
        // A caller that holds the open asset may have opened one already;
        // the modal follows once the page is on screen.
        QMetaObject::invokeMethod(this, &AssetLibraryView::showOpenAsset, Qt::QueuedConnection);
    }
}

void AssetLibraryView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOpenAsset();
}

void AssetLibraryView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_model->hidden();
}

void AssetLibraryView::showContent()
{
    const AssetLibraryViewModel &library = m_model->library();
    // Spinner and failure stand in only for an empty list: a reload that is running or has failed
    // leaves the assets already shown in place. Loading is asked first, so a retry shows the
    // spinner even if the earlier error is still set. An empty list with neither goes to the
    // content.
    const bool nothingShown = library.visibleList().isEmpty();
    if (library.isLoading() && nothingShown)
        m_states->setCurrentWidget(m_loading);
    else if (library.errorMessage() && nothingShown)
        m_states->setCurrentWidget(m_loadFailure);
    else
        m_states->setCurrentWidget(m_content);
}

void AssetLibraryView::publishSendCommands()
{
    const std::optional<Asset> target =
        m_states->currentWidget() == m_content ? m_model->commandTarget() : std::nullopt;
    // Publishing an empty value withdraws the earlier one; without it the menus would keep
    // offering to send an asset that is no longer the target.
    if (!target) {
        publishFocusedValue<AssetSendCommandActionsKey>(*m_states, std::nullopt);
        return;
    }
    AssetLibraryViewModel &library = m_model->library();
    // The value is a snapshot: destinations and unavailable apps are worked out now, and the send
    // function carries its own copy of the asset. A menu may hold on to it after the page has
    // gone, so the model is reached through a QPointer and a late call does nothing.
    publishFocusedValue<AssetSendCommandActionsKey>(*m_states,
        AssetSendCommandActions{
            .destinations = AssetAction::sendDestinations(library.actions().primaryActions(*target)),
            .unavailable = AssetSendDestinations::unavailableApps(*target, library.availability(*target),
                m_model->connectedAppsForAsset(*target)),
            .send =
                [model = QPointer<AssetLibraryPageModel>(m_model), asset = *target](AssetSendDestination destination) {
                    if (model)
                        model->presentSendDestination(destination, asset, AnalyticsEntryPoint::menuCommand);
                },
        });
}

void AssetLibraryView::showInspector()
{
    const std::optional<Asset> selected = m_model->library().selectedAsset();
    m_inspector->setVisible(selected.has_value());
    AssetDetailView *shown = m_inspectorPane;
    AssetDetailView *next = selected ? detailPane(AssetDetailStyle::inspector)(shown, *selected, m_inspector) : nullptr;
    // The same pane comes back when the selected asset is unchanged, its inputs already renewed,
    // so the widget stays in place. The pointers are also equal when there was no pane and nothing
    // is selected.
    if (next == shown)
        return;
    if (shown) {
        // Hidden at once so that two panes are never seen together, but deleted later, since this
        // can run inside a signal the old pane is still sending.
        shown->hide();
        shown->deleteLater();
    }
    m_inspectorPane = next;
    if (next)
        m_inspectorLayout->addWidget(next, 1);
}

AssetLibraryDetailPane AssetLibraryView::detailPane(AssetDetailStyle style)
{
    // Returns a function that either renews the pane it is given or makes a new one: the same
    // asset keeps its widget, while another asset or no pane gets a new one owned by the parent
    // passed in. Removing a replaced pane is left to the caller, as showInspector does. The
    // function holds this page by pointer and must not be called after the page is gone.
    return [this, style](AssetDetailView *shown, const Asset &asset, QWidget *parent) {
        AssetDetailInputs inputs = assetLibraryDetailInputs(*m_model, m_services.page.sendApps, asset, style);
        if (shown && shown->assetId() == asset.id) {
            shown->setInputs(std::move(inputs));
            return shown;
        }
        const AssetLibraryPageModel::Services &page = m_services.page;
        return new AssetDetailView(
            AssetDetailView::Services{
                .pane = {.service = page.library.service,
                    .bus = page.bus,
                    .announcer = page.announcer,
                    .clock = page.clock,
                    .accountId = page.accountId},
                .views = m_services.views,
            },
            std::move(inputs), parent);
    };
}

} // namespace quorell
