#pragma once

#include <QPixmap>
#include <QWidget>

// Shows a stored picture unscaled and opaque, centred in the control when
// Center is set, else at its top-left corner. It paints every pixel of
// itself, so the window beneath is never redrawn for it.
class TImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)

public:
    explicit TImage(QWidget* parent = nullptr);

    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap& picture);
    bool Center() const { return center_; }
    void SetCenter(bool center);

    // Where the picture's top-left corner lies in the control.
    QPoint PictureOffset() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    bool center_ = false;
};
