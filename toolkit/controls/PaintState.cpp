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
