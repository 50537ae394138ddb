/*
 * Finds an installed face for two Japanese font families when they are missing. The same ordered
 * lists serve two routes: Substitute() hands them to Qt's font matching, while InstalledFamily()
 * searches them itself and remembers each answer.
 */
#include "JapaneseFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>

namespace JapaneseFonts {

QString ProportionalName()
{
    return QStringLiteral("ＭＳ Ｐゴシック");
}

QString FixedPitchName()
{
    return QStringLiteral("ＭＳ ゴシック");
}

const QStringList& ProportionalStandIns()
{
    static const QStringList faces{"IPAPGothic",         "VL PGothic",   "TakaoPGothic",
                                   "Noto Sans CJK JP",   "Noto Sans JP", "IPAGothic",
                                   "Droid Sans Fallback"};
    return faces;
}

const QStringList& FixedPitchStandIns()
{
    static const QStringList faces{
        "IPAGothic",  "Noto Sans Mono CJK JP", "VL Gothic",          "TakaoGothic",
        "IPAPGothic", "Noto Sans CJK JP",      "Droid Sans Fallback"};
    return faces;
}

namespace {

QString FirstInstalled(const QString& family)
{
    if (family.isEmpty() || QFontDatabase::hasFamily(family))
        return family;
    // Names are compared exactly, full-width letters included; another missing family gets no list
    // and comes back unchanged.
    const QStringList* standIns = family == ProportionalName() ? &ProportionalStandIns()
                                  : family == FixedPitchName() ? &FixedPitchStandIns()
                                                               : nullptr;
    // List order is preference: for the proportional family, with only IPAGothic and VL PGothic
    // installed, VL PGothic wins, second against sixth.
    if (standIns != nullptr)
        for (const QString& face : *standIns)
            if (QFontDatabase::hasFamily(face))
                return face;
    return family;
}

} // namespace

QString InstalledFamily(const QString& family)
{
    // Fonts are resolved on the GUI thread only, as widgets are made there.
    static QHash<QString, QString> found;
    // An answer holds until the program ends, so a font added after a family's first lookup does
    // not change it.
    const auto known = found.constFind(family);
    if (known != found.constEnd())
        return *known;
    return *found.insert(family, FirstInstalled(family));
}

void Substitute()
{
    QFont::insertSubstitutions(ProportionalName(), ProportionalStandIns());
    QFont::insertSubstitutions(FixedPitchName(), FixedPitchStandIns());
}

} // namespace JapaneseFonts
