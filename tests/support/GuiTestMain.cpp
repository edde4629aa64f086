// main() of the test programs that drive real widgets: a real application object on the
// offscreen platform unless the caller chose another.
#include "TApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    metrivo::TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
