#pragma once

#include "ui/tray/LocalAgentState.h"

namespace quorell {

// The local agent until its service exists: never switched on, never
// connected, its relay wanted by nobody; so the tray icon stays hidden and
// closing the last window quits.
class PendingLocalAgent final : public LocalAgentState
{
public:
    using LocalAgentState::LocalAgentState;

    LocalAgentServiceStatus status() const override { return LocalAgentServiceStatus::disconnected; }
    bool isUserEnabled() const override { return false; }
    bool isRelayWantedForCurrentUser() const { return false; }
};

} // namespace quorell
