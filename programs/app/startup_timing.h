#pragma once

// For the start-up benchmark (HVR4_BENCH_FRAMES set): marks the end of a step
// of the start-up with its time from the process start, printed on standard
// output as "step-ms NAME MS". Does nothing without the benchmark.
void EnableStartupTiming();
bool IsStartupTimingEnabled();
void MarkStartupStep(const char* name);
