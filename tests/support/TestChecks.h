#pragma once

namespace xoqtest {
// Makes the faults that the code only logs fail the running test: a soft check that fires
// while no SoftAssertRecorder expects it, and the Qt warnings that only a fault of ours
// brings about (FaultWarnings.h: a file opened, removed, renamed or copied without a name,
// a write to a file that is not open) while no QtWarningRecorder expects them. Called by
// the test mains before any test.
void installTestChecks();
}
