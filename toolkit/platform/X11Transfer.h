#pragma once

// Qt's X11 backing store shares its image with the server and, before
// painting an area it pushed earlier, waits for the server to have read it: a
// round trip in every step of a run, whose counter is redrawn in the same
// place each time. The few small boxes a step changes are cheaper copied
// through the connection. Must be called before the platform is set up; a
// user's own QT_XCB_NO_MITSHM wins.
void CopyPixelsThroughTheX11Connection();
