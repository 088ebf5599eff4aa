#pragma once

#include "ui/assets/deckexport/DeckSavePrompt.h"
#include "ui/design/ShowingRelay.h"

#include <QtWidgets/QDialog>

class QComboBox;
class QPushButton;

namespace quorell {

class AssetDeckExportSheetModel;
class AssetHandoffLabelRow;
class AssetSheetSourceRow;
class SettingsForm;
class SettingsFormSection;
struct AssetCardViews;

// The window-modal "Export As" sheet over its model: "Opening the deck…",
// the failure, or the deck's summary with the Format (and, for HTML,
// Template) pickers. "Export…" hands the finished file to the save prompt;
// a saved file closes the sheet, a failed save stays with its message.
// "Cancel" closes it in any phase; closing stops the load.
class AssetDeckExportSheet final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 420;
    static constexpr int minimumHeight = 320;

    // Takes the model over as a child.
    AssetDeckExportSheet(AssetDeckExportSheetModel *model, const AssetCardViews &views, DeckSavePrompt savePrompt,
        QWidget *parent = nullptr);

    AssetDeckExportSheetModel &model() const { return *m_model; }

private:
    void buildReady(const AssetCardViews &views);
    void refresh();
    void askWhereToSave();

    AssetDeckExportSheetModel *m_model;
    DeckSavePrompt m_savePrompt;
    QPushButton *m_export;
    SettingsForm *m_form;
    SettingsFormSection *m_loading;
    SettingsFormSection *m_failed;
    AssetHandoffLabelRow *m_failure;
    SettingsFormSection *m_ready;
    AssetSheetSourceRow *m_summary;
    QComboBox *m_format;
    QWidget *m_templateRow;
    QComboBox *m_template;
    SettingsFormSection *m_writeErrorSection;
    AssetHandoffLabelRow *m_writeError;
    bool m_asking{false};
    // After the model: a load while shown, stopped when hidden.
    ShowingRelay m_showingRelay;
};

} // namespace quorell
