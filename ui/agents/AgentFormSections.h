#pragma once

class QVBoxLayout;

namespace quorell {

class AgentFormModel;

// Adds the agent form's sections to the column, top to bottom: name and
// icon, instructions, the runs-on row, description, Advanced and, when
// editing, the delete button. Each follows the model's changed signal and
// sends its edits and intents to the model.
void addAgentFormSections(AgentFormModel &model, QVBoxLayout &column);

} // namespace quorell
