#pragma once

#include <QStringList>

// The families Qt has asked fontconfig to sort every installed font for, as
// fallbacks for a family it does not have, in this process so far. The test executable defines fontconfig's
// FcFontSort itself and exports it, so that Qt's calls reach it first; it
// notes the families the call asks for and passes the call on.
namespace FallbackSorts {

QStringList Families();

} // namespace FallbackSorts
