/*
 * Starts mutter nested in a window and returns once clients can connect and its output's place is
 * known. The constructor prepares a private home and runtime folder, launches the process, then
 * polls for both the window and the socket. If either is missing or the process has ended, it
 * throws with mutter's output.
 */
#include "MutterDesktop.h"

#include <stdexcept>
#include <sys/stat.h>

#ifndef AQUARIUM_MUTTER
#error "AQUARIUM_MUTTER: the path of mutter"
#endif
#ifndef AQUARIUM_DBUS_RUN_SESSION
#error "AQUARIUM_DBUS_RUN_SESSION: the path of dbus-run-session"
#endif

MutterDesktop::MutterDesktop(XConnection& x, const std::string& displayName,
                             const std::filesystem::path& folder)
    : runtime_(folder / "mutter-runtime")
{
    const std::filesystem::path home = folder / "mutter-home";
    std::filesystem::create_directories(home / "config");
    std::filesystem::create_directories(runtime_);
    // The XDG rules want a runtime folder that only its owner can enter.
    chmod(runtime_.c_str(), 0700);
    LaunchOptions options;
    options.arguments = {AQUARIUM_DBUS_RUN_SESSION,
                         "--",
                         AQUARIUM_MUTTER,
                         "--nested",
                         "--wayland",
                         "--no-x11",
                         "--wayland-display=" + socketName_};
    options.workingDirectory = home;
    options.environment =
        EnvironmentWith({"DISPLAY=" + displayName, "HOME=" + home.string(),
                         "XDG_CONFIG_HOME=" + (home / "config").string(),
                         "XDG_RUNTIME_DIR=" + runtime_.string(), "WAYLAND_DEBUG=server"},
                        {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DBUS_SESSION_BUS_ADDRESS"});
    options.outputFile = folder / "mutter.log";
    process_ = std::make_unique<ChildProcess>(options);
    std::optional<WindowInfo> output;
    const bool shown = WaitUntil(30s, [&] {
        // Ends the wait early when mutter has died; the check after it sorts this from success.
        if (!process_->Running())
            return true;
        for (const WindowInfo& window : x.NamedWindows())
            if (window.viewable && window.name == "mutter")
                output = window;
        // The window gives the coordinates and the socket lets clients connect, so both must be
        // there.
        return output && std::filesystem::exists(runtime_ / socketName_);
    });
    if (!shown || !output || !process_->Running())
        throw std::runtime_error("mutter did not start; its output:\n" + process_->Output());
    // Read once: the tests' coordinates hold only while the window stays in place.
    output_ = output->area;
}
