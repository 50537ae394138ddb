// A stand-in for Qt's QtGui/qwindowdefs_win.h in the Windows syntax check.
//
// Qt's qwindowdefs.h includes that header whenever Q_OS_WIN is defined, to
// get the Windows handle types (HWND, HDC, ...) its other headers name. Only
// a Qt for Windows needs it, so a Qt package for Linux need not ship it:
// Debian 12's Qt 6.4 happens to, Debian 13's Qt 6.8 does not. The check reads
// Qt's Linux headers as a Windows build would, so SyntaxCheck.cmake adds this
// folder only where the system's Qt lacks the header. It declares the handles
// as opaque pointers, the way <windows.h> does with STRICT (which the mingw-w64
// headers define by default), so that either may come first.
#ifndef AQUARIUM_QWINDOWDEFS_WIN_STAND_IN_H
#define AQUARIUM_QWINDOWDEFS_WIN_STAND_IN_H

#define AQUARIUM_WINDOWS_HANDLE(name) \
    struct name##__;                  \
    typedef struct name##__ *name

AQUARIUM_WINDOWS_HANDLE(HINSTANCE);
AQUARIUM_WINDOWS_HANDLE(HDC);
AQUARIUM_WINDOWS_HANDLE(HWND);
AQUARIUM_WINDOWS_HANDLE(HFONT);
AQUARIUM_WINDOWS_HANDLE(HPEN);
AQUARIUM_WINDOWS_HANDLE(HBRUSH);
AQUARIUM_WINDOWS_HANDLE(HBITMAP);
AQUARIUM_WINDOWS_HANDLE(HICON);
AQUARIUM_WINDOWS_HANDLE(HPALETTE);
AQUARIUM_WINDOWS_HANDLE(HRGN);
AQUARIUM_WINDOWS_HANDLE(HMONITOR);
AQUARIUM_WINDOWS_HANDLE(HGLRC);
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
typedef long HRESULT;
typedef struct tagMSG MSG;

#undef AQUARIUM_WINDOWS_HANDLE

#endif
