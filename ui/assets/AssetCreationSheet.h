#pragma once

#include "viewmodels/assets/AssetCreationModel.h"

#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace quorell {

class ActionPhaseLabel;
class FormTextField;
class SettingsForm;
class SettingsFormSection;

// The window-modal sheet in which a person makes a new asset: its details,
// its thread and who can read it, and one file, uploaded on "Create". While
// a run works the sheet can't be closed and only "Cancel Upload" acts; when
// the upload failed after the asset exists the button reads "Retry Upload".
// It closes itself only on "Cancel": a created asset goes to its onCreated,
// whose owner closes it.
class AssetCreationSheet final : public QDialog
{
    Q_OBJECT

public:
    AssetCreationSheet(AssetCreationModel::Dependencies dependencies, AssetCreationModel::Inputs inputs,
        QWidget *parent = nullptr);
    // Deleted without closing (its window went): the run stops and the
    // session goes as on closing, without redrawing what is half gone.
    ~AssetCreationSheet() override;

    AssetCreationModel &model() const { return *m_model; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void chooseFile();
    void refresh();
    void refreshThreads();

    AssetCreationModel *m_model;
    SettingsForm *m_form;
    FormTextField *m_title;
    QComboBox *m_type;
    FormTextField *m_description;
    SettingsFormSection *m_details;
    SettingsFormSection *m_threadSection;
    QLabel *m_loadingThreads;
    QComboBox *m_thread;
    QLabel *m_noThreads;
    QComboBox *m_custody;
    SettingsFormSection *m_fileSection;
    QPushButton *m_chooseFile;
    SettingsFormSection *m_progressSection;
    QProgressBar *m_progress;
    QLabel *m_progressText;
    QPushButton *m_cancelUpload;
    SettingsFormSection *m_retrySection;
    SettingsFormSection *m_errorSection;
    QLabel *m_error;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
    ActionPhaseLabel *m_confirmLabel;
    QLabel *m_confirmText;
    bool m_shown = false;
};

} // namespace quorell
