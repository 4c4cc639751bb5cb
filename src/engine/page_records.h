#pragma once
// What rebuilds each message layer's page after a load and what the
// backlog stores: the message tags since the page began, the font stack it
// began with, and the last indent or prohibit block (pending on this page;
// carried into the page by the last rp).
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "script/script_block.h"
#include "text/font_property.h"

namespace corvane {

struct CPageRecord {
  std::vector<CScriptBlock> tags;
  std::deque<CFontProperty> fontStack;
  std::optional<CScriptBlock> pendingSetting;
  std::optional<CScriptBlock> pageSetting;
};

class CPageRecords {
 public:
  // The layer's record, made empty when missing.
  CPageRecord& Page(const std::string& layer) { return pages[layer]; }
  // Null when the layer has no record; never makes one.
  const CPageRecord* Find(const std::string& layer) const;
  std::map<std::string, CPageRecord>& All() { return pages; }
  // Appends a tag to the layer's page; replayed tags (internal) are on it
  // already.
  void Record(const std::string& layer, const CScriptBlock& block, bool internal) {
    if (!internal) pages[layer].tags.push_back(block);
  }

 private:
  std::map<std::string, CPageRecord> pages;
};

}  // namespace corvane
