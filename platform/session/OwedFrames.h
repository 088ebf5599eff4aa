#pragma once

namespace quorell {

// Called just before the app's windows go at the program's end: on Wayland it
// stops their painting and returns once the compositor has answered each
// window's last frame, or after a second for a window it does not show;
// elsewhere it returns at once.
//
// Qt 6.4's Wayland client frees a window's frame callback on its frame
// thread when the compositor's `done` arrives, and again on the main thread
// when the window is destroyed, neither under its frame lock: a window
// destroyed while its `done` is on the way is freed twice, and libwayland
// aborts the process.
void letOwedFramesLand();

} // namespace quorell
