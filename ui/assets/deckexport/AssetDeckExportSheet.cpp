/*
 * Shows an export model's phases as sections of one form and carries the person's choices back to
 * it. The sections are built once; refresh() then shows, hides and fills them from the model after
 * each change. When the model reports a finished document, askWhereToSave() opens the save prompt,
 * and its answer goes back as saveTo() or cancelSave(). The sheet closes itself as accepted when
 * the model asks for it, while Cancel rejects it directly.
 */
#include "ui/assets/deckexport/AssetDeckExportSheet.h"

#include "base/json/RawValue.h"
#include "ui/assets/AssetSheetFrame.h"
#include "ui/assets/AssetSheetPickerRow.h"
#include "ui/assets/AssetSheetSourceRow.h"
#include "ui/assets/handoff/AssetHandoffLabelRow.h"
#include "ui/design/SheetWindow.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/assets/deckexport/AssetDeckExportSheetModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

namespace quorell {

namespace {

constexpr int kDeckExportIdealWidth = 480;
constexpr int kDeckExportIdealHeight = 380;

// Selects the item whose data is value's raw text, without reporting a choice.
template <typename E>
void selectDeckExportItem(QComboBox &picker, E value)
{
    // setCurrentIndex would otherwise announce a change that came from the model. A value without
    // an item gives index -1, which leaves the picker empty.
    const QSignalBlocker quiet(&picker);
    picker.setCurrentIndex(picker.findData(QString(json::rawValue(value))));
}

} // namespace

AssetDeckExportSheet::AssetDeckExportSheet(AssetDeckExportSheetModel *model, const AssetCardViews &views,
    DeckSavePrompt savePrompt, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_savePrompt(std::move(savePrompt))
    , m_showingRelay(*this, {.shown = [this] { m_model->appear(); }, .hidden = [this] { m_model->disappear(); }},
          ShowingRelay::WindowTurns::pass)
{
    // As a child, the model is deleted with the sheet, which deletes itself on close; a caller
    // must not keep the pointer beyond that.
    m_model->setParent(this);
    setObjectName(QStringLiteral("AssetDeckExportSheet"));
    setWindowTitle(QStringLiteral("Export As"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    fitSheetToWindow(*this, parent, {kDeckExportIdealWidth, kDeckExportIdealHeight}, {minimumWidth, minimumHeight});
    paintSheetBackground(*this);

    auto *cancel = assetSheetButton(QStringLiteral("Cancel"), QStringLiteral("deck-export-cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_export = assetSheetButton(QStringLiteral("Export\u2026"), QStringLiteral("deck-export-confirm"));
    connect(m_export, &QPushButton::clicked, m_model, &AssetDeckExportSheetModel::startExport);
    m_form = layOutAssetSheet(*this, QStringLiteral("Export As"), cancel, {m_export});

    m_loading = m_form->addSection();
    QWidget *opening =
        assetSheetBusyRow(AssetDeckExportSheetModel::openingText, StoneColor::textTertiary, *m_loading).row;
    opening->setObjectName(QStringLiteral("deck-export-loading"));
    m_loading->addRow(opening);

    m_failed = m_form->addSection();
    m_failure = addAssetSheetErrorRow(*m_failed, QStringLiteral("deck-export-error"));

    buildReady(views);

    m_writeErrorSection = m_form->addSection();
    m_writeError = addAssetSheetErrorRow(*m_writeErrorSection, QString());

    // Refreshes first, so the sheet shows the new state before the prompt opens over it. A change
    // that clears the document reports the same field, hence the second test.
    connect(m_model, &AssetDeckExportSheetModel::changed, this, [this](AssetDeckExportSheetModel::Field field) {
        refresh();
        if (field == AssetDeckExportSheetModel::Field::exportDocument && m_model->exportDocument())
            askWhereToSave();
    });
    connect(m_model, &AssetDeckExportSheetModel::closeRequested, this, &QDialog::accept);
    // However the sheet ends, its load ends with it.
    connect(this, &QDialog::finished, m_model, &AssetDeckExportSheetModel::disappear);
    // No change has been reported yet, so this first call gives the sections their visibility.
    refresh();
}

void AssetDeckExportSheet::buildReady(const AssetCardViews &views)
{
    m_ready = m_form->addSection();
    // The caption starts empty and is filled by refresh() once the model is ready, when the slide
    // count text is asked for.
    m_summary = new AssetSheetSourceRow(m_model->request().asset, QString(), views, m_ready);
    m_summary->setObjectName(QStringLiteral("deck-export-summary"));
    m_ready->addRow(m_summary);

    // Only needed here, as the format row shows whenever its section does. The template's row is a
    // member, because refresh() hides it on its own.
    QWidget *formatRow = nullptr;
    m_format = assetSheetPickerRow(QStringLiteral("Format"), 160, formatRow, m_ready);
    m_format->setObjectName(QStringLiteral("deck-export-format"));
    // Each item carries the format's raw text as its data. The handler below and
    // selectDeckExportItem() both go by that text, so the order of the items is free to change.
    for (const auto &format : rawValues(DeckExportFormat{}))
        m_format->addItem(label(format.value), QString::fromLatin1(format.raw));
    // activated comes only from the person's own pick, so selecting an item in refresh() does not
    // return here as a choice.
    connect(m_format, &QComboBox::activated, m_model, [this](int index) {
        if (const std::optional<DeckExportFormat> format = deckExportFormat(m_format->itemData(index).toString()))
            m_model->chooseFormat(*format);
    });
    m_ready->addRow(formatRow);

    m_template = assetSheetPickerRow(QStringLiteral("Template"), 160, m_templateRow, m_ready);
    m_template->setObjectName(QStringLiteral("deck-export-template"));
    for (const auto &style : rawValues(DeckHTMLTemplate{}))
        m_template->addItem(label(style.value), QString::fromLatin1(style.raw));
    connect(m_template, &QComboBox::activated, m_model, [this](int index) {
        if (const std::optional<DeckHTMLTemplate> style = deckHTMLTemplate(m_template->itemData(index).toString()))
            m_model->chooseTemplate(*style);
    });
    m_ready->addRow(m_templateRow);
}

void AssetDeckExportSheet::refresh()
{
    using Model = AssetDeckExportSheetModel;
    // The phase holds one alternative at a time, so at most one of the loading, failed and ready
    // sections is visible.
    const Model::Phase &phase = m_model->phase();
    m_loading->setVisible(std::holds_alternative<Model::Loading>(phase));
    const auto *failed = std::get_if<Model::Failed>(&phase);
    m_failed->setVisible(failed);
    if (failed) {
        m_failure->setText(failed->message);
        // The row's accessible name is set apart from its text, so both must be given the message
        // or a screen reader would keep the old one.
        m_failure->setAccessibleName(failed->message);
    }
    const bool ready = std::holds_alternative<Model::Ready>(phase);
    m_ready->setVisible(ready);
    if (ready) {
        m_summary->setCaption(m_model->slideCountText());
        selectDeckExportItem(*m_format, m_model->format());
        selectDeckExportItem(*m_template, m_model->htmlTemplate());
        m_templateRow->setVisible(m_model->format() == DeckExportFormat::html);
        m_ready->setFooter(description(m_model->format()));
    }
    const std::optional<QString> &writeError = m_model->writeError();
    // A write error needs the ready phase too, so a leftover one never shows beside the loading
    // row or a load failure.
    m_writeErrorSection->setVisible(ready && writeError);
    m_writeError->setText(writeError.value_or(QString()));
    m_export->setEnabled(m_model->canExport());
}

void AssetDeckExportSheet::askWhereToSave()
{
    // The prompt does not wait, so the model can report again while the panel is open; this keeps
    // a second panel from opening over the first.
    if (m_asking)
        return;
    m_asking = true;
    const DeckExportFormat format = m_model->format();
    const DeckSaveQuestion question{
        .defaultFileName = m_model->defaultFileName(),
        .nameFilter = label(format) + QStringLiteral(" (*.") + fileExtension(format) + u')',
        .defaultSuffix = fileExtension(format),
    };
    // The answer may come after the sheet has been deleted. The guarded pointer is then null and
    // the answer is dropped.
    m_savePrompt(*this, question, [self = QPointer<AssetDeckExportSheet>(this)](std::optional<QString> path) {
        if (!self)
            return;
        // Cleared before the model is told, so that a document it reports from within either call
        // can open the prompt again.
        self->m_asking = false;
        if (path)
            self->m_model->saveTo(*path);
        else
            self->m_model->cancelSave();
    });
}

} // namespace quorell
