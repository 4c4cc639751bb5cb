// Loads arbitrary bytes as a tagged serializer image (as a save file would
// bring them) and reads a representative set of elements. Whatever reads
// successfully must survive a write and a second read unchanged.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/serializer.h"

namespace {

using namespace corvane;

// Leaf nested inside CNode, with a scalar and a string vector under tags 1 and 2; operator== lets
// SameAs compare round-tripped copies.
struct CLeaf : ISerializable {
  int32_t number = -1;
  std::vector<std::string> names;
  void Serialize(CSerializer& s) const override {
    s.Write(1, number);
    s.Write(2, names);
  }
  void Deserialize(CSerializer& s) override {
    s.Read(1, number);
    s.Read(2, names);
  }
  bool operator==(const CLeaf& o) const { return number == o.number && names == o.names; }
};

// Nests a CLeaf and a map of sets, so reads recurse through objects and nested containers; tags
// start again at 1 inside each object.
struct CNode : ISerializable {
  int32_t id = 0;
  std::string text;
  CLeaf leaf;
  std::map<std::string, std::set<int32_t>> marks;
  void Serialize(CSerializer& s) const override {
    s.Write(1, id);
    s.Write(2, text);
    s.Write(3, leaf);
    s.Write(4, marks);
  }
  void Deserialize(CSerializer& s) override {
    s.Read(1, id);
    s.Read(2, text);
    s.Read(3, leaf);
    s.Read(4, marks);
  }
  bool operator==(const CNode& o) const {
    return id == o.id && text == o.text && leaf == o.leaf && marks == o.marks;
  }
};

using CPair = std::pair<int32_t, std::string>;

// Carries CPair values inside std::any, so the recipes vector can hold type-erased elements.
class CPairExtension : public ISerializerExtension {
 public:
  bool SerializeValue(CSerializer& s, const std::any& value) override {
    const CPair* p = std::any_cast<CPair>(&value);
    // An any holding any other type is declined with false and nothing is written.
    if (!p) return false;
    s.Write(1, p->first);
    s.Write(2, p->second);
    return true;
  }
  bool DeserializeValue(CSerializer& s, std::any& value) override {
    CPair p;
    // A nonzero result for field 1 means no pair is produced and value is left as it was.
    if (s.Read(1, p.first)) return false;
    s.Read(2, p.second);
    value = p;
    return true;
  }
};

// One field of each supported kind under fixed tags, so a single image covers scalars, strings,
// objects, containers, extension values and shared pointers.
struct CEverything {
  int32_t i = 0;
  uint32_t u = 0;
  bool b = false;
  uint8_t byte = 0;
  std::string s;
  std::map<std::string, std::set<int32_t>> marks;
  CNode node;
  std::vector<CNode> nodes;
  std::deque<std::string> stack;
  std::map<int32_t, std::vector<bool>> flags;
  std::vector<std::any> recipes;
  std::unordered_map<std::string, std::string> vars;
  std::shared_ptr<CLeaf> pointer;
  std::list<uint8_t> bytes;
  // Read under tag 0 only and never written, so SameAs leaves it out.
  int32_t sequential = 0;

  void Read(CSerializer& r) {
    r.Read(1, i);
    r.Read(2, u);
    r.Read(3, b);
    r.Read(4, s);
    r.Read(5, marks);
    r.Read(6, node);
    r.Read(7, nodes);
    r.Read(8, stack);
    r.Read(9, flags);
    r.Read(10, recipes);
    r.Read(11, vars);
    r.Read(12, pointer);
    r.Read(13, bytes);
    r.Read(14, byte);
    // Tag 0 has no matching Write.
    r.Read(0, sequential);
  }
  void Write(CSerializer& w) const {
    w.Write(1, i);
    w.Write(2, u);
    w.Write(3, b);
    w.Write(4, s);
    w.Write(5, marks);
    w.Write(6, node);
    w.Write(7, nodes);
    w.Write(8, stack);
    w.Write(9, flags);
    w.Write(10, recipes);
    w.Write(11, vars);
    // A null pointer writes no tag 12; SameAs counts two null pointers as equal.
    if (pointer) w.Write(12, pointer);
    w.Write(13, bytes);
    w.Write(14, byte);
  }
  bool SameAs(const CEverything& o) const {
    if (recipes.size() != o.recipes.size()) return false;
    for (size_t k = 0; k < recipes.size(); ++k)
      if (std::any_cast<CPair>(recipes[k]) != std::any_cast<CPair>(o.recipes[k])) return false;
    bool samePointer = (!pointer && !o.pointer) || (pointer && o.pointer && *pointer == *o.pointer);
    return i == o.i && u == o.u && b == o.b && byte == o.byte && s == o.s && marks == o.marks && node == o.node &&
           nodes == o.nodes && stack == o.stack && flags == o.flags && vars == o.vars && samePointer &&
           bytes == o.bytes;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static initialiser registers the extension once per process, before any input is read.
  static bool registered = [] {
    RegisterSerializerExtension(std::make_shared<CPairExtension>());
    return true;
  }();
  (void)registered;

  CSerializer reader;
  // The load result is ignored, so the reads below also run against refused images.
  reader.Load(data, size);
  CEverything first;
  first.Read(reader);

  // Untagged reading walks the same bytes sequentially.
  CSerializer untagged(false);
  untagged.Load(data, size);
  CEverything sequential;
  sequential.Read(untagged);

  // Only the tagged read is written back; the untagged result serves only to exercise that path.
  CSerializer writer;
  first.Write(writer);
  const CBinaryStream::CMemoryInfo* image = writer.Image();
  if (!image) abort();
  CSerializer again;
  // An image this writer just produced must load again.
  if (again.Load(image->data, image->size)) abort();
  CEverything second;
  second.Read(again);
  // Any field that differs after the write and second read aborts.
  if (!first.SameAs(second)) abort();
  return 0;
}
