#pragma once

namespace xoqtest {
// Makes the faults that the code only logs fail the running test: a soft check that fires
// while no SoftAssertRecorder expects it, and the Qt warnings that only a fault of ours
// brings about (a file opened without a name). Called by the test mains before any test.
void installTestChecks();
}
