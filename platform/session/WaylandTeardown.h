#pragma once

namespace quorell {

// Called once the app's own objects are gone, just before the application
// object goes: on Wayland it ends the process with status there; elsewhere it
// returns, and main tears down as usual.
//
// Qt 6.4 stops its two Wayland event threads one after the other. The first
// can quit while a read the main thread prepared for it is still open (the
// main thread's last pass of events, just before the teardown, prepares one),
// and the second then waits in wl_display_read_events for ever, with the
// application's destructor waiting for it: the process never ends. What the
// teardown would do after that (destroying the window system's objects)
// saves nothing, so the process ends first, once the global thread pool's
// work is done and the standard streams are flushed.
void endBeforeWaylandTeardown(int status);

} // namespace quorell
