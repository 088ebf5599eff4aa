#include "ui/assets/AssetLibraryView.h"

#include "ui/assets/AssetDetailPlaceholder.h"
#include "ui/assets/AssetDownloadBanner.h"
#include "ui/assets/AssetLibraryContent.h"
#include "ui/assets/AssetLibraryMenus.h"
#include "ui/cards/ArtifactCardPreview.h"
#include "ui/design/DestructiveButton.h"
#include "ui/design/FlowLayout.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/focus/FocusedValues.h"
#include "ui/shell/AssetSendCommandActions.h"
#include "ui/shell/ShellCommandKeys.h"
#include "ui/text/PlainMessageBoxText.h"
#include "models/assets/AssetSendDestinations.h"
#include "services/assets/WyrleSendApps.h"

#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QShortcut>
#include <QtGui/QShowEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

constexpr int assetInspectorMinimumWidth = 260;
constexpr int assetInspectorIdealWidth = 300;
constexpr int assetInspectorMaximumWidth = 420;

QLabel *assetPagePlainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QToolButton *assetPageMenuButton(const QString &title, QWidget *parent,
    std::function<void(QMenu &)> fill)
{
    auto *button = new QToolButton(parent);
    button->setText(title);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    auto *menu = new QMenu(button);
    // Filled when it opens, so it shows the choices of that moment.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, fill = std::move(fill)] {
        menu->clear();
        fill(*menu);
    });
    button->setMenu(menu);
    return button;
}

// A plain stand-in for a sheet another view owns, named for it.
QDialog *assetPagePlaceholderSheet(const QString &name, const QString &title, QWidget *parent)
{
    auto *sheet = new QDialog(parent);
    sheet->setObjectName(name);
    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(assetPagePlainLabel(title, sheet));
    auto *close = new QPushButton(QStringLiteral("Close"), sheet);
    QObject::connect(close, &QPushButton::clicked, sheet, &QDialog::reject);
    layout->addWidget(close, 0, Qt::AlignRight);
    return sheet;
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
    m_content = new AssetLibraryContent(*m_model, m_services.page.clock, m_states);
    m_states->addWidget(m_loading);
    m_states->addWidget(m_loadFailure);
    m_states->addWidget(m_content);

    auto *space = new QShortcut(QKeySequence(Qt::Key_Space), m_states, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(space, &QShortcut::activated, m_model, &AssetLibraryPageModel::previewSelectedAsset);

    m_inspector = new QWidget(this);
    m_inspector->setObjectName(QStringLiteral("asset-inspector"));
    m_inspector->setMinimumWidth(assetInspectorMinimumWidth);
    m_inspector->setMaximumWidth(assetInspectorMaximumWidth);
    m_inspectorLayout = new QVBoxLayout(m_inspector);
    auto *close = new QToolButton(m_inspector);
    close->setText(QStringLiteral("Close Inspector"));
    close->setToolTip(QStringLiteral("Close Inspector"));
    connect(close, &QToolButton::clicked, m_model, &AssetLibraryPageModel::closeInspector);
    m_inspectorLayout->addWidget(close, 0, Qt::AlignRight);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_states);
    m_splitter->addWidget(m_inspector);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    layout->addWidget(m_splitter, 1);

    m_banner = new AssetDownloadBanner(m_model->presenter(), [model = m_model] { model->cancelFileOperation(); }, this);
    layout->addWidget(m_banner, 0, Qt::AlignHCenter);

    AssetLibraryViewModel &library = m_model->library();
    connect(&library, &AssetLibraryViewModel::changed, this, [this, failureText](AssetLibraryViewModel::Field field) {
        using F = AssetLibraryViewModel::Field;
        switch (field) {
        case F::errorMessage:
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
        publishSendCommands();
    });
    // The wyrle's connected apps change what an asset can be sent to.
    connect(&m_services.page.sendApps, &WyrleSendApps::changed, this, [this] {
        m_inspected.reset();
        showInspector();
        publishSendCommands();
    });
    connect(m_model, &AssetLibraryPageModel::changed, this, [this](AssetLibraryPageModel::Field field) {
        using F = AssetLibraryPageModel::Field;
        switch (field) {
        case F::openAssetId:
            showOpenAsset();
            publishSendCommands();
            break;
        case F::isPresentingCreation: presentCreation(); break;
        case F::handoffRequest:
        case F::shareRequest:
        case F::proposeRequest:
        case F::appSendRequest:
        case F::deckExportRequest: presentRequest(field); break;
        case F::agentReferenceAsset: presentAgentReference(); break;
        case F::proposalDeletionAsset: presentProposalDeletion(); break;
        case F::proposalDeletionFailure: presentProposalDeletionFailure(); break;
        case F::focusedCardId:
        case F::fileOperation: break;
        }
    });
    connect(&m_model->presenter(), &AssetFilePresenter::changed, this, [this](AssetFilePresenter::Field field) {
        if (field == AssetFilePresenter::Field::previewURL)
            showPreview();
        else if (field == AssetFilePresenter::Field::isExporting)
            showExporter();
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_model->applicationDidBecomeActive();
    });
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
    for (const auto &[choice, text] : {std::pair{AssetLibraryLayout::list, QStringLiteral("List")},
             std::pair{AssetLibraryLayout::grid, QStringLiteral("Grid")}}) {
        auto *button = new QToolButton(layoutRow);
        button->setText(text);
        button->setCheckable(true);
        button->setChecked(library.layout() == choice);
        layouts->addButton(button, static_cast<int>(choice));
        layoutButtons->addWidget(button);
    }
    connect(layouts, &QButtonGroup::idClicked, &library,
        [&library](int id) { library.setLayout(static_cast<AssetLibraryLayout>(id)); });
    connect(&library, &AssetLibraryViewModel::changed, layouts, [layouts, &library](AssetLibraryViewModel::Field field) {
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
    m_search->setClearButtonEnabled(true);
    m_search->setFixedWidth(200);
    connect(m_search, &QLineEdit::textEdited, &library, [&library](const QString &text) {
        library.setSearchText(text);
        library.startSearchReading();
    });
    connect(&library, &AssetLibraryViewModel::changed, m_search, [this, &library](AssetLibraryViewModel::Field field) {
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
    if (!event->spontaneous()) {
        m_model->shown();
        // A caller that holds the open asset may have opened one already;
        // the modal follows once the page is on screen.
        QMetaObject::invokeMethod(this, &AssetLibraryView::showOpenAsset, Qt::QueuedConnection);
    }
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
    const std::optional<Asset> target = m_states->currentWidget() == m_content ? m_model->commandTarget() : std::nullopt;
    if (!target) {
        publishFocusedValue<AssetSendCommandActionsKey>(*m_states, std::nullopt);
        return;
    }
    AssetLibraryViewModel &library = m_model->library();
    publishFocusedValue<AssetSendCommandActionsKey>(*m_states,
        AssetSendCommandActions{
            .destinations = AssetAction::sendDestinations(library.primaryActions(*target)),
            .unavailable = AssetSendDestinations::unavailableApps(*target, library.availability(*target),
                m_services.page.sendApps.connectedAppsForAsset(*target)),
            .send = [model = QPointer<AssetLibraryPageModel>(m_model), asset = *target](AssetSendDestination destination) {
                if (model)
                    model->presentSendDestination(destination, asset, AnalyticsEntryPoint::menuCommand);
            },
        });
}

void AssetLibraryView::showInspector()
{
    const std::optional<Asset> selected = m_model->library().selectedAsset();
    m_inspector->setVisible(selected.has_value());
    std::optional<std::pair<Asset, bool>> shown;
    if (selected)
        shown.emplace(*selected, m_model->library().pendingActionAssetIds().contains(selected->id));
    // Drawn anew only when the asset or its busy state changed, so a button
    // under the pointer stays while nothing it shows did.
    if (shown == m_inspected)
        return;
    m_inspected = std::move(shown);
    while (m_inspectorLayout->count() > 1) {
        QLayoutItem *item = m_inspectorLayout->takeAt(1);
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (selected)
        m_inspectorLayout->addWidget(makeAssetDetailPlaceholder(*m_model, *selected, m_inspector), 1);
}

QWidget *AssetLibraryView::presenter()
{
    if (m_openAsset && m_model->presentsInOpenAsset())
        return m_openAsset;
    return this;
}

void AssetLibraryView::openSheet(QDialog *sheet, std::function<void()> onClosed)
{
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [onClosed = std::move(onClosed)](int) {
        if (onClosed)
            onClosed();
    });
    sheet->open();
}

void AssetLibraryView::showOpenAsset()
{
    const std::optional<QString> open = m_model->openAssetId();
    if (!open) {
        if (QDialog *dialog = m_openAsset) {
            m_openAsset.clear();
            dialog->disconnect(this);
            rehomeRoutedPresentations();
            dialog->close();
        }
        return;
    }
    if (m_openAsset)
        return;
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("asset-open-asset"));
    dialog->setWindowTitle(QStringLiteral("Asset"));
    dialog->setMinimumSize(640, 600);
    auto *layout = new QVBoxLayout(dialog);
    auto *done = new QPushButton(QStringLiteral("Done"), dialog);
    done->setObjectName(QStringLiteral("asset-open-asset-done"));
    done->setDefault(true);
    layout->addWidget(done, 0, Qt::AlignRight);
    layout->addWidget(makeAssetLibraryOpenAssetContent(*m_model, dialog), 1);
    layout->addWidget(new AssetDownloadBanner(m_model->presenter(),
                          [model = m_model] { model->cancelFileOperation(); }, dialog),
        0, Qt::AlignHCenter);
    connect(done, &QPushButton::clicked, this, [this] { m_model->closeOpenAsset(AnalyticsEntryPoint::inlineContent); });
    m_openAsset = dialog;
    // Closed another way (Escape, the window's close): the asset closes too.
    openSheet(dialog, [this] {
        m_openAsset.clear();
        m_model->setOpenAssetId(std::nullopt);
        rehomeRoutedPresentations();
    });
    m_model->openAssetShown();
    rehomeRoutedPresentations();
}

void AssetLibraryView::presentCreation()
{
    if (!m_model->isPresentingCreation()) {
        if (QDialog *sheet = m_creationSheet) {
            m_creationSheet.clear();
            sheet->disconnect(this);
            sheet->close();
        }
        return;
    }
    if (m_creationSheet)
        return;
    QDialog *sheet = m_services.makeCreationSheet
        ? m_services.makeCreationSheet(m_model->creationRequest(), presenter())
        : assetPagePlaceholderSheet(QStringLiteral("AssetCreationSheet"), QStringLiteral("New Asset"), presenter());
    m_creationSheet = sheet;
    openSheet(sheet, [this] {
        m_creationSheet.clear();
        m_model->dismissCreation();
    });
}

void AssetLibraryView::presentRequest(AssetLibraryPageModel::Field field)
{
    using F = AssetLibraryPageModel::Field;
    using Sheet = AssetLibraryPageModel::Sheet;
    const int key = static_cast<int>(field);
    if (QDialog *shown = m_requestSheets.take(key)) {
        // Replaced or cleared: the old sheet goes without clearing the new request.
        shown->disconnect(this);
        shown->close();
    }
    std::optional<AssetSheetRequest> request;
    Sheet sheet = Sheet::handoff;
    switch (field) {
    case F::handoffRequest:
        if (const auto &r = m_model->handoffRequest())
            request = *r;
        sheet = Sheet::handoff;
        break;
    case F::shareRequest:
        if (const auto &r = m_model->shareRequest())
            request = *r;
        sheet = Sheet::share;
        break;
    case F::proposeRequest:
        if (const auto &r = m_model->proposeRequest())
            request = *r;
        sheet = Sheet::propose;
        break;
    case F::appSendRequest:
        if (const auto &r = m_model->appSendRequest())
            request = *r;
        sheet = Sheet::appSend;
        break;
    case F::deckExportRequest:
        if (const auto &r = m_model->deckExportRequest())
            request = *r;
        sheet = Sheet::deckExport;
        break;
    default:
        return;
    }
    if (!request || !m_services.views.sheet)
        return;
    QDialog *dialog = m_services.views.sheet(*request, m_services.page.library.service, presenter());
    m_requestSheets.insert(key, dialog);
    openSheet(dialog, [this, key, sheet] {
        m_requestSheets.remove(key);
        m_model->dismiss(sheet);
    });
}

void AssetLibraryView::presentAgentReference()
{
    if (QDialog *shown = m_agentReferenceSheet) {
        m_agentReferenceSheet.clear();
        shown->disconnect(this);
        shown->close();
    }
    const std::optional<Asset> &asset = m_model->agentReferenceAsset();
    if (!asset)
        return;
    QDialog *sheet = assetPagePlaceholderSheet(QStringLiteral("AssetAgentReferenceSheet"), asset->title, presenter());
    m_agentReferenceSheet = sheet;
    openSheet(sheet, [this] {
        m_agentReferenceSheet.clear();
        m_model->dismiss(AssetLibraryPageModel::Sheet::agentReference);
    });
}

void AssetLibraryView::rehomeRoutedPresentations()
{
    QWidget *front = presenter();
    const auto misplaced = [front](const QDialog *dialog) { return dialog && dialog->parentWidget() != front; };
    if (misplaced(m_agentReferenceSheet))
        presentAgentReference();
    if (misplaced(m_deletionQuestion))
        presentProposalDeletion();
    if (misplaced(m_deletionFailure))
        presentProposalDeletionFailure();
    if (misplaced(m_requestSheets.value(static_cast<int>(AssetLibraryPageModel::Field::appSendRequest))))
        presentRequest(AssetLibraryPageModel::Field::appSendRequest);
}

void AssetLibraryView::presentProposalDeletion()
{
    if (QDialog *shown = m_deletionQuestion) {
        m_deletionQuestion.clear();
        shown->disconnect(this);
        shown->close();
    }
    const std::optional<Asset> asset = m_model->proposalDeletionAsset();
    if (!asset)
        return;
    auto *box = new QMessageBox(presenter());
    box->setObjectName(QStringLiteral("asset-proposal-deletion"));
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Delete this proposal?"));
    setPlainMessageBoxText(*box, QStringLiteral("Delete this proposal?"),
        QStringLiteral(
            "Everyone on the thread sees that it was deleted. Its assets stay in the library with their status."));
    auto *remove = new DestructiveButton(QStringLiteral("Delete Proposal"), 6, box);
    remove->setObjectName(QStringLiteral("asset-proposal-deletion-confirm"));
    box->addButton(remove, QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Cancel);
    // The box reports the click before it closes: confirmed first.
    connect(box, &QMessageBox::buttonClicked, this, [this, remove, asset = *asset](QAbstractButton *button) {
        if (button == remove)
            m_model->confirmProposalDeletion(asset);
    });
    m_deletionQuestion = box;
    openSheet(box, [this] {
        m_deletionQuestion.clear();
        m_model->dismissProposalDeletion();
    });
}

void AssetLibraryView::presentProposalDeletionFailure()
{
    if (QDialog *shown = m_deletionFailure) {
        m_deletionFailure.clear();
        shown->disconnect(this);
        shown->close();
    }
    const std::optional<QString> message = m_model->proposalDeletionFailure();
    if (!message)
        return;
    auto *box = new QMessageBox(presenter());
    box->setObjectName(QStringLiteral("asset-proposal-deletion-failure"));
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Couldn't Delete the Proposal"));
    setPlainMessageBoxText(*box, QStringLiteral("Couldn't Delete the Proposal"), *message);
    box->addButton(QMessageBox::Ok);
    m_deletionFailure = box;
    openSheet(box, [this] {
        m_deletionFailure.clear();
        m_model->dismissProposalDeletionFailure();
    });
}

void AssetLibraryView::showPreview()
{
    const std::optional<QString> &url = m_model->presenter().previewURL();
    if (!url) {
        if (QDialog *preview = m_preview) {
            m_preview.clear();
            preview->disconnect(this);
            preview->close();
        }
        return;
    }
    if (QDialog *preview = m_preview) {
        m_preview.clear();
        preview->disconnect(this);
        preview->close();
    }
    // Shown inside the app: the file came from other people and agents.
    auto *preview = new ArtifactCardPreview(*url, QFileInfo(*url).fileName(), presenter());
    m_preview = preview;
    openSheet(preview, [this] {
        m_preview.clear();
        m_model->presenter().setPreviewURL(std::nullopt);
    });
}

void AssetLibraryView::showExporter()
{
    AssetFilePresenter &files = m_model->presenter();
    if (!files.isExporting())
        return;
    auto *dialog = new QFileDialog(presenter(), QStringLiteral("Save As"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(files.exportFilename());
    connect(dialog, &QFileDialog::fileSelected, this,
        [this](const QString &path) { m_model->presenter().saveExport(path); });
    openSheet(dialog, [this] {
        // Dismissed without a file; a chosen file has finished already.
        if (m_model->presenter().isExporting())
            m_model->presenter().finishExport(std::nullopt);
    });
}

} // namespace quorell
