#pragma once

#include "ui/agents/AgentFormView.h"

#include <functional>

class QDialog;
class QWidget;

namespace quorell {

// How the agents stack, the narrow layout and the agents page make an agent
// form: embedded as a page, or shown as a sheet through open().
using MakeAgentForm = std::function<QDialog *(AgentFormRequest request, QWidget *parent)>;

MakeAgentForm agentFormMaker(AgentFormServices services);
// A stand-in where no services are at hand: an empty dialog named
// "AgentFormView" with "mode" ("add" or "edit") and "wyrleId" or "roleId".
MakeAgentForm agentFormPlaceholder();

} // namespace quorell
