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

// The family a font asking for `family` names instead, so that Qt finds it
// installed at once: `family` itself where it is installed, else, for the two
// names above, the first of their stand-ins that is installed, else `family`
// unchanged. Qt asked for a family it does not have builds a list of fallback
// faces from every installed font, which on a desktop with thousands of fonts
// costs more than the rest of the window's start-up; a family it has costs a
// look-up. Each name is looked up once in the process and the answer kept.
//
// Qt matches a family against every name a font has, in every language, so
// the stand-ins are given by their English family names and still found
// where the locale makes fontconfig report localized ones ("IPA Pゴシック").
QString InstalledFamily(const QString& family);

// Makes both names resolve to a face of their own pitch that shows Japanese
// also in a font that still asks for them (one made outside a form); a form's
// controls ask for InstalledFamily() instead.
void Substitute();

} // namespace JapaneseFonts
