#pragma once

#include <chrono>

namespace quorell::e2e {

// How long a person waits to see what a step brings; machineDeadline
// stretches it on a busy machine.
inline constexpr std::chrono::milliseconds kSeeDeadline = std::chrono::seconds(8);
// How long a person waits for what follows a whole streamed reply, or a
// turn the backend refuses and the app tries again.
inline constexpr std::chrono::milliseconds kReplyDeadline = std::chrono::seconds(20);

} // namespace quorell::e2e
