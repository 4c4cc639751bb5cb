#pragma once
// "name=value" lines of every variable, sorted by name, in UTF-8, with a
// backslash written as "\\" and a line end as "\n".
#include <string>

namespace corvane {

class CCorvaneVariables;

std::string FormatVariableDump(const CCorvaneVariables& variables, int charset);

}  // namespace corvane
