/*
 * Starts KWin and holds the caller until it really manages windows. The constructor launches the
 * process, waits for a window manager to appear on the server, then has a new window framed as
 * proof; a failure at either stage throws with KWin's output.
 */
#include "KWinDesktop.h"

#include <stdexcept>

#ifndef AQUARIUM_KWIN_X11
#error "AQUARIUM_KWIN_X11: the path of kwin_x11"
#endif
#ifndef AQUARIUM_DBUS_RUN_SESSION
#error "AQUARIUM_DBUS_RUN_SESSION: the path of dbus-run-session"
#endif

KWinDesktop::KWinDesktop(XConnection& x, const std::string& displayName,
                         const std::filesystem::path& folder)
{
    const std::filesystem::path home = folder / "kwin-home";
    std::filesystem::create_directories(home / "config");
    LaunchOptions options;
    options.arguments = {AQUARIUM_DBUS_RUN_SESSION, "--", AQUARIUM_KWIN_X11, "--replace"};
    options.workingDirectory = home;
    options.environment = EnvironmentWith(
        {"DISPLAY=" + displayName, "HOME=" + home.string(),
         "XDG_CONFIG_HOME=" + (home / "config").string(), "KWIN_COMPOSE=N", "QT_QPA_PLATFORM=xcb"},
        {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_SCALE_FACTOR"});
    options.outputFile = folder / "kwin.log";
    process_ = std::make_unique<ChildProcess>(options);
    // The wait also ends when the process dies, so a failed start is reported at once; Running is
    // asked again to tell that from success.
    if (!WaitUntil(30s, [&] { return !process_->Running() || x.HasWindowManager(); }) ||
        !process_->Running())
        throw std::runtime_error("KWin did not start; its output:\n" + process_->Output());
    if (!x.WindowManagerFramesANewWindow(15s))
        throw std::runtime_error("KWin does not frame new windows; its output:\n" +
                                 process_->Output());
}
