#pragma once
// Key roles: the interpreter asks whether "advance" or "open the backlog"
// was pressed, not which key, so games can rebind keys (the keyconfig tag).
// A role has a set of key codes plus two flags for the wheel notches.
#include <cstdint>
#include <map>
#include <set>

#include "base/serializer.h"
#include "input/input.h"

namespace corvane {

// The roles the interpreter tests.
enum EKeyRole : int32_t {
  kRoleAdvance = 0,
  kRoleMenuOpen = 1,
  kRoleMenuLeave = 2,
  kRoleHide = 3,
  kRoleShow = 4,
  kRoleBacklogOpen = 5,
  kRoleBacklogClose = 6,
  kRoleBacklogOlder = 7,
  kRoleBacklogNewer = 8,
  kRoleAutoStart = 9,
  kRoleAutoStop = 10,
  kRoleAutoStopAlternative = 11,
  kRoleSkipStart = 12,
  kRoleSkipStop = 13,
  kRoleControlSkip = 14,
};
constexpr int32_t kKeyRoleCount = 15;

class CKeyConfig {
 public:
  using KeyMap = std::map<int32_t, std::set<int32_t>>;

  explicit CKeyConfig(CInput& input) : input(&input) {}
  virtual ~CKeyConfig() = default;

  // Key 136 or 137 binds the role to that wheel notch; other codes join its key set.
  void AddKey(int32_t role, int32_t key);
  // Unbinds every key and both wheel notches of the role.
  void ClearRole(int32_t role);
  // A key of the role is down (wheel notches are consumed by the query).
  bool IsRoleDown(int32_t role);
  // A key of the role went down this frame.
  bool IsRolePushed(int32_t role);

  const KeyMap& Keys() const { return keys; }
  bool HasWheelUp(int32_t role) const;
  bool HasWheelDown(int32_t role) const;
  CInput& Input() const { return *input; }

 protected:
  CInput* input;
  KeyMap keys;
  std::map<int32_t, bool> wheelUp;
  std::map<int32_t, bool> wheelDown;
};

// The interpreter's key configuration: the default bindings, the
// Alt+Enter rule, and the key sets as a serialisable element (the wheel
// bindings are not part of it).
class CCorvaneKeyConfig : public CKeyConfig, public ISerializable {
 public:
  explicit CCorvaneKeyConfig(CInput& input);

  // Replaces every binding with the defaults.
  void SetDefaultBindings();
  // Pushed, except that Enter pressed with Alt held does not count for a
  // role bound to Enter: Alt+Enter switches the screen mode.
  bool IsRoleDecided(int32_t role);

  // Element 1: the key sets, a map from role to set of key codes.
  void Serialize(CSerializer& serializer) const override;
  void Deserialize(CSerializer& serializer) override;
};

}  // namespace corvane
