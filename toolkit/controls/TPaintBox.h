#pragma once

#include "TCanvas.h"

#include <QImage>
#include <QWidget>

// A box that its owner draws on through Canvas(). What the canvas draws goes
// to the screen at once (through the window's ScreenPush), without emitting
// Paint(). Paint() is emitted only when the window system or Qt asks for the
// box to be redrawn, and only for the part of that repaint its window answers
// with paint handlers (see ScreenPush::HandlerArea); drawing done then is
// limited to that part, and shown by that repaint. Where the box is redrawn
// without Paint(), its picture shows. The box never fills its own
// background: where nothing was drawn, the window beneath shows. The picture
// behind the canvas has the box's size as soon as the box is sized, shown or
// not.
class TPaintBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Color READ Color WRITE SetColor)

public:
    explicit TPaintBox(QWidget* parent = nullptr);

    TCanvas& Canvas()
    {
        FitPictureToBox();
        return canvas_;
    }
    const QImage& Picture()
    {
        FitPictureToBox();
        return picture_;
    }

    QString Color() const { return color_; }
    void SetColor(const QString& colorName) { color_ = colorName; }

signals:
    void Paint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Qt tells a hidden widget nothing of a new size until it is shown, so
    // the picture follows the box's size whenever it is used.
    void FitPictureToBox();
    void CanvasChanged(const QRegion& area);
    // Draws `area` of the picture, where it hides everything beneath.
    bool DrawOpaque(QPainter& painter, const QRect& area);
    // Every pixel of the picture in `area` is opaque.
    bool OpaqueIn(const QRect& area) const;

    QImage picture_;
    TCanvas canvas_;
    QString color_ = QStringLiteral("clWhite");
    bool inPaintHandler_ = false;
};
