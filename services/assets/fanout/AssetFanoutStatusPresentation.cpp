/*
 * Maps the status strings of a fan-out reply to display texts and symbol names, and compares two
 * replies to find what to announce. statusAnnouncements compares agents by label rather than by
 * raw status, so a change that leaves the text the same is not announced. Only the constant lookup
 * tables live on between calls; the caller has to keep the previous reply.
 */
#include "services/assets/fanout/AssetFanoutStatusPresentation.h"

#include "models/workspace/Role.h"

#include <QtCore/QHash>

#include <algorithm>

namespace quorell::fanoutstatus {

QString statusSummary(const QString &status)
{
    // Built once, at the first call. A status outside the table gives "Unknown" instead of an
    // empty line.
    static const QHash<QString, QString> summaries{
        {QStringLiteral("preparing"), QStringLiteral("Starting agents")},
        {QStringLiteral("running"), QStringLiteral("Agents working")},
        {QStringLiteral("completed"), QStringLiteral("All agents finished")},
        {QStringLiteral("partial"), QStringLiteral("Some agents didn't finish")},
        {QStringLiteral("failed"), QStringLiteral("No agent finished")},
        {QStringLiteral("cancelled"), QStringLiteral("Stopped")},
    };
    return summaries.value(status, QStringLiteral("Unknown"));
}

QString agentStatusLabel(const AssetsAPI::FanoutChild &agent)
{
    // Handled before the table because one status has two labels here, chosen by whether the agent
    // ever got a turn.
    if (agent.status == QLatin1StringView("failed"))
        return agent.turnId ? QStringLiteral("Didn't finish") : QStringLiteral("Didn't start");
    static const QHash<QString, QString> labels{
        {QStringLiteral("pending"), QStringLiteral("Starting")},
        {QStringLiteral("running"), QStringLiteral("Working")},
        {QStringLiteral("cancelling"), QStringLiteral("Stopping")},
        {QStringLiteral("completed"), QStringLiteral("Finished")},
        {QStringLiteral("cancelled"), QStringLiteral("Stopped")},
    };
    return labels.value(agent.status, QStringLiteral("Unknown"));
}

QString agentStatusSymbol(const AssetsAPI::FanoutChild &agent)
{
    if (agent.status == QLatin1StringView("completed"))
        return QStringLiteral("checkmark.circle.fill");
    if (agent.status == QLatin1StringView("failed"))
        return QStringLiteral("exclamationmark.triangle.fill");
    if (agent.status == QLatin1StringView("cancelled") || agent.status == QLatin1StringView("cancelling"))
        return QStringLiteral("stop.circle");
    // Pending and running share the clock, and a status that none of the tests above matches gets
    // it too.
    return QStringLiteral("clock");
}

QString agentName(const QString &roleId, const QList<Role> &roles)
{
    // Ids are compared as written, so the same id in another letter case gives "Agent".
    const auto role = std::find_if(roles.cbegin(), roles.cend(), [&roleId](const Role &r) { return r.id == roleId; });
    return role != roles.cend() ? role->name : QStringLiteral("Agent");
}

QStringList statusAnnouncements(const std::optional<AssetsAPI::FanoutResponse> &previous,
    const AssetsAPI::FanoutResponse &current, const QList<Role> &roles)
{
    QStringList announcements;
    if (!previous || previous->status != current.status)
        announcements.append(statusSummary(current.status));
    // The first reply is announced by its summary alone, without a line for each agent.
    if (!previous)
        return announcements;

    // An agent listed twice before counts by its first entry.
    QHash<QString, QString> labelsBefore;
    for (const AssetsAPI::FanoutChild &agent : previous->children) {
        if (!labelsBefore.contains(agent.roleId))
            labelsBefore.insert(agent.roleId, agentStatusLabel(agent));
    }
    for (const AssetsAPI::FanoutChild &agent : current.children) {
        const QString label = agentStatusLabel(agent);
        const auto before = labelsBefore.constFind(agent.roleId);
        // An agent that moves from pending to running goes from "Starting" to "Working" and adds
        // "name: Working". An agent that has left the reply is not mentioned, as only
        // current.children is walked.
        if (before == labelsBefore.cend() || *before != label)
            announcements.append(agentName(agent.roleId, roles) + QStringLiteral(": ") + label);
    }
    return announcements;
}

} // namespace quorell::fanoutstatus
