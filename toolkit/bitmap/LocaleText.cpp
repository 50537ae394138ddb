/*
 * Decodes bytes in the locale's encoding one character at a time, for system messages and file
 * names alike; the two differ only in what replaces an undecodable byte. It also tells which
 * encodings count as the locale's own, and trims message endings.
 */
#include "LocaleText.h"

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
        // -1 is an invalid sequence, -2 one cut off by the end of the text. Either way a single
        // byte is replaced and the state, unspecified after an error, is reset, so decoding
        // resumes at the very next byte.
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
            decoded += standIn(static_cast<unsigned char>(*at));
            state = std::mbstate_t{};
            ++at;
            --left;
            continue;
        }
        decoded += QString::fromWCharArray(&character, 1);
        // A null character is reported as length 0 but takes one byte; without this the loop would
        // never end.
        const std::size_t step = used == 0 ? 1 : used;
        at += step;
        left -= step;
    }
    return decoded;
}

} // namespace

QString LocaleText(const char* text)
{
    return Decoded(text, std::strlen(text),
                   [](unsigned char) { return QString(QChar(QChar::ReplacementCharacter)); });
}

bool LocaleHasItsOwnEncoding()
{
#if defined(_WIN32)
    return false;
#else
    const char* codeset = ::nl_langinfo(CODESET);
    // The second name is glibc's for ASCII.
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") != 0 &&
           std::strcmp(codeset, "ANSI_X3.4-1968") != 0;
#endif
}

QString LocaleName(const QByteArray& bytes)
{
    return Decoded(bytes.constData(), static_cast<std::size_t>(bytes.size()),
                   [](unsigned char byte) {
                       return QStringLiteral("\\x") +
                              QString::number(byte, 16).toUpper().rightJustified(2, u'0');
                   });
}

QString WithinSentence(QString systemText)
{
    while (!systemText.isEmpty() && (systemText.back().isSpace() || systemText.back() == u'.' ||
                                     systemText.back() == u'\u3002')) {
        systemText.chop(1);
    }
    return systemText;
}
