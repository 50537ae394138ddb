#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

// What the controls of one window have changed or drawn and the window
// system has not yet been shown: the one record of it, owned by the window (a
// child object of it, made by the window or at a control's first change).
//
// A change is drawn into the window's buffer from what the controls hold (a
// paint box's picture, an edit box's text, any other control as it paints
// itself), never through a paint handler, and handed to the window system, a
// Wayland compositor included (the platform's part is CompositorPush), before
// Changed() returns. While a Together scope is open, the changes wait and are
// drawn and handed over when the outermost one ends, all in one push: one
// request to the X server, one commit to a Wayland compositor; what DrawNow()
// draws at once goes out in that push too. While a paint handler of the
// window runs, Qt is painting the window: what changes then goes out right
// after that paint.
class ScreenPush : public QObject
{
    Q_OBJECT

public:
    // Draws `area` (in the control's coordinates, clipped to it) of the
    // control from what it holds, exactly as its repaint would show it, with
    // a painter in the control's coordinates, clipped to `area`, which it
    // leaves in the state it found it; false, and nothing drawn, where it
    // cannot without the window beneath.
    using DrawHeld = std::function<bool(QPainter& painter, const QRect& area)>;
    // Called, where set, with every area drawn of a control, in the
    // control's coordinates, each drawing one call: what reaches the window
    // system in one piece. For tests; an empty function stops it.
    using DrawingWatch = std::function<void(const QWidget& control, const QRegion& area)>;

    explicit ScreenPush(QWidget& window);

    // The record of `widget`'s window.
    static ScreenPush& Of(QWidget& widget);

    // `area` of `control` shows something new. `drawHeld`, where given, is
    // tried first for each part of it that nothing lies over. Parts of one
    // control that touch are drawn, and reach the window system, as one
    // rectangle.
    void Changed(QWidget& control, const QRegion& area, DrawHeld drawHeld = {});
    // Like Changed(), but drawn into the window's buffer at once, inside a
    // Together scope too.
    void DrawNow(QWidget& control, const QRegion& area, DrawHeld drawHeld = {});

    void WatchDrawing(DrawingWatch watch) { watch_ = std::move(watch); }

    // Where the paint handlers answer in the repaint under way, in the
    // window's coordinates, as the window set it when its own part of the
    // repaint began (a window is painted before the controls on it); nothing
    // set: everywhere the repaint reaches.
    const std::optional<QRegion>& HandlerArea() const { return handlerArea_; }
    void SetHandlerArea(const QRegion& area) { handlerArea_ = area; }

    // The changes of the scope reach the window system together.
    class Together
    {
    public:
        explicit Together(QWidget& widget);
        ~Together();
        Together(const Together&) = delete;
        Together& operator=(const Together&) = delete;

    private:
        QPointer<ScreenPush> screen_;
    };

    // A paint handler of the window runs for the scope.
    class HandlerScope
    {
    public:
        explicit HandlerScope(ScreenPush& screen);
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        QPointer<ScreenPush> screen_;
    };

private:
    struct Change
    {
        QPointer<QWidget> control;
        QRegion area; // in the control's coordinates
        DrawHeld drawHeld;
    };

    static void Record(std::vector<Change>& changes, QWidget& control, const QRegion& area,
                       DrawHeld drawHeld);
    void Defer(std::vector<Change>& changes);
    void Draw(std::vector<Change>& changes);
    void Show();
    void EndTogether();
    void DrawAfterPaint();

    QWidget& window_;
    std::vector<Change> changes_;    // not yet drawn
    std::vector<Change> afterPaint_; // made while a paint handler ran
    QRegion drawn_;                  // drawn, not yet handed over; in the window's coordinates
    int together_ = 0;
    int handlersRunning_ = 0;
    bool afterPaintQueued_ = false;
    std::optional<QRegion> handlerArea_;
    DrawingWatch watch_;
};
