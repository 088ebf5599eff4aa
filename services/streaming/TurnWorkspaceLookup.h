#pragma once

#include "models/workspace/Role.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct Thread;

// The workspace store's answers about a turn's thread: its wyrle, that
// wyrle's agents, the stored thread itself, and the default wyrle. Main
// thread only.
class TurnWorkspaceLookup
{
public:
    virtual ~TurnWorkspaceLookup() = default;

    virtual std::optional<QString> wyrleIdForThread(const QString &threadId) const = 0;
    // The wyrle's agents; none when the store holds no list for it.
    virtual std::optional<QList<Role>> rolesOfWyrle(const QString &wyrleId) const = 0;
    virtual std::optional<QString> defaultWyrleId() const = 0;
    // The stored thread, through its wyrle.
    virtual std::optional<Thread> storedThread(const QString &threadId) const = 0;
};

} // namespace quorell
