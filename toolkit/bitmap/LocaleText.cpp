#include "LocaleText.h"

#include <cstring>
#include <cwchar>
#include <string>

QString LocaleText(const char* text)
{
    std::wstring decoded;
    std::mbstate_t state{};
    const char* at = text;
    std::size_t left = std::strlen(text);
    while (left > 0) {
        wchar_t character = 0;
        const std::size_t used = std::mbrtowc(&character, at, left, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
            decoded.push_back(L'\uFFFD');
            state = std::mbstate_t{};
            ++at;
            --left;
            continue;
        }
        decoded.push_back(character);
        const std::size_t step = used == 0 ? 1 : used;
        at += step;
        left -= step;
    }
    return QString::fromStdWString(decoded);
}
