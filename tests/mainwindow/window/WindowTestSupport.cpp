/*
 * Helpers that prepare sprites, random numbers and fish for the window tests, answer modal boxes
 * and measure pictures. The two pixel helpers complement each other: one counts the differing
 * pixels in an area, the other finds how far they spread.
 */
#include "WindowTestSupport.h"

#include "PlatformRandom.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

SpriteFolder::SpriteFolder(const QStringList& leftOut)
{
    if (!folder_.Entered())
        return; // the tests then find no sprite
    for (int n = 1; n <= 6; ++n) {
        const QString name = QStringLiteral("red%1.bmp").arg(n);
        if (!leftOut.contains(name))
            QFile::copy(QStringLiteral(AQUARIUM_ASSETS_DIR "/") + name, name);
    }
}

RandomReplaced::RandomReplaced(RandomSource& source)
{
    // The callback captures `this`, so the object must stay at one address and the destructor must
    // withdraw it.
    ReplaceRandomForTesting(&source, [this] { ++randomizeCalls_; });
}

RandomReplaced::~RandomReplaced()
{
    ReplaceRandomForTesting(nullptr);
}

void AnswerNextMessageBox(std::function<void(QMessageBox&)> onBox)
{
    // A modal box blocks its caller, so this must be called beforehand; the timer then fires
    // inside the box's own event loop.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, onBox] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible())
                continue;
            // Stopped before `onBox`, which could run events itself and let the timer handle the
            // box twice. deleteLater, because the timer's own slot is still running.
            poll->stop();
            poll->deleteLater();
            onBox(*box);
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
            return;
        }
    });
    poll->start(10);
}

int PixelsOtherThan(const QImage& picture, const QRect& area, QRgb color)
{
    int count = 0;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((picture.pixel(x, y) | 0xff000000u) != (color | 0xff000000u))
                ++count;
    return count;
}

QRect BoundsOfPixelsOtherThan(const QImage& picture, QRgb color)
{
    // Stays null if every pixel matches; uniting it with the first differing pixel gives just that
    // pixel.
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) | 0xff000000u) != (color | 0xff000000u))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TFish FishMove(std::uint8_t hdir0, std::uint8_t vdir0, int x0, int y0, std::uint8_t hdir1,
               std::uint8_t vdir1, int x1, int y1)
{
    TFish fish{};
    fish.HDir[0] = hdir0;
    fish.VDir[0] = vdir0;
    fish.X[0] = x0;
    fish.Y[0] = y0;
    fish.HDir[1] = hdir1;
    fish.VDir[1] = vdir1;
    fish.X[1] = x1;
    fish.Y[1] = y1;
    return fish;
}
