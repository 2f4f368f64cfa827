#include "WordRoutines.h"

namespace xoq::office {

// The package writer is not there yet: the word processor cannot be started.
std::unique_ptr<IWordApp> CreatePackageWordApp() { return nullptr; }

}
