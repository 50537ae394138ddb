#pragma once

// Switches the test process to a locale, making it first where the system
// does not have it: ja_JP.UTF-8 and ja_JP.eucJP are compiled with localedef
// from the definitions of Debian's `locales` package into a folder of the
// test's own, which LOCPATH then names (no root needed). "C" is always there.

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef AQUARIUM_LOCALEDEF
#error "AQUARIUM_LOCALEDEF: the path of localedef"
#endif

namespace generated_locale {

struct Definition
{
    const char* name;
    const char* source;  // localedef -i
    const char* charmap; // localedef -f
};

inline const Definition kDefinitions[] = {
    {"ja_JP.UTF-8", "ja_JP", "UTF-8"},
    {"ja_JP.eucJP", "ja_JP", "EUC-JP"},
};

// Made on first use, removed when the process ends.
inline const std::filesystem::path& Folder()
{
    struct Made
    {
        std::filesystem::path path;
        Made()
        {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "aquarium-locales-XXXXXX").string();
            if (mkdtemp(pattern.data()) != nullptr)
                path = pattern;
        }
        ~Made()
        {
            std::error_code ignored;
            if (!path.empty())
                std::filesystem::remove_all(path, ignored);
        }
    };
    static const Made folder;
    return folder.path;
}

// True once the process runs in `name` (all categories).
inline bool Use(const std::string& name)
{
    if (name != "C") {
        for (const Definition& definition : kDefinitions) {
            const std::filesystem::path made = Folder() / definition.name;
            if (name != definition.name || Folder().empty() || std::filesystem::exists(made))
                continue;
            const std::string command = std::string(AQUARIUM_LOCALEDEF) + " -i " +
                                        definition.source + " -f " + definition.charmap + " '" +
                                        made.string() + "' >/dev/null 2>&1";
            (void)std::system(command.c_str());
        }
        setenv("LOCPATH", Folder().c_str(), 1);
    }
    return std::setlocale(LC_ALL, name.c_str()) != nullptr;
}

} // namespace generated_locale
