#pragma once
#include <QString>

namespace xoqtest {
// The temporary program folder (XOQ_HOME) that the test main set up.
QString testHome();
// Sets up XOQ_HOME, the XDG folders and the desktop-integration switch in a fresh
// temporary folder; called by the test mains before any test runs.
void setUpTestEnvironment();
}
