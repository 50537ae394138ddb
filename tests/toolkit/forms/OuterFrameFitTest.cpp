// A form's stored size includes its frame: once shown and framed, it is made
// smaller by the frame, and its frame put at the stored place, unless the
// frame would take the room the stored size gives its controls. It is fitted
// once: a later move or resize is the user's own. On the offscreen platform,
// whose windows have a frame of a few pixels.

#include "TForm.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr QRect kStored{50, 60, 400, 300};

// The frame the platform puts around a window, or none.
QMargins PlatformFrame()
{
    QWidget probe;
    probe.show();
    if (!QTest::qWaitForWindowExposed(&probe))
        return {};
    return probe.windowHandle()->frameMargins();
}

// A form as a definition makes it: stored at kStored, with one control at
// its corner reaching to `controls`, loaded and shown.
std::unique_ptr<TForm> ShownForm(QSize controls)
{
    auto form = std::make_unique<TForm>();
    form->setProperty("Left", kStored.x());
    form->setProperty("Top", kStored.y());
    form->resize(kStored.size());
    (new QWidget(form.get()))->setGeometry(QRect(QPoint(), controls));
    form->Loaded();
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    return form;
}

TEST(OuterFrameFit, TheFrameFitsTheStoredRectangleUnlessItWouldCutTheControls)
{
    const QMargins frame = PlatformFrame();
    if (frame.isNull())
        GTEST_SKIP() << "this platform's windows have no frame";
    const QSize inside = kStored.size().shrunkBy(frame);
    const struct
    {
        const char* name;
        QSize controls;
        bool fitted;
    } rows[] = {
        {"ControlsFillTheClient", inside, true},
        {"ControlsShortOfTheClient", inside - QSize(10, 10), true},
        {"FrameWouldCutTheControlsWidth", inside + QSize(1, 0), false},
        {"FrameWouldCutTheControlsHeight", inside + QSize(0, 1), false},
        {"FormMadeToScroll", kStored.size() + QSize(200, 100), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<TForm> form = ShownForm(row.controls);
        EXPECT_EQ(form->windowHandle()->frameMargins(), frame);
        EXPECT_EQ(form->size(), row.fitted ? inside : kStored.size());
        EXPECT_EQ(form->frameGeometry().topLeft(), kStored.topLeft());
    }
}

TEST(OuterFrameFit, AFittedFormKeepsTheSizeAndPlaceItIsGivenLater)
{
    if (PlatformFrame().isNull())
        GTEST_SKIP() << "this platform's windows have no frame";
    const std::unique_ptr<TForm> form = ShownForm(QSize(200, 100));
    ASSERT_NE(form->size(), kStored.size()) << "not fitted";
    form->resize(500, 350);
    QCoreApplication::processEvents();
    form->move(80, 90);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->size(), QSize(500, 350));
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(80, 90));
}

} // namespace
