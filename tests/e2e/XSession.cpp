/*
 * Starts a private Xvfb and, where asked, openbox as child processes, and drives and reads the
 * screen over one Xlib connection. The display name that Xvfb reports is what the connection and
 * openbox need, so the server comes first, then the connection, then the window manager, whose
 * start is checked through that connection. Requests that change something end in XSync, so the
 * server has handled them on return, though other programs may react later. Lookups give an empty
 * optional where a window has gone, while a failed start or screen grab throws.
 */
#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cmath>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

#ifndef AQUARIUM_XVFB
#define AQUARIUM_XVFB "/usr/bin/Xvfb"
#endif
#ifndef AQUARIUM_OPENBOX
#define AQUARIUM_OPENBOX "/usr/bin/openbox"
#endif

namespace {

// Windows come and go while the tests look at them: a request about a window
// that has just been destroyed fails harmlessly.
int IgnoreXError(Display*, XErrorEvent*)
{
    // Xlib ignores this value. What matters is that the handler returns at all: the default one
    // prints the error and ends the process.
    return 0;
}

// Bit position and width of a visual's colour mask.
struct Channel
{
    // Zero bits below the mask, by which a pixel is shifted down.
    int shift = 0;
    // The mask after the shift: both the channel's largest value and the bits to keep.
    unsigned long max = 0;
};

// For mask 0xff00 the loop shifts eight times, giving shift 8 and max 255. A mask of 0 has no set
// bit to stop at, so it is tested first and leaves max at 0.
Channel ChannelOf(unsigned long mask)
{
    Channel c;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++c.shift;
    }
    c.max = mask;
    return c;
}

int Scaled(unsigned long pixel, Channel c)
{
    // An empty mask would otherwise divide by zero below.
    if (c.max == 0)
        return 0;
    // Multiplies before dividing, since the integer quotient alone would be 0 for all but the full
    // value. In a 5-bit channel 31 becomes 255 and 16 becomes 16 * 255 / 31 = 131.
    return static_cast<int>(((pixel >> c.shift) & c.max) * 255 / c.max);
}

} // namespace

VirtualScreen::VirtualScreen(const std::filesystem::path& folder, const std::string& size)
{
    int numberPipe[2];
    if (pipe(numberPipe) != 0)
        throw std::runtime_error("pipe failed");
    LaunchOptions options;
    // Xvfb is told the write end by its number, so the child must inherit that very descriptor, as
    // set below. With -noreset the server does not reset itself when its last client leaves.
    options.arguments = {AQUARIUM_XVFB, "-displayfd", std::to_string(numberPipe[1]),
                         "-screen",     "0",          size + "x24",
                         "-nolisten",   "tcp",        "-noreset"};
    options.workingDirectory = folder;
    options.environment = EnvironmentWith({});
    options.outputFile = folder / "xvfb.log";
    options.inheritedDescriptors = {numberPipe[1]};
    try {
        server_ = std::make_unique<ChildProcess>(options);
    } catch (...) {
        // The destructor does not run when a constructor throws, so both ends are closed by hand.
        close(numberPipe[0]);
        close(numberPipe[1]);
        throw;
    }
    // With this copy closed, Xvfb holds the write end, and read reports the end of the pipe if it
    // dies, instead of the loop waiting out the deadline.
    close(numberPipe[1]);

    // Xvfb writes the display number it took, then a newline.
    std::string number;
    // One deadline for the whole number, however many pieces it arrives in.
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{numberPipe[0], POLLIN, 0};
        // The time left is tested before poll because a negative timeout would make poll wait
        // without limit.
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[16];
        const ssize_t got = read(numberPipe[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(numberPipe[0]);
    // Timeout, closed pipe and read error all end up here. The newline is the proof that the
    // number is complete: a lone "1" could be the start of "12".
    if (number.find('\n') == std::string::npos) {
        const std::string log = server_->Output();
        // Stopped explicitly, as the destructor will not run after this throw.
        server_->Stop();
        throw std::runtime_error("Xvfb did not report a display number; its output:\n" + log);
    }
    // Turns "99" and its newline into ":99".
    displayName_.assign(1, ':').append(number, 0, number.find('\n'));
}

VirtualScreen::~VirtualScreen()
{
    // SIGTERM lets Xvfb remove its lock file.
    server_->Stop(3s);
}

XConnection::XConnection(const std::string& displayName)
{
    // The handler holds for the whole process, not just for this connection.
    XSetErrorHandler(IgnoreXError);
    // The result is not needed: display_ stays null if no attempt succeeded, and that is tested
    // next.
    WaitUntil(10s, [&] {
        display_ = XOpenDisplay(displayName.c_str());
        return display_ != nullptr;
    });
    if (display_ == nullptr)
        throw std::runtime_error("cannot connect to display " + displayName);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTEST extension");
}

XConnection::~XConnection()
{
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

XWindow XConnection::Root() const
{
    return DefaultRootWindow(display_);
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to WM_NAME when that is missing, empty or of
// another type. An empty result means the window has no name.
std::string XConnection::NameOf(XWindow window)
{
    const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string name;
    // The length counts 32-bit units, so up to 4096 bytes of the name are read.
    if (XGetWindowProperty(display_, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        if (type == utf8 && format == 8)
            name.assign(reinterpret_cast<char*>(data), count);
        // Freed whatever the type, since Xlib may hand back a buffer even when the type did not
        // match.
        XFree(data);
    }
    if (!name.empty())
        return name;
    char* plain = nullptr;
    if (XFetchName(display_, window, &plain) && plain != nullptr) {
        name = plain;
        XFree(plain);
    }
    return name;
}

std::optional<WindowInfo> XConnection::Describe(XWindow window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes))
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which is the frame under a window
    // manager, so the window's own origin is translated to root coordinates instead.
    if (!XTranslateCoordinates(display_, window, Root(), 0, 0, &x, &y, &child))
        return std::nullopt;
    WindowInfo info;
    info.id = window;
    info.name = NameOf(window);
    // Viewable means that the window and all its ancestors are mapped, so a mapped client in an
    // unmapped frame does not count.
    info.viewable = attributes.map_state == IsViewable;
    info.area = {x, y, attributes.width, attributes.height};
    return info;
}

// Adds the named descendants of the window, parents before their children, but not the window
// itself. A window that vanishes on the way is skipped.
void XConnection::Walk(XWindow window, std::vector<WindowInfo>& found)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count))
        return;
    // Copied so that Xlib's array is freed before the recursion.
    const std::vector<Window> list(children, children + count);
    if (children != nullptr)
        XFree(children);
    for (Window child : list) {
        if (!NameOf(child).empty())
            if (auto info = Describe(child))
                found.push_back(*info);
        // Unnamed windows are searched too, as a frame without a name may hold a named client.
        Walk(child, found);
    }
}

std::vector<WindowInfo> XConnection::NamedWindows()
{
    std::vector<WindowInfo> found;
    // Holds off the other clients so that the tree cannot change during the walk.
    XGrabServer(display_);
    Walk(Root(), found);
    XUngrabServer(display_);
    // Sends the ungrab out now. Left in Xlib's buffer, it would keep the other clients frozen
    // until the next request is flushed.
    XSync(display_, False);
    return found;
}

std::vector<WindowInfo> XConnection::ViewableWindowsNamed(const std::string& name)
{
    std::vector<WindowInfo> found;
    for (const WindowInfo& info : NamedWindows())
        if (info.viewable && info.name == name)
            found.push_back(info);
    return found;
}

std::optional<Rect> XConnection::OuterFrame(XWindow client)
{
    Window window = client;
    // Climbs until the parent is the root. A client without a frame is already there on the first
    // turn, so its own rectangle is returned.
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, window, &root, &parent, &children, &count))
            return std::nullopt;
        if (children != nullptr)
            XFree(children);
        if (parent == root)
            break;
        window = parent;
    }
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (!XGetGeometry(display_, window, &root, &x, &y, &width, &height, &border, &depth))
        return std::nullopt;
    // The position is the border's outer corner but the size leaves the border out: a width of 100
    // with a border of 1 gives 102.
    return Rect{x, y, static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border)};
}

// Accepts any property type, so it also serves WM_STATE and properties that hold window ids. A
// missing or empty property, or one not in 32-bit format, gives nullopt, so callers may take
// front() of a result.
std::optional<std::vector<long>> XConnection::CardinalProperty(XWindow window, const char* name)
{
    const Atom atom = XInternAtom(display_, name, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, atom, 0, 64, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success ||
        data == nullptr)
        return std::nullopt;
    std::vector<long> values;
    if (format == 32) {
        // Xlib hands out 32-bit items as an array of C longs, even where a long has 64 bits.
        const long* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + count);
    }
    XFree(data);
    if (values.empty())
        return std::nullopt;
    return values;
}

std::optional<std::vector<long>> XConnection::FrameExtents(XWindow client)
{
    auto extents = CardinalProperty(client, "_NET_FRAME_EXTENTS");
    if (extents && extents->size() == 4)
        return extents;
    return std::nullopt;
}

std::optional<XWindow> XConnection::ActiveWindow()
{
    auto active = CardinalProperty(Root(), "_NET_ACTIVE_WINDOW");
    if (!active)
        return std::nullopt;
    return static_cast<XWindow>(active->front());
}

std::optional<long> XConnection::WmState(XWindow client)
{
    auto state = CardinalProperty(client, "WM_STATE");
    if (!state)
        return std::nullopt;
    return state->front();
}

bool XConnection::HasWindowManager()
{
    auto check = CardinalProperty(Root(), "_NET_SUPPORTING_WM_CHECK");
    // The property can outlive the manager that set it, so the window it names must still exist.
    return check && Describe(static_cast<XWindow>(check->front())).has_value();
}

Picture XConnection::Grab(const Rect& area)
{
    // Reads from the root window, so the picture holds what is on the screen, overlapping windows
    // included. An area reaching beyond the screen makes the request fail and ends in the
    // exception.
    XImage* image = XGetImage(display_, Root(), area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        throw std::runtime_error("XGetImage failed");
    const Channel red = ChannelOf(image->red_mask);
    const Channel green = ChannelOf(image->green_mask);
    const Channel blue = ChannelOf(image->blue_mask);
    Picture picture(area.width, area.height);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.Set(x, y,
                        MakeRgb(Scaled(pixel, red), Scaled(pixel, green), Scaled(pixel, blue)));
        }
    }
    XDestroyImage(image);
    return picture;
}

Picture XConnection::GrabScreen()
{
    const Screen* screen = DefaultScreenOfDisplay(display_);
    return Grab({0, 0, screen->width, screen->height});
}

void XConnection::MovePointer(int x, int y)
{
    // The last argument of the XTest calls is a delay in milliseconds. CurrentTime is 0, so the
    // event goes out at once.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XSync(display_, False);
}

void XConnection::Click(int x, int y)
{
    MovePointer(x, y);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

void XConnection::Drag(int fromX, int fromY, int toX, int toY, int steps,
                       std::chrono::milliseconds every)
{
    MovePointer(fromX, fromY);
    std::this_thread::sleep_for(every);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(every);
    const double length = std::hypot(toX - fromX, toY - fromY);
    // A shorter drag skips this move, which would overshoot the target or, at length 0, divide by
    // zero. From (0,0) to (30,40) the length is 50 and the pointer goes to (5,7), about 8.6 pixels
    // away.
    if (length > 9) {
        MovePointer(fromX + static_cast<int>(std::lround((toX - fromX) * 9 / length)),
                    fromY + static_cast<int>(std::lround((toY - fromY) * 9 / length)));
        std::this_thread::sleep_for(every);
    }
    for (int step = 1; step <= steps; ++step) {
        // Computed from the start point, so rounding does not add up and the last step lands
        // exactly on the target: 10 to 20 in four steps gives 12, 15, 17, 20.
        MovePointer(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
        std::this_thread::sleep_for(every);
    }
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

void XConnection::PressKey(Key key)
{
    const KeySym symbol = key == Key::Return ? XK_Return : key == Key::Tab ? XK_Tab : XK_x;
    const KeyCode code = XKeysymToKeycode(display_, symbol);
    if (code == 0)
        throw std::runtime_error("the keyboard map has no key for the keysym");
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XSync(display_, False);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

void XConnection::Iconify(XWindow client)
{
    // This merely asks the window manager. The window changes state some time after the return, so
    // callers have to poll for it.
    XIconifyWindow(display_, client, DefaultScreen(display_));
    XSync(display_, False);
}

void XConnection::Activate(XWindow client)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = client;
    event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // from a pager: the user asked for it
    event.xclient.data.l[1] = CurrentTime;
    // Goes to the root with the masks a window manager listens on. Without a manager nothing is
    // activated.
    XSendEvent(display_, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display_, False);
}

void XConnection::Resize(XWindow client, int width, int height)
{
    XResizeWindow(display_, client, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
}

XWindow XConnection::Cover(const Rect& rootArea, Rgb colour)
{
    const int screen = DefaultScreen(display_);
    XColor pixel{};
    // Widens 8 bits to X's 16: 255 * 257 = 65535.
    pixel.red = static_cast<unsigned short>(Red(colour) * 257);
    pixel.green = static_cast<unsigned short>(Green(colour) * 257);
    pixel.blue = static_cast<unsigned short>(Blue(colour) * 257);
    XAllocColor(display_, DefaultColormap(display_, screen), &pixel);
    XSetWindowAttributes attributes{};
    // Keeps a window manager from intercepting the map request, so the cover appears unframed
    // exactly where asked.
    attributes.override_redirect = True;
    attributes.background_pixel = pixel.pixel;
    const XWindow cover = XCreateWindow(
        display_, Root(), rootArea.x, rootArea.y, static_cast<unsigned>(rootArea.width),
        static_cast<unsigned>(rootArea.height), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display_, cover);
    XSync(display_, False);
    return cover;
}

void XConnection::Uncover(XWindow cover)
{
    XDestroyWindow(display_, cover);
    XSync(display_, False);
}

bool XConnection::WindowManagerFramesANewWindow(std::chrono::milliseconds timeout)
{
    // A window mapped too early is never framed, so each try is a new window.
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < giveUp) {
        XSetWindowAttributes attributes{};
        // Not override-redirect, unlike the cover, so that a window manager takes it up.
        const XWindow probe = XCreateWindow(display_, Root(), 0, 0, 16, 16, 0, CopyFromParent,
                                            InputOutput, CopyFromParent, 0, &attributes);
        XMapWindow(display_, probe);
        XSync(display_, False);
        // Being moved under a parent other than the root is the sign of a frame. A try begun just
        // before the time is up may run about half a second over.
        const bool framed = WaitUntil(500ms, [&] {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display_, probe, &root, &parent, &children, &count))
                return false;
            if (children != nullptr)
                XFree(children);
            return parent != root;
        });
        XDestroyWindow(display_, probe);
        XSync(display_, False);
        if (framed)
            return true;
    }
    return false;
}

WindowManager::WindowManager(XConnection& x, const std::string& displayName,
                             const std::filesystem::path& folder)
{
    const std::filesystem::path home = folder / "openbox-home";
    std::filesystem::create_directories(home);
    LaunchOptions options;
    options.arguments = {AQUARIUM_OPENBOX, "--sm-disable"};
    options.workingDirectory = home;
    options.environment = EnvironmentWith({"DISPLAY=" + displayName, "HOME=" + home.string(),
                                           "XDG_CONFIG_HOME=" + (home / "config").string()});
    options.outputFile = folder / "openbox.log";
    process_ = std::make_unique<ChildProcess>(options);
    // Also stops waiting when openbox exits, so a failed start is reported at once. The second
    // test of Running tells that case from success.
    if (!WaitUntil(15s, [&] { return !process_->Running() || x.HasWindowManager(); }) ||
        !process_->Running())
        throw std::runtime_error("openbox did not start; its output:\n" + process_->Output());
    // openbox announces itself before it is ready for new windows: a window
    // mapped in that moment may stay unmapped for good.
    if (!x.WindowManagerFramesANewWindow(15s))
        throw std::runtime_error("openbox does not frame new windows; its output:\n" +
                                 process_->Output());
}
