/*
 * Turns a hand-off state and an optional agent name into the short status words shown for a task.
 */
#include "viewmodels/tasks/TaskHandoff.h"

namespace quorell {

QString taskHandoffWords(TaskHandoff handoff, const std::optional<QString> &agentName)
{
    const QString agent = agentName.value_or(QStringLiteral("An agent"));
    switch (handoff) {
    case TaskHandoff::working:
        return agent + QStringLiteral(" is on it");
    case TaskHandoff::paused:
        // Without a name the bare word stands alone, so the result is "Paused" and not "An agent
        // is paused".
        return agentName ? *agentName + QStringLiteral(" is paused") : QStringLiteral("Paused");
    case TaskHandoff::needsOK:
        return QStringLiteral("Needs your OK");
    case TaskHandoff::needsAnswer:
        return QStringLiteral("Needs your answer");
    case TaskHandoff::finished:
        return agent + QStringLiteral(" finished");
    }
    return {};
}

} // namespace quorell
