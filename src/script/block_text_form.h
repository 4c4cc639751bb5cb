#pragma once
// A block written as one line of text for scripts that read recorded pages:
// the tag name, then ",name,value" for every parameter in name order, each
// ',' inside a value written "\,". A print block whose data is a,b becomes
// print,data,a\,b.
#include <string>

#include "script/script_block.h"

namespace corvane {

std::string BlockTextForm(const CScriptBlock& block, int charset);

}  // namespace corvane
