#include "LostDisplay.h"

#include "XcbConnection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QtGlobal>
#include <QtGui/qtguiglobal.h>
#include <chrono>
#include <cstdlib>
#include <thread>

#if defined(TOOLKIT_WITH_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace LostDisplay {

namespace {

// The status Qt's X11 platform exits with when its connection breaks while
// the event loop runs (Qt 6.4 and 6.8 alike).
constexpr int kQtsStatusForABrokenX11Connection = 1;

[[noreturn]] void End(const char* windowSystem, int status)
{
    qWarning("The connection to the %s broke during a run; ending.", windowSystem);
    std::exit(status);
}

} // namespace

void EndIfX11Broken()
{
#if defined(TOOLKIT_WITH_XCB) && QT_CONFIG(xcb)
    xcb_connection_t* connection = QtXcbConnection();
    if (connection != nullptr && xcb_connection_has_error(connection) != 0)
        End("X server", kQtsStatusForABrokenX11Connection);
#endif
}

void EndOnWayland()
{
    // Qt's Wayland platform learns of a broken connection on its reading
    // thread and hands it to this one as a queued call, which ends the
    // program Qt's own way (its message and status). The event loop would
    // deliver that call after the run; it is delivered now, once the reading
    // thread has come to post it.
    for (int tries = 0; tries < 100; ++tries) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A Qt that went on: the same status as it gives on X11.
    End("Wayland compositor", kQtsStatusForABrokenX11Connection);
}

} // namespace LostDisplay
