#pragma once

namespace quorell {

// Where the application's scene stands: in front and taking input, on screen
// but not taking input, or out of sight.
enum class ScenePhase { active, inactive, background };

} // namespace quorell
