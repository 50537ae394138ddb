#pragma once

// GNOME's compositor, mutter, as a Wayland compositor nested in a window on
// the tests' X server (no XWayland), in a D-Bus session of its own: a
// compositor that pings a client (xdg_wm_base.ping) at each click into one of
// its windows, and takes it for not responding when no answer comes. Its
// WAYLAND_DEBUG log (Messages) tells when it sent a ping and when it read the
// answer.

#include "ChildProcess.h"
#include "XSession.h"

#include <filesystem>
#include <memory>
#include <string>

class MutterDesktop
{
public:
    MutterDesktop(XConnection& x, const std::string& displayName,
                  const std::filesystem::path& folder);

    const std::string& SocketName() const { return socketName_; }
    const std::filesystem::path& RuntimeFolder() const { return runtime_; }
    // The nested output on the tests' X server, in its root coordinates.
    const Rect& Output() const { return output_; }
    std::string Messages() const { return process_->Output(); }

private:
    std::unique_ptr<ChildProcess> process_;
    std::filesystem::path runtime_;
    std::string socketName_ = "aquarium-mutter";
    Rect output_;
};
