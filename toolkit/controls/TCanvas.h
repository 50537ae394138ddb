#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <functional>

class TBitmap;

// Draws on a picture as a paint box's canvas does: a brush fills, a pen
// outlines, and every change is reported so that it can reach the screen. Drawing is limited to the picture and to the current clip region.
class TCanvas
{
public:
    explicit TCanvas(QImage& picture) : picture_(&picture) {}

    QColor BrushColor{Qt::white};
    QColor PenColor{Qt::black};

    // Fills the pixels x1 .. x2 - 1, y1 .. y2 - 1 with the brush and outlines
    // them with a one-pixel pen.
    void Rectangle(int x1, int y1, int x2, int y2);

    // Draws the bitmap at its own size with its top-left corner at (x, y),
    // leaving its transparent pixels untouched. Null or empty draws nothing.
    void Draw(int x, int y, const TBitmap* bitmap);

    // Where drawing may land; an empty region means the whole picture.
    void SetClip(const QRegion& clip) { clip_ = clip; }
    const QRegion& Clip() const { return clip_; }
    void SetPicture(QImage& picture) { picture_ = &picture; }

    // Called with the area that changed after each drawing call.
    void SetOnChanged(std::function<void(const QRegion&)> onChanged)
    {
        onChanged_ = std::move(onChanged);
    }

private:
    QRegion Clipped(const QRect& rect) const;
    void Changed(const QRegion& area);

    QImage* picture_;
    QRegion clip_;
    std::function<void(const QRegion&)> onChanged_;
};

// Limits the canvas's drawing to `clip` for the scope, then restores the clip
// it had, however the scope is left.
class TCanvasClip
{
public:
    TCanvasClip(TCanvas& canvas, const QRegion& clip) : canvas_(canvas), previous_(canvas.Clip())
    {
        canvas_.SetClip(clip);
    }
    ~TCanvasClip() { canvas_.SetClip(previous_); }
    TCanvasClip(const TCanvasClip&) = delete;
    TCanvasClip& operator=(const TCanvasClip&) = delete;

private:
    TCanvas& canvas_;
    QRegion previous_;
};
