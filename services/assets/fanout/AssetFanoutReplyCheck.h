#pragma once

namespace quorell {

namespace AssetsAPI {
struct FanoutResponse;
}

// Whether a fan-out reply describes a state this client knows: the source
// reviewed exactly when its status is "approved" (and not when it is
// "proposed"), a known fan-out status, at least one agent, and every agent
// in a known status. The send's confirmation and the status screen both
// accept nothing else.
bool isRecognizedFanoutState(const AssetsAPI::FanoutResponse &response);

} // namespace quorell
