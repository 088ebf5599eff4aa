#include "ui/agents/AgentRunsOnRow.h"

#include "viewmodels/agents/AgentModelChoices.h"

#include <utility>

namespace quorell {

AgentRunsOnRow::AgentRunsOnRow(AgentModelChoices &choices, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_choices(choices)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("agentRunsOnRow"));
}

void AgentRunsOnRow::setInputs(const AgentRunsOnInputs &inputs)
{
    if (inputs == m_inputs)
        return;
    m_inputs = inputs;
    refresh();
}

void AgentRunsOnRow::refresh()
{
}

void AgentRunsOnRow::select(const AgentRunsOnEntry &entry)
{
    const std::optional<ProviderAccount> account = m_choices.account(entry.accountId);
    if (account && m_actions.onChoose)
        m_actions.onChoose(*account, entry.modelId);
}

} // namespace quorell
