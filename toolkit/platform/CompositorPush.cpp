#include "CompositorPush.h"

#include "WindowManagerPing.h"

// Wayland exists only on Unix systems other than macOS; elsewhere the push
// has nothing to do.
#if defined(__unix__)

#include <QGuiApplication>
#include <dlfcn.h>
#include <poll.h>
#include <qpa/qplatformnativeinterface.h>

struct wl_display;

namespace CompositorPush {

namespace {

// The few calls of Wayland's client library that a push needs, from the copy
// the Wayland platform loaded.
struct WaylandClient
{
    int (*Flush)(wl_display*) = nullptr;
    int (*PrepareRead)(wl_display*) = nullptr;
    int (*ReadEvents)(wl_display*) = nullptr;
    void (*CancelRead)(wl_display*) = nullptr;
    int (*DispatchPending)(wl_display*) = nullptr;
    int (*FileDescriptor)(wl_display*) = nullptr;
    wl_display* Display = nullptr;

    bool Usable() const { return Display != nullptr; }
};

template <typename Function> bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

WaylandClient Connect()
{
    WaylandClient client;
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return client;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (native == nullptr)
        return client;
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
        return client;
    const bool found = Find(library, "wl_display_flush", client.Flush) &&
                       Find(library, "wl_display_prepare_read", client.PrepareRead) &&
                       Find(library, "wl_display_read_events", client.ReadEvents) &&
                       Find(library, "wl_display_cancel_read", client.CancelRead) &&
                       Find(library, "wl_display_dispatch_pending", client.DispatchPending) &&
                       Find(library, "wl_display_get_fd", client.FileDescriptor);
    if (found)
        client.Display =
            static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    return client;
}

const WaylandClient& Client()
{
    static const WaylandClient client = Connect();
    return client;
}

} // namespace

void Push()
{
    // The same moment of each step serves the window manager's pings.
    WindowManagerPing::AnswerWaiting();
    const WaylandClient& client = Client();
    if (!client.Usable())
        return;
    client.Flush(client.Display);
    // Take in the replies that have arrived, without waiting for more: first
    // hand over those already read, until a read may begin.
    while (client.PrepareRead(client.Display) != 0)
        if (client.DispatchPending(client.Display) < 0)
            return;
    pollfd connection{client.FileDescriptor(client.Display), POLLIN, 0};
    if (poll(&connection, 1, 0) > 0 && (connection.revents & POLLIN) != 0)
        client.ReadEvents(client.Display);
    else
        client.CancelRead(client.Display);
    client.DispatchPending(client.Display);
}

} // namespace CompositorPush

#else

namespace CompositorPush {

void Push() {}

} // namespace CompositorPush

#endif
