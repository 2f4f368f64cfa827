#pragma once
#include <QString>

namespace xoqtest {
// The temporary program folder (XOQ_HOME) that the test main set up, a folder of the
// process's temporary root.
QString testHome();
// Makes the process's temporary root in the temporary folder and points XOQ_HOME, HOME,
// TMPDIR and the XDG folders into it, with the desktop-integration switch on; the root is
// removed when the process ends, also by exit() or a fatal signal. Called by the test mains
// before any test runs.
void setUpTestEnvironment();
}
