/*
 * Keeps one painting state per thread; the scopes change it and put it back as they end, so nested
 * ones unwind in order.
 */
#include "PaintState.h"

PaintState& PaintState::OfThisThread()
{
    thread_local PaintState state;
    return state;
}

PaintState::HandlerScope::HandlerScope(const QObject* owner)
    : previous_(OfThisThread().handlerOwner_)
{
    OfThisThread().handlerOwner_ = owner;
}

PaintState::HandlerScope::~HandlerScope()
{
    OfThisThread().handlerOwner_ = previous_;
}

PaintState::PushScope::PushScope()
{
    ++OfThisThread().pushDepth_;
}

PaintState::PushScope::~PushScope()
{
    --OfThisThread().pushDepth_;
}

std::optional<QRegion> PaintState::HandlerArea(const QObject* window) const
{
    // The stored pointer turns null when its window is destroyed, and a null `window` would then
    // match it.
    if (window == nullptr || handlerAreaWindow_ != window)
        return std::nullopt;
    return handlerArea_;
}

void PaintState::SetHandlerArea(const QObject* window, const QRegion& area)
{
    handlerAreaWindow_ = window;
    handlerArea_ = area;
}
