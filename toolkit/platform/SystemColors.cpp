/*
 * Looks a name up in two constant tables, first the fixed colours, then the names tied to a
 * palette role, so only the second group follows the palette passed in. Names must match exactly,
 * case included.
 */
#include "SystemColors.h"

QColor SystemColors::FromName(QStringView name, const QPalette& palette)
{
    struct Fixed
    {
        QStringView Name;
        QRgb Rgb;
    };
    static constexpr Fixed fixed[] = {
        {u"clBlack", qRgb(0, 0, 0)},
        {u"clWhite", qRgb(255, 255, 255)},
        {u"clNavy", kNavy},
        {u"clSkyBlue", kSkyBlue},
    };
    for (const Fixed& entry : fixed)
        if (entry.Name == name)
            return QColor(entry.Rgb);

    struct FromPalette
    {
        QStringView Name;
        QPalette::ColorRole Role;
    };
    static constexpr FromPalette roles[] = {
        {u"clBtnFace", QPalette::Button},
        {u"clScrollBar", QPalette::Midlight},
        {u"clWindow", QPalette::Base},
        {u"clWindowText", QPalette::WindowText},
        {u"clBtnText", QPalette::ButtonText},
        {u"clHighlight", QPalette::Highlight},
        {u"clHighlightText", QPalette::HighlightedText},
    };
    // The Active group is read whatever state a window is in, so losing focus does not change
    // these colours.
    for (const FromPalette& entry : roles)
        if (entry.Name == name)
            return palette.color(QPalette::Active, entry.Role);
    return {};
}
