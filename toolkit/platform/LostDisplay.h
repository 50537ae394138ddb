#pragma once

// A run ends with its display. Idle, Qt ends the program when its connection
// to the X server or the Wayland compositor breaks (the server died, the
// session ended): it says so and exits (status 1 on X11; on Wayland 1 with
// Qt 6.4, 255 with Qt 6.8). A run keeps Qt's event loop busy, so Qt never
// looks, and the run would go on drawing to nothing at full speed until its
// last step. The push looks instead, at every step, and ends the program the
// same way.
namespace LostDisplay {

// Ends the program if Qt's connection to the X server has broken; on any
// other platform it does nothing.
void EndIfX11Broken();

// Ends the program: the Wayland compositor has gone away. Qt's Wayland
// platform is let end it first, as it would once the event loop ran again.
[[noreturn]] void EndOnWayland();

} // namespace LostDisplay
