/*
 * Stands in for a window manager through an Xlib connection of its own. The constructor claims the
 * root window's redirect, after which other clients' map and configure requests come here as
 * events. One call then serves them in order until it has mapped a window or its time runs out.
 */
#include "TilingManager.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <stdexcept>

TilingManager::TilingManager(const std::string& displayName)
    : display_(XOpenDisplay(displayName.c_str()))
{
    if (display_ == nullptr)
        throw std::runtime_error("cannot open display " + displayName);
    // The X server lets one client at a time hold this mask on a window and answers a second with
    // BadAccess. The sync brings that error out here, and has the redirect in force before a
    // window is created.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask);
    XSync(display_, False);
}

TilingManager::~TilingManager()
{
    XCloseDisplay(display_);
}

XWindow TilingManager::TileNextWindow(int growWidth, int growHeight,
                                      std::chrono::milliseconds timeout)
{
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < giveUp) {
        // XNextEvent would block past the deadline on an empty queue, so the wait is in slices of
        // 10 ms.
        if (XPending(display_) == 0) {
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, 10);
            continue;
        }
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes{};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            // The mask limits the change to the fields the client asked for; the others are
            // ignored.
            XConfigureWindow(display_, request.window, static_cast<unsigned>(request.value_mask),
                             &changes);
        } else if (event.type == MapRequest) {
            const XWindow window = event.xmaprequest.window;
            XWindowAttributes attributes{};
            XGetWindowAttributes(display_, window, &attributes);
            // Resizing must precede mapping, or the window would first appear at its old size.
            XResizeWindow(display_, window, static_cast<unsigned>(attributes.width + growWidth),
                          static_cast<unsigned>(attributes.height + growHeight));
            XMapWindow(display_, window);
            XSync(display_, False);
            return window;
        }
        XSync(display_, False);
    }
    return 0;
}
