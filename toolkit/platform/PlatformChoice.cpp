#include "PlatformChoice.h"

#include <cstdlib>

namespace PlatformChoice {

namespace {

bool IsOffered(const Environment& environment, const std::string& name)
{
    const std::optional<std::string> value = environment(name);
    return value.has_value() && !value->empty();
}

bool UserChoseOnCommandLine(const std::vector<std::string>& arguments)
{
    for (std::size_t i = 1; i < arguments.size(); ++i)
        if (arguments[i] == "-platform" || arguments[i] == "--platform")
            return true;
    return false;
}

} // namespace

std::optional<std::string> PlatformFor(const Environment& environment,
                                       const std::vector<std::string>& arguments)
{
    if (IsOffered(environment, "QT_QPA_PLATFORM") || UserChoseOnCommandLine(arguments))
        return std::nullopt;
    if (IsOffered(environment, "DISPLAY") && IsOffered(environment, "WAYLAND_DISPLAY"))
        return "xcb";
    return std::nullopt;
}

void Apply(int argc, char** argv)
{
    const Environment environment = [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr)
            return std::nullopt;
        return std::string(value);
    };
    const std::vector<std::string> arguments(argv, argv + argc);
    if (const std::optional<std::string> platform = PlatformFor(environment, arguments))
        setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
}

} // namespace PlatformChoice
