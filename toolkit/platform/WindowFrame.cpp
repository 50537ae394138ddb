#include "WindowFrame.h"

#include "XcbConnection.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtGui/qtguiglobal.h>
// A window placed in device pixels has no public form: QWindow takes logical
// ones only.
#include <qpa/qplatformwindow.h>

namespace {

bool OnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

// The X11 part needs both Qt's xcb platform and libxcb's header: a Qt built
// without xcb has no QX11Application, although the header may be there.
#if defined(TOOLKIT_WITH_XCB) && QT_CONFIG(xcb)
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

ReplyPointer<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window,
                                                xcb_atom_t name, xcb_atom_t type, uint32_t length)
{
    return ReplyPointer<xcb_get_property_reply_t>(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, length), nullptr));
}

bool WindowManagerPublishesExtents(xcb_connection_t* connection, xcb_window_t root,
                                   xcb_atom_t extents)
{
    const xcb_atom_t supported = XcbAtom(connection, "_NET_SUPPORTED", AtomLookup::ExistingOnly);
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
    const xcb_atom_t extents = XcbAtom(connection, "_NET_FRAME_EXTENTS", AtomLookup::ExistingOnly);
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

void AllowAnyDeviceSize(const QWindow& window, const QSize& size)
{
    if (xcb_connection_t* connection = QtXcbConnection())
        AllowAnyDeviceSize(connection, static_cast<xcb_window_t>(window.winId()), size);
}

constexpr bool kReadsExtents = true;

std::optional<QMargins> PublishedExtents(const QWindow& window)
{
    xcb_connection_t* connection = QtXcbConnection();
    return connection != nullptr ? PublishedExtents(connection, window) : std::nullopt;
}

} // namespace
#else
namespace {

constexpr bool kReadsExtents = false;

std::optional<QMargins> PublishedExtents(const QWindow&)
{
    return std::nullopt;
}

void AllowAnyDeviceSize(const QWindow&, const QSize&) {}

} // namespace
#endif

std::optional<QMargins> KnownFrameMargins(const QWindow& window)
{
    if (kReadsExtents && OnX11()) {
        const std::optional<QMargins> published = PublishedExtents(window);
        if (published && published->isNull())
            return std::nullopt; // not framed yet
        return published;
    }
    // Qt's own idea of the frame, in logical pixels: its Wayland decoration,
    // or on X11 without libxcb's header the extents as Qt rounded them.
    const QMargins margins = window.frameMargins();
    if (margins.isNull())
        return std::nullopt;
    return margins * FramePixelsPerLogicalPixel(window);
}

qreal FramePixelsPerLogicalPixel(const QWindow& window)
{
    // On X11 the whole ratio is Qt's scale factor: an X window's own ratio
    // is 1.
    return OnX11() ? window.devicePixelRatio() : 1.0;
}

void FitFrameTo(QWindow& window, const QRect& outer, const QMargins& frame)
{
    const qreal scale = FramePixelsPerLogicalPixel(window);
    // Qt scales a top-level window's place about its screen's top left
    // corner, which is the same point in either unit.
    const QPoint origin =
        window.screen() != nullptr ? window.screen()->geometry().topLeft() : QPoint();
    const QRect native((outer.topLeft() - origin) * scale + origin, outer.size() * scale);
    // The frame's place with the client's size, as Qt's own frame-inclusive
    // placing hands it to the platform window (QWindow::setFramePosition).
    const QRect placed(native.topLeft(), native.size().shrunkBy(frame));
    if (QPlatformWindow* platformWindow = window.handle()) {
        window.setFramePosition(outer.topLeft()); // frame-inclusive from here on
        platformWindow->setGeometry(placed);
        if (native.size() != outer.size())
            AllowAnyDeviceSize(window, placed.size());
    } else {
        window.setGeometry(
            QRect((placed.topLeft() - origin) / scale + origin, placed.size() / scale));
    }
}
