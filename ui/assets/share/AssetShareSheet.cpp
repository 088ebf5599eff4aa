/*
 * Builds the sections once and leaves it to refresh() to copy the model's state into them each
 * time the model signals a change. Input goes the other way: the buttons, the expiry list and the
 * check boxes call the model, and the widgets follow from its next signal. The coordinator's phase
 * decides which sections and rows can be seen. Because refresh() reaches into the widgets of every
 * section, all the build steps have to come before its first call.
 */
#include "ui/assets/share/AssetShareSheet.h"

#include "models/assets/AssetFile.h"
#include "ui/assets/AssetSheetFrame.h"
#include "ui/assets/AssetSheetPickerRow.h"
#include "ui/assets/AssetSheetSourceRow.h"
#include "ui/assets/handoff/AssetHandoffLabelRow.h"
#include "ui/assets/share/AssetShareLinkText.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/assets/share/AssetShareSheetModel.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int kShareSheetIdealWidth = 520;
constexpr int kShareSheetIdealHeight = 640;

// A file a link can hold: its toggle, with the name over the size.
QCheckBox *shareSheetFileToggle(const AssetFile &file, QWidget &parent)
{
    auto *toggle = new QCheckBox(&parent);
    toggle->setObjectName(QStringLiteral("asset-share-file-") + file.id);
    const QString size = AssetShareSheetModel::sizeText(file);
    // The box has no text of its own and the label beside it is hidden from assistive technology,
    // so this name has to carry both the file's name and its size.
    toggle->setAccessibleName(QStringLiteral("Include ") + file.fileName + QStringLiteral(", ") + size);
    return toggle;
}

// The name over a caption line in the footnote style.
QWidget *shareSheetFileLabel(const QString &name, const QString &caption, QWidget &parent)
{
    auto *label = new QWidget(&parent);
    auto *lines = new QVBoxLayout(label);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    lines->addWidget(screenLabel(name, appBody(&parent), StoneColor::text, Qt::AlignLeft, label));
    lines->addWidget(screenLabel(caption, appFootnote(&parent), StoneColor::textTertiary, Qt::AlignLeft, label));
    return label;
}

} // namespace

// Building the sheet doesn't start the listing: the relay calls appear() when the sheet is shown
// and stopLoading() when it is hidden.
AssetShareSheet::AssetShareSheet(AssetShareSheetModel *model, const AssetCardViews &views, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_showingRelay(*this, {.shown = [this] { m_model->appear(); }, .hidden = [this] { m_model->stopLoading(); }},
          ShowingRelay::WindowTurns::pass)
{
    // From here the sheet deletes the model along with its other children. As the sheet also
    // deletes itself on close, a caller must not keep either pointer beyond that.
    m_model->setParent(this);
    setObjectName(QStringLiteral("AssetShareSheet"));
    setWindowTitle(QStringLiteral("Share Externally"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    fitSheetToWindow(*this, parent, {kShareSheetIdealWidth, kShareSheetIdealHeight}, {minimumWidth, minimumHeight});
    paintSheetBackground(*this);

    m_cancel = assetSheetButton(QStringLiteral("Cancel"), QStringLiteral("asset-share-cancel"));
    connect(m_cancel, &QPushButton::clicked, this, &AssetShareSheet::reject);
    m_create = assetSheetButton(QStringLiteral("Create Link"), QStringLiteral("asset-share-create"));
    // While creating, the button holds the spinner in place of its text.
    m_create->setMinimumWidth(m_create->sizeHint().width());
    // A child of the button but in no layout, so refresh() has to centre it by hand.
    m_creating = new SmallSpinner(m_create);
    connect(m_create, &QPushButton::clicked, m_model, &AssetShareSheetModel::create);
    m_done = assetSheetButton(QStringLiteral("Done"), QStringLiteral("asset-share-done"));
    // Goes to QDialog::accept() and not through the reject() override, so the model's check on
    // dismissal doesn't hold this button back.
    connect(m_done, &QPushButton::clicked, this, [this] { QDialog::accept(); });
    // Both trailing buttons are laid out from the start; refresh() shows "Create Link" until a
    // link exists and "Done" from then on.
    m_form = layOutAssetSheet(*this, QStringLiteral("Share Externally"), m_cancel, {m_create, m_done});

    // Read once: refresh() doesn't touch the source row, so the asset counts as fixed for as long
    // as the sheet lives.
    const Asset &asset = m_model->request().asset;
    m_source = m_form->addSection(QString(), AssetShareSheetModel::sourceFooter);
    auto *source = new AssetSheetSourceRow(asset, AssetShareSheetModel::sourceCaption(asset), views, m_source);
    source->setObjectName(QStringLiteral("asset-share-source"));
    m_source->addRow(source);

    buildFiles();
    buildLink();

    m_custody = m_form->addSection();
    auto *custody = new AssetHandoffLabelRow(QStringLiteral("lock"), AssetShareSheetModel::custodyText,
        appFootnote(this), StoneColor::textTertiary, m_custody);
    custody->setObjectName(QStringLiteral("asset-share-custody"));
    custody->setAccessibleName(AssetShareSheetModel::custodyText);
    m_custody->addRow(custody);

    // Starts hidden by the first refresh() unless the phase is Failed, which also supplies the
    // message.
    m_errorSection = m_form->addSection();
    m_error = addAssetSheetErrorRow(*m_errorSection, QStringLiteral("asset-share-error"));

    buildCreated();

    connect(m_model, &AssetShareSheetModel::changed, this, &AssetShareSheet::refresh);
    // However the sheet ends, its load ends and a late link applies nowhere.
    connect(this, &QDialog::finished, m_model, &AssetShareSheetModel::disappear);
    // The connection above brings later changes only, so the first state is copied in by hand, now
    // that all the widgets exist.
    refresh();
}

// Builds the loading, failed, empty and filled states as rows side by side. refresh() shows at
// most one of them, and switching between them creates nothing new.
void AssetShareSheet::buildFiles()
{
    m_files = m_form->addSection(QStringLiteral("Files"));
    m_loadingRow = assetSheetBusyRow(AssetShareSheetModel::loadingText, StoneColor::textTertiary, *m_files).row;
    m_loadingRow->setObjectName(QStringLiteral("asset-share-loading"));
    m_files->addRow(m_loadingRow);

    m_loadFailedRow = new QWidget(m_files);
    auto *failedLines = new QVBoxLayout(m_loadFailedRow);
    failedLines->setContentsMargins(0, 0, 0, 0);
    failedLines->addWidget(screenLabel(AssetShareSheetModel::loadFailedText, appBody(this), StoneColor::error,
        Qt::AlignLeft, m_loadFailedRow));
    auto *retry = new QPushButton(QStringLiteral("Try Again"), m_loadFailedRow);
    // Push buttons in a dialog are auto-default otherwise, and Return pressed elsewhere in the
    // sheet could then set off a retry.
    retry->setAutoDefault(false);
    retry->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(retry, &QPushButton::clicked, m_model, &AssetShareSheetModel::retry);
    failedLines->addWidget(retry, 0, Qt::AlignLeft);
    m_files->addRow(m_loadFailedRow);

    m_noFiles =
        screenLabel(AssetShareSheetModel::noFilesText, appBody(this), StoneColor::textTertiary, Qt::AlignLeft, m_files);
    m_files->addRow(m_noFiles);

    m_fileList = new QWidget(m_files);
    auto *list = new QVBoxLayout(m_fileList);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(10);
    m_files->addRow(m_fileList);
}

void AssetShareSheet::buildLink()
{
    m_link = m_form->addSection(QStringLiteral("Link"), AssetShareSheetModel::disclosureText);
    m_link->footerLabel()->setObjectName(QStringLiteral("asset-share-disclosure"));

    // The call returns the combo box and hands back the row around it through this pointer; the
    // row is what goes into the section.
    QWidget *expiryRow = nullptr;
    m_expiry = assetSheetPickerRow(QStringLiteral("Expires after"), 0, expiryRow, m_link);
    m_expiry->setObjectName(QStringLiteral("asset-share-expiry"));
    // Each item carries its raw value as data. The handler below parses it back and refresh()
    // finds the item by it, so neither depends on the order of the items.
    for (const auto &expiry : rawValues(AssetShareExpiry{}))
        m_expiry->addItem(label(expiry.value), QString::fromLatin1(expiry.raw));
    // activated is emitted for the user's choice and not for setCurrentIndex(), so refresh() can
    // move the selection without reaching the model. Data that doesn't parse to an expiry changes
    // nothing.
    connect(m_expiry, &QComboBox::activated, m_model, [this](int index) {
        if (const auto expiry = json::fromRawValue<AssetShareExpiry>(m_expiry->itemData(index).toString()))
            m_model->setExpiry(*expiry);
    });
    m_link->addRow(expiryRow);

    m_allowDownload = new QCheckBox(QStringLiteral("Allow downloads"), m_link);
    m_allowDownload->setObjectName(QStringLiteral("asset-share-allow-download"));
    // As wide as its box and words: a press beside them reaches nothing.
    m_allowDownload->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Unlike activated, toggled also follows a setChecked() from code, which is why refresh()
    // blocks this box's signals while writing to it.
    connect(m_allowDownload, &QCheckBox::toggled, m_model, &AssetShareSheetModel::setAllowDownload);
    m_link->addRow(m_allowDownload);

    m_warning = new AssetHandoffLabelRow(QStringLiteral("exclamationmark.triangle"), QString(), appFootnote(this),
        StoneColor::textTertiary, m_link);
    m_warning->setObjectName(QStringLiteral("asset-share-no-preview-warning"));
    m_link->addRow(m_warning);
}

void AssetShareSheet::buildCreated()
{
    // Has the same title as the section from buildLink(), but the two are never visible together:
    // this one needs a created link, the other needs there to be none.
    m_created = m_form->addSection(QStringLiteral("Link"));
    m_linkText = new AssetShareLinkText(m_created);
    m_linkText->setObjectName(QStringLiteral("asset-share-link"));
    m_created->addRow(m_linkText);
    m_copy = new QPushButton(m_created);
    m_copy->setObjectName(QStringLiteral("asset-share-copy"));
    m_copy->setAutoDefault(false);
    m_copy->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_copy, &QPushButton::clicked, m_model, &AssetShareSheetModel::copyLink);
    m_created->addRow(m_copy);
}

// "Cancel" is connected here too and so obeys the same check. A refused call returns before
// QDialog sees it, so finished isn't emitted and the model isn't told to disappear.
void AssetShareSheet::reject()
{
    // Escape and the window's close wait while the link is made; once made,
    // only "Done" closes the sheet.
    if (!m_model->canDismissInteractively())
        return;
    QDialog::reject();
}

// Ignoring the event keeps the window open. When closing is allowed, the base class goes on to
// call reject(), which asks the model once more.
void AssetShareSheet::closeEvent(QCloseEvent *event)
{
    if (!m_model->canDismissInteractively()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Compares the ids now listed, in order, with those the rows were built from, and rebuilds all
// rows on a difference. Otherwise the rows stay, which keeps keyboard focus in place while the
// user ticks files. Ids alone are compared, so a new name or size under a known id doesn't rebuild
// its row.
void AssetShareSheet::refreshFileRows()
{
    const AssetShareCoordinator &coordinator = m_model->coordinator();
    QStringList ids;
    for (const AssetFile &file : coordinator.files())
        ids.append(file.id);
    // Marks where the large files begin. Files a, b with large file c give "a b | c", while a with
    // b, c gives "a | b c"; without the mark the two would look equal and b would keep its toggle.
    ids.append(QStringLiteral("|"));
    for (const AssetFile &file : coordinator.largeFiles())
        ids.append(file.id);
    if (ids == m_listedIds)
        return;
    m_listedIds = ids;
    // Emptied before the old rows go, so the loop over the toggles in refresh() can't reach a box
    // about to be deleted.
    m_toggles.clear();
    // Direct children are enough, as each takes its own children along. Hiding removes a row from
    // view and layout at once, while deleteLater() puts off the deletion until control is back in
    // the event loop, in case a signal from one of these widgets is still being delivered.
    for (QWidget *old : m_fileList->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    // The cast relies on buildFiles() having given this widget a QVBoxLayout.
    auto *list = static_cast<QVBoxLayout *>(m_fileList->layout());
    for (const AssetFile &file : coordinator.files()) {
        auto *row = new QWidget(m_fileList);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        QCheckBox *toggle = shareSheetFileToggle(file, *row);
        // The lambda holds its own copy of the file, because the connection outlasts this loop and
        // the list it walks.
        connect(toggle, &QCheckBox::toggled, m_model,
            [model = m_model, file](bool included) { model->setIncluded(file, included); });
        line->addWidget(toggle, 0, Qt::AlignTop);
        QWidget *label = shareSheetFileLabel(file.fileName, AssetShareSheetModel::sizeText(file), *row);
        // Its text is already in the toggle's accessible name and would otherwise be read twice.
        hideFromAccessibility(*label);
        line->addWidget(label, 1);
        m_toggles.insert(file.id, toggle);
        list->addWidget(row);
    }
    // Large files get a label without a toggle, so they can't be chosen here. The row itself bears
    // the accessible name and its inner labels are hidden, which makes it read as one element.
    for (const AssetFile &file : coordinator.largeFiles()) {
        QWidget *label = shareSheetFileLabel(file.fileName, AssetShareSheetModel::largeFileLine(file), *m_fileList);
        label->setObjectName(QStringLiteral("asset-share-large-file-") + file.id);
        label->setAccessibleName(file.fileName + QStringLiteral(", ") + AssetShareSheetModel::largeFileLine(file));
        for (QWidget *child : label->findChildren<QWidget *>())
            hideFromAccessibility(*child);
        list->addWidget(label);
    }
}

// Copies the full state each time, whatever changed, so it can be called at any moment after
// construction. created and failed point into the coordinator's phase, so nothing in here may
// change that phase while they are in use.
void AssetShareSheet::refresh()
{
    const AssetShareCoordinator &coordinator = m_model->coordinator();
    const AssetShareCoordinator::Phase &phase = coordinator.phase();
    const auto *created = std::get_if<sharephase::Created>(&phase);
    const auto *failed = std::get_if<sharephase::Failed>(&phase);
    const bool locked = m_model->areChoicesLocked();
    const bool creating = m_model->isCreating();

    for (SettingsFormSection *section : {m_source, m_files, m_link, m_custody})
        section->setVisible(!created);
    m_errorSection->setVisible(failed);
    if (failed) {
        m_error->setText(failed->message);
        m_error->setAccessibleName(failed->message);
    }

    const bool loading = std::holds_alternative<sharephase::Loading>(phase);
    const bool loadFailed = std::holds_alternative<sharephase::LoadFailed>(phase);
    // True for Failed as well: the files stay in view beside the error, so the user can change the
    // choice and try again.
    const bool listed = !loading && !loadFailed && !created;
    const bool hasFiles = !coordinator.files().isEmpty() || !coordinator.largeFiles().isEmpty();
    m_loadingRow->setVisible(loading);
    m_loadFailedRow->setVisible(loadFailed);
    m_noFiles->setVisible(listed && !hasFiles);
    m_fileList->setVisible(listed && hasFiles);
    // Has to come before the loop below, which must tick and lock the rows of the current listing,
    // including those just built.
    refreshFileRows();
    for (auto toggle = m_toggles.cbegin(); toggle != m_toggles.cend(); ++toggle) {
        // Without this, setChecked() would emit toggled and report to the model a choice the user
        // didn't make.
        const QSignalBlocker quiet(toggle.value());
        toggle.value()->setChecked(coordinator.selectedFileIds().contains(toggle.key()));
        toggle.value()->setEnabled(!locked);
    }
    const qsizetype chosen = coordinator.selectedFileIds().size();
    m_files->setFooter(AssetShareSheetModel::filesFooterText(chosen),
        AssetShareSheetModel::isOverFileLimit(chosen) ? StoneColor::error : StoneColor::textTertiary);

    {
        const QSignalBlocker quiet(m_expiry);
        // findData() gives -1 when no item carries the value, and the box then shows no selection.
        m_expiry->setCurrentIndex(m_expiry->findData(QString(json::rawValue(coordinator.expiry()))));
    }
    {
        const QSignalBlocker quiet(m_allowDownload);
        m_allowDownload->setChecked(coordinator.allowDownload());
    }
    m_expiry->setEnabled(!locked);
    m_allowDownload->setEnabled(!locked);
    const std::optional<QString> warning = AssetShareSheetModel::noPreviewWarning(coordinator.filesNeedingDownload());
    m_warning->setVisible(warning.has_value());
    // Cleared when there is no warning, so old words don't linger in the hidden row.
    m_warning->setText(warning.value_or(QString()));
    m_warning->setAccessibleName(warning.value_or(QString()));

    m_created->setVisible(created);
    if (created) {
        // Fully encoded, so a space in the link appears as %20 and the text can be pasted as one
        // piece.
        m_linkText->setLink(created->link.toString(QUrl::FullyEncoded));
        m_created->setFooter(AssetShareSheetModel::createdFooter(created->expiresAt));
        const bool copied = m_model->isCopied();
        m_copy->setText(copied ? QStringLiteral("Copied") : QStringLiteral("Copy Link"));
        m_copy->setIcon(symbolIcon(copied ? u"checkmark" : u"doc.on.doc", stoneColor(StoneColor::accent, *this)));
    }

    m_cancel->setVisible(!created);
    m_cancel->setEnabled(!creating);
    m_create->setVisible(!created);
    m_create->setEnabled(coordinator.canCreate());
    m_create->setText(creating ? QString() : QStringLiteral("Create Link"));
    // Set explicitly because the visible text is empty while the link is being made; the button
    // keeps its name even then.
    m_create->setAccessibleName(QStringLiteral("Create Link"));
    m_creating->setVisible(creating);
    // Centred from the current sizes: a button 100 wide and a spinner 16 wide put it at x = 42.
    if (creating)
        m_creating->move((m_create->width() - m_creating->width()) / 2,
            (m_create->height() - m_creating->height()) / 2);
    m_done->setVisible(created);
}

} // namespace quorell
