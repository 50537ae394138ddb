#pragma once

#include "TCanvas.h"

#include <QImage>
#include <QWidget>

// A box that its owner draws on through Canvas(). What the canvas draws goes
// to the screen at once, without emitting Paint(). Paint() is emitted only
// when the window system or Qt asks for the box to be redrawn; drawing done
// then is limited to the area being redrawn. The box never fills its own
// background: where nothing was drawn, the window beneath shows.
class TPaintBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Color READ Color WRITE SetColor)

public:
    explicit TPaintBox(QWidget* parent = nullptr);

    TCanvas& Canvas() { return canvas_; }
    const QImage& Picture() const { return picture_; }

    QString Color() const { return color_; }
    void SetColor(const QString& colorName) { color_ = colorName; }

signals:
    void Paint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CanvasChanged(const QRegion& area);
    void FlushPending();
    void Flush(const QRegion& area);

    QImage picture_;
    TCanvas canvas_;
    QString color_ = QStringLiteral("clWhite");
    bool inPaintHandler_ = false;
    bool flushing_ = false;
    QRegion pendingFlush_;
};
