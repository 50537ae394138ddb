#include "CompositorPush.h"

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
    int (*flush)(wl_display*) = nullptr;
    int (*prepareRead)(wl_display*) = nullptr;
    int (*readEvents)(wl_display*) = nullptr;
    void (*cancelRead)(wl_display*) = nullptr;
    int (*dispatchPending)(wl_display*) = nullptr;
    int (*fileDescriptor)(wl_display*) = nullptr;
    wl_display* display = nullptr;

    bool Usable() const { return display != nullptr; }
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
    const bool found = Find(library, "wl_display_flush", client.flush) &&
                       Find(library, "wl_display_prepare_read", client.prepareRead) &&
                       Find(library, "wl_display_read_events", client.readEvents) &&
                       Find(library, "wl_display_cancel_read", client.cancelRead) &&
                       Find(library, "wl_display_dispatch_pending", client.dispatchPending) &&
                       Find(library, "wl_display_get_fd", client.fileDescriptor);
    if (found)
        client.display =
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
    const WaylandClient& client = Client();
    if (!client.Usable())
        return;
    client.flush(client.display);
    // Take in the replies that have arrived, without waiting for more: first
    // hand over those already read, until a read may begin.
    while (client.prepareRead(client.display) != 0)
        if (client.dispatchPending(client.display) < 0)
            return;
    pollfd connection{client.fileDescriptor(client.display), POLLIN, 0};
    if (poll(&connection, 1, 0) > 0 && (connection.revents & POLLIN) != 0)
        client.readEvents(client.display);
    else
        client.cancelRead(client.display);
    client.dispatchPending(client.display);
}

} // namespace CompositorPush
