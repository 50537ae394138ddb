#pragma once

// A run ends with its display. Idle, Qt ends the program when its connection
// to the X server or the Wayland compositor breaks (the server died, the
// session ended): it says so and exits with status 1. A run keeps Qt's event
// loop busy, so Qt never looks, and the run would go on drawing to nothing at
// full speed until its last step. The push looks instead, at every step, and
// ends the program the same way.
namespace LostDisplay {

// Ends the program if Qt's connection to the X server has broken; on any
// other platform it does nothing.
void EndIfX11Broken();

// Ends the program: the window system named has gone away.
[[noreturn]] void End(const char* windowSystem);

} // namespace LostDisplay
