#pragma once

// What the window system has sent a window whose event loop a run keeps
// busy, taken in before each push paints, as far as it cannot wait for the
// run's end: on X11 the window manager's pings are answered
// (WindowManagerPing) and a broken connection to the X server ends the
// program (LostDisplay); on Wayland the compositor's replies are taken in,
// its pings answered among them (CompositorPush). Everything else stays
// queued for Qt's event loop.
namespace WindowSystemMessages {

void TakeWaiting();

} // namespace WindowSystemMessages
