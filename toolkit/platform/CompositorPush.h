#pragma once

// Sends what the window has just drawn to the Wayland compositor at once.
//
// Qt's Wayland platform commits a window's new picture without sending it:
// the requests wait in the connection until the event thread next wakes the
// main one, which a swim run keeps busy. And the compositor's word that a
// picture's buffer is free again is read only when the main thread handles
// events, so after a few steps the window would wait for a free buffer.
// Push() sends the pending requests and takes in the replies already there
// (handing them to Qt, which queues any input for after the run), without
// waiting for anything. On any other platform it does nothing.
//
// Wayland's client library is used only when Qt's Wayland platform has loaded
// it: the program does not link it, and runs where it is not installed.
namespace CompositorPush {

void Push();

} // namespace CompositorPush
