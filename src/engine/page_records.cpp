/*
 * Looks up a layer's page record without creating one.
 */
#include "engine/page_records.h"

namespace corvane {

const CPageRecord* CPageRecords::Find(const std::string& layer) const {
  auto it = pages.find(layer);
  return it == pages.end() ? nullptr : &it->second;
}

}  // namespace corvane
