#pragma once
// Deleting a layer path, shared by lydel, animedel, lyc and anime (which
// first clear the place they fill).
#include <string>

namespace corvane {

class CCorvane;

// Removes the node at id and everything below it from the prepared (back)
// generation; the screen keeps showing them until the next commit. Unless
// internal, their history records go too. With the trace level of the log
// active, reports the images in use and the cached ones afterwards. An
// empty or malformed id deletes nothing.
void DeleteLayerPath(CCorvane& engine, const std::string& id, bool internal);

}  // namespace corvane
