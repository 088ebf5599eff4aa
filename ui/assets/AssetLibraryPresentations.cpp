/*
 * Keeps each dialog over the library page in step with the page model. Every present or show
 * method reads the model's state, closes a dialog whose state has gone and opens one where state
 * calls for it. A close made by code first clears the member and disconnects the dialog, so the
 * model hears nothing; a close by the user reaches the model through the callback given to
 * openSheet. Dialogs are parented to presenter() when they are made, and rehomeRoutedPresentations
 * makes some of them again once the front widget changes.
 */
#include "ui/assets/AssetLibraryView.h"

#include "platform/files/SaveDialogFolder.h"
#include "ui/assets/AssetAgentReferenceSheet.h"
#include "ui/assets/AssetDownloadBanner.h"
#include "ui/assets/AssetLibraryMenus.h"
#include "ui/cards/ArtifactCardPreview.h"
#include "ui/design/DestructiveButton.h"
#include "ui/text/PlainMessageBoxText.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

// What the library page presents over itself: the open asset, the sheets
// its requests ask for, the creation sheet, the proposal deletion's question
// and failure, the preview and the exporter, each above whichever of the page
// and the open asset is in front.
namespace quorell {

namespace {

// The id of the request a shown sheet was made for.
constexpr const char *assetRequestIdProperty = "assetRequestId";

} // namespace

// The answer holds only for the moment of the call. A dialog made with it keeps that parent, even
// when a later call would give another.
QWidget *AssetLibraryView::presenter()
{
    if (m_openAsset && m_model->presentsInOpenAsset())
        return m_openAsset;
    return this;
}

// Opens the dialog without blocking and runs onClosed when it finishes, whether accepted, rejected
// or closed. The dialog deletes itself on closing, so callers must not keep a plain pointer to it.
void AssetLibraryView::openSheet(QDialog *sheet, std::function<void()> onClosed)
{
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The view is the connection's context, which is what lets disconnect(this) silence onClosed
    // before a close made by code.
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
            // The order matters: with the member cleared, presenter() names the page, so the
            // sheets on this dialog are made again there before it closes and takes its children
            // with it.
            m_openAsset.clear();
            // Without this, closing would run the callback below and set the open asset id a
            // second time.
            dialog->disconnect(this);
            rehomeRoutedPresentations();
            dialog->close();
        }
        return;
    }
    // Another asset opening keeps this dialog, as its content follows the model by itself.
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
    layout->addWidget(makeAssetLibraryOpenAssetContent(*m_model, detailPane(AssetDetailStyle::full), dialog), 1);
    layout->addWidget(new AssetDownloadBanner(
                          m_model->presenter(), [model = m_model] { model->cancelFileOperation(); }, dialog),
        0, Qt::AlignHCenter);
    // Done asks the model and leaves the dialog alone; the dialog closes when this method next
    // runs and finds no open id.
    connect(done, &QPushButton::clicked, this, [this] { m_model->closeOpenAsset(AnalyticsEntryPoint::inlineContent); });
    // Set before placing, because placeOpenAsset works on the member and returns early while it is
    // null. The layout is filled by now, so the size hint counts all the content.
    m_openAsset = dialog;
    placeOpenAsset();
    // Closed another way (Escape, the window's close): the asset closes too.
    openSheet(dialog, [this] {
        m_openAsset.clear();
        m_model->setOpenAssetId(std::nullopt);
        rehomeRoutedPresentations();
    });
    // The model is told first, then presenter() is asked again, so that sheets parented to the
    // page move onto this dialog if it is now the front.
    m_model->openAssetShown();
    rehomeRoutedPresentations();
}

// Works in global coordinates throughout, and does nothing while no asset is open.
void AssetLibraryView::placeOpenAsset()
{
    QDialog *dialog = m_openAsset;
    if (!dialog)
        return;
    const QRect window = this->window()->geometry();
    // The minimum wins over the window's size. A hint of 900 by 700 in a window of 800 by 500 is
    // cut to 800 by 500, then raised to 800 by 600.
    const QSize size = dialog->sizeHint().boundedTo(window.size()).expandedTo(dialog->minimumSize());
    const QRect area(m_states->mapToGlobal(QPoint()), m_states->size());
    // Over the asset area, left of the inspector while it shows; where that
    // is too narrow, from the window's leading edge as far as the
    // inspector's Close button, and where even that is too narrow, over the
    // whole button at the window's trailing edge: never over a part of it.
    const auto leftOf = [&](const QWidget &widget) {
        // Gives the x at which the dialog's right edge just meets the widget's left edge, or the
        // window's right edge if the widget is hidden. The 1 is added because QRect::right() is
        // the last pixel inside.
        return widget.isVisible() ? widget.mapToGlobal(QPoint()).x() - size.width() : window.right() + 1 - size.width();
    };
    // The last resort, kept unless a case below fits: against the trailing edge, but never
    // starting left of the window.
    int x = std::max(window.left(), window.right() + 1 - size.width());
    // Take a window from 0 to 1200 and a dialog 640 wide. An inspector at 860 gives 220, so over
    // an asset area 860 wide the centred x of 109 stands. An inspector at 600 gives -40, so the
    // Close button is tried: at 1160 it gives 520, which is enough, and x becomes 0. The test also
    // keeps the clamp's bounds in order.
    if (const int besideInspector = leftOf(*m_inspector); besideInspector >= window.left())
        x = std::clamp(area.center().x() - size.width() / 2, window.left(), besideInspector);
    else if (leftOf(*m_closeInspector) >= window.left())
        x = window.left();
    // Centred on the page, below the window's menus where it fits.
    const int lowest = std::max(window.top(), window.bottom() + 1 - size.height());
    // A dialog taller than the window makes both bounds the window's top, so its upper edge stays
    // in reach.
    const int y = std::clamp(mapToGlobal(rect().center()).y() - size.height() / 2, window.top(), lowest);
    dialog->setGeometry(QRect(QPoint(x, y), size));
}

void AssetLibraryView::presentCreation()
{
    if (!m_model->isPresentingCreation()) {
        if (QDialog *sheet = m_creationSheet) {
            m_creationSheet.clear();
            sheet->disconnect(this);
            // The callback was disconnected just above, so dismissCreation is not called for a
            // state the model has already left.
            sheet->close();
        }
        return;
    }
    // An open sheet is kept as it is, whatever the creation request says now.
    if (m_creationSheet)
        return;
    QDialog *sheet = m_services.makeCreationSheet(m_model->creationRequest(), presenter());
    m_creationSheet = sheet;
    openSheet(sheet, [this] {
        // Cleared before the model is told, so that a call back into presentCreation finds no
        // sheet left to close.
        m_creationSheet.clear();
        m_model->dismissCreation();
    });
}

// Brings the sheet of one request field in line with the model. Each field has its own slot in
// m_requestSheets, so a change to one leaves the sheets of the others open.
void AssetLibraryView::presentRequest(AssetLibraryPageModel::Field field)
{
    using F = AssetLibraryPageModel::Field;
    using Sheet = AssetLibraryPageModel::Sheet;
    const int key = static_cast<int>(field);
    std::optional<AssetSheetRequest> request;
    Sheet sheet = Sheet::handoff;
    // Picks both the request to show and the sheet to dismiss when the user closes it. A field
    // without a sheet of its own returns before anything is touched.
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
    // One sheet per request id: the same id again keeps the open sheet.
    const QString requestId = request ? idOf(*request) : QString();
    // With a sheet open for id "a", the same id under the same presenter keeps it, id "b" replaces
    // it and no request closes it. A changed presenter also replaces it, which is how a sheet
    // moves between the page and the open asset.
    if (QDialog *shown = m_requestSheets.value(key)) {
        if (request && shown->property(assetRequestIdProperty).toString() == requestId
            && shown->parentWidget() == presenter())
            return;
        // Replaced or cleared: the old sheet goes without clearing the new request.
        m_requestSheets.remove(key);
        shown->disconnect(this);
        shown->close();
    }
    if (!request)
        return;
    QDialog *dialog = m_services.views.sheet(*request, m_services.page.library.service, presenter());
    // Stored on the dialog for the comparison above, when this field is presented again.
    dialog->setProperty(assetRequestIdProperty, requestId);
    m_requestSheets.insert(key, dialog);
    // Reached only when the sheet finishes by itself, since replaced sheets are disconnected
    // first; only then is the model's request dismissed.
    openSheet(dialog, [this, key, sheet] {
        m_requestSheets.remove(key);
        m_model->dismiss(sheet);
    });
}

// Makes the sheet anew on each call, with no check for the same asset, so calling it again is
// enough to move the sheet to the present front widget.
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
    auto *sheet = new AssetAgentReferenceSheet(
        *asset, m_model->inputs().wyrleId, m_model->wyrleName(),
        [model = QPointer<AssetLibraryPageModel>(m_model)](const QString &reference) {
            if (model)
                model->copyToPasteboard(reference);
        },
        presenter());
    m_agentReferenceSheet = sheet;
    openSheet(sheet, [this] {
        m_agentReferenceSheet.clear();
        m_model->dismiss(AssetLibraryPageModel::Sheet::agentReference);
    });
}

// Moves a dialog by having its present method close it and build another from the model's state,
// so it must run after presenter() has its new answer. A dialog that is not open never counts as
// misplaced, so nothing new is opened here.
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
    // The request id is unchanged here; it is the differing parent that makes presentRequest
    // replace the sheet.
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
    // Copied, because the asset is still needed when the button is clicked, whatever the model
    // holds by then.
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
    // Return alone therefore cancels; deleting takes a deliberate choice of the other button.
    box->setDefaultButton(QMessageBox::Cancel);
    // The box reports the click before it closes: confirmed first.
    connect(box, &QMessageBox::buttonClicked, this, [this, remove, asset = *asset](QAbstractButton *button) {
        // Cancel does nothing here. Both buttons go on to close the box, and the callback below
        // then dismisses the question in the model.
        if (button == remove)
            m_model->confirmProposalDeletion(asset);
    });
    m_deletionQuestion = box;
    openSheet(box, [this] {
        m_deletionQuestion.clear();
        m_model->dismissProposalDeletion();
    });
}

// Follows the same course as the question: any open box is closed silently, then one is made if
// the model still holds a failure message.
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
        // If the old preview stayed connected, its callback would reset the preview URL and so
        // wipe the one about to be shown.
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
    // Called without an export under way, this opens nothing.
    if (!files.isExporting())
        return;
    auto *dialog = new QFileDialog(presenter(), QStringLiteral("Save As"), saveDialogFolder());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(files.exportFilename());
    // The path goes to the file presenter, which does the saving; the dialog only asks for a name,
    // starting from the suggested one.
    connect(dialog, &QFileDialog::fileSelected, this,
        [this](const QString &path) { m_model->presenter().saveExport(path); });
    openSheet(dialog, [this] {
        // Dismissed without a file; a chosen file has finished already.
        if (m_model->presenter().isExporting())
            m_model->presenter().finishExport(std::nullopt);
    });
}

} // namespace quorell
