#pragma once

#include <QPointer>
#include <QRegion>
#include <optional>

// What the window's thread is drawing right now, asked by every form and
// paint box before it runs a paint handler or pushes a canvas change to the
// screen. Painting is single-threaded and Qt paints one thing at a time, so
// there is one state for the thread, changed only through the scopes below,
// which restore it however their scope is left.
class PaintState
{
public:
    static PaintState& OfThisThread();

    // The control whose paint handler is running inside a repaint, or null.
    const QObject* HandlerOwner() const { return handlerOwner_; }
    bool InPaintHandler() const { return handlerOwner_ != nullptr; }
    // A canvas change is being pushed to the screen: no paint handler may
    // run during that repaint.
    bool Pushing() const { return pushDepth_ > 0; }

    // Where the paint handlers answer in the repaint of `window` under way,
    // in the window's coordinates, as the window set it when its own part of
    // the repaint began (a window is painted before the controls on it);
    // nothing set for that window: everywhere the repaint reaches.
    std::optional<QRegion> HandlerArea(const QObject* window) const;
    void SetHandlerArea(const QObject* window, const QRegion& area);

    class HandlerScope
    {
    public:
        explicit HandlerScope(const QObject* owner);
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        const QObject* previous_;
    };

    class PushScope
    {
    public:
        PushScope();
        ~PushScope();
        PushScope(const PushScope&) = delete;
        PushScope& operator=(const PushScope&) = delete;
    };

private:
    const QObject* handlerOwner_ = nullptr;
    int pushDepth_ = 0;
    QPointer<const QObject> handlerAreaWindow_;
    QRegion handlerArea_;
};
