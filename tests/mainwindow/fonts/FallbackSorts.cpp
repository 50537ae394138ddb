#include "FallbackSorts.h"

#include <dlfcn.h>

namespace {

QStringList& Sorted()
{
    static QStringList families;
    return families;
}

// fontconfig's FcResultMatch.
constexpr int kMatch = 0;

} // namespace

namespace FallbackSorts {

QStringList Families()
{
    return Sorted();
}

} // namespace FallbackSorts

// fontconfig's own declaration, with its types left opaque.
extern "C" void* FcFontSort(void* config, void* pattern, int trim, void** charset, int* result)
{
    using Sort = void* (*)(void*, void*, int, void**, int*);
    using GetString = int (*)(void*, const char*, int, unsigned char**);
    static const auto sort = reinterpret_cast<Sort>(dlsym(RTLD_NEXT, "FcFontSort"));
    static const auto getString =
        reinterpret_cast<GetString>(dlsym(RTLD_DEFAULT, "FcPatternGetString"));
    // Qt's request comes first; fontconfig's configuration adds more after
    // it (for "sans-serif", among many others, the stored Japanese names).
    unsigned char* family = nullptr;
    if (getString(pattern, "family", 0, &family) == kMatch)
        Sorted().append(QString::fromUtf8(reinterpret_cast<const char*>(family)));
    return sort(config, pattern, trim, charset, result);
}
