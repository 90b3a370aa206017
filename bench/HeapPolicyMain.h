#pragma once
// The main of a bench whose figures depend on the heap's state: the host's heap policy is set
// before anything allocates, so that the bench measures what the host would.
#include <benchmark/benchmark.h>

#include "platform/core/Heap.h"

inline int MainUnderHeapPolicy(int argc, char** argv) {
    platform::setHeapPolicy();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
