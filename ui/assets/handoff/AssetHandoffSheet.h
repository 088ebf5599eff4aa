#pragma once

#include "ui/design/ShowingRelay.h"

#include <QtCore/QHash>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace quorell {

class AssetHandoffLabelRow;
class AssetHandoffSheetModel;
class FormTextField;
class SettingsForm;
class SettingsFormSection;
class SmallSpinner;

// The form that hands one asset to one agent: toolbar ("Cancel", "Send to
// Agent", "Send"), the host's one/several picker and source card, the agent,
// a new or existing thread, instructions with the custody disclosure, the
// connect prompt and the error row. It renders its model and forwards the
// person's edits; every choice holds still while a send runs. Object names
// are the "asset-handoff-" identifiers.
class AssetHandoffSheet final : public QWidget
{
    Q_OBJECT

public:
    // Takes the model over.
    explicit AssetHandoffSheet(AssetHandoffSheetModel *model, QWidget *parent = nullptr);
    ~AssetHandoffSheet() override;

    AssetHandoffSheetModel &model() const { return *m_model; }

    // The host's picker and source card, each in a section of its own at the top.
    void setLeadingSections(QWidget *choicePicker, QWidget *sourceSummary);

Q_SIGNALS:
    // Cancel, or a confirmed send.
    void dismissRequested();

private:
    void refresh();
    void refreshPickers();

    AssetHandoffSheetModel *m_model;
    SettingsForm *m_form;
    SettingsFormSection *m_choiceSection;
    SettingsFormSection *m_sourceSection;
    QLabel *m_loading;
    QWidget *m_agentRow;
    QComboBox *m_agent;
    QCheckBox *m_newDiscussion;
    FormTextField *m_title;
    QWidget *m_threadRow;
    QComboBox *m_thread;
    QLabel *m_noThread;
    FormTextField *m_instructions;
    SettingsFormSection *m_connectSection;
    SettingsFormSection *m_errorSection;
    AssetHandoffLabelRow *m_error;
    QPushButton *m_cancel;
    QPushButton *m_send;
    SmallSpinner *m_sending;
    QWidget *m_choicePicker = nullptr;
    QString m_agentFacesKey;
    QHash<QString, QPixmap> m_agentFaces;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
