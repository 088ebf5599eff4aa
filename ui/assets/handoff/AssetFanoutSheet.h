#pragma once

#include "ui/design/ShowingRelay.h"
#include "viewmodels/assets/handoff/AssetFanoutSheetModel.h"

#include <QtWidgets/QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quorell {

class FormTextField;
class SettingsFormSection;
class SmallSpinner;

// The form that sends one asset to two to five agents of its wyrle at once:
// the agents, the thread that shows the summary, instructions for all, and
// Send. The hand-off sheet hosts it for "Several Agents" and owns the
// coordinator, which outlives a switch to one agent and back. A complete
// send refreshes the affected threads, opens the summary thread and asks to
// be dismissed; anything less keeps the form open with the coordinator's
// message. It loads when shown and stops loading when hidden. Object names
// are the "asset-fanout-" identifiers.
class AssetFanoutSheet final : public QWidget
{
    Q_OBJECT

public:
    using Services = AssetFanoutSheetModel::Services;

    AssetFanoutSheet(AssetFanoutCoordinator &coordinator, AssetHandoffSheetRequest request, Services services,
        QWidget *parent = nullptr);
    ~AssetFanoutSheet() override;

    AssetFanoutSheetModel &model() const { return *m_model; }

    // The host's one/several picker and source card, shown first; the
    // picker is disabled while a send runs.
    void setLeadingSections(QWidget *choicePicker, QWidget *sourceSummary);

    // While true the host refuses to close.
    bool isSubmitting() const;
    // Stops a running send and settles its attempt from what the
    // coordinator recorded; the host calls it when its sheet has finished.
    void cancelSend();

Q_SIGNALS:
    void dismissRequested();

private:
    void refresh();
    void rebuildAgents();
    void rebuildDiscussions();

    AssetFanoutSheetModel *m_model;
    QPushButton *m_cancel;
    QPushButton *m_send;
    SmallSpinner *m_sending;
    SettingsFormSection *m_pickerSection;
    SettingsFormSection *m_sourceSection;
    QWidget *m_picker = nullptr;
    SettingsFormSection *m_earlierSection;
    SettingsFormSection *m_agentsSection;
    QWidget *m_agents;
    QVBoxLayout *m_agentRows;
    QComboBox *m_discussion;
    QLabel *m_noDiscussion;
    SettingsFormSection *m_instructionsSection;
    FormTextField *m_instructions;
    SettingsFormSection *m_connectSection;
    SettingsFormSection *m_errorSection;
    QWidget *m_error;
    QPushButton *m_sendAsNew;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
