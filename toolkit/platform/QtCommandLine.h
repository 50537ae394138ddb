#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether a command line gives one of the options Qt's application object
// reads itself (`-style`, `-platform`, …), in any of the forms users write:
// -name value, --name value, -name=value or --name=value. The program's own
// name (the first argument) is never an option.
bool GivesQtOption(const std::vector<std::string>& arguments, std::string_view name);
