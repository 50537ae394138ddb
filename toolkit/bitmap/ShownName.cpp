/*
 * Turns a file name's bytes into message text, one part between slashes at a time, so that one
 * oddly encoded folder name leaves the others readable. Each part is first tested whole as strict
 * UTF-8; a part that fails goes to the locale's decoder or is read character by character with
 * stray bytes escaped. The test and that reading share one length function, so they agree on what
 * a character is.
 */
#include "ShownName.h"

#include "LocaleText.h"

#include <QStringList>

namespace {

QString Escaped(unsigned char byte)
{
    // Padded to two digits: byte 9 becomes \x09.
    return QStringLiteral("\\x") + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
}

// The length of the well-formed UTF-8 sequence at `at`, or 0.
qsizetype Utf8Length(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    const unsigned char lead = p[at];
    qsizetype length = lead < 0x80                   ? 1
                       : lead >= 0xc2 && lead < 0xe0 ? 2
                       : lead >= 0xe0 && lead < 0xf0 ? 3
                       : lead >= 0xf0 && lead < 0xf5 ? 4
                                                     : 0;
    if (length <= 1) {
        return length;
    }
    if (at + length > size) {
        return 0;
    }
    for (qsizetype i = 1; i < length; ++i) {
        if ((p[at + i] & 0xc0) != 0x80) {
            return 0;
        }
    }
    // Overlong forms, surrogates and values past U+10FFFF.
    const unsigned char second = p[at + 1];
    // E0 80 80 would spell U+0000 in three bytes, and ED A0 80 the surrogate U+D800.
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second >= 0xa0) ||
        (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second >= 0x90)) {
        return 0;
    }
    return length;
}

bool IsUtf8(const QByteArray& bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = Utf8Length(bytes, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

// The UTF-8 characters of `bytes`, each other byte as \xNN.
QString Utf8Characters(const QByteArray& bytes)
{
    QString shown;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = Utf8Length(bytes, at);
        if (length == 0) {
            shown += Escaped(static_cast<unsigned char>(bytes[at]));
            // Only the one byte is skipped, so a valid character right after it is still found.
            ++at;
        } else {
            shown += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        }
    }
    return shown;
}

} // namespace

QString ShownName(const QByteArray& bytes)
{
    const bool localeEncoding = LocaleHasItsOwnEncoding();
    QStringList names;
    for (const QByteArray& name : bytes.split('/')) {
        names.append(IsUtf8(name)     ? QString::fromUtf8(name)
                     : localeEncoding ? LocaleName(name)
                                      : Utf8Characters(name));
    }
    // Splitting keeps empty parts, so "/a" becomes "" and "a" and regains its leading slash here.
    return names.join(u'/');
}
