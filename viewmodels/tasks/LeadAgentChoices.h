#pragma once

#include "models/workspace/Role.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct TaskLead;

// One entry of the agent choices a lead-agent menu shows.
struct LeadAgentChoiceItem
{
    enum class Kind {
        text,   // a line to read: loading, failed, nothing to choose
        retry,  // "Try Again": the lead's onRetry
        header, // a section's title
        agent,  // picks agent
    };

    Kind kind{Kind::text};
    QString text{};
    std::optional<Role> agent{};
    QString connectionLabel{}; // an agent's second line

    friend bool operator==(const LeadAgentChoiceItem &, const LeadAgentChoiceItem &) = default;
};

// The choices for a lead: a loading or failure line while the agents are not
// in, else the marked agent under its reason and the others after it.
QList<LeadAgentChoiceItem> leadAgentChoiceItems(const TaskLead &lead);

// The AI connection an agent runs on, as its row names it.
QString leadAgentConnectionLabel(const Role &agent);

} // namespace quorell
