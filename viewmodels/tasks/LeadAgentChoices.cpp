/*
 * Builds the rows of a lead-agent menu from the state of a TaskLead. Missing choices give a
 * loading or failure line; loaded ones give the marked agent under a header, then the others. Each
 * agent row takes its second line from leadAgentConnectionLabel.
 */
#include "viewmodels/tasks/LeadAgentChoices.h"

#include "models/providers/ProviderDisplayName.h"
#include "viewmodels/tasks/TaskLead.h"

namespace quorell {

namespace {

LeadAgentChoiceItem leadAgentRow(const Role &agent)
{
    return LeadAgentChoiceItem{.kind = LeadAgentChoiceItem::Kind::agent,
        .text = agent.name,
        .agent = agent,
        .connectionLabel = leadAgentConnectionLabel(agent)};
}

LeadAgentChoiceItem leadAgentText(const QString &text)
{
    return LeadAgentChoiceItem{.kind = LeadAgentChoiceItem::Kind::text, .text = text};
}

} // namespace

QList<LeadAgentChoiceItem> leadAgentChoiceItems(const TaskLead &lead)
{
    // No choices means they are not loaded, which differs from a loaded but empty list. Choices
    // already present are shown even if failedToLoad is set.
    if (!lead.choices) {
        if (lead.failedToLoad) {
            return {leadAgentText(QStringLiteral("Couldn't load the agents")),
                LeadAgentChoiceItem{.kind = LeadAgentChoiceItem::Kind::retry, .text = QStringLiteral("Try Again")}};
        }
        return {leadAgentText(QStringLiteral("Loading agents…"))};
    }
    const TasksViewModel::LeadChoices &choices = *lead.choices;
    QList<LeadAgentChoiceItem> items;
    if (choices.isEmpty())
        items.append(leadAgentText(QStringLiteral("No agents to choose from")));
    // The header comes only with a marked agent. With one marked and two others the list has four
    // items: header, marked agent, then the two others in their given order.
    if (choices.marked) {
        using Reason = TasksViewModel::LeadChoices::Marked::Reason;
        items.append(LeadAgentChoiceItem{.kind = LeadAgentChoiceItem::Kind::header,
            .text = choices.marked->reason == Reason::lastUsed ? QStringLiteral("Last used")
                                                               : QStringLiteral("Lead agent")});
        items.append(leadAgentRow(choices.marked->agent));
    }
    for (const Role &agent : choices.others)
        items.append(leadAgentRow(agent));
    return items;
}

QString leadAgentConnectionLabel(const Role &agent)
{
    // A missing provider and an empty one are treated alike.
    const QString provider = agent.provider.value_or(QString());
    if (provider.isEmpty())
        return QStringLiteral("No connection set");
    // Claude runs through the local agent, so the agent works on this computer.
    if (provider.toLower() == u"claude_agent")
        return QStringLiteral("Claude · on this computer");
    // The provider is passed on as it was stored; the lower-casing above serves only the
    // comparison.
    return providerDisplayName(provider);
}

} // namespace quorell
