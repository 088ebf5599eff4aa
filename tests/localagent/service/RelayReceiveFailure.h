#pragma once

#include "localagent/service/LocalAgentRelaySocket.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorell::test {

// The relay error that ends the socket's next receive; none (and a test
// failure) when it is another error.
inline std::optional<LocalAgentRelayError::Code> relayReceiveFailure(LocalAgentRelaySocket &socket)
{
    try {
        runTask(socket.receive({}));
    } catch (const LocalAgentRelayError &relay) {
        return relay.code();
    } catch (...) {
        ADD_FAILURE() << "not a relay error";
    }
    return std::nullopt;
}

} // namespace quorell::test
