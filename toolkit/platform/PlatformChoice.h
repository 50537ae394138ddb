#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Which window system the program runs on, chosen before Qt sets one up.
//
// Where a desktop offers both X11 (DISPLAY, through XWayland) and Wayland
// (WAYLAND_DISPLAY), the program asks for X11 first and Wayland next
// ("xcb;wayland"): on X11 a window is put at the place it asks for, and what
// it draws reaches the screen as it draws it. Where DISPLAY names no server
// any more (a leftover of an ssh login or an old session), it asks for
// Wayland alone: Qt would fail to connect there and take Wayland anyway, but
// say first that its xcb platform could not be loaded, which reads like a
// broken installation. A platform the user chose
// (QT_QPA_PLATFORM, or -platform on the command line) always wins, and where
// only one window system is offered Qt's own choice stands.
namespace PlatformChoice {

using Environment = std::function<std::optional<std::string>(const std::string& name)>;
// Whether an X server answers at the display named.
using ServerCheck = std::function<bool(const std::string& display)>;

// The platforms to ask Qt for, in Qt's list form (tried in order), or nothing
// to leave Qt's choice alone. `xServerAnswers` is asked only where both
// window systems are offered and the user chose none.
std::optional<std::string> PlatformFor(const Environment& environment,
                                       const std::vector<std::string>& arguments,
                                       const ServerCheck& xServerAnswers);

// Connects to the X server at `display` and leaves again (through xcb); where
// the toolkit is built without xcb, takes the server to be there.
bool XServerAnswers(const std::string& display);

// Applies PlatformFor to this process (through QT_QPA_PLATFORM).
void Apply(int argc, char** argv);

} // namespace PlatformChoice
