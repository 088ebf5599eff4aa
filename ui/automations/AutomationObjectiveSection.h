#pragma once

#include "ui/connectedapps/ConnectedAppPhaseButton.h"

#include <QtWidgets/QWidget>

class QPlainTextEdit;
class QPushButton;

namespace quorell {

class ScheduledTaskDetailModel;
class SettingsFormSection;

// "What it does" of the automation page: with a plan, the objective's
// editor, "Save", the link to the plan and "Describe it again"; without one,
// the description a first plan is made from and "Create Plan". The pages it
// opens go onto the SettingsSheet it lies in.
class AutomationObjectiveSection final : public QWidget
{
    Q_OBJECT

public:
    explicit AutomationObjectiveSection(ScheduledTaskDetailModel &model, QWidget *parent = nullptr);

    void refresh();

private:
    void openPlan();
    void openDescribeAgain();

    ScheduledTaskDetailModel &m_model;
    SettingsFormSection *m_withPlan;
    QPlainTextEdit *m_objective;
    ConnectedAppPhaseButton m_save;
    QPushButton *m_plannedTools;
    SettingsFormSection *m_withoutPlan;
    QPlainTextEdit *m_firstPlan;
    ConnectedAppPhaseButton m_createPlan;
};

} // namespace quorell
