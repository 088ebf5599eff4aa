#pragma once

#include <functional>

class QMenu;

namespace quorell {

struct Role;
struct TaskLead;

// Fills a menu with the lead's agent choices; picking an agent calls
// onChoose with it, "Try Again" the lead's onRetry. Agent actions are named
// "task-lead-choice:<agent id>".
void fillLeadAgentChoices(QMenu &menu, const TaskLead &lead, const std::function<void(const Role &)> &onChoose);

// The "Do it for me…" submenu of a task's actions menu: picking hands the
// task to the agent (the lead's onDoIt).
QMenu *addDoItForMeMenu(QMenu &menu, const TaskLead &lead);

// The "Change Lead Agent…" submenu: picking makes the agent the lead (the
// lead's onChange). Named "task-change-lead".
QMenu *addChangeLeadAgentMenu(QMenu &menu, const TaskLead &lead);

} // namespace quorell
