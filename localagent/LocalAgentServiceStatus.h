#pragma once

namespace quorell {

// Where the local agent's relay connection stands.
enum class LocalAgentServiceStatus { disconnected, connecting, connected, error };

} // namespace quorell
