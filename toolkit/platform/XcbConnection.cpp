/*
 * Reaches Qt's X11 connection through Qt's native interface and turns atom names into the server's
 * numbers. The connection stays Qt's own, so callers must not disconnect it.
 */
#include "XcbConnection.h"

#if defined(TOOLKIT_WITH_XCB) && QT_CONFIG(xcb)
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>

xcb_connection_t* QtXcbConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t XcbAtom(xcb_connection_t* connection, const char* name, AtomLookup lookup)
{
    const uint8_t onlyIfExists = lookup == AtomLookup::ExistingOnly ? 1 : 0;
    // libxcb hands a reply over as malloc'ed memory that the caller owns, so std::free is the
    // deleter.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, onlyIfExists,
                                              static_cast<uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

#endif
