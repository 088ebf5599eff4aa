/*
 * Builds the fan-out form's wording from the number of agents chosen and the coordinator's limits,
 * and decides whether a reply counts as a finished send.
 */
#include "viewmodels/assets/handoff/AssetFanoutTexts.h"

#include "base/text/Whitespace.h"
#include "models/workspace/Thread.h"
#include "services/assets/fanout/AssetFanoutCoordinator.h"

#include <algorithm>

namespace quorell::assetfanout {

QString selectionText(qsizetype chosen)
{
    return QString::number(chosen) + QStringLiteral(" of ") + QString::number(AssetFanoutCoordinator::maximumAgents)
        + QStringLiteral(" agents chosen");
}

QString sendTitle(qsizetype chosen)
{
    if (chosen < AssetFanoutCoordinator::minimumAgents)
        return QStringLiteral("Send");
    return QStringLiteral("Send to ") + QString::number(chosen) + QStringLiteral(" Agents");
}

QString costText(qsizetype chosen)
{
    // With 3 chosen the text begins "Starts 3 agent turns, each in a new thread"; below the
    // minimum it names the rate, "one agent turn per agent", instead of a count that can't be sent
    // yet.
    const QString turns = chosen < AssetFanoutCoordinator::minimumAgents
        ? QStringLiteral("one agent turn per agent")
        : QString::number(chosen) + QStringLiteral(" agent turns");
    return QStringLiteral("Starts ") + turns
        + QStringLiteral(", each in a new thread of its own. Each agent uses its own AI connection, and each turn "
                         "counts toward its budget separately.");
}

QString minimumText()
{
    return QStringLiteral("This workspace needs at least %1 agents to send to several at once.")
        .arg(AssetFanoutCoordinator::minimumAgents);
}

QString limitHint()
{
    return QStringLiteral("%1 agents are already chosen").arg(AssetFanoutCoordinator::maximumAgents);
}

// A missing title and one made only of whitespace both get the fallback.
QString discussionTitle(const Thread &thread)
{
    const std::optional<QString> title = text::trimmedNonEmpty(thread.title);
    return title ? *title : QStringLiteral("Untitled thread");
}

// Only a missing turn id or the status "cancelled" makes a reply incomplete; an agent in another
// status counts once it has a turn id. A reply without children counts as complete, because all_of
// is true for an empty range.
bool isCompleteFanout(const AssetsAPI::FanoutResponse &response)
{
    // A stopped agent keeps its turn id, yet the send did not finish.
    return std::all_of(response.children.cbegin(), response.children.cend(), [](const AssetsAPI::FanoutChild &child) {
        return child.turnId.has_value() && child.status != QLatin1StringView("cancelled");
    });
}

} // namespace quorell::assetfanout
