#include "WindowFrame.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformwindow.h>

#ifdef TOOLKIT_WITH_XCB
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

ReplyPointer<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window,
                                                xcb_atom_t name, xcb_atom_t type, uint32_t length)
{
    return ReplyPointer<xcb_get_property_reply_t>(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, length), nullptr));
}

bool WindowManagerPublishesExtents(xcb_connection_t* connection, xcb_window_t root,
                                   xcb_atom_t extents)
{
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE)
        return false;
    const auto reply = Property(connection, root, supported, XCB_ATOM_ATOM, 4096);
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, extents) != atoms + count;
}

std::optional<QMargins> PublishedExtents(xcb_connection_t* connection, const QWindow& window)
{
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE || !WindowManagerPublishesExtents(connection, root, extents))
        return std::nullopt;
    const auto reply = Property(connection, id, extents, XCB_ATOM_CARDINAL, 4);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // left, right, top, bottom
    return QMargins(static_cast<int>(value[0]), static_cast<int>(value[2]),
                    static_cast<int>(value[1]), static_cast<int>(value[3]));
}

// Qt asks the window manager to keep the client's size on whole logical
// pixels (WM_NORMAL_HINTS: a resize increment of the scale factor), so a
// frame of odd extents would leave the frame a device pixel off the size
// asked for. The increment is lifted and the client's size asked for again.
void AllowAnyDeviceSize(xcb_connection_t* connection, xcb_window_t window, const QSize& size)
{
    constexpr uint32_t kResizeIncrement = 1u << 6, kBaseSize = 1u << 8;
    constexpr std::size_t kFields = 18; // flags ... win_gravity
    const auto reply =
        Property(connection, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, kFields);
    if (!reply || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != static_cast<int>(kFields * 4))
        return;
    std::array<uint32_t, kFields> hints{};
    std::memcpy(hints.data(), xcb_get_property_value(reply.get()), kFields * 4);
    if ((hints[0] & kResizeIncrement) == 0)
        return;
    hints[0] &= ~(kResizeIncrement | kBaseSize);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, kFields, hints.data());
    const uint32_t values[] = {static_cast<uint32_t>(size.width()),
                               static_cast<uint32_t>(size.height())};
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(connection);
}

} // namespace
#endif

std::optional<QMargins> KnownFrameMargins(const QWindow& window)
{
#ifdef TOOLKIT_WITH_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 != nullptr &&
        x11->connection() != nullptr) {
        std::optional<QMargins> margins = PublishedExtents(x11->connection(), window);
        if (margins && margins->isNull())
            return std::nullopt; // not framed yet
        return margins;
    }
#endif
    // Qt's own frame (its Wayland decoration) comes in logical pixels.
    const QMargins margins = window.frameMargins();
    if (margins.isNull())
        return std::nullopt;
    return QHighDpi::toNativePixels(margins, &window);
}

bool DevicePixelsAreLogical(const QWindow& window)
{
    return QHighDpiScaling::factor(&window) == 1.0;
}

void FitFrameTo(QWindow& window, const QRect& outer, const QMargins& frame)
{
    // The frame's place with the client's size, as Qt's own frame-inclusive
    // placing hands it to the platform window (QWindow::setFramePosition).
    const QRect native = QHighDpi::toNativeWindowGeometry(outer, &window);
    const QRect placed(native.topLeft(), native.size().shrunkBy(frame));
    if (QPlatformWindow* platformWindow = window.handle()) {
        window.setFramePosition(outer.topLeft()); // frame-inclusive from here on
        platformWindow->setGeometry(placed);
#ifdef TOOLKIT_WITH_XCB
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 != nullptr &&
            x11->connection() != nullptr && native.size() != outer.size())
            AllowAnyDeviceSize(x11->connection(), static_cast<xcb_window_t>(window.winId()),
                               placed.size());
#endif
    } else {
        window.setGeometry(QHighDpi::fromNativeWindowGeometry(placed, &window));
    }
}
