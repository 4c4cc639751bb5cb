#pragma once
// The system functions of the var tag, by name, in groups of one file each.
// Each function reads its parameters from the block and writes its result
// under the block's name; a script error is logged and leaves it alone.
#include <map>
#include <string>
#include <vector>

#include "script/script_block.h"

namespace corvane {

class CCorvane;

using VarFunction = void (*)(CCorvane& engine, const CScriptBlock& block);
using VarFunctionTable = std::map<std::string, VarFunction>;

void AddVarArrayFunctions(VarFunctionTable& table);
void AddVarStringFunctions(VarFunctionTable& table);
void AddVarCodeFunctions(VarFunctionTable& table);
void AddVarMachineFunctions(VarFunctionTable& table);
void AddVarMessageFunctions(VarFunctionTable& table);
void AddVarLayerFunctions(VarFunctionTable& table);
void AddVarFileFunctions(VarFunctionTable& table);

// Writes items as the array name.0, name.1, ... and name.size.
void SetVarArray(CCorvane& engine, const std::string& name, const std::vector<std::string>& items);

}  // namespace corvane
