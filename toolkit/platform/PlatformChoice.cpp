/*
 * Settles the value of QT_QPA_PLATFORM from the environment, the command line and, where needed, a
 * probe of the X server. Apply() wraps the real environment and arguments and hands them to
 * PlatformFor(), which only decides and changes nothing itself. The variable is written only when
 * a value comes back. Qt reads it while constructing its application object, so Apply() has to run
 * before that.
 */
#include "PlatformChoice.h"

#include "QtCommandLine.h"

#include <QByteArray>
#include <QtGlobal>

#if defined(TOOLKIT_WITH_XCB)
#include <xcb/xcb.h>
#endif

namespace PlatformChoice {

namespace {

bool IsOffered(const Environment& environment, const std::string& name)
{
    const std::optional<std::string> value = environment(name);
    // A variable set to an empty string counts as not offered, just like an unset one.
    return value.has_value() && !value->empty();
}

} // namespace

std::optional<std::string> PlatformFor(const Environment& environment,
                                       const std::vector<std::string>& arguments,
                                       const ServerCheck& xServerAnswers)
{
    if (IsOffered(environment, "QT_QPA_PLATFORM") || GivesQtOption(arguments, "platform"))
        return std::nullopt;
    if (!IsOffered(environment, "DISPLAY") || !IsOffered(environment, "WAYLAND_DISPLAY"))
        return std::nullopt;
    return xServerAnswers(*environment("DISPLAY")) ? "xcb;wayland" : "wayland";
}

bool XServerAnswers(const std::string& display)
{
#if defined(TOOLKIT_WITH_XCB)
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    // xcb_connect() returns a connection object even on failure, so only its error state tells.
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection); // also a connection that failed
    return answers;
#else
    (void)display;
    return true;
#endif
}

void Apply(int argc, char** argv)
{
    const Environment environment = [](const std::string& name) -> std::optional<std::string> {
        if (!qEnvironmentVariableIsSet(name.c_str()))
            return std::nullopt;
        return qgetenv(name.c_str()).toStdString();
    };
    const std::vector<std::string> arguments(argv, argv + argc);
    if (const std::optional<std::string> platform =
            PlatformFor(environment, arguments, &XServerAnswers))
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platform));
}

} // namespace PlatformChoice
