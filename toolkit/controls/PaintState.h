#pragma once

class QObject;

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
};
