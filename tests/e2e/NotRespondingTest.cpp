// A run holds the event loop from its first step to its last. A window
// manager that pings the window meanwhile (KWin does when asked to close it)
// still gets its answer, so it never offers to kill the program; the close
// itself waits for the run's end and then ends the program.

#include "AquariumSession.h"
#include "KWinDesktop.h"

#include <algorithm>
#include <cctype>
#include <iostream>

using namespace layout;

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

class UnderKWin : public AquariumTest
{
protected:
    void StartOnKWin()
    {
        StartDesktop(Desktop::BareServer);
        kwin_ = std::make_unique<KWinDesktop>(X(), DisplayName(), Folder());
        StartProgram();
        ASSERT_NO_FATAL_FAILURE(WaitForMainWindow());
        ASSERT_TRUE(WaitUntil(10s, [&] {
            const auto extents = X().FrameExtents(mainWindow_.id);
            return extents && (*extents)[2] > 0;
        })) << "KWin gave the window no title bar";
        X().Activate(mainWindow_.id);
        ASSERT_TRUE(WaitUntil(10s, [&] { return X().ActiveWindow() == mainWindow_.id; }))
            << "KWin did not make the window active";
    }

    // The close box at the right end of the title bar.
    void ClickTheCloseBox()
    {
        const Rect client = ClientArea();
        const auto extents = X().FrameExtents(mainWindow_.id);
        ASSERT_TRUE(extents);
        X().Click(client.x + client.width - 18, client.y - static_cast<int>((*extents)[2]) / 2);
    }

    // What says the program does not respond: a window of KWin's helper or
    // a title saying so.
    std::optional<std::string> NotRespondingSign()
    {
        for (const WindowInfo& window : X().NamedWindows()) {
            const std::string name = Lower(window.name);
            if (window.viewable && (name.find("window manager") != std::string::npos ||
                                    name.find("not responding") != std::string::npos))
                return window.name;
        }
        return std::nullopt;
    }

    std::unique_ptr<KWinDesktop> kwin_;
};

TEST_F(UnderKWin, CloseBoxMidFullRunBringsNoNotRespondingAndEndsAfterTheLastStep)
{
    Pause(); // timed before the run: the watches below count in it
    ASSERT_NO_FATAL_FAILURE(StartOnKWin());
    Press(Key::Return);
    const std::vector<Frame> started = Watch(Pauses(30));
    ASSERT_GE(started.size(), 3u) << "Enter started no run";
    ASSERT_LT(CountDigits(started.back().counter), 4) << "the run is still in its first steps";

    ASSERT_NO_FATAL_FAILURE(ClickTheCloseBox());
    // KWin waits five seconds for the answer to its ping; twice that and
    // nothing may say the program does not respond.
    std::optional<std::string> sign;
    const auto watchEnd = std::chrono::steady_clock::now() + 10s;
    while (!sign && std::chrono::steady_clock::now() < watchEnd) {
        sign = NotRespondingSign();
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_FALSE(sign) << "shown during the run: \"" << *sign << "\"";
    ASSERT_TRUE(Program().Running()) << "the run ended before the watch did: nothing was shown";
    // However busy the machine, a run takes less than 6 pauses a step.
    const std::vector<Frame> rest = Watch(Pauses(6 * 1000), true, 20ms);
    // The last grabs may be of a window already gone: the last one with the
    // fish in it shows the run's last count.
    const auto lastShown =
        std::find_if(rest.rbegin(), rest.rend(), [](const Frame& f) { return f.look.OneFish(); });
    ASSERT_NE(lastShown, rest.rend()) << "the window was not seen after the click";
    EXPECT_EQ(CountDigits(lastShown->counter), 4) << "the window went before the last step";
    EXPECT_EQ(ExitStatusWithin(10s), 0) << "the close asked for during the run ends the program";
}
