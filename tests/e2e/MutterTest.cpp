// The program natively on Wayland under mutter, which pings a client at each
// click into its window: a ping that comes during a run is answered during the
// run, within a few pauses, so that mutter never takes the window for
// not responding.

#include "MutterDesktop.h"
#include "WaylandDesktop.h"
#include "WaylandLog.h"

#include <iostream>
#include <map>
#include <optional>
#include <thread>

using namespace layout;

class MutterSession : public AquariumTest
{
protected:
    void StartMutter()
    {
        StartDesktop(Desktop::BareServer);
        mutter_ = std::make_unique<MutterDesktop>(X(), DisplayName(), Folder());
        windowSystem_ =
            std::vector<std::string>{"WAYLAND_DISPLAY=" + mutter_->SocketName(),
                                     "XDG_RUNTIME_DIR=" + mutter_->RuntimeFolder().string(),
                                     "XDG_SESSION_TYPE=wayland", "QT_QPA_PLATFORM=wayland"};
    }
    // Waits until the aquarium shows on mutter's output; the window's inside
    // follows from its place.
    void WaitForWindowOnOutput()
    {
        std::optional<Rect> aquarium;
        ASSERT_TRUE(WaitUntil(
            30s,
            [&] {
                aquarium = FindAquarium(X().Grab(mutter_->Output()));
                return aquarium || !Program().Running();
            },
            60ms))
            << "the aquarium did not come on mutter's output";
        ASSERT_TRUE(aquarium);
        const Rect& output = mutter_->Output();
        client_ = Rect{output.x + aquarium->x - kAquarium.x, output.y + aquarium->y - kAquarium.y,
                       kWindow.width, kWindow.height};
    }
    Rect ClientArea() override { return client_; }

    std::unique_ptr<MutterDesktop> mutter_;
    Rect client_;
};

TEST_F(MutterSession, APingDuringARunIsAnsweredWithinAFewPauses)
{
    const double pause = Pause().count() / 1000.0; // in milliseconds
    ASSERT_NO_FATAL_FAILURE(StartMutter());
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(WaitForWindowOnOutput());
    const Picture counterBefore = GrabClient(kCounter);
    ClickOn(kStart);
    ASSERT_TRUE(WaitUntil(Pauses(100), [&] { return !(GrabClient(kCounter) == counterBefore); }))
        << "Start began no run";
    // Clicks into the aquarium, which the program takes for after the run:
    // mutter pings at each.
    for (int click = 0; click < 3; ++click) {
        std::this_thread::sleep_for(Pauses(10));
        ClickOn({kAquarium.x + 50 + 100 * click, kAquarium.y + 300, 1, 1});
    }

    // Each ping mutter sent, by serial, and when it read the answer. mutter
    // writes its log as it goes, so the answers are awaited while the run,
    // 1000 pauses long, still goes on.
    std::map<std::string, double> sent;
    std::vector<double> answeredAfter;
    const auto readLog = [&] {
        sent.clear();
        answeredAfter.clear();
        for (const WireMessage& m : ReadWaylandLog(mutter_->Messages())) {
            if (m.sent && m.name == "ping")
                sent[m.arguments] = m.milliseconds;
            else if (!m.sent && m.name == "pong" && sent.count(m.arguments))
                answeredAfter.push_back(MillisecondsBetween(sent[m.arguments], m.milliseconds));
        }
        return sent.size() >= 3 && answeredAfter.size() == sent.size();
    };
    const bool allAnswered = WaitUntil(Pauses(100), readLog);
    const Picture counterNow = GrabClient(kCounter);
    ASSERT_TRUE(Program().Running());
    ASSERT_GE(sent.size(), 3u) << "mutter sent no ping at the clicks";
    for (const double after : answeredAfter)
        std::cout << "a ping answered " << after / pause << " pauses after it was sent\n";
    EXPECT_TRUE(allAnswered) << "pings left unanswered during the run";
    // The run still goes on, so every answer came during it.
    EXPECT_TRUE(WaitUntil(Pauses(20), [&] { return !(GrabClient(kCounter) == counterNow); }))
        << "the run had ended before the answers were read";
    // A program that reads no reply during a run answers only at its end,
    // hundreds of pauses later; mutter itself, starved on a busy machine,
    // may read a prompt answer a few pauses late. Both stay far inside
    // mutter's own patience, several seconds.
    for (const double after : answeredAfter)
        EXPECT_LE(after, 10 * pause) << "a ping answered " << after / pause << " pauses after";
}
