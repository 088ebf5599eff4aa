#include "ui/assets/AssetCreationSheet.h"

#include "models/assets/AssetLabels.h"
#include "ui/assets/AssetSheetPickerRow.h"
#include "ui/design/ActionPhaseLabel.h"
#include "ui/design/FormTextField.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SheetButtonBar.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/StoneFill.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/assets/AssetCreationTexts.h"

#include <QtCore/QDir>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

constexpr int kAssetSheetWidth = 520;
constexpr int kAssetSheetHeight = 640;
constexpr int kAssetMinimumHeight = 360;

// A captioned picker as a row of a section.
QComboBox *addAssetSheetPicker(SettingsFormSection &section, const QString &label)
{
    QWidget *row = nullptr;
    QComboBox *picker = assetSheetPickerRow(label, 200, row, &section);
    section.addRow(row);
    return picker;
}

// The button as wide as its label, at the start of its row, rather than across it.
QWidget *leftAlignedAssetSheetRow(QPushButton &button)
{
    button.setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return &button;
}

} // namespace

AssetCreationSheet::AssetCreationSheet(AssetCreationModel::Dependencies dependencies, AssetCreationModel::Inputs inputs,
    QWidget *parent)
    : QDialog(parent)
    , m_model(new AssetCreationModel(std::move(dependencies), std::move(inputs), this))
{
    setObjectName(QStringLiteral("AssetCreationSheet"));
    setWindowTitle(QStringLiteral("New Asset"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    // As tall as the form, unless the window is shorter: the form scrolls, the buttons stay in view.
    fitSheetToWindow(*this, parent, {kAssetSheetWidth, kAssetSheetHeight}, {kAssetSheetWidth, kAssetMinimumHeight});
    paintSheetBackground(*this);

    auto *sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);
    auto *header = new StoneFill(StoneColor::selection, this);
    header->setFixedHeight(44);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->addWidget(screenHeading(QStringLiteral("New Asset"), appSubheadlineMedium(this), StoneColor::text,
        Qt::AlignCenter, header));
    sheet->addWidget(header);
    sheet->addWidget(new StoneHairline(this));

    m_form = new SettingsForm(this);
    sheet->addWidget(m_form, 1);

    SettingsFormSection *details = m_details = m_form->addSection(QStringLiteral("Details"),
        QStringLiteral("The title isn't encrypted, so Quorell can read it. Keep anything sensitive out of it."));
    m_title = new FormTextField(QStringLiteral("Title"), QStringLiteral("Required"), FormTextField::Axis::horizontal,
        details);
    m_title->setObjectName(QStringLiteral("asset-creation-title"));
    details->addRow(m_title);
    connect(m_title, &FormTextField::textEdited, m_model, &AssetCreationModel::setTitle);
    m_type = addAssetSheetPicker(*details, QStringLiteral("Type"));
    m_type->setObjectName(QStringLiteral("asset-creation-type"));
    for (const AssetType &type : assetcreation::offeredTypes())
        m_type->addItem(humanizedSnakeCase(type.rawValue), type.rawValue);
    connect(m_type, &QComboBox::activated, m_model,
        [this](int index) { m_model->setAssetType(AssetType{m_type->itemData(index).toString()}); });
    m_description = new FormTextField(QStringLiteral("Description"), QStringLiteral("Optional"),
        FormTextField::Axis::vertical, details);
    m_description->setLineLimits(3, 8);
    details->addRow(m_description);
    connect(m_description, &FormTextField::textEdited, m_model, &AssetCreationModel::setAssetDescription);

    SettingsFormSection *readers = m_threadSection = m_form->addSection(QStringLiteral("Thread and readers"));
    m_loadingThreads = screenLabel(QStringLiteral("Loading threads…"), appBody(this), StoneColor::textSecondary,
        Qt::AlignLeft, readers);
    readers->addRow(m_loadingThreads);
    m_thread = addAssetSheetPicker(*readers, QStringLiteral("Thread"));
    m_thread->setObjectName(QStringLiteral("asset-creation-thread"));
    connect(m_thread, &QComboBox::activated, m_model,
        [this](int index) { m_model->setSelectedThreadId(m_thread->itemData(index).toString()); });
    m_noThreads = screenLabel(QStringLiteral("Start a thread in this wyrle before adding an asset to it."),
        appBody(this), StoneColor::textTertiary, Qt::AlignLeft, readers);
    readers->addRow(m_noThreads);
    m_custody = addAssetSheetPicker(*readers, QStringLiteral("Who can read"));
    m_custody->setObjectName(QStringLiteral("asset-creation-custody"));
    for (const AssetCustody custody : assetcreation::offeredCustodies())
        m_custody->addItem(assetcreation::custodyLabel(custody), static_cast<int>(custody));
    connect(m_custody, &QComboBox::activated, m_model,
        [this](int index) { m_model->setCustody(static_cast<AssetCustody>(m_custody->itemData(index).toInt())); });

    SettingsFormSection *file = m_fileSection = m_form->addSection(QStringLiteral("File"));
    m_chooseFile = new QPushButton(file);
    m_chooseFile->setObjectName(QStringLiteral("asset-creation-choose-file"));
    m_chooseFile->setIcon(symbolIcon(u"plus.circle.fill", stoneColor(StoneColor::accent, *this)));
    m_chooseFile->setAutoDefault(false);
    file->addRow(leftAlignedAssetSheetRow(*m_chooseFile));
    connect(m_chooseFile, &QPushButton::clicked, this, &AssetCreationSheet::chooseFile);

    SettingsFormSection *progress = m_progressSection = m_form->addSection();
    // The bar and the text that reads it out are one row.
    auto *progressRow = new QWidget(progress);
    auto *progressLines = new QVBoxLayout(progressRow);
    progressLines->setContentsMargins(0, 0, 0, 0);
    m_progressText = screenLabel(QString(), appFootnote(this), StoneColor::textSecondary, Qt::AlignLeft, progressRow);
    progressLines->addWidget(m_progressText);
    m_progress = new QProgressBar(progressRow);
    m_progress->setObjectName(QStringLiteral("asset-upload-progress"));
    m_progress->setTextVisible(false);
    progressLines->addWidget(m_progress);
    progress->addRow(progressRow);
    m_cancelUpload = new QPushButton(QStringLiteral("Cancel Upload"), progress);
    m_cancelUpload->setObjectName(QStringLiteral("asset-upload-cancel"));
    m_cancelUpload->setAutoDefault(false);
    progress->addRow(leftAlignedAssetSheetRow(*m_cancelUpload));
    connect(m_cancelUpload, &QPushButton::clicked, m_model, &AssetCreationModel::cancelUpload);

    m_retrySection = m_form->addSection();
    m_retrySection->addRow(
        screenLabel(QStringLiteral("The asset was created but its file didn't upload. Choose Retry Upload to finish."),
            appFootnote(this), StoneColor::textTertiary, Qt::AlignLeft, m_retrySection));
    m_errorSection = m_form->addSection();
    m_error = screenLabel(QString(), appFootnote(this), StoneColor::error, Qt::AlignLeft, m_errorSection);
    m_error->setObjectName(QStringLiteral("asset-creation-error"));
    m_errorSection->addRow(m_error);

    QHBoxLayout *buttons = addSheetButtonBar(*sheet, *this);
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), buttons->parentWidget());
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, m_model, &AssetCreationModel::cancelAndClose);
    buttons->addWidget(m_cancel);
    m_confirm = new PrimaryButton(QString(), 6, buttons->parentWidget());
    m_confirm->setObjectName(QStringLiteral("asset-creation-confirm"));
    m_confirmText = new QLabel(m_model->confirmTitle());
    m_confirmText->setFont(appBodyMedium(this));
    m_confirmLabel = new ActionPhaseLabel(m_confirmText);
    auto *inside = new QHBoxLayout(m_confirm);
    inside->setContentsMargins(StoneButton::sidePadding, 0, StoneButton::sidePadding, 0);
    inside->addWidget(m_confirmLabel);
    m_confirm->setDefault(true);
    m_confirm->setAccessibleName(m_model->confirmTitle());
    connect(m_confirm, &QPushButton::clicked, m_model, &AssetCreationModel::startSubmit);
    buttons->addWidget(m_confirm);

    connect(m_model, &AssetCreationModel::changed, this, [this](AssetCreationModel::Field field) {
        if (field == AssetCreationModel::Field::threads)
            refreshThreads();
        refresh();
    });
    connect(m_model, &AssetCreationModel::dismissRequested, this, [this] { QDialog::reject(); });
    refreshThreads();
    refresh();
}

AssetCreationSheet::~AssetCreationSheet()
{
    m_model->disconnect(this);
    m_model->tearDown();
}

void AssetCreationSheet::refreshThreads()
{
    m_thread->clear();
    m_thread->addItem(QStringLiteral("Choose a thread"), QString());
    for (const Thread &thread : m_model->threads())
        m_thread->addItem(assetcreation::threadTitle(thread), thread.id);
}

void AssetCreationSheet::refresh()
{
    const AssetCreationModel &model = *m_model;
    if (m_title->text() != model.title())
        m_title->setText(model.title());
    m_type->setCurrentIndex(std::max(0, m_type->findData(model.assetType().rawValue)));
    m_custody->setCurrentIndex(std::max(0, m_custody->findData(static_cast<int>(model.custody()))));
    m_details->setEnabled(model.detailsEditable());
    m_threadSection->setEnabled(model.detailsEditable());

    const bool needsThread = model.needsThread();
    m_loadingThreads->setVisible(needsThread && model.isLoadingThreads());
    const bool offersThreads = needsThread && !model.isLoadingThreads() && !model.threads().isEmpty();
    m_thread->parentWidget()->setVisible(offersThreads);
    m_thread->setCurrentIndex(std::max(0, m_thread->findData(model.selectedThreadId())));
    m_noThreads->setVisible(needsThread && !model.isLoadingThreads() && model.threads().isEmpty());
    m_threadSection->setFooter(model.custodyFooter());

    m_chooseFile->setText(model.selectedFileName().value_or(QStringLiteral("Choose File…")));
    m_chooseFile->setEnabled(model.canLeave());
    const AssetCreationModel::FileFooter footer = model.fileFooter();
    m_fileSection->setFooter(footer.text, footer.isError ? StoneColor::error : StoneColor::textTertiary);

    const bool progressAppears = model.isUploadingLarge() && m_progressSection->isHidden();
    m_progressSection->setVisible(model.isUploadingLarge());
    if (const std::optional<AssetUploadProgress> &progress = model.uploadProgress()) {
        m_progress->setRange(0, 1000);
        m_progress->setValue(static_cast<int>(assetcreation::progressFraction(*progress) * 1000));
        m_progressText->setText(QStringLiteral("Uploading… ") + assetcreation::progressText(*progress));
        m_progress->setAccessibleName(QStringLiteral("Uploading…"));
    } else {
        m_progress->setRange(0, 0);
        m_progressText->setText(QStringLiteral("Preparing the file…"));
        m_progress->setAccessibleName(QStringLiteral("Preparing the file…"));
    }

    m_retrySection->setVisible(model.showsRetryNote());
    const QString error = model.errorMessage().value_or(QString());
    const bool errorAppears = !error.isEmpty() && error != m_error->text();
    m_error->setText(error);
    m_errorSection->setVisible(!error.isEmpty());
    // What a run shows below the form comes into view, once it is laid out.
    if (QWidget *appeared = errorAppears ? m_errorSection : progressAppears ? m_progressSection : nullptr)
        QMetaObject::invokeMethod(
            this, [this, appeared] { m_form->ensureWidgetVisible(appeared); }, Qt::QueuedConnection);
    m_cancel->setEnabled(model.canLeave());
    m_confirmText->setText(model.confirmTitle());
    m_confirm->setAccessibleName(model.confirmTitle());
    m_confirmLabel->setPhase(model.phase());
    m_confirm->setEnabled(model.canConfirm());
}

void AssetCreationSheet::chooseFile()
{
    if (!m_model->canLeave())
        return;
    auto *dialog = new QFileDialog(this, QStringLiteral("Choose File"));
    dialog->setObjectName(QStringLiteral("asset-file-chooser"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setDirectory(QDir::homePath());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, m_model, [this](const QString &path) { m_model->importFile({path}); });
    dialog->open();
}

void AssetCreationSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_model->shown();
    m_title->editor()->setFocus();
}

void AssetCreationSheet::reject()
{
    // Escape and the window's close wait, like Cancel, while a run works.
    if (!m_model->canLeave())
        return;
    m_model->cancelAndClose();
}

void AssetCreationSheet::closeEvent(QCloseEvent *event)
{
    if (!m_model->canLeave()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void AssetCreationSheet::done(int result)
{
    m_model->tearDown();
    QDialog::done(result);
}

} // namespace quorell
