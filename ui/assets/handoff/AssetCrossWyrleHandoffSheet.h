#pragma once

#include "ui/design/ShowingRelay.h"
#include "viewmodels/assets/handoff/AssetCrossWyrleSheetModel.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QMessageBox;
class QPushButton;

namespace quorell {

class FormTextField;
class SettingsForm;
class SettingsFormSection;

// The window-modal sheet that copies an asset into another wyrle of the
// person and starts an agent there on the copy, over its own model and copy
// coordinator. sourceSummary, the card of the asset, is taken over. Showing
// it loads, hiding it stops the load; a running copy stops only when the
// sheet finishes. While a copy runs, or a transfer is waiting, Escape and
// the window's close button do nothing: Cancel is the way to stop it.
class AssetCrossWyrleHandoffSheet final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 440;
    static constexpr int minimumHeight = 540;

    AssetCrossWyrleHandoffSheet(AssetHandoffSheetRequest request, QWidget *sourceSummary,
        AssetCrossWyrleSheetModel::Services services, AssetCrossWyrleSheetModel::OnCompleted onCompleted,
        QWidget *parent = nullptr);
    ~AssetCrossWyrleHandoffSheet() override;

    AssetCrossWyrleSheetModel &model() const { return *m_model; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildDestination(SettingsFormSection &section);
    void refresh();
    void refreshPickers();
    void refreshFaces();
    void askToConfirm();

    AssetCrossWyrleSheetModel *m_model;
    SettingsForm *m_form;
    QPushButton *m_cancel;
    QPushButton *m_send;
    SettingsFormSection *m_destination;
    QWidget *m_loadingWyrles;
    QWidget *m_wyrleRow;
    QComboBox *m_wyrle;
    QWidget *m_loadingDestination;
    QWidget *m_threadRow;
    QComboBox *m_thread;
    QLabel *m_noThread;
    QWidget *m_agentRow;
    QComboBox *m_agent;
    QLabel *m_noAgent;
    QLabel *m_noOtherWyrle;
    SettingsFormSection *m_instructions;
    FormTextField *m_instruction;
    SettingsFormSection *m_blocked;
    SettingsFormSection *m_progress;
    QWidget *m_progressRow;
    QLabel *m_progressText;
    SettingsFormSection *m_errorSection;
    QLabel *m_error;
    QPushButton *m_retry;
    QPushButton *m_newRequest;
    QPointer<QMessageBox> m_confirmation;
    QString m_facesKey;
    QHash<QString, QPixmap> m_faces;
    // After the model: the sheet's loads run while it is shown.
    ShowingRelay m_showingRelay;
};

} // namespace quorell
