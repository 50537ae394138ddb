/*
 * Passes one call on to three helpers in turn; the second may end the program.
 */
#include "WindowSystemMessages.h"

#include "CompositorPush.h"
#include "LostDisplay.h"
#include "WindowManagerPing.h"

namespace WindowSystemMessages {

void TakeWaiting()
{
    WindowManagerPing::AnswerWaiting();
    LostDisplay::EndIfX11Broken();
    CompositorPush::TakeReplies();
}

} // namespace WindowSystemMessages
