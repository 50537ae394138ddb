#include "WindowManagerPing.h"

#include "XcbConnection.h"

#include <QtGui/qtguiglobal.h>

#if defined(TOOLKIT_WITH_XCB) && QT_CONFIG(xcb)
#include <QtGui/private/qtx11extras_p.h>
#include <optional>
#include <xcb/xcb.h>

namespace WindowManagerPing {

namespace {

struct Atoms
{
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t ping = XCB_ATOM_NONE;
};

struct Answerer
{
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    Atoms atoms;
    qint32 peeker = -1;
    bool answered = false;
};

// The window manager's ping, answered as the protocol asks: the same message
// sent back to the root window, for the window manager to read.
bool AnswerIfPing(xcb_generic_event_t* event, void* data)
{
    auto& answerer = *static_cast<Answerer*>(data);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (message->format != 32 || message->type != answerer.atoms.protocols ||
        message->data.data32[0] != answerer.atoms.ping || message->window == answerer.root)
        return false;
    xcb_client_message_event_t answer = *message;
    answer.response_type = XCB_CLIENT_MESSAGE;
    answer.window = answerer.root;
    xcb_send_event(answerer.connection, 0, answerer.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&answer));
    answerer.answered = true;
    return false; // look on: every ping waiting is answered
}

// Made on the first call, once Qt's connection is up.
Answerer* TheAnswerer()
{
    static std::optional<Answerer> answerer = []() -> std::optional<Answerer> {
        xcb_connection_t* connection = QtXcbConnection();
        if (connection == nullptr)
            return std::nullopt;
        Answerer made;
        made.connection = connection;
        made.root = QX11Info::appRootWindow();
        made.atoms = {XcbAtom(made.connection, "WM_PROTOCOLS", AtomLookup::MadeIfMissing),
                      XcbAtom(made.connection, "_NET_WM_PING", AtomLookup::MadeIfMissing)};
        made.peeker = QX11Info::generatePeekerId();
        return made;
    }();
    return answerer ? &*answerer : nullptr;
}

} // namespace

void AnswerWaiting()
{
    Answerer* answerer = TheAnswerer();
    if (answerer == nullptr)
        return;
    // From where the last look ended: a ping is answered once however many
    // steps it waits in the queue. Qt answers it once more when it handles
    // it after the run; the window manager takes only the first.
    answerer->answered = false;
    QX11Info::peekEventQueue(&AnswerIfPing, answerer, QX11Info::PeekFromCachedIndex,
                             answerer->peeker);
    if (answerer->answered)
        xcb_flush(answerer->connection);
}

} // namespace WindowManagerPing

#else

namespace WindowManagerPing {

void AnswerWaiting() {}

} // namespace WindowManagerPing

#endif
