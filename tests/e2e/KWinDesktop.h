#pragma once

// KWin, Plasma's window manager, on the tests' X server: a window manager
// that pings a window it is asked to close (_NET_WM_PING) and, when no answer
// comes within a few seconds, offers to kill the program in a window of its
// helper ("... is not responding", titled "Window Manager"). Without
// compositing (Xvfb has no GL), with its Breeze frames, in a D-Bus session of
// its own and a private HOME.

#include "ChildProcess.h"
#include "XSession.h"

#include <filesystem>
#include <memory>
#include <string>

class KWinDesktop
{
public:
    KWinDesktop(XConnection& x, const std::string& displayName,
                const std::filesystem::path& folder);

    std::string Log() const { return process_->Output(); }

private:
    std::unique_ptr<ChildProcess> process_;
};
