#pragma once

#include "models/workspace/Role.h"

#include <QtCore/QList>

#include <optional>

namespace quorell {

struct Wyrle;

// The agent a message that names none goes to, as the composer shows it:
// the thread's own agent, else in the default wyrle its default agent.
std::optional<Role> unaddressedRecipient(const std::optional<Role> &threadAgent, const QList<Role> &roles,
    const Wyrle &wyrle);

} // namespace quorell
