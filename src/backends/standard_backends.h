#pragma once
// Puts every platform backend this build has into the registry by name.
#include "app/platform.h"

namespace corvane {

void RegisterStandardBackends(CPlatformRegistry& platforms);

}  // namespace corvane
