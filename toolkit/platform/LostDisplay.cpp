#include "LostDisplay.h"

#include <QtGlobal>
#include <QtGui/qtguiglobal.h>
#include <cstdio>
#include <cstdlib>
#if defined(TOOLKIT_WITH_XCB) && QT_CONFIG(xcb)
#include <QtGui/private/qtx11extras_p.h>
#include <xcb/xcb.h>
#endif

namespace LostDisplay {

// The status Qt's X11 and Wayland platforms exit with when their connection
// breaks while the event loop runs (tried on Qt 6.4 and 6.8).
constexpr int kQtsStatusForABrokenConnection = 1;

void EndIfX11Broken()
{
#if defined(TOOLKIT_WITH_XCB) && QT_CONFIG(xcb)
    if (!QX11Info::isPlatformX11())
        return;
    xcb_connection_t* connection = QX11Info::connection();
    if (connection != nullptr && xcb_connection_has_error(connection) != 0)
        End("X server");
#endif
}

void End(const char* windowSystem)
{
    qWarning("The connection to the %s broke during a run; ending.", windowSystem);
    std::exit(kQtsStatusForABrokenConnection);
}

} // namespace LostDisplay
