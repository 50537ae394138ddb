// What the user sees when the program starts: the window and its controls,
// and the error box that comes first when a sprite cannot be read.

#include "AquariumSession.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <iostream>
#include <set>

using namespace layout;

namespace {

int CountIn(const Picture& p, const Rect& r, const std::function<bool(Rgb)>& pick)
{
    int count = 0;
    for (int y = r.y; y < r.Bottom(); ++y)
        for (int x = r.x; x < r.Right(); ++x)
            count += pick(p.At(x, y)) ? 1 : 0;
    return count;
}

// The box around the pixels `pick` accepts; empty when there are none.
Rect BoxOf(const Picture& p, const Rect& r, const std::function<bool(Rgb)>& pick)
{
    int left = r.Right();
    int top = r.Bottom();
    int right = r.x - 1;
    int bottom = r.y - 1;
    for (int y = r.y; y < r.Bottom(); ++y) {
        for (int x = r.x; x < r.Right(); ++x) {
            if (pick(p.At(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < left)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// Rows of `r` with any pixel `pick` accepts, counted as separate bands.
int Bands(const Picture& p, const Rect& r, const std::function<bool(Rgb)>& pick)
{
    int bands = 0;
    bool inBand = false;
    for (int y = r.y; y < r.Bottom(); ++y) {
        const bool inked = CountIn(p, {r.x, y, r.width, 1}, pick) > 0;
        bands += inked && !inBand ? 1 : 0;
        inBand = inked;
    }
    return bands;
}

bool Dark(Rgb c)
{
    return std::max({Red(c), Green(c), Blue(c)}) < 90;
}

// The navy text colour of the memo and the title, or its antialiased edges.
bool Navy(Rgb c)
{
    return Blue(c) - Red(c) > 50 && Blue(c) - Green(c) > 50 && Red(c) < 120;
}

// A saturated blue: the selection highlight of today's cell.
bool Highlight(Rgb c)
{
    return Blue(c) - Red(c) > 80 && Blue(c) > 140;
}

} // namespace

class StartupLayout : public AquariumTest, public ::testing::WithParamInterface<Desktop>
{
};

TEST_P(StartupLayout, WindowForm1AtItsPlaceAndSize)
{
    ASSERT_NO_FATAL_FAILURE(StartAquarium(GetParam()));
    // Under openbox the program fits itself to the frame once it knows it: give
    // it a moment to get there.
    WaitUntil(5s, [&] { return X().OuterFrame(mainWindow_.id) == kWindow; });
    const Rect client = ClientArea();
    const auto outer = X().OuterFrame(mainWindow_.id);
    ASSERT_TRUE(outer);
    std::cout << "client " << client << ", outer frame " << *outer << "\n";
    RecordProperty("client", ::testing::PrintToString(client));
    RecordProperty("outer_frame", ::testing::PrintToString(*outer));
    if (GetParam() == Desktop::BareServer) {
        EXPECT_EQ(client, kWindow) << "without a window manager the client area is the window";
        EXPECT_EQ(*outer, client) << "nothing frames the window";
        return;
    }
    EXPECT_EQ(*outer, kWindow) << "with a window manager the frame is the stored size";
    const auto extents = X().FrameExtents(mainWindow_.id);
    ASSERT_TRUE(extents) << "openbox reports the frame it drew";
    const auto& e = *extents; // left, right, top, bottom
    const Rect framed{client.x - static_cast<int>(e[0]), client.y - static_cast<int>(e[2]),
                      client.width + static_cast<int>(e[0] + e[1]),
                      client.height + static_cast<int>(e[2] + e[3])};
    EXPECT_EQ(framed, kWindow) << "client plus frame extents";
}

TEST_P(StartupLayout, AquariumIsWaterWithOneFish)
{
    ASSERT_NO_FATAL_FAILURE(StartAquarium(GetParam()));
    const AquariumLook look = LookAtAquarium(GrabClient());
    ASSERT_GT(look.nonWater, 0) << "no fish in the aquarium";
    EXPECT_LE(look.nonWaterBox.width, 32) << look.nonWaterBox;
    EXPECT_LE(look.nonWaterBox.height, 30) << look.nonWaterBox;
    ASSERT_TRUE(look.OneFish()) << "what is not water is not one sprite: " << look.nonWater
                                << " pixels in " << look.nonWaterBox;
    EXPECT_GE(look.fish->x, 0);
    EXPECT_LE(look.fish->x, kAquariumWidth);
    EXPECT_GE(look.fish->y, 0);
    EXPECT_LE(look.fish->y, kAquariumHeight);
}

TEST_P(StartupLayout, ControlsWhereTheWindowDefinitionPutsThem)
{
    ASSERT_NO_FATAL_FAILURE(StartAquarium(GetParam()));
    const Picture p = GrabClient();
    std::time_t now = std::time(nullptr);
    const std::tm today = *std::localtime(&now);

    // The window's own background: one neutral grey wherever no control is.
    const Rgb face = p.At(5, 5);
    EXPECT_TRUE(Red(face) == Green(face) && Green(face) == Blue(face) && Red(face) > 150 &&
                Red(face) < 250)
        << std::hex << face;
    for (auto [x, y] : {std::pair{5, 560}, {850, 5}, {850, 560}, {430, 560}, {220, 100}})
        EXPECT_EQ(p.At(x, y), face) << "background at " << x << "," << y;
    auto differs = [face](Rgb c) { return c != face; };

    // Memo: a white field; its two instruction lines are two bands of navy text.
    const Rect memoField{kMemo.x + 4, kMemo.y + 60, kMemo.width - 30, kMemo.height - 90};
    EXPECT_EQ(CountIn(p, memoField, [](Rgb c) { return c == MakeRgb(255, 255, 255); }),
              memoField.width * memoField.height)
        << "memo field below the text is white";
    const Rect memoText{kMemo.x + 2, kMemo.y + 2, kMemo.width - 22, 56};
    EXPECT_EQ(Bands(p, memoText, Navy), 2) << "two lines of navy text at the memo's top";
    EXPECT_EQ(CountIn(p, {kMemo.x, kMemo.y - 3, kMemo.width, 3}, differs), 0)
        << "the memo starts at y " << kMemo.y;

    // Calendar: a month grid (dark digits on white) with today's cell
    // highlighted, in today's weekday column (Sunday first) and week row.
    EXPECT_GT(CountIn(p, kCalendar, Dark), 200) << "digits of the month";
    const Rect today_cell = BoxOf(p, kCalendar, Highlight);
    ASSERT_GT(today_cell.width, 0) << "no highlighted cell";
    EXPECT_GT(today_cell.width * today_cell.height, 150) << today_cell;
    std::tm first = today;
    first.tm_mday = 1;
    std::mktime(&first);
    const int column = (today_cell.x + today_cell.width / 2 - kCalendar.x) * 7 / kCalendar.width;
    const int row = (today_cell.y + today_cell.height / 2 - kCalendar.y) * 7 / kCalendar.height;
    EXPECT_EQ(column, today.tm_wday) << "highlighted cell " << today_cell;
    EXPECT_EQ(row, 1 + (first.tm_wday + today.tm_mday - 1) / 7)
        << "highlighted cell " << today_cell;
    EXPECT_EQ(CountIn(p, {kCalendar.x - 3, kCalendar.y, 3, kCalendar.height}, differs), 0)
        << "the calendar starts at x " << kCalendar.x;

    // Title: its own background from (510,15), sized to hold all of its navy
    // text, none of it cut off at the right or the bottom.
    const Rgb titleBack = p.At(kTitleX + 2, kTitleY + 2);
    EXPECT_NE(titleBack, face) << "the title has a background of its own";
    EXPECT_EQ(p.At(kTitleX - 1, kTitleY + 5), face);
    EXPECT_EQ(p.At(kTitleX + 5, kTitleY - 1), face);
    Rect titleBox{kTitleX, kTitleY, 0, 0};
    while (titleBox.Right() < p.Width() && p.At(titleBox.Right(), kTitleY + 2) != face)
        ++titleBox.width;
    while (titleBox.Bottom() < p.Height() && p.At(kTitleX + 2, titleBox.Bottom()) != face)
        ++titleBox.height;
    const Rect ink = BoxOf(p, titleBox, Navy);
    std::cout << "title box " << titleBox << ", its text " << ink << "\n";
    ASSERT_GT(ink.width, 150) << "a line of navy text";
    EXPECT_LT(ink.Right(), titleBox.Right() - 1) << "the text runs into the right edge";
    EXPECT_LT(ink.Bottom(), titleBox.Bottom() - 1) << "the text runs into the bottom edge";

    // Picture: not one flat colour.
    std::set<Rgb> colours;
    for (int y = kPicture.y; y < kPicture.Bottom(); ++y)
        for (int x = kPicture.x; x < kPicture.Right(); ++x)
            colours.insert(p.At(x, y));
    EXPECT_GE(colours.size(), 16u) << "the picture shows " << colours.size() << " colours";

    // Panel with Start above End: buttons with dark captions on the panel's colour.
    const Rgb panel = p.At(kPanel.x + 3, kPanel.y + 3);
    EXPECT_NE(panel, face) << "the panel has its own colour";
    EXPECT_EQ(p.At(kPanel.Right() - 4, kPanel.Bottom() - 4), panel);
    for (const Rect& button : {kStart, kEnd}) {
        EXPECT_GT(CountIn(p, button, Dark), 20) << "a caption on the button at " << button;
        EXPECT_GT(CountIn(p, button, [panel](Rgb c) { return c != panel; }),
                  button.width * button.height * 3 / 4)
            << "the button at " << button << " covers the panel";
        EXPECT_EQ(p.At(button.x - 2, button.y + button.height / 2), panel);
        EXPECT_EQ(p.At(button.Right() + 1, button.y + button.height / 2), panel);
    }
    EXPECT_NE(p.Crop(kStart), p.Crop(kEnd)) << "Start and End look different";

    // Counter and the box under it: white and empty before any run.
    for (const Rect& edit : {kCounter, kEmptyEdit}) {
        const Rect inside = edit.Inset(3);
        EXPECT_EQ(CountIn(p, inside, [](Rgb c) { return c == MakeRgb(255, 255, 255); }),
                  inside.width * inside.height)
            << "empty white box at " << edit;
        EXPECT_NE(p.At(edit.x, edit.y + 10), face) << "its edge at x " << edit.x;
        EXPECT_EQ(p.At(edit.x - 2, edit.y + 10), face);
    }
}

INSTANTIATE_TEST_SUITE_P(, StartupLayout, ::testing::Values(Desktop::BareServer, Desktop::Openbox),
                         ::testing::PrintToStringParamName());

// A sprite the program cannot read: the error box comes first (within the
// wait's bound, also for a pipe that would block a reader forever), captioned
// with the program's title, then the window with the fish that could be
// loaded.
struct BrokenStart
{
    const char* name;
    ProgramSetup setup;
    const char* caption;
    bool leftFishShown; // else no fish at all
};

void PrintTo(const BrokenStart& c, std::ostream* out)
{
    *out << c.name;
}

class SpriteMissing : public AquariumTest, public ::testing::WithParamInterface<BrokenStart>
{
};

TEST_P(SpriteMissing, ErrorBoxBeforeTheWindowThenOnlyTheLoadedFish)
{
    const BrokenStart& c = GetParam();
    const auto pause = Pause();
    StartDesktop(Desktop::Openbox);
    StartProgram(c.setup);

    const auto box = WaitForWindow(c.caption);
    ASSERT_TRUE(box) << "no window captioned \"" << c.caption << "\"";
    for (const WindowInfo& w : X().NamedWindows())
        EXPECT_NE(w.name, "Form1") << "the main window exists while the error box is up";
    // The critical icon: a red disc.
    Picture shown;
    WaitUntil(5s, [&] {
        shown = X().Grab(box->area);
        return CountIn(shown, {0, 0, shown.Width(), shown.Height()},
                       [](Rgb c) { return Red(c) > 150 && Green(c) < 100 && Blue(c) < 100; }) > 50;
    });
    EXPECT_GT(CountIn(shown, {0, 0, shown.Width(), shown.Height()},
                      [](Rgb c) { return Red(c) > 150 && Green(c) < 100 && Blue(c) < 100; }),
              50)
        << "no red critical icon in the box " << box->area;

    ASSERT_NO_FATAL_FAILURE(WaitForKeyboardFocus(box->id));
    Press(Key::Return);
    ASSERT_NO_FATAL_FAILURE(WaitForMainWindow());
    EXPECT_TRUE(X().ViewableWindowsNamed(c.caption).empty()) << "OK closed the box";

    const AquariumLook first = LookAtAquarium(GrabClient());
    if (c.leftFishShown)
        EXPECT_TRUE(first.AllWater() || (first.OneFish() && SwimsLeft(first.fish->sprite)));
    else
        EXPECT_TRUE(first.AllWater()) << first.nonWater << " pixels in " << first.nonWaterBox;

    // A run: the counter moves on; a fish is seen only while it swims left.
    ClickOn(kStart);
    // Some 250 steps' time where the fish must be seen to turn, else 120.
    const std::vector<Frame> frames = Watch(Pauses(c.leftFishShown ? 250 : 120));
    int visible = 0;
    int invisible = 0;
    for (const Frame& f : frames) {
        if (f.look.AllWater()) {
            ++invisible;
            continue;
        }
        ++visible;
        ASSERT_TRUE(f.look.OneFish()) << f.look.nonWater << " pixels in " << f.look.nonWaterBox;
        EXPECT_TRUE(c.leftFishShown && SwimsLeft(f.look.fish->sprite))
            << "sprite " << f.look.fish->sprite << " shown";
    }
    const Swim swim = FollowSwim(frames);
    std::cout << frames.size() << " frames, " << visible << " with the fish, " << swim.checkedSteps
              << " single steps checked, step " << swim.medianStep.count() << " ms, pause "
              << pause.count() / 1000.0 << " ms\n";
    // A step takes about a pause; on a busy machine the frames come slower
    // than that, and then the counter has moved on in nearly every one of them.
    const int expectedChanges = std::min(10, static_cast<int>(frames.size()) / 2);
    EXPECT_GE(swim.counterChanges, expectedChanges)
        << "the counter moved on during the run, over " << frames.size() << " frames";
    for (const std::string& fault : swim.faults)
        ADD_FAILURE() << fault;
    if (c.leftFishShown) {
        EXPECT_GT(visible, 0) << "the fish never swam left";
        EXPECT_GT(invisible, 0) << "the fish never swam right";
        EXPECT_GE(swim.checkedSteps, 5);
    } else {
        EXPECT_EQ(visible, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , SpriteMissing,
    ::testing::Values(
        BrokenStart{"FirstSpriteMissing", {{1}}, "aquarium", false},
        BrokenStart{"FourthSpriteMissing", {{4}}, "aquarium", true},
        BrokenStart{"CurrentFolderWithoutSpritesBesideTheProgram", {{}, false}, "aquarium", false},
        BrokenStart{"ProgramUnderAnotherName", {{1}, true, "fishtank"}, "fishtank", false},
        // Nothing will ever write to it: the box must come all the same.
        BrokenStart{
            "FirstSpriteAPipeWithoutAWriter", {{}, true, "aquarium", {1}}, "aquarium", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A current folder whose name is not UTF-8: the sprites are looked up in the
// folder itself, so all six load, no error box comes, and the fish is there.
struct NamedInBytes
{
    const char* name;
    const char* folder;
};

void PrintTo(const NamedInBytes& c, std::ostream* os)
{
    *os << c.name;
}

class SpriteFolderNamedInBytes : public AquariumTest,
                                 public ::testing::WithParamInterface<NamedInBytes>
{
};

TEST_P(SpriteFolderNamedInBytes, AllSixLoadWithoutAnErrorBox)
{
    ProgramSetup setup;
    setup.currentFolder = GetParam().folder;
    ASSERT_NO_FATAL_FAILURE(StartAquarium(Desktop::Openbox, setup));
    EXPECT_TRUE(X().ViewableWindowsNamed("aquarium").empty()) << "an error box came";
    const AquariumLook look = LookAtAquarium(GrabClient());
    EXPECT_TRUE(look.OneFish()) << "no fish in the aquarium";
}

INSTANTIATE_TEST_SUITE_P(, SpriteFolderNamedInBytes,
                         ::testing::Values(NamedInBytes{"Latin1", "caf\xe9"},
                                           NamedInBytes{"NotUtf8", "\xff\xfe"}),
                         [](const auto& info) { return std::string(info.param.name); });
