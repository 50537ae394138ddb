#pragma once

// The X side of the end-to-end tests: a private Xvfb server, optionally the
// openbox window manager on it, and an Xlib connection through which the tests
// find windows, send real input (XTest) and read the screen back.

#include "ChildProcess.h"
#include "Picture.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

// Xlib types without Xlib.h, whose macros (None, Bool, Status...) would leak
// into every test file.
using XWindow = unsigned long;
struct _XDisplay;

enum class Key { Return, Tab, X };

// Xvfb on a display number it picks itself (-displayfd), 1280 x 1024 unless
// told another size ("WIDTHxHEIGHT"), 24 bits deep.
class VirtualScreen
{
public:
    explicit VirtualScreen(const std::filesystem::path& folder,
                           const std::string& size = "1280x1024");
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    const std::string& DisplayName() const { return displayName_; }

private:
    std::unique_ptr<ChildProcess> server_;
    std::string displayName_;
};

struct WindowInfo
{
    XWindow id = 0;
    std::string name;
    bool viewable = false;
    Rect area; // the window's inside, in root coordinates
};

class XConnection
{
public:
    explicit XConnection(const std::string& displayName);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    _XDisplay* Raw() const { return display_; }
    XWindow Root() const;

    // Every window of the server that has a name (_NET_WM_NAME or WM_NAME).
    std::vector<WindowInfo> NamedWindows();
    std::vector<WindowInfo> ViewableWindowsNamed(const std::string& name);
    std::optional<WindowInfo> Describe(XWindow window);

    // The window manager's frame around a client: the client's ancestor that
    // is a child of the root, with its border, in root coordinates.
    std::optional<Rect> OuterFrame(XWindow client);
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    std::optional<std::vector<long>> FrameExtents(XWindow client);
    std::optional<XWindow> ActiveWindow();
    // WM_STATE: 1 normal, 3 iconic.
    std::optional<long> WmState(XWindow client);
    bool HasWindowManager();

    Picture Grab(const Rect& rootArea);
    Picture GrabScreen();

    void MovePointer(int x, int y);
    void Click(int x, int y);
    // Presses the first button at one point, moves the pointer 9 pixels
    // towards another (past openbox's drag threshold of 8, where a window
    // manager starts to follow the drag), then on to it in `steps` even
    // moves, each followed by a pause of `every`, and releases it.
    void Drag(int fromX, int fromY, int toX, int toY, int steps, std::chrono::milliseconds every);
    void PressKey(Key key);
    void Iconify(XWindow client);
    void Activate(XWindow client);
    void Resize(XWindow client, int width, int height);
    // A plain window of one colour over `rootArea`, above every other, that
    // no window manager frames or moves; Uncover destroys it, and the windows
    // beneath are asked to redraw what it hid.
    XWindow Cover(const Rect& rootArea, Rgb colour);
    void Uncover(XWindow cover);
    // Maps small windows of its own until a window manager frames one, then
    // destroys them: proof that the manager handles new windows.
    bool WindowManagerFramesANewWindow(std::chrono::milliseconds timeout);

private:
    std::optional<std::vector<long>> CardinalProperty(XWindow window, const char* name);
    std::string NameOf(XWindow window);
    void Walk(XWindow window, std::vector<WindowInfo>& found);

    _XDisplay* display_ = nullptr;
};

// openbox with its stock configuration (a private HOME keeps the user's own
// out); ready once it has announced itself on the root window.
class WindowManager
{
public:
    WindowManager(XConnection& x, const std::string& displayName,
                  const std::filesystem::path& folder);

private:
    std::unique_ptr<ChildProcess> process_;
};

// Polls `ready` every few milliseconds until it is true or the time is up.
template <typename Predicate>
bool WaitUntil(std::chrono::milliseconds timeout, Predicate ready,
               std::chrono::milliseconds every = 10ms)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (ready())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(every);
    }
}
