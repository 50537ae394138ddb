#pragma once

// Answers the window manager's liveness checks while a run keeps the event
// loop busy, and nothing else.
//
// On X11 a window manager that is asked to close a window, and some on other
// occasions, sends the window a _NET_WM_PING and waits a few seconds for the
// answer; without one it offers to kill the program ("not responding"). Qt
// answers when its event loop handles the message, which a swim run holds
// for its whole length. AnswerWaiting() answers the pings that have arrived
// since its last call, as Qt would, and leaves every event where it is: the
// ping itself, the close and any input are handled by Qt after the run.
//
// Which thread does what: Qt's xcb reader thread reads the connection and
// appends each event to Qt's queue; only the GUI thread takes events out.
// AnswerWaiting(), on the GUI thread, looks through that queue with Qt's own
// peeking entry point (QX11Info::peekEventQueue, the one Qt's X11 extras
// use), which takes nothing out, and writes the answer on Qt's connection
// as Qt's own handler does. On any other platform it does nothing; on
// Wayland the push to the compositor deals with the compositor's ping.
namespace WindowManagerPing {

void AnswerWaiting();

} // namespace WindowManagerPing
