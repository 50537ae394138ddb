#include "SystemText.h"

#include <QStringList>
#include <cstring>
#include <cwchar>
#include <string>

#if !defined(_WIN32)
#include <langinfo.h>
#endif

namespace {

// `bytes` decoded in the locale's encoding, `standIn(byte)` for each byte
// that starts no character there.
template <typename StandIn> QString Decoded(const char* at, std::size_t left, StandIn standIn)
{
    QString decoded;
    std::mbstate_t state{};
    while (left > 0) {
        wchar_t character = 0;
        const std::size_t used = std::mbrtowc(&character, at, left, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
            decoded += standIn(static_cast<unsigned char>(*at));
            state = std::mbstate_t{};
            ++at;
            --left;
            continue;
        }
        decoded += QString::fromWCharArray(&character, 1);
        const std::size_t step = used == 0 ? 1 : used;
        at += step;
        left -= step;
    }
    return decoded;
}

QString Escaped(unsigned char byte)
{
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
            ++at;
        } else {
            shown += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        }
    }
    return shown;
}

// True where the locale's encoding is one of its own, neither UTF-8 nor
// ASCII (EUC-JP in ja_JP.eucJP, Latin-1 in de_DE): there a file name that is
// no UTF-8 was most likely written in it.
bool LocaleHasItsOwnEncoding()
{
#if defined(_WIN32)
    return false;
#else
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") != 0 &&
           std::strcmp(codeset, "ANSI_X3.4-1968") != 0;
#endif
}

// A file name's bytes decoded in the locale's encoding, each byte that is no
// character there shown as \xNN.
QString LocaleName(const QByteArray& bytes)
{
    return Decoded(bytes.constData(), static_cast<std::size_t>(bytes.size()), Escaped);
}

} // namespace

QString LocaleText(const char* text)
{
    return Decoded(text, std::strlen(text),
                   [](unsigned char) { return QString(QChar(QChar::ReplacementCharacter)); });
}

QString WithinSentence(QString systemText)
{
    while (!systemText.isEmpty() && (systemText.back().isSpace() || systemText.back() == u'.' ||
                                     systemText.back() == u'\u3002')) {
        systemText.chop(1);
    }
    return systemText;
}

QString ShownName(const QByteArray& bytes)
{
    const bool localeEncoding = LocaleHasItsOwnEncoding();
    QStringList names;
    for (const QByteArray& name : bytes.split('/')) {
        names.append(IsUtf8(name)     ? QString::fromUtf8(name)
                     : localeEncoding ? LocaleName(name)
                                      : Utf8Characters(name));
    }
    return names.join(u'/');
}
