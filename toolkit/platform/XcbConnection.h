#pragma once

#include <QtGui/qtguiglobal.h>

// Needs both Qt's xcb platform and libxcb's header: a Qt built without xcb
// has no X11 connection to ask on, although the header may be there.
#if defined(TOOLKIT_WITH_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

// Qt's own connection to the X server where the program runs on X11 (Qt's
// xcb platform), else nullptr.
xcb_connection_t* QtXcbConnection();

// Whether the server makes an atom that no client has named yet, or answers
// XCB_ATOM_NONE: a name no client has used belongs to a protocol nobody on
// the display speaks.
enum class AtomLookup { ExistingOnly, MadeIfMissing };

// The X server's atom for `name`, asked for in one round trip;
// XCB_ATOM_NONE where the server gave no answer.
xcb_atom_t XcbAtom(xcb_connection_t* connection, const char* name, AtomLookup lookup);

#endif
