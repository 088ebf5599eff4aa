#pragma once

#include "base/ref/Required.h"
#include "ui/agents/AgentFormView.h"

class QDialog;
class QWidget;

namespace quorell {

// How the agents stack, the narrow layout and the agents page make an agent
// form: embedded as a page, or shown as a sheet through open().
using MakeAgentForm = Required<QDialog *(AgentFormRequest request, QWidget *parent)>;

MakeAgentForm agentFormMaker(AgentFormServices services);

} // namespace quorell
