#pragma once

// What Wayland's own library writes with WAYLAND_DEBUG set (client or
// server): one line a message, stamped with the moment it was sent or
// handled. A client logs a request as it queues it, an event as it handles
// it; the compositor logs a request as it reads it, an event as it queues
// it. Both stamp from the same clock, so a request's two lines tell how long
// it took to reach the compositor.

#include <string>
#include <vector>

struct WireMessage
{
    double milliseconds = 0; // the stamp, which wraps (see MillisecondsBetween)
    bool sent = false;       // written by the logging side
    std::string object;      // "wl_surface@16", however the version writes it
    std::string name;        // "commit"
    std::string arguments;   // as logged, between the parentheses
};

std::vector<WireMessage> ReadWaylandLog(const std::string& log);

// From stamp `from` to stamp `to`, across the stamps' wrap.
double MillisecondsBetween(double from, double to);
