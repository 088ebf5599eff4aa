/*
 * Hashes a scope by the same two values its equality compares, and maps its kind to a fixed log
 * name.
 */
#include "services/changefeed/SyncScope.h"

#include "models/common/ValueHash.h"

namespace quorell {

size_t qHash(const SyncScope &scope, size_t seed) noexcept
{
    // Both values matter: roles and bindings of one wyrle differ by kind, roles of two wyrles by
    // id.
    return hashing::hashFields(seed, scope.kind(), scope.id());
}

QLatin1StringView logLabel(const SyncScope &scope)
{
    // Without a default case the compiler can warn when a new Kind has no label here.
    switch (scope.kind()) {
    case SyncScope::Kind::wyrleThreads:
        return QLatin1StringView("wyrleThreads");
    case SyncScope::Kind::openThread:
        return QLatin1StringView("openThread");
    case SyncScope::Kind::session:
        return QLatin1StringView("session");
    case SyncScope::Kind::activity:
        return QLatin1StringView("activity");
    case SyncScope::Kind::wyrles:
        return QLatin1StringView("wyrles");
    case SyncScope::Kind::roles:
        return QLatin1StringView("roles");
    case SyncScope::Kind::providerAccounts:
        return QLatin1StringView("providerAccounts");
    case SyncScope::Kind::bindings:
        return QLatin1StringView("bindings");
    case SyncScope::Kind::archivedThreads:
        return QLatin1StringView("archivedThreads");
    case SyncScope::Kind::place:
        return QLatin1StringView("place");
    case SyncScope::Kind::bootstrap:
        return QLatin1StringView("bootstrap");
    case SyncScope::Kind::waitingWork:
        return QLatin1StringView("waitingWork");
    }
    // Reaching this is undefined behaviour in release builds, so a new Kind needs its case above.
    Q_UNREACHABLE();
    return {};
}

} // namespace quorell
