#pragma once

#include <QStringList>

// The fonts a window definition names, "ＭＳ Ｐゴシック" (proportional) and
// "ＭＳ ゴシック" (fixed pitch), and the installed Japanese Gothic faces that
// stand in for them where they are missing, best first.
namespace JapaneseFonts {

QString ProportionalName();
QString FixedPitchName();
const QStringList& ProportionalStandIns();
const QStringList& FixedPitchStandIns();

// Makes both names resolve to a face of their own pitch that shows Japanese.
// The stand-ins are given by their English family names; Qt matches a
// requested family against every name a font has, in every language, so the
// match holds also where the locale makes fontconfig report localized names
// ("IPA Pゴシック"). A stand-in that is not installed is passed over when a
// font is resolved, so no list of installed families is needed here.
void Substitute();

} // namespace JapaneseFonts
