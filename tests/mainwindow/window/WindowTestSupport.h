#pragma once

#include "ClockSeededRandom.h"
#include "FishModel.h"
#include "RandomSource.h"
#include "ScratchFolder.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// A scratch current directory holding copies of the stored sprites, all or
// some, for as long as it lives.
class SpriteFolder
{
public:
    explicit SpriteFolder(const QStringList& leftOut = {});

    QString Path() const { return folder_.Path(); }

private:
    ScratchFolder folder_;
};

// The process generator replaced, for as long as it lives, by `source`;
// counts the calls of Randomize().
class RandomReplaced
{
public:
    explicit RandomReplaced(RandomSource& source);
    ~RandomReplaced();
    RandomReplaced(const RandomReplaced&) = delete;
    RandomReplaced& operator=(const RandomReplaced&) = delete;

    int RandomizeCalls() const { return randomizeCalls_; }

private:
    int randomizeCalls_ = 0;
};

// A seeded generator that logs the bound of every integer draw (0 for a
// real draw), so that tests can check which draws happened.
class LoggingRandom final : public RandomSource
{
public:
    std::int32_t IntBelow(std::int32_t n) override
    {
        bounds.push_back(n);
        return engine.IntBelow(n);
    }
    double Real() override
    {
        bounds.push_back(0);
        return engine.Real();
    }

    ClockSeededRandom engine;
    std::vector<std::int32_t> bounds;
};

inline const std::vector<std::int32_t> kPlacementDraws{2, 8, 600, 400};

// Runs `onBox` on the first message box that opens (from inside its modal
// loop), then closes it with its OK button.
void AnswerNextMessageBox(std::function<void(class QMessageBox&)> onBox);

// How many pixels of `picture` inside `area` differ from `color`.
int PixelsOtherThan(const QImage& picture, const QRect& area, QRgb color);

// The smallest rectangle holding every pixel of `picture` that is not `color`.
QRect BoundsOfPixelsOtherThan(const QImage& picture, QRgb color);

// A fish with both pairs given.
TFish FishMove(std::uint8_t hdir0, std::uint8_t vdir0, int x0, int y0, std::uint8_t hdir1,
               std::uint8_t vdir1, int x1, int y1);
