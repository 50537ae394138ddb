#include "CompositorPush.h"

#include "LostDisplay.h"

// Wayland exists only on Unix systems other than macOS; elsewhere the push
// has nothing to do.
#if defined(__unix__)

#include <QGuiApplication>
#include <cerrno>
#include <dlfcn.h>
#include <poll.h>

// Qt 6.5 and later offer their Wayland connection publicly; before, only the
// platform's native interface has it (a header of Qt's platform abstraction).
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0) && defined(QT_FEATURE_wayland)
#if QT_CONFIG(wayland)
#define COMPOSITOR_PUSH_PUBLIC_CONNECTION
#endif
#endif
#ifndef COMPOSITOR_PUSH_PUBLIC_CONNECTION
#include <qpa/qplatformnativeinterface.h>
#endif

struct wl_display;
struct wl_event_queue;

namespace CompositorPush {

namespace {

// The one place that reaches Qt's Wayland connection.
wl_display* QtConnection()
{
#ifdef COMPOSITOR_PUSH_PUBLIC_CONNECTION
    auto* wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
    return wayland != nullptr ? wayland->display() : nullptr;
#else
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (native == nullptr)
        return nullptr;
    return static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
#endif
}

// The few calls of Wayland's client library that a push needs, from the copy
// the Wayland platform loaded, and the push's own event queue, which only
// ever serves to read: no object of the push lives on it.
struct WaylandClient
{
    int (*Flush)(wl_display*) = nullptr;
    wl_event_queue* (*CreateQueue)(wl_display*) = nullptr;
    int (*PrepareReadQueue)(wl_display*, wl_event_queue*) = nullptr;
    int (*ReadEvents)(wl_display*) = nullptr;
    void (*CancelRead)(wl_display*) = nullptr;
    int (*DispatchPending)(wl_display*) = nullptr;
    int (*FileDescriptor)(wl_display*) = nullptr;
    wl_display* Display = nullptr;
    wl_event_queue* OwnQueue = nullptr;

    bool Usable() const { return Display != nullptr && OwnQueue != nullptr; }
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
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
        return client;
    const bool found = Find(library, "wl_display_flush", client.Flush) &&
                       Find(library, "wl_display_create_queue", client.CreateQueue) &&
                       Find(library, "wl_display_prepare_read_queue", client.PrepareReadQueue) &&
                       Find(library, "wl_display_read_events", client.ReadEvents) &&
                       Find(library, "wl_display_cancel_read", client.CancelRead) &&
                       Find(library, "wl_display_dispatch_pending", client.DispatchPending) &&
                       Find(library, "wl_display_get_fd", client.FileDescriptor);
    if (!found)
        return client;
    client.Display = QtConnection();
    // Lives as long as the connection; Qt closes that at exit.
    if (client.Display != nullptr)
        client.OwnQueue = client.CreateQueue(client.Display);
    return client;
}

const WaylandClient& Client()
{
    static const WaylandClient client = Connect();
    return client;
}

// A call on the connection failed for another reason than a full buffer:
// the compositor has gone.
void EndIfBroken(int result)
{
    if (result < 0 && errno != EAGAIN)
        LostDisplay::EndOnWayland();
}

} // namespace

void TakeReplies()
{
    const WaylandClient& client = Client();
    if (!client.Usable())
        return;
    EndIfBroken(client.Flush(client.Display));
    // Read what the compositor has sent, without waiting for more. The own
    // queue holds nothing, so a read may always begin: Qt's events pending on
    // its queue never have to be dispatched first.
    if (client.PrepareReadQueue(client.Display, client.OwnQueue) == 0) {
        pollfd connection{client.FileDescriptor(client.Display), POLLIN, 0};
        if (poll(&connection, 1, 0) > 0 && (connection.revents & POLLIN) != 0)
            client.ReadEvents(client.Display);
        else
            client.CancelRead(client.Display);
    }
    EndIfBroken(client.DispatchPending(client.Display));
    // The answers Qt gave meanwhile (pongs) go out at once.
    EndIfBroken(client.Flush(client.Display));
}

void Send()
{
    const WaylandClient& client = Client();
    if (client.Usable())
        EndIfBroken(client.Flush(client.Display));
}

} // namespace CompositorPush

#else

namespace CompositorPush {

void TakeReplies() {}
void Send() {}

} // namespace CompositorPush

#endif
