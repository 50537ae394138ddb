#pragma once

// What a tiling window manager does with a new window, played by the test on
// a server that has no window manager: it takes the window's map request,
// gives the window its tile (its own size grown), and only then maps it, so
// that the window is resized as it appears, before anything of it is drawn.

#include "XSession.h"

#include <chrono>
#include <string>

class TilingManager
{
public:
    // Takes over the map and configure requests of the root's children; the
    // server must have no window manager.
    explicit TilingManager(const std::string& displayName);
    ~TilingManager();
    TilingManager(const TilingManager&) = delete;
    TilingManager& operator=(const TilingManager&) = delete;

    // Grants the configure requests that come first, then serves the next
    // map request: the window is grown by the given amounts and mapped.
    // Gives the window, or 0 when no map request came in time.
    XWindow TileNextWindow(int growWidth, int growHeight, std::chrono::milliseconds timeout);

private:
    _XDisplay* display_ = nullptr;
};
