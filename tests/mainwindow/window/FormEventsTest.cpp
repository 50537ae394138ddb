// Start-up, repaints, the swim run and the failure at start-up, with the
// window's real handlers and a scripted or logged generator.

#include "BmpFileLoader.h"
#include "PlatformRandom.h"
#include "ScreenPush.h"
#include "ScriptedRandom.h"
#include "TApplication.h"
#include "TBitmap.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QAbstractEventDispatcher>
#include <QBackingStore>
#include <QDir>
#include <QExposeEvent>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QProxyStyle>
#include <QRawFont>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

constexpr QRgb kWater = qRgb(166, 202, 240);

bool SameFish(const TFish& a, const TFish& b)
{
    return std::memcmp(&a, &b, sizeof(TFish)) == 0;
}

// Placement draws answering with a fish heading `hdir` (k = 3: level) at (x, y).
void ScriptPlacement(ScriptedRandom& random, int hdirDraw, int x, int y)
{
    random.Int(2, hdirDraw).Int(8, 3).Int(600, x).Int(400, y);
}

QImage OnScreen(QWidget& form)
{
    return form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage AquariumOnScreen(TForm1& form)
{
    return OnScreen(form).copy(form.PaintBox1->geometry());
}

// Calls onPaint with the area of each paint event of the widgets it watches.
class PaintFilter : public QObject
{
public:
    std::function<void(const QRegion&)> onPaint;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && onPaint)
            onPaint(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

void ShowAndWait(QWidget& form)
{
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
}

TEST(StartUp, PlacesInCreateThenAgainAtTheFirstPaintAndWritesTheTwoLines)
{
    SpriteFolder sprites;
    ScriptedRandom random;
    ScriptPlacement(random, 0, 100, 50);
    ScriptPlacement(random, 1, 400, 300);
    RandomReplaced replaced(random);

    TForm1 form(PauseCounts{0, 0});
    EXPECT_EQ(replaced.RandomizeCalls(), 1);
    EXPECT_EQ(Fish.X[0], 100) << "FormCreate places the fish";
    EXPECT_EQ(Fish.HDir[0], kLeft);
    for (int n = 1; n <= 6; ++n) {
        ASSERT_NE(FishImages[n], nullptr);
        EXPECT_FALSE(FishImages[n]->Empty()) << n;
    }
    EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("Start をクリックする\nと魚が動きます。"));
    EXPECT_EQ(form.Memo1->blockCount(), 2);

    ShowAndWait(form);
    EXPECT_TRUE(random.Exhausted()) << "the first paint places the fish again";
    EXPECT_EQ(Fish.X[0], 400);
    EXPECT_EQ(Fish.Y[0], 300);
    const QImage aquarium = AquariumOnScreen(form);
    EXPECT_EQ(BoundsOfPixelsOtherThan(aquarium, kWater).united(QRect(384, 290, 32, 20)),
              QRect(384, 290, 32, 20))
        << "one fish, where the first paint put it";
    EXPECT_GT(PixelsOtherThan(aquarium, QRect(384, 290, 32, 20), kWater), 100);
}

TEST(StartUp, ANeverShownWindowHoldsTheWholeAquariumWithTheCreationFish)
{
    SpriteFolder sprites;
    ScriptedRandom random;
    ScriptPlacement(random, 1, 500, 350);
    RandomReplaced replaced(random);

    TForm1 form(PauseCounts{0, 0});
    ASSERT_FALSE(form.isVisible());
    const QImage picture = form.PaintBox1->Picture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(600, 400));
    const QRect fishBox(500 - 16, 350 - 10, 32, 20);
    EXPECT_EQ(BoundsOfPixelsOtherThan(picture, kWater).united(fishBox), fishBox)
        << "water everywhere but the fish";
    EXPECT_GT(PixelsOtherThan(picture, fishBox, kWater), 100) << "the fish FormCreate drew";
}

TEST(StartUp, TheProgramsPauseIsTenThousandPassesOfTenThousand)
{
    SpriteFolder sprites;
    const TForm1 form;
    EXPECT_EQ(form.Pause().Outer, 10'000);
    EXPECT_EQ(form.Pause().Inner, 10'000);
}

// A window loads its own sprites: where one of them fails, the sprites after
// it are missing, not those an earlier window loaded.
TEST(StartUp, ASecondWindowKeepsNoSpriteOfTheFirst)
{
    for (const int failing : {1, 3, 6}) {
        SCOPED_TRACE(failing);
        {
            SpriteFolder all;
            ScriptedRandom random;
            ScriptPlacement(random, 0, 100, 50);
            RandomReplaced replaced(random);
            const TForm1 first(PauseCounts{0, 0});
            for (int n = 1; n <= 6; ++n)
                ASSERT_TRUE(FishImages[n] && !FishImages[n]->Empty()) << n;
        }
        SpriteFolder sprites({QStringLiteral("red%1.bmp").arg(failing)});
        ScriptedRandom random; // the creation handler stops at the failed load
        RandomReplaced replaced(random);
        const TForm1 second(PauseCounts{0, 0}); // never shown: no error box
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE(n);
            if (n < failing) {
                ASSERT_NE(FishImages[n], nullptr);
                EXPECT_FALSE(FishImages[n]->Empty());
            } else if (n == failing) {
                ASSERT_NE(FishImages[n], nullptr);
                EXPECT_TRUE(FishImages[n]->Empty());
            } else {
                EXPECT_EQ(FishImages[n], nullptr);
            }
        }
        EXPECT_TRUE(random.Exhausted());
    }
}

class ShownForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        replaced = std::make_unique<RandomReplaced>(random);
        form = std::make_unique<TForm1>(PauseCounts{1, 1});
        ShowAndWait(*form);
        random.bounds.clear();
        connect = QObject::connect(form->PaintBox1, &TPaintBox::Paint, [this] { ++placements; });
    }
    void TearDown() override { QObject::disconnect(connect); }

    SpriteFolder sprites;
    LoggingRandom random;
    std::unique_ptr<RandomReplaced> replaced;
    std::unique_ptr<TForm1> form;
    int placements = 0;
    QMetaObject::Connection connect;
};

TEST_F(ShownForm, DrawFishReachesTheScreenAtOnceWithoutThePaintHandler)
{
    const TFish fish = FishMove(kRight, kLevel, 200, 100, kRight, kLevel, 200, 100);
    const TFish placed = Fish;
    form->SetScreen();
    form->DrawFish(fish);
    // No event is processed between the call and the look at the screen.
    const QImage aquarium = AquariumOnScreen(*form);
    EXPECT_EQ(BoundsOfPixelsOtherThan(aquarium, kWater).united(QRect(184, 90, 32, 20)),
              QRect(184, 90, 32, 20));
    EXPECT_GT(PixelsOtherThan(aquarium, QRect(184, 90, 32, 20), kWater), 100);
    EXPECT_EQ(placements, 0);
    EXPECT_TRUE(random.bounds.empty());
    EXPECT_TRUE(SameFish(Fish, placed)) << "drawing leaves the fish where it is";
}

// A change that a control lies over (the scroll bar of a window made smaller
// than its controls) is drawn from what the window and its controls hold,
// bottom to top: no paint handler runs, and the bar stays on top.
TEST_F(ShownForm, AMoveUnderAControlIsDrawnFromWhatTheControlsHold)
{
    form->resize(form->width() - 150, form->height() - 100);
    QCoreApplication::processEvents();
    QScrollBar* bar = nullptr;
    for (QScrollBar* shown : form->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if (shown->isVisible() && shown->orientation() == Qt::Horizontal)
            bar = shown;
    ASSERT_NE(bar, nullptr);
    const QRect barInBox =
        bar->geometry().translated(-form->PaintBox1->pos()) & QRect(0, 0, 600, 400);
    ASSERT_FALSE(barInBox.isEmpty()) << "the bar lies over the aquarium";
    const QImage barBefore = OnScreen(*form).copy(bar->geometry());
    int screenFills = 0;
    QObject::connect(form.get(), &TForm::Paint, [&screenFills] { ++screenFills; });
    // A fish whose upper half shows above the bar, its lower half beneath it.
    const int y = barInBox.top();
    form->DrawFish(FishMove(kRight, kLevel, 300, y, kRight, kLevel, 300, y));
    EXPECT_EQ(screenFills, 0);
    EXPECT_EQ(placements, 0);
    const QImage after = OnScreen(*form);
    EXPECT_EQ(after.copy(bar->geometry()), barBefore) << "the bar was drawn over";
    EXPECT_GT(PixelsOtherThan(after.copy(form->PaintBox1->geometry()), QRect(284, y - 10, 32, 10),
                              kWater),
              20)
        << "the fish's upper half shows";
}

// The old and the new place of a moving fish reach the screen in one
// rectangle where the two boxes touch, which the window system shows at
// once: never the new sprite's top over the old one's bottom. Apart (a wrap)
// each box is drawn as a rectangle of its own, not the band between them.
TEST_F(ShownForm, AFishMoveReachesTheScreenAsOneRectangleAroundTouchingBoxes)
{
    struct Move
    {
        const char* name;
        TFish fish;
        std::vector<QRect> drawn; // around the boxes, inside the aquarium, in order
    };
    const Move moves[] = {
        {"DownRight",
         FishMove(kRight, kDown, 210, 105, kRight, kDown, 200, 100),
         {QRect(185, 85, 40, 35)}},
        {"WrapLeftFrom0To600",
         FishMove(kLeft, kLevel, 600, 200, kLeft, kLevel, 0, 200),
         {QRect(0, 190, 16, 20), QRect(584, 190, 16, 20)}},
    };
    std::vector<QRegion> painted;
    ScreenPush& screen = ScreenPush::Of(*form);
    screen.WatchDrawing(
        [&painted, box = form->PaintBox1](const QWidget& control, const QRegion& area) {
            if (&control == box)
                painted.push_back(area);
        });
    struct Unwatch
    {
        ScreenPush& screen;
        ~Unwatch() { screen.WatchDrawing({}); }
    } unwatch{screen};
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        painted.clear();
        form->DrawFish(move.fish);
        ASSERT_EQ(painted.size(), move.drawn.size());
        for (std::size_t n = 0; n < painted.size(); ++n) {
            EXPECT_EQ(painted[n].rectCount(), 1) << "a box was painted in pieces";
            EXPECT_EQ(painted[n].boundingRect(), move.drawn[n]);
        }
    }
}

TEST_F(ShownForm, RunShowsEveryStepAndMatchesAReplayOfTheModel)
{
    QStringList counter;
    QObject::connect(form->Edit1, &QLineEdit::textChanged,
                     [&counter](const QString& text) { counter << text; });
    const TFish before = Fish;
    ClockSeededRandom replayRandom = random.engine;

    form->StartBtn->click();

    QStringList expected;
    for (int n = 1; n <= 1000; ++n)
        expected << QString::number(n);
    EXPECT_EQ(counter, expected);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("1000"));
    TFish replay = before;
    for (int n = 0; n < 1000; ++n)
        Step(replay, replayRandom);
    EXPECT_TRUE(SameFish(Fish, replay)) << "the run is 1000 steps of the model";
    EXPECT_EQ(placements, 0) << "the run never re-places the fish";
    EXPECT_EQ(form->ModalResult(), 1) << "Start stores its modal result";

    // What is on the screen is the last step's sprite and nothing else.
    const int sprite = SpriteNumber(Fish.HDir[0], Fish.VDir[0]);
    const QRect box(Fish.X[0] - SizeTable[sprite].W, Fish.Y[0] - SizeTable[sprite].H,
                    2 * SizeTable[sprite].W, 2 * SizeTable[sprite].H);
    const QImage aquarium = AquariumOnScreen(*form);
    EXPECT_EQ(PixelsOtherThan(aquarium, aquarium.rect(), kWater),
              PixelsOtherThan(aquarium, box, kWater));
}

TEST_F(ShownForm, SecondRunContinuesFromTheFirst)
{
    int steps = 0;
    QObject::connect(form->Edit1, &QLineEdit::textChanged, [&steps] { ++steps; });
    form->StartBtn->click();
    const TFish afterFirst = Fish;
    ClockSeededRandom replayRandom = random.engine;
    form->StartBtn->click();
    EXPECT_EQ(steps, 2000);
    TFish replay = afterFirst;
    for (int n = 0; n < 1000; ++n)
        Step(replay, replayRandom);
    EXPECT_TRUE(SameFish(Fish, replay));
}

TEST_F(ShownForm, InputDuringARunWaitsUntilItsEnd)
{
    QString counterWhenClosed;
    QObject::connect(form->Edit1, &QLineEdit::textChanged, [this](const QString& text) {
        if (text == QStringLiteral("500")) {
            // A click on End and a close request arrive mid-run.
            QMetaObject::invokeMethod(form->EndBtn, "click", Qt::QueuedConnection);
            QCoreApplication::postEvent(form.get(), new QCloseEvent);
        }
    });
    QSignalSpy ended(form->EndBtn, &QPushButton::clicked);
    form->StartBtn->click();
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("1000"));
    EXPECT_TRUE(form->isVisible()) << "nothing handled before the 1000th step";
    EXPECT_EQ(ended.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(form->isVisible()) << "handled after the run";
}

// The window system's close request handled in the middle of a run, as Qt's
// Wayland platform handles the compositor's close at once when its queue is
// dispatched: kept until the run's last step, then carried out.
TEST_F(ShownForm, CloseHandledDuringARunTakesEffectAfterItsLastStep)
{
    QStringList shownAfterClose;
    bool asked = false;
    QObject::connect(form->Edit1, &QLineEdit::textChanged, [&](const QString& text) {
        if (asked && form->isVisible())
            shownAfterClose << text;
        if (text == QStringLiteral("500")) {
            asked = true;
            EXPECT_FALSE(form->windowHandle()->close()) << "the close is kept, not done";
            EXPECT_TRUE(form->isVisible());
        }
    });
    form->StartBtn->click();
    ASSERT_TRUE(asked);
    EXPECT_EQ(shownAfterClose.size(), 500) << "steps 501 to 1000 run with the window shown";
    EXPECT_FALSE(form->isVisible()) << "closed once the run is over";
}

TEST_F(ShownForm, RepaintOverTheAquariumPlacesTheFishAnew)
{
    form->repaint(form->PaintBox1->geometry());
    EXPECT_EQ(placements, 1);
    EXPECT_EQ(random.bounds, kPlacementDraws);
    const int sprite = SpriteNumber(Fish.HDir[0], Fish.VDir[0]);
    const QRect box(Fish.X[0] - SizeTable[sprite].W, Fish.Y[0] - SizeTable[sprite].H,
                    2 * SizeTable[sprite].W, 2 * SizeTable[sprite].H);
    const QImage aquarium = AquariumOnScreen(*form);
    EXPECT_EQ(PixelsOtherThan(aquarium, aquarium.rect(), kWater),
              PixelsOtherThan(aquarium, box, kWater))
        << "only the newly placed fish shows";
}

TEST_F(ShownForm, RepaintOfPartOfTheAquariumPlacesButDrawsOnlyInThatPart)
{
    // Fish far from the redrawn strip: its sprite is placed but clipped away.
    ScriptedRandom scripted;
    ScriptPlacement(scripted, 1, 500, 300);
    RandomReplaced inner(scripted);
    const QRect strip(form->PaintBox1->x(), form->PaintBox1->y(), 100, 50);
    form->repaint(strip);
    EXPECT_TRUE(scripted.Exhausted());
    EXPECT_EQ(Fish.X[0], 500);
    QCoreApplication::processEvents();
    const QImage aquarium = AquariumOnScreen(*form);
    EXPECT_EQ(PixelsOtherThan(aquarium, aquarium.rect(), kWater), 0)
        << "the old fish was wiped and the new one lies outside the redrawn part";
}

TEST_F(ShownForm, RepaintAwayFromTheAquariumWipesTheFishAndPlacesNone)
{
    ASSERT_GT(PixelsOtherThan(AquariumOnScreen(*form), QRect(0, 0, 600, 400), kWater), 0);
    int screenFills = 0;
    QObject::connect(form.get(), &TForm::Paint, [&screenFills] { ++screenFills; });
    form->repaint(QRect(0, 560, 859, 30));
    QCoreApplication::processEvents();
    EXPECT_EQ(screenFills, 1);
    EXPECT_EQ(placements, 0);
    EXPECT_TRUE(random.bounds.empty());
    EXPECT_EQ(PixelsOtherThan(AquariumOnScreen(*form), QRect(0, 0, 600, 400), kWater), 0);
}

TEST_F(ShownForm, RepaintInsideThePictureRunsNeitherHandler)
{
    const QImage before = AquariumOnScreen(*form);
    int screenFills = 0;
    QObject::connect(form.get(), &TForm::Paint, [&screenFills] { ++screenFills; });
    form->repaint(form->Image1->geometry().adjusted(5, 5, -5, -5));
    form->Edit1->repaint();
    form->StartBtn->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(screenFills, 0) << "opaque controls repaint without the window beneath";
    EXPECT_EQ(placements, 0);
    EXPECT_EQ(AquariumOnScreen(*form), before);
}

// Records, at each draw of the step rule, what the counter held and whether
// the window's buffer showed it there: the counter's area in the buffer
// against the counter drawn afresh by its paint handler.
class CounterAtEachDraw final : public RandomSource
{
public:
    explicit CounterAtEachDraw(QLineEdit* counter) : counter_(counter) {}
    std::int32_t IntBelow(std::int32_t n) override
    {
        Record();
        return engine_.IntBelow(n);
    }
    double Real() override
    {
        Record();
        return engine_.Real();
    }

    QStringList shownAtDraw; // what the buffer showed: the text, or "" where not
    QStringList textAtDraw;  // what the counter held

private:
    void Record()
    {
        const QString text = counter_->text();
        textAtDraw << text;
        QWidget* window = counter_->window();
        QPaintDevice* device = window->backingStore()->paintDevice();
        if (device == nullptr || device->devType() != QInternal::Image) {
            shownAtDraw << QString();
            return;
        }
        const QRect area(counter_->mapTo(window, QPoint()), counter_->size());
        const QImage shown =
            static_cast<QImage*>(device)->copy(area).convertToFormat(QImage::Format_RGB32);
        const QImage drawn = counter_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        shownAtDraw << (shown == drawn ? text : QString());
    }

    QLineEdit* counter_;
    ClockSeededRandom engine_;
};

TEST_F(ShownForm, EachStepPaintsItsNumberBeforeItDrawsFromTheStepRule)
{
    CounterAtEachDraw checking(form->Edit1);
    RandomReplaced inner(checking);
    form->StartBtn->click();
    ASSERT_GE(checking.textAtDraw.size(), 1000) << "at least one draw a step";
    for (int i = 0; i < checking.textAtDraw.size(); ++i) {
        SCOPED_TRACE(checking.textAtDraw[i].toStdString());
        ASSERT_EQ(checking.shownAtDraw[i], checking.textAtDraw[i])
            << "the counter shows the step's number before the step is taken";
    }
    EXPECT_EQ(checking.textAtDraw.back(), QStringLiteral("1000"));
}

// The window system asks for part of the window again (an uncovered or
// restored window): what the handlers do then.
struct ExposeRow
{
    const char* what;
    QRect area; // in window coordinates
    int screenFills;
    int placements;
};

TEST_F(ShownForm, AreaTheWindowSystemAsksForRunsTheHandlersForIt)
{
    const ExposeRow rows[] = {
        {"the whole window", QRect(0, 0, 859, 594), 1, 1},
        {"the whole aquarium", QRect(24, 149, 600, 400), 1, 1},
        {"a corner of the aquarium", QRect(24, 149, 40, 30), 1, 1},
        {"a strip of background", QRect(0, 552, 859, 30), 1, 0},
        {"inside the picture", QRect(40, 20, 100, 80), 0, 0},
        {"inside the memo", QRect(660, 200, 100, 100), 0, 0},
    };
    int screenFills = 0;
    QObject::connect(form.get(), &TForm::Paint, [&screenFills] { ++screenFills; });
    for (const ExposeRow& row : rows) {
        SCOPED_TRACE(row.what);
        QCoreApplication::processEvents();
        screenFills = placements = 0;
        QExposeEvent expose{QRegion(row.area)};
        QCoreApplication::sendEvent(form->windowHandle(), &expose);
        EXPECT_EQ(screenFills, row.screenFills);
        EXPECT_EQ(placements, row.placements);
        QCoreApplication::processEvents();
        const QImage aquarium = AquariumOnScreen(*form);
        const int notWater = PixelsOtherThan(aquarium, aquarium.rect(), kWater);
        if (row.screenFills == 0)
            continue;
        // The fill wiped the old fish; the new one shows only inside the area.
        const int sprite = SpriteNumber(Fish.HDir[0], Fish.VDir[0]);
        const QRect box(Fish.X[0] - SizeTable[sprite].W, Fish.Y[0] - SizeTable[sprite].H,
                        2 * SizeTable[sprite].W, 2 * SizeTable[sprite].H);
        const QRect inside = box & row.area.translated(-form->PaintBox1->pos());
        EXPECT_EQ(notWater, row.placements == 0 ? 0 : PixelsOtherThan(aquarium, inside, kWater));
    }
}

// A resize as a window system makes it. Qt's platform tells the window its
// new size, the offscreen one with an expose of the whole window of its own
// (Qt's X11 platform sends one when the window shrinks, its Wayland one on
// every resize); the window system asks for the strips it uncovered after
// that, or before Qt has heard of the new size. The handlers answer only
// what the window system asks for.
struct ResizeRow
{
    const char* what;
    QSize first;                   // a size the window has first, if any
    std::vector<QRect> askedFirst; // asked for before Qt hears of the resize
    QSize size;                    // then the new size
    std::vector<QRect> asked;      // asked for after it
    // How often each handler runs.
    int screenFills;
    int placements;
    std::optional<QPoint> placedAt = std::nullopt; // where a placement puts the fish
};

TEST_F(ShownForm, AResizeRunsTheHandlersForWhatTheWindowSystemAsksFor)
{
    const QSize shown = form->size();
    const QRect aquarium = form->PaintBox1->geometry();
    const QRect right(shown.width(), 0, 41, shown.height());
    const QRect below(0, shown.height(), shown.width() + 41, 26);
    const QSize grown(shown.width() + 41, shown.height() + 26);
    const int cut = aquarium.y() + 200; // halfway down the aquarium
    const ResizeRow rows[] = {
        {"a shrink", {}, {}, shown - QSize(20, 10), {}, 0, 0},
        {"a grow whose strips are not asked for", {}, {}, grown, {}, 0, 0},
        {"a grow, then its strips", {}, {}, grown, {right, below}, 1, 0},
        {"a grow whose strips come first", {}, {right, below}, grown, {}, 1, 0},
        {"the whole window at the new size first", {}, {QRect(QPoint(), grown)}, grown, {}, 1, 1},
        {"a shrink above the aquarium, then a grow uncovering it",
         QSize(shown.width(), aquarium.y() - 10),
         {},
         shown,
         {QRect(0, aquarium.y() - 10, shown.width(), shown.height() - aquarium.y() + 10)},
         1,
         1},
        // Asked for first, answered in Qt's repaint of the whole aquarium at
        // the new size: the fish placed in the upper half does not show.
        {"a shrink across the aquarium, then its lower half asked for first",
         QSize(shown.width(), cut),
         {QRect(0, cut, shown.width(), shown.height() - cut)},
         shown,
         {},
         1,
         1,
         QPoint(300, 100)},
    };
    // One request for all the areas, as the X server sends a batch of them.
    auto AskFor = [this](const std::vector<QRect>& areas) {
        QRegion area;
        for (const QRect& rect : areas)
            area += rect;
        if (area.isEmpty())
            return;
        QExposeEvent expose{area};
        QCoreApplication::sendEvent(form->windowHandle(), &expose);
    };
    int screenFills = 0;
    QObject::connect(form.get(), &TForm::Paint, [&screenFills] { ++screenFills; });
    for (const ResizeRow& row : rows) {
        SCOPED_TRACE(row.what);
        // From the shown size with a fish placed by a repaint of the aquarium.
        form->resize(shown);
        QCoreApplication::processEvents();
        form->repaint(aquarium);
        QCoreApplication::processEvents();
        if (row.first.isValid()) {
            form->resize(row.first);
            QCoreApplication::processEvents();
        }
        const QImage before = AquariumOnScreen(*form);
        ASSERT_GT(PixelsOtherThan(before, before.rect(), kWater), 0) << "a fish to begin with";
        screenFills = placements = 0;
        ScriptedRandom scripted;
        std::optional<RandomReplaced> placing;
        if (row.placedAt) {
            ScriptPlacement(scripted, 1, row.placedAt->x(), row.placedAt->y());
            placing.emplace(scripted);
        }
        AskFor(row.askedFirst);
        form->resize(row.size);
        QCoreApplication::processEvents();
        AskFor(row.asked);
        QCoreApplication::processEvents();
        EXPECT_EQ(screenFills, row.screenFills);
        EXPECT_EQ(placements, row.placements);
        if (row.placedAt) {
            EXPECT_TRUE(scripted.Exhausted());
        }
        const QImage after = OnScreen(*form).copy(aquarium & form->rect());
        if (row.screenFills == 0) {
            EXPECT_EQ(after, before.copy(QRect(QPoint(), after.size()))) << "nothing changed";
            continue;
        }
        // Refilled; the new fish shows only where the window system asked.
        const int sprite = SpriteNumber(Fish.HDir[0], Fish.VDir[0]);
        const QRect box(Fish.X[0] - SizeTable[sprite].W, Fish.Y[0] - SizeTable[sprite].H,
                        2 * SizeTable[sprite].W, 2 * SizeTable[sprite].H);
        QRegion askedInBox;
        for (const std::vector<QRect>* areas : {&row.askedFirst, &row.asked})
            for (const QRect& area : *areas)
                askedInBox += area.translated(-aquarium.topLeft());
        const QRect inside = (QRegion(box) & askedInBox).boundingRect();
        EXPECT_EQ(PixelsOtherThan(after, after.rect(), kWater),
                  row.placements == 0 ? 0 : PixelsOtherThan(after, inside, kWater));
    }
}

// A request for an area beyond the window's size that no resize follows
// (it was sent before a resize that made the window smaller) is dropped once
// the event loop waits: a later grow answers only its own strips.
TEST_F(ShownForm, ARequestBeyondTheSizeThatNoResizeFollowsIsDropped)
{
    const QSize shown = form->size();
    form->resize(shown - QSize(40, 30));
    QCoreApplication::processEvents();
    QExposeEvent old{QRegion(QRect(QPoint(), shown))};
    QCoreApplication::sendEvent(form->windowHandle(), &old);
    QCoreApplication::processEvents();
    ASSERT_EQ(placements, 1) << "the part inside the window is answered at once";
    emit QAbstractEventDispatcher::instance()->aboutToBlock();
    int screenFills = 0;
    QObject::connect(form.get(), &TForm::Paint, [&screenFills] { ++screenFills; });
    placements = 0;
    form->resize(shown);
    QCoreApplication::processEvents();
    EXPECT_EQ(screenFills, 0);
    EXPECT_EQ(placements, 0);
}

// A generator that fails every draw: the handlers that draw from it throw.
class FailingRandom final : public RandomSource
{
public:
    std::int32_t IntBelow(std::int32_t) override { throw std::runtime_error("乱数がありません"); }
    double Real() override { throw std::runtime_error("乱数がありません"); }
};

// A generator whose draws throw something that is no exception class.
class FailingOddly final : public RandomSource
{
public:
    std::int32_t IntBelow(std::int32_t) override { throw 42; }
    double Real() override { throw 42; }
};

struct ThrowingHandlerRow
{
    const char* handler;
    std::function<void(TForm1&)> raise;
};

TEST_F(ShownForm, AHandlerThatThrowsShowsTheBoxAndTheWindowGoesOn)
{
    const ThrowingHandlerRow rows[] = {
        {"the aquarium's paint", [](TForm1& f) { f.repaint(QRect(24, 149, 100, 50)); }},
        {"the window's paint and the aquarium's",
         [](TForm1& f) { f.repaint(QRect(0, 0, 859, 594)); }},
        {"Start's click", [](TForm1& f) { f.StartBtn->click(); }},
    };
    for (const ThrowingHandlerRow& row : rows) {
        SCOPED_TRACE(row.handler);
        QString text;
        int boxes = 0;
        AnswerNextMessageBox([&](QMessageBox& box) {
            text = box.text();
            ++boxes;
        });
        {
            FailingRandom failing;
            RandomReplaced inner(failing);
            row.raise(*form);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes == 1; }, 5000)) << "the box came";
        EXPECT_EQ(text, QStringLiteral("乱数がありません."));
        QCoreApplication::processEvents();
        ASSERT_TRUE(form->isVisible());

        // Nothing is left stuck: the next move is drawn at once, anywhere.
        form->SetScreen();
        placements = 0;
        form->DrawFish(FishMove(kRight, kLevel, 300, 250, kRight, kLevel, 300, 250));
        const QImage aquarium = AquariumOnScreen(*form);
        const QRect fishBox(284, 240, 32, 20);
        EXPECT_EQ(BoundsOfPixelsOtherThan(aquarium, kWater).united(fishBox), fishBox);
        EXPECT_GT(PixelsOtherThan(aquarium, fishBox, kWater), 100);
        EXPECT_EQ(placements, 0);
    }
}

TEST_F(ShownForm, AHandlerThatThrowsNoExceptionClassShowsAFixedText)
{
    QString text;
    int boxes = 0;
    AnswerNextMessageBox([&](QMessageBox& box) {
        text = box.text();
        ++boxes;
    });
    {
        FailingOddly failing;
        RandomReplaced inner(failing);
        form->StartBtn->click();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes == 1; }, 5000)) << "the box came";
    EXPECT_EQ(text, QStringLiteral("不明なエラーが起きました."));
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ShownForm, EndClosesTheWindow)
{
    form->EndBtn->click();
    EXPECT_FALSE(form->isVisible());
}

struct FailureRow
{
    const char* missing;
    int failing; // the sprite number whose load fails
};

// A style that, as some desktops' do, puts icons on dialog buttons.
class IconsOnDialogButtons : public QProxyStyle
{
public:
    IconsOnDialogButtons() : QProxyStyle(QStringLiteral("Fusion")) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

class StartUpFailure : public ::testing::TestWithParam<FailureRow>
{
protected:
    void SetUp() override { QApplication::setStyle(new IconsOnDialogButtons); }
    void TearDown() override { QApplication::setStyle(QStringLiteral("Fusion")); }
};

TEST_P(StartUpFailure, BoxBeforeTheWindowThenAWorkingWindow)
{
    const FailureRow row = GetParam();
    SpriteFolder sprites({QString::fromLatin1(row.missing)});
    Fish = TFish{};        // as in a process that has just started
    ScriptedRandom random; // FormCreate stops before placing: no draw expected yet
    RandomReplaced replaced(random);

    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool okHasIcon = true;
    QFont face;
    bool windowShownBeforeBox = true;
    bool constructed = false;
    bool boxInsideConstructor = true;
    AnswerNextMessageBox([&](QMessageBox& box) {
        caption = box.windowTitle();
        text = box.text();
        icon = box.icon();
        buttons = static_cast<int>(box.buttons().size());
        okHasIcon = !box.button(QMessageBox::Ok)->icon().isNull();
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            face = label->font();
        boxInsideConstructor = !constructed;
        windowShownBeforeBox = false;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<TForm1*>(widget) && widget->isVisible())
                windowShownBeforeBox = true;
    });
    TForm1 form(PauseCounts{0, 0});
    constructed = true;
    EXPECT_TRUE(caption.isEmpty()) << "no box while the window object is built";
    EXPECT_EQ(replaced.RandomizeCalls(), 0) << "the generator stays unseeded";
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());

    // The box comes when the window is shown, before it; then the window
    // opens and works; a fish heading right has no sprite left.
    ScriptPlacement(random, 1, 300, 200);
    ShowAndWait(form);
    EXPECT_FALSE(boxInsideConstructor);
    EXPECT_FALSE(windowShownBeforeBox);
    EXPECT_EQ(caption, TApplication::Title());
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 1);
    EXPECT_FALSE(okHasIcon);
    // One face for the whole text: the window font's, which holds every
    // character of the message.
    const QString faceName = QFontInfo(face).family();
    EXPECT_EQ(faceName, QFontInfo(form.font()).family());
    const QRawFont raw = QRawFont::fromFont(face);
    // The box breaks the message into lines of its own.
    const QString unbroken = QString(text).remove(u'\n');
    for (const char32_t c : unbroken.toUcs4())
        EXPECT_TRUE(raw.supportsCharacter(c))
            << faceName.toStdString() << " lacks U+" << std::hex << static_cast<unsigned>(c);
    const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(row.missing));
    EXPECT_EQ(unbroken,
              QStringLiteral("ファイル \"%1\". No such file or directory は開けません.").arg(path));
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        if (n < row.failing) {
            ASSERT_NE(FishImages[n], nullptr);
            EXPECT_FALSE(FishImages[n]->Empty());
        } else if (n == row.failing) {
            ASSERT_NE(FishImages[n], nullptr);
            EXPECT_TRUE(FishImages[n]->Empty());
        } else {
            EXPECT_EQ(FishImages[n], nullptr);
        }
    }

    EXPECT_TRUE(random.Exhausted());
    EXPECT_EQ(PixelsOtherThan(AquariumOnScreen(form), QRect(0, 0, 600, 400), kWater), 0);
    form.DrawFish(FishMove(kLeft, kLevel, 290, 200, kRight, kLevel, 300, 200));
    const int leftVisible = PixelsOtherThan(AquariumOnScreen(form), QRect(0, 0, 600, 400), kWater);
    EXPECT_EQ(leftVisible > 0, row.failing > 2) << "a fish heading left shows if sprite 2 loaded";
}

INSTANTIATE_TEST_SUITE_P(MissingSprite, StartUpFailure,
                         ::testing::Values(FailureRow{"red1.bmp", 1}, FailureRow{"red4.bmp", 4}),
                         [](const auto& info) { return std::to_string(info.param.failing); });

} // namespace
