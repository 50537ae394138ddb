#include "PlatformChoice.h"

#include "QtCommandLine.h"

#include <QByteArray>
#include <QtGlobal>

namespace PlatformChoice {

namespace {

bool IsOffered(const Environment& environment, const std::string& name)
{
    const std::optional<std::string> value = environment(name);
    return value.has_value() && !value->empty();
}

} // namespace

std::optional<std::string> PlatformFor(const Environment& environment,
                                       const std::vector<std::string>& arguments)
{
    if (IsOffered(environment, "QT_QPA_PLATFORM") || GivesQtOption(arguments, "platform"))
        return std::nullopt;
    if (IsOffered(environment, "DISPLAY") && IsOffered(environment, "WAYLAND_DISPLAY"))
        return "xcb;wayland";
    return std::nullopt;
}

void Apply(int argc, char** argv)
{
    const Environment environment = [](const std::string& name) -> std::optional<std::string> {
        if (!qEnvironmentVariableIsSet(name.c_str()))
            return std::nullopt;
        return qgetenv(name.c_str()).toStdString();
    };
    const std::vector<std::string> arguments(argv, argv + argc);
    if (const std::optional<std::string> platform = PlatformFor(environment, arguments))
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platform));
}

} // namespace PlatformChoice
