/*
 * Maps a picked key lifetime to the two values of a mint request and to its label. For each
 * lifetime exactly one of ttlHours and neverExpires holds a value: sevenDays gives 168 and
 * nullopt, never gives nullopt and true.
 */
#include "models/workspace/WorkspaceMCPTokenLifetime.h"

namespace quorell {

std::optional<qint64> ttlHours(WorkspaceMCPTokenLifetime lifetime)
{
    // There is no default label, so compilers that warn about unhandled enumerators can point here
    // when a lifetime is added.
    switch (lifetime) {
    case WorkspaceMCPTokenLifetime::oneDay:
        return 24;
    case WorkspaceMCPTokenLifetime::sevenDays:
        return 168;
    case WorkspaceMCPTokenLifetime::thirtyDays:
        return 720;
    case WorkspaceMCPTokenLifetime::ninetyDays:
        return 2160;
    case WorkspaceMCPTokenLifetime::never:
        break;
    }
    return std::nullopt;
}

std::optional<bool> neverExpires(WorkspaceMCPTokenLifetime lifetime)
{
    // A finite lifetime gives nullopt, not false.
    return lifetime == WorkspaceMCPTokenLifetime::never ? std::optional(true) : std::nullopt;
}

QString lifetimeTitle(WorkspaceMCPTokenLifetime lifetime)
{
    switch (lifetime) {
    case WorkspaceMCPTokenLifetime::oneDay:
        return QStringLiteral("24 hours");
    case WorkspaceMCPTokenLifetime::sevenDays:
        return QStringLiteral("7 days");
    case WorkspaceMCPTokenLifetime::thirtyDays:
        return QStringLiteral("30 days");
    case WorkspaceMCPTokenLifetime::ninetyDays:
        return QStringLiteral("90 days");
    case WorkspaceMCPTokenLifetime::never:
        break;
    }
    return QStringLiteral("Never");
}

} // namespace quorell
