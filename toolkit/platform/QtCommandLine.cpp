/*
 * Finds an option by stripping one or two leading dashes from each argument and comparing the
 * rest.
 */
#include "QtCommandLine.h"

bool GivesQtOption(const std::vector<std::string>& arguments, std::string_view name)
{
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument.substr(0, 2) == "--")
            argument.remove_prefix(2);
        else if (argument.substr(0, 1) == "-")
            argument.remove_prefix(1);
        else
            continue;
        // Requiring "=" after the name refuses longer options: "platformtheme=x" does not match
        // "platform".
        if (argument == name ||
            (argument.substr(0, name.size()) == name && argument.substr(name.size(), 1) == "="))
            return true;
    }
    return false;
}
