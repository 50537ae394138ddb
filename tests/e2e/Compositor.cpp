/*
 * Runs Weston as a child process that shows its desktop in a window of an X server. The
 * constructor writes the configuration, starts the process with a runtime folder of its own and
 * returns only once the desktop is seen on the screen and, if asked for, XWayland has announced
 * its display. If that fails, it throws an error carrying the log.
 */
#include "Compositor.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

#ifndef AQUARIUM_WESTON
// Used unless the build defines another path.
#define AQUARIUM_WESTON "/usr/bin/weston"
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kOutputWidth = 1100;
constexpr int kOutputHeight = 900;

// A plain desktop: no panel, no animations, no input method, no screen lock,
// a flat background.
void WriteConfiguration(const fs::path& file)
{
    std::ofstream out(file);
    out << "[core]\nidle-time=0\n\n"
           "[shell]\npanel-position=none\nbackground-color=0xff404040\nlocking=false\n"
           "animation=none\nclose-animation=none\nstartup-animation=none\n"
           "focus-animation=none\n\n"
           "[input-method]\npath=/bin/true\n";
}

// A file that does not exist yet gives an empty string, so the log can be polled before Weston has
// created it.
std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Must match background-color in the configuration written above, since the constructor compares a
// pixel with it to tell that the desktop is drawn.
Rgb Compositor::Background()
{
    return MakeRgb(0x40, 0x40, 0x40);
}

Compositor::Compositor(XConnection& screen, const std::string& screenName, const fs::path& folder,
                       X11 x11, const std::vector<std::string>& environment)
    : runtime_(folder / "wayland-runtime"), log_(folder / "weston.log")
{
    fs::create_directories(runtime_);
    // The XDG rules want the runtime folder open to its owner only, whatever the umask made of it.
    chmod(runtime_.c_str(), 0700);
    const fs::path configuration = folder / "weston.ini";
    WriteConfiguration(configuration);

    LaunchOptions options;
    options.arguments = {AQUARIUM_WESTON,
                         "--config=" + configuration.string(),
                         "--backend=x11-backend.so",
                         "--use-pixman",
                         "--width=" + std::to_string(kOutputWidth),
                         "--height=" + std::to_string(kOutputHeight),
                         "--socket=" + socketName_,
                         "--log=" + log_.string()};
    if (x11 == X11::XWayland)
        options.arguments.push_back("--xwayland");
    options.workingDirectory = folder;
    std::vector<std::string> variables{"DISPLAY=" + screenName,
                                       "XDG_RUNTIME_DIR=" + runtime_.string()};
    variables.insert(variables.end(), environment.begin(), environment.end());
    // The Wayland variables of the surrounding session would point to another compositor, so they
    // are taken out.
    options.environment =
        EnvironmentWith(variables, {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_CONFIG_HOME"});
    options.outputFile = folder / "weston.out";
    process_ = std::make_unique<ChildProcess>(options);

    auto failed = [&](const std::string& what) {
        return std::runtime_error("weston " + what + "; its log:\n" + Log());
    };
    // Ready once its output window shows the desktop's background and, with
    // XWayland, once it listens for X clients.
    std::optional<WindowInfo> output;
    const bool shown = WaitUntil(20s, [&] {
        // Ends the wait early when the process is gone; the check after the wait tells this case
        // from success.
        if (!process_->Running())
            return true;
        for (const WindowInfo& window : screen.NamedWindows())
            if (window.viewable && window.name.rfind("Weston Compositor", 0) == 0)
                output = window;
        // The socket must exist too, as clients connect through it.
        if (!output || !fs::exists(runtime_ / socketName_))
            return false;
        // The window can be viewable before it is painted, so one pixel in its middle is checked:
        // an area at 0,0 of 1100 by 900 gives the pixel at 550,450.
        const Picture middle = screen.Grab({output->area.x + output->area.width / 2,
                                            output->area.y + output->area.height / 2, 1, 1});
        return middle.At(0, 0) == Background();
    });
    // Asked first, because `shown` is also true when the process has ended.
    if (!process_->Running())
        throw failed("ended at start");
    if (!shown || !output)
        throw failed("did not show its desktop");
    output_ = output->area;

    if (x11 == X11::XWayland) {
        const std::string marker = "xserver listening on display ";
        std::string log;
        WaitUntil(10s, [&] {
            log = Log();
            return log.find(marker) != std::string::npos;
        });
        // Searches the last log read instead of relying on the result of the wait.
        const auto at = log.find(marker);
        if (at == std::string::npos)
            throw failed("did not offer XWayland");
        const auto start = at + marker.size();
        // Takes the text up to the next space or line end: "display :1" followed by a line end
        // gives ":1".
        xwaylandDisplay_ = log.substr(start, log.find_first_of(" \n", start) - start);
    }
}

Compositor::~Compositor()
{
    // Gives Weston three seconds after SIGTERM to end by itself before its group is killed. When
    // the constructor throws, ChildProcess's own destructor kills it without that grace.
    process_->Stop(3s);
}

std::string Compositor::Log() const
{
    return ReadAll(log_);
}

std::string Compositor::Messages() const
{
    return process_->Output();
}
