#pragma once
// The "s." variables the engine sets at every reset and after every load, so
// that they describe the running engine rather than a saved one.
#include <string>

namespace corvane {

class CCorvaneVariables;

constexpr int32_t kEngineVersion = 1550;
constexpr int32_t kMinimumSupportVersion = 1103;

void SetEngineSystemVariablesOf(CCorvaneVariables& variables);

// The build's time in asctime form without the line end.
std::string BuildDate();

}  // namespace corvane
