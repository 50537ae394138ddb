#pragma once

// Qt's own configuration of QtGui with its xcb feature turned off, as in a
// Qt built without xcb (macOS, MSYS2) on a system that has libxcb's header
// all the same.
#include_next <QtGui/qtgui-config.h>

#undef QT_FEATURE_xcb
#define QT_FEATURE_xcb -1
