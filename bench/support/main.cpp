// The one entry point of every benchmark program: a Qt application on the
// offscreen platform (unless the caller chose another), as the screens and
// the painter need one, then Google Benchmark, reporting to the console with
// a summary of the Vanelle / OpenCV pairs.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "PairedRatios.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Pairs of the engine's work and OpenCV's get a summary of ratios.
    bench::PairedRatios reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
