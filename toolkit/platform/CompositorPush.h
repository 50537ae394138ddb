#pragma once

// The Wayland side of showing a drawing at once: what a push needs from the
// compositor before it paints, and the sending of what it painted.
//
// Qt's Wayland platform commits a window's new picture without sending it:
// the requests wait in the connection until the main thread next handles
// events, which a swim run keeps busy. And the compositor's word that a
// picture's buffer is free again reaches Qt only when Qt's event queue is
// dispatched, so a busy window would paint into fresh buffers, copying the
// whole window each time, and at last wait for one.
//
// Which thread reads what, on Qt 6.4 (the versions this was tried on are in
// docs/design.md): Qt's reader thread reads the connection for Qt's main event
// queue, and the GUI thread dispatches that queue when Qt handles events;
// Qt's frame thread reads and dispatches the frame callbacks' queue. During
// a push, the GUI thread reads through an event queue of the push's own
// (Wayland's protocol for several readers; every event read goes to its own
// queue), then dispatches what has arrived on Qt's main queue, on the thread
// that Qt dispatches it on: freed buffers, the compositor's pings (Qt answers
// them at once, so the window is never "not responding" during a run), input
// (which Qt queues for after the run) and a close request (which the form
// keeps until its handler ends). No call waits.
//
// Wayland's client library is used only when Qt's Wayland platform has loaded
// it: the program does not link it, and runs where it is not installed. On
// other platforms, and where Wayland does not exist, both calls do nothing.
namespace CompositorPush {

// Before painting: takes in the compositor's replies that have arrived
// (called through WindowSystemMessages::TakeWaiting, which serves X11 too).
void TakeReplies();

// After painting: sends the pending requests (the commit of the new picture).
void Send();

} // namespace CompositorPush
