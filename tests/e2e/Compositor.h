#pragma once

// A real Wayland compositor for the end-to-end tests: weston with its X11
// backend, its output a window on the tests' own X server, so that what the
// compositor shows is read back from that server and real input (XTest) sent
// to the output reaches the compositor's clients. Optionally with XWayland,
// an X server inside the compositor, as a Wayland desktop offers it.

#include "ChildProcess.h"
#include "XSession.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Compositor
{
public:
    enum class X11 { None, XWayland };

    // `environment`: further NAME=value entries for the compositor.
    Compositor(XConnection& screen, const std::string& screenName,
               const std::filesystem::path& folder, X11 x11,
               const std::vector<std::string>& environment = {});
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    const std::string& SocketName() const { return socketName_; }
    const std::filesystem::path& RuntimeFolder() const { return runtime_; }
    // XWayland's display (":N"), when started with it.
    const std::optional<std::string>& XWaylandDisplay() const { return xwaylandDisplay_; }
    // The compositor's output on the tests' X server, in its root coordinates.
    const Rect& Output() const { return output_; }
    // The desktop's background colour, which no window of the program shows.
    static Rgb Background();
    std::string Log() const;
    // What it wrote to its standard output and error.
    std::string Messages() const;

private:
    std::unique_ptr<ChildProcess> process_;
    std::filesystem::path runtime_;
    std::filesystem::path log_;
    std::string socketName_ = "aquarium-wayland";
    std::optional<std::string> xwaylandDisplay_;
    Rect output_;
};
