#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QScrollBar;

// A main window built from a stored window definition, in the manner of a
// classic form: its controls are its direct children at fixed places; it
// emits Create() once the definition is loaded and Paint() whenever its own
// surface is redrawn; Enter presses the focused button or else the default
// button; it scrolls its controls when it is made smaller than they need.
//
// The definition may give these dynamic properties, applied by Loaded():
//   on the window:  Left, Top (outer frame position), and the geometry's size
//                   is read as the outer size, frame included;
//   on any control: FontHeight (character height in pixels),
//                   Color (a colour name, see SystemColors) filling it.
class TForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)

public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // Call once the definition has been loaded into the window: applies the
    // stored settings, then emits Create(). An exception thrown by a Create()
    // handler is shown in the application's error box, and loading goes on.
    void Loaded();

    bool InPaintHandler() const { return inPaintHandler_; }

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    // The button Enter presses when no button has the focus.
    QPushButton* DefaultButton() const { return defaultButton_; }

    // While one lives, redrawing the window does not emit Paint(): for
    // pushing a control's own drawing to the screen.
    class PaintHandlerSuppressed
    {
    public:
        explicit PaintHandlerSuppressed(TForm* form);
        ~PaintHandlerSuppressed();
        PaintHandlerSuppressed(const PaintHandlerSuppressed&) = delete;
        PaintHandlerSuppressed& operator=(const PaintHandlerSuppressed&) = delete;

    private:
        QPointer<TForm> form_;
    };

signals:
    void Create();
    void Paint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyStoredSettings();
    void FollowFocus(QWidget* now);
    void FitOuterSize();
    void UpdateScrollBars();
    void ScrollControls(QPoint offset);
    bool IsControl(const QWidget* child) const;

    int modalResult_ = 0;
    bool inPaintHandler_ = false;
    int paintHandlerSuppressed_ = 0;
    QPointer<QPushButton> defaultButton_;
    QSize outerSize_;
    QPoint outerPosition_;
    bool outerSizeFitted_ = false;
    QSize controlsExtent_;
    QPoint scrollOffset_;
    QScrollBar* horizontalBar_;
    QScrollBar* verticalBar_;
    QMetaObject::Connection followFocus_;
};
