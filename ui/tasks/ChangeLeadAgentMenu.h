#pragma once

#include "viewmodels/tasks/TaskLead.h"

#include <QtWidgets/QToolButton>

namespace quorell {

// "Change Lead Agent…" on its own, for the task's detail: a pull-down of the
// lead's agent choices that makes the one picked the lead. Object name
// "task-change-lead". The actions menu's submenu is addChangeLeadAgentMenu.
class ChangeLeadAgentMenu final : public QToolButton
{
    Q_OBJECT

public:
    explicit ChangeLeadAgentMenu(TaskLead lead, QWidget *parent = nullptr);

    void setLead(TaskLead lead);

private:
    TaskLead m_lead;
};

} // namespace quorell
