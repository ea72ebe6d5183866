// Test entry point: a QApplication exists for every test, headless by default.
#include <gtest/gtest.h>

#include <QApplication>

#include "support/WarningCapture.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The application warns on every refused input; tests provoke many on
    // purpose. VANELLE_LOG=1 shows them.
    applyTestLogRules();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
