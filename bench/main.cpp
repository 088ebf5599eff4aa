#include "bench/RatioReporter.h"
#include "platform/memory/HeapReuse.h"

#include <QtWidgets/QApplication>

int main(int argc, char **argv)
{
    // Measured as the app runs.
    quorell::keepFreedHeapForReuse();
    // Views are measured too, without a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    quorell::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
