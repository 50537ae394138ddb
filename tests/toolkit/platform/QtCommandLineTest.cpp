// Qt's own options on a command line, in each form users write them.

#include "QtCommandLine.h"

#include <gtest/gtest.h>

namespace {

struct CommandLineRow
{
    const char* what;
    // The whole command line, program's name first, unlike the arguments of a Session.
    std::vector<std::string> arguments;
    bool gives; // whether "style" is given
};

class GivesQtOptionTest : public ::testing::TestWithParam<CommandLineRow>
{
};

TEST_P(GivesQtOptionTest, FindsTheOptionInEachForm)
{
    EXPECT_EQ(GivesQtOption(GetParam().arguments, "style"), GetParam().gives);
}

// The near misses mark the limits of a match. The first entry is the program's name and never
// counts, even as "-style". One or two dashes may lead, so "---style" is no match. The name must
// then end or be followed by "=": "-stylesheet" goes on with other letters. A bare "style" after
// "-platform" has no dash and is only a value.
INSTANTIATE_TEST_SUITE_P(
    , GivesQtOptionTest,
    ::testing::Values(
        CommandLineRow{"OneDashThenValue", {"aquarium", "-style", "Windows"}, true},
        CommandLineRow{"TwoDashesThenValue", {"aquarium", "--style", "Windows"}, true},
        CommandLineRow{"OneDashEquals", {"aquarium", "-style=Windows"}, true},
        CommandLineRow{"TwoDashesEquals", {"aquarium", "--style=Windows"}, true},
        CommandLineRow{"AfterAnotherOption", {"aquarium", "-reverse", "-style", "Fusion"}, true},
        CommandLineRow{"NoOptions", {"aquarium"}, false},
        CommandLineRow{"ProgramNamedLikeTheOption", {"-style"}, false},
        CommandLineRow{"ALongerOptionOfThatBeginning", {"aquarium", "-stylesheet", "a.qss"}, false},
        CommandLineRow{"TheNameAsAValue", {"aquarium", "-platform", "style"}, false},
        CommandLineRow{"ThreeDashes", {"aquarium", "---style"}, false}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
