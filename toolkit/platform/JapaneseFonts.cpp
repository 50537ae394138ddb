#include "JapaneseFonts.h"

#include <QFont>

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

void Substitute()
{
    QFont::insertSubstitutions(ProportionalName(), ProportionalStandIns());
    QFont::insertSubstitutions(FixedPitchName(), FixedPitchStandIns());
}

} // namespace JapaneseFonts
