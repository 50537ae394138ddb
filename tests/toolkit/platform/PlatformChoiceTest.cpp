// The window system the program asks Qt for, from the session's variables and
// the command line.

#include "PlatformChoice.h"

#include <gtest/gtest.h>
#include <map>

namespace {

struct Session
{
    // Becomes the end of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    // A variable left out is unset; one given as "" is set but empty. The rows tell the two apart,
    // though an empty DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM is expected to count for
    // nothing.
    std::map<std::string, std::string> variables;
    // What follows the program's name, which the test puts in front.
    std::vector<std::string> arguments;
    // Empty where the program asks for nothing and leaves the choice to Qt.
    std::optional<std::string> platform; // what the program asks for
    bool xServerAnswers = true;          // at DISPLAY
};

class PlatformChoiceTable : public ::testing::TestWithParam<Session>
{
};

TEST_P(PlatformChoiceTable, ListsX11ThenWaylandOnlyWhereBothAreOfferedAndNothingWasChosen)
{
    const Session& session = GetParam();
    const PlatformChoice::Environment environment =
        [&](const std::string& name) -> std::optional<std::string> {
        // Looked up with find so that an unset variable comes back as nullopt and not as an empty
        // string.
        const auto found = session.variables.find(name);
        if (found == session.variables.end())
            return std::nullopt;
        return found->second;
    };
    std::vector<std::string> arguments{"aquarium"};
    arguments.insert(arguments.end(), session.arguments.begin(), session.arguments.end());
    // Stands in for asking a real X server. The display must arrive just as DISPLAY holds it. In a
    // session without DISPLAY, at() throws, so asking for a server there fails the test.
    const PlatformChoice::ServerCheck xServer = [&](const std::string& display) {
        EXPECT_EQ(display, session.variables.at("DISPLAY")) << "the server asked for";
        return session.xServerAnswers;
    };
    EXPECT_EQ(PlatformChoice::PlatformFor(environment, arguments, xServer), session.platform);
}

// The list "xcb;wayland" has Qt try X11 first and Wayland if that fails. It is expected only with
// both displays named, a server that answers and no choice by the user. With DISPLAY at
// localhost:10.0 and no answer, "wayland" is left; add QT_QPA_PLATFORM=xcb and the user's choice
// stands, so nothing is asked for.
const Session kSessions[] = {
    {"WaylandWithXWayland",
     {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"}},
     {},
     "xcb;wayland"},
    {"WaylandSessionTypeToo",
     {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}},
     {},
     "xcb;wayland"},
    // DISPLAY left over from an ssh login or an old session, naming no
    // server: Wayland alone, so that Qt never tries X11.
    {"StaleDisplayBesideWayland",
     {{"DISPLAY", "localhost:10.0"}, {"WAYLAND_DISPLAY", "wayland-0"}},
     {},
     "wayland",
     false},
    {"StaleDisplayBesideWaylandAndUsersChoice",
     {{"DISPLAY", "localhost:10.0"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "xcb"}},
     {},
     std::nullopt,
     false},
    {"WaylandAlone", {{"WAYLAND_DISPLAY", "wayland-0"}}, {}, std::nullopt},
    {"X11Alone", {{"DISPLAY", ":0"}}, {}, std::nullopt},
    {"Nothing", {}, {}, std::nullopt},
    {"EmptyDisplayIsNoX11", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-0"}}, {}, std::nullopt},
    {"EmptyWaylandDisplayIsNoWayland",
     {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", ""}},
     {},
     std::nullopt},
    {"UserChoseWayland",
     {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "wayland"}},
     {},
     std::nullopt},
    {"UserChoseOffscreen",
     {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "offscreen"}},
     {},
     std::nullopt},
    {"EmptyChoiceIsNoChoice",
     {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", ""}},
     {},
     "xcb;wayland"},
    {"UserChoseOnTheCommandLine",
     {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"}},
     {"-platform", "wayland"},
     std::nullopt},
    {"UserChoseWithTwoDashes",
     {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"}},
     {"--platform", "wayland"},
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(, PlatformChoiceTable, ::testing::ValuesIn(kSessions),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
