// The main() of every test program that does not bring its own: the program's own application
// object (offscreen), so that a failed statement reaching the event dispatch is shown in the
// general error box as it is for users, the program's font substitutions, and GoogleTest.
#include "app/fonts.h"
#include "app/ui/application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    CosaleApplication app(argc, argv);
    RegisterFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
