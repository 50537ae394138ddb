#pragma once

#include "ControlScroller.h"
#include "OuterFrameFit.h"
#include "StoredFonts.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <optional>

class QExposeEvent;
class QMetaMethod;
class QWindow;
class ScreenPush;

// A main window built from a stored window definition, in the manner of a
// classic form: its controls are its direct children at fixed places; it
// emits Create() once the definition is loaded and Paint() whenever its own
// surface is redrawn, also when the window system asks for part of it again,
// but not for what Qt alone redraws when the window's size has changed;
// plain Enter presses the framed button; it scrolls its controls when it is
// made smaller than they need (ControlScroller). A close asked for while one
// of its handlers runs takes effect when the handler returns.
//
// The definition may give these dynamic properties, applied by Loaded():
//   on the window:  Left, Top (outer frame position), and the geometry's size
//                   is read as the outer size, frame included (OuterFrameFit);
//   on any control: FontHeight (character height in pixels, applied the
//                   moment it is set, with the font's family replaced by an
//                   installed stand-in where it is missing: see StoredFonts),
//                   Color (a colour name, see SystemColors) filling it;
//   handlers:       OnCreate, OnPaint on the window, OnPaint on a paint box,
//                   OnClick on a button: the name of the form's slot to call.
//
// The active button, the one drawn with the default-button frame and pressed
// by Enter, is the focused button, or else the stored default button (the
// button whose `default` property is set); the two are kept apart.
class TForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)

public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // Call once the definition has been loaded into the window: applies the
    // stored settings, binds the handlers it names, then emits Create(). An
    // exception thrown by a handler never leaves it: it is shown in the
    // application's error box; one thrown while the window is created, just
    // before the window is first shown.
    void Loaded();

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    // The button plain Enter presses, drawn with the default-button frame:
    // the focused button, or else the default button.
    QPushButton* ActiveButton() const;

    void setVisible(bool visible) override;

signals:
    void Create();
    void Paint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class WhenFailed { BeforeShown, AfterTheEvent };

    void ApplyStoredSettings();
    void BindHandlers();
    void Bind(QObject* source, const QByteArray& event, const QMetaMethod& handler);
    void CallHandler(const QMetaMethod& handler, WhenFailed when);
    void HandlerFailed(const QString& message, WhenFailed when);
    void WatchWindowSystem();
    void RedrawExposed(QExposeEvent* event);
    void FollowFocus(QWidget* now);
    void FrameActiveButton();

    // First, so that it watches every child made after it.
    StoredFonts storedFonts_;
    // What the controls changed and the window system has not yet shown;
    // a child of the form, which the controls find through their window.
    ScreenPush* screen_;
    ControlScroller scroller_;
    OuterFrameFit frameFit_;
    int modalResult_ = 0;
    int handlersRunning_ = 0;
    bool closeKept_ = false;
    QPointer<QPushButton> defaultButton_;
    std::optional<QString> creationError_;
    QPointer<QWindow> watchedWindow_;
    // See RedrawExposed and paintEvent.
    QSize paintedSize_;
    QRegion askedAtThisSize_;
    QRegion askedBeyondThisSize_;
    bool resizedSinceExpose_ = false;
    QMetaObject::Connection followFocus_;
    QMetaObject::Connection dropStaleRequests_;
};
