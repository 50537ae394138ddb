#include "ProgramIdentity.h"
#include "TApplication.h"
#include "WindowResources.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The widget tests draw off screen, also when listed at build time.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterWindowResources();
    // The texts compared include the system's own error messages, in
    // English: whatever locale the tests were started in.
    qputenv("LC_ALL", "C");
    TApplication application(argc, argv, ProgramIdentity());
    return RUN_ALL_TESTS();
}
