// A window smaller than its controls need scrolls them with bars of its own:
// a bar for each way the controls do not fit, and one that its neighbour's
// room takes away; the controls move, the bars stay.

#include "ControlScroller.h"

#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Controls reaching to 400 x 300: one at the corner, one at the far end.
constexpr QSize kExtent{400, 300};

// Member order matters: the scroller is built on the widget, and is destroyed before it. The two
// controls are children of the widget, which deletes them. The far control ends at 350 + 50 = 400
// and 250 + 50 = 300, exactly the extent.
struct Window
{
    QWidget widget;
    ControlScroller scroller{widget};
    QWidget* nearControl = new QWidget(&widget);
    QWidget* farControl = new QWidget(&widget);
    QScrollBar* horizontal = nullptr;
    QScrollBar* vertical = nullptr;

    Window()
    {
        nearControl->setGeometry(0, 0, 50, 50);
        farControl->setGeometry(350, 250, 50, 50);
        scroller.SetExtent(kExtent);
        // The bars are looked up among the widget's children, so both must exist by now; otherwise
        // a pointer stays null and the tests dereference it.
        for (QScrollBar* bar : widget.findChildren<QScrollBar*>())
            (bar->orientation() == Qt::Horizontal ? horizontal : vertical) = bar;
    }

    // The widget is never shown, so Qt holds its resize event back; Fit has to be called by hand
    // after the new size is set.
    void Resize(QSize size)
    {
        widget.resize(size);
        scroller.Fit();
    }

    // Finds the corner by elimination: the first direct child that is neither a control to the
    // scroller nor one of the bars. isHidden is asked, as isVisible is false for every child of an
    // unshown window.
    bool CornerShown() const
    {
        for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!scroller.IsControl(child) && child != horizontal && child != vertical)
                return !child->isHidden();
        return false;
    }
};

// The width depends on the style, so the sizes below add it at run time.
int BarWidth(const QWidget& widget)
{
    return widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &widget);
}

struct Size
{
    const char* name;
    int width;  // the window's, a bar's width added where widthAddsBar
    int height; // the same with heightAddsBar
    bool widthAddsBar;
    bool heightAddsBar;
    bool horizontalBar;
    bool verticalBar;
};

TEST(ControlScroller, ABarForEachWayTheControlsDoNotFitAndForTheRoomTheOtherBarTakes)
{
    // "ByOne" rows leave one pixel too few once the first bar is there: at 399 x (299 + bar) the
    // width needs a horizontal bar, which leaves a height of 299 for 300.
    const Size sizes[] = {
        {"JustFits", 400, 300, false, false, false, false},
        {"Roomy", 600, 500, false, false, false, false},
        {"NarrowTallEnoughForABar", 399, 300, false, true, true, false},
        {"NarrowBarTakesTheHeight", 399, 300, false, false, true, true},
        {"NarrowBarTakesTheHeightByOne", 399, 299, false, true, true, true},
        {"ShortWideEnoughForABar", 400, 299, true, false, false, true},
        {"ShortBarTakesTheWidth", 400, 299, false, false, true, true},
        {"ShortBarTakesTheWidthByOne", 399, 299, true, false, true, true},
        {"Small", 200, 100, false, false, true, true},
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.name);
        Window window;
        const int bar = BarWidth(window.widget);
        // With a width of 0 no bar would take room from the other, and the rows that expect a
        // second bar would fail.
        ASSERT_GT(bar, 0);
        window.Resize(QSize(size.width + (size.widthAddsBar ? bar : 0),
                            size.height + (size.heightAddsBar ? bar : 0)));
        EXPECT_EQ(!window.horizontal->isHidden(), size.horizontalBar);
        EXPECT_EQ(!window.vertical->isHidden(), size.verticalBar);
        EXPECT_EQ(window.CornerShown(), size.horizontalBar && size.verticalBar);
        // A bar shown reaches the far end of the controls, and no farther;
        // a page is what is seen.
        const int viewWidth = window.widget.width() - (size.verticalBar ? bar : 0);
        const int viewHeight = window.widget.height() - (size.horizontalBar ? bar : 0);
        window.horizontal->setValue(window.horizontal->maximum());
        window.vertical->setValue(window.vertical->maximum());
        const QRect far = window.farControl->geometry();
        // QRect::right() is the last pixel inside, hence the - 1. In "Small" with a bar of 16, the
        // view is 184 wide: scrolled by 400 - 184 = 216, the control lies at 134 and ends at 183.
        EXPECT_EQ(far.right(), size.horizontalBar ? viewWidth - 1 : kExtent.width() - 1);
        EXPECT_EQ(far.bottom(), size.verticalBar ? viewHeight - 1 : kExtent.height() - 1);
        EXPECT_EQ(window.horizontal->pageStep(), viewWidth);
        EXPECT_EQ(window.vertical->pageStep(), viewHeight);
    }
}

TEST(ControlScroller, TheBarsMoveTheControlsNotThemselvesAndAWindowThatFitsShowsThemUnscrolled)
{
    Window window;
    window.Resize(QSize(200, 100));
    const QRect horizontalBar = window.horizontal->geometry();
    const QRect verticalBar = window.vertical->geometry();
    EXPECT_EQ(window.horizontal->singleStep(), 8);
    EXPECT_EQ(window.vertical->singleStep(), 8);
    window.horizontal->setValue(30);
    window.vertical->setValue(20);
    EXPECT_EQ(window.nearControl->pos(), QPoint(-30, -20));
    EXPECT_EQ(window.farControl->pos(), QPoint(320, 230));
    // Positions follow the bar's value, not the sum of its moves: 10 after 30 gives -10, and the
    // vertical offset stays.
    window.horizontal->setValue(10);
    EXPECT_EQ(window.nearControl->pos(), QPoint(-10, -20));
    EXPECT_EQ(window.horizontal->geometry(), horizontalBar);
    EXPECT_EQ(window.vertical->geometry(), verticalBar);

    // Still scrolled by 10 and 20 here, so fitting must also bring the controls back.
    window.Resize(kExtent);
    EXPECT_TRUE(window.horizontal->isHidden());
    EXPECT_TRUE(window.vertical->isHidden());
    EXPECT_EQ(window.nearControl->pos(), QPoint(0, 0));
    EXPECT_EQ(window.farControl->pos(), QPoint(350, 250));
}

} // namespace
