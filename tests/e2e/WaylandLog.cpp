#include "WaylandLog.h"

#include <regex>
#include <sstream>

std::vector<WireMessage> ReadWaylandLog(const std::string& log)
{
    // "[ 354103.299]  -> wl_surface@16.commit()"; newer versions put the
    // event queue's name in braces, or "discarded", before the arrow, and
    // write the object as wl_surface#16.
    static const std::regex line(
        R"(^\[\s*(\d+\.\d+)\]\s*(?:\{[^}]*\}\s*)?(?:discarded\s+)?(->\s*)?(\w+)[@#](\d+)\.(\w+)\((.*)\)\s*$)");
    std::vector<WireMessage> messages;
    std::istringstream in(log);
    std::string text;
    std::smatch match;
    while (std::getline(in, text))
        if (std::regex_match(text, match, line))
            messages.push_back({std::stod(match[1]), match[2].matched,
                                std::string(match[3]) + "@" + std::string(match[4]), match[5],
                                match[6]});
    return messages;
}

double MillisecondsBetween(double from, double to)
{
    // The stamp is a 32-bit count of microseconds.
    constexpr double kWrap = 4294967.296;
    double between = to - from;
    if (between < -kWrap / 2)
        between += kWrap;
    else if (between > kWrap / 2)
        between -= kWrap;
    return between;
}
