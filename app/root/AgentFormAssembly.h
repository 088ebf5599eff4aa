#pragma once

#include "ui/agents/AgentFormFactory.h"
#include "ui/mobile/MobileChatsPageFactory.h"
#include "ui/shell/ShellPaneFactory.h"

namespace quorell {

// Where the desktop shell and the narrow layout show the agent form: the add
// place, the chats tab's routes and its editor sheet.
ShellPaneFactory::Make makeAgentFormPane(MakeAgentForm makeForm);
MobileChatsPageFactory::Make makeMobileAgentFormPage(MakeAgentForm makeForm);
MobileChatsPageFactory::MakeSheet makeMobileAgentEditorSheet(MakeAgentForm makeForm);

} // namespace quorell
