/*
 * Holds each role's bindings as a key set plus separate wheel-up and wheel-down flags, and answers
 * role queries through the CInput it was given. Wheel codes never enter the key sets, so a role's
 * wheel bindings are checked on their own, first. CCorvaneKeyConfig installs the defaults in its
 * constructor and saves and restores only the key sets.
 */
#include "input/key_config.h"

#include <initializer_list>

namespace corvane {

void CKeyConfig::AddKey(int32_t role, int32_t key) {
  if (key == kKeyWheelUp)
    wheelUp[role] = true;
  else if (key == kKeyWheelDown)
    wheelDown[role] = true;
  else
    keys[role].insert(key);
}

void CKeyConfig::ClearRole(int32_t role) {
  keys.erase(role);
  wheelUp.erase(role);
  wheelDown.erase(role);
}

bool CKeyConfig::HasWheelUp(int32_t role) const {
  auto it = wheelUp.find(role);
  return it != wheelUp.end() && it->second;
}

bool CKeyConfig::HasWheelDown(int32_t role) const {
  auto it = wheelDown.find(role);
  return it != wheelDown.end() && it->second;
}

bool CKeyConfig::IsRoleDown(int32_t role) {
  // A wheel query that reports a notch consumes it, so two roles sharing a notch cannot both see
  // it in one frame. A role returns at its first match, leaving any later notch unread.
  if (HasWheelUp(role) && input->isDown(kKeyWheelUp)) return true;
  if (HasWheelDown(role) && input->isDown(kKeyWheelDown)) return true;
  auto it = keys.find(role);
  if (it == keys.end()) return false;
  for (int32_t key : it->second)
    if (input->isDown(key)) return true;
  return false;
}

bool CKeyConfig::IsRolePushed(int32_t role) {
  if (HasWheelUp(role) && input->isDownEdge(kKeyWheelUp)) return true;
  if (HasWheelDown(role) && input->isDownEdge(kKeyWheelDown)) return true;
  auto it = keys.find(role);
  if (it == keys.end()) return false;
  for (int32_t key : it->second)
    if (input->isDownEdge(key)) return true;
  return false;
}

CCorvaneKeyConfig::CCorvaneKeyConfig(CInput& input) : CKeyConfig(input) { SetDefaultBindings(); }

void CCorvaneKeyConfig::SetDefaultBindings() {
  // Clearing first makes the bindings exactly the defaults, not a union with earlier ones.
  keys.clear();
  wheelUp.clear();
  wheelDown.clear();
  // Any of these stops auto mode or command skip.
  const std::initializer_list<int32_t> anyKey = {
      kKeyLeftButton, kKeyWheelDown, kKeyEnter,     kKeyRightButton, kKeyEscape, kKeyBackspace, kKeySpace,
      kKeyWheelUp,    kKeyUpArrow,   kKeyDownArrow, kKeyA,           kKeyShift,  kKeyControl,
  };
  // Indexed by role number, so the entry order must match EKeyRole. Each list goes through AddKey,
  // which turns the wheel codes into flags.
  const std::initializer_list<int32_t> bindings[kKeyRoleCount] = {
      /* 0 advance */ {kKeyLeftButton, kKeyWheelDown, kKeyEnter},
      /* 1 menu */ {kKeyRightButton, kKeyEscape},
      /* 2 leave menu */ {kKeyRightButton, kKeyEscape, kKeyBackspace},
      /* 3 hide */ {kKeySpace, kKeyBackspace},
      /* 4 show */ anyKey,
      /* 5 backlog */ {kKeyWheelUp, kKeyUpArrow},
      /* 6 close backlog */ {kKeyRightButton, kKeyEscape, kKeyBackspace},
      /* 7 older page */ {kKeyWheelUp, kKeyUpArrow},
      /* 8 newer page */ {kKeyWheelDown, kKeyDownArrow},
      /* 9 auto mode */ {kKeyA},
      /* 10 stop auto */ anyKey,
      /* 11 stop auto, alternative */
      {kKeyRightButton, kKeyEscape, kKeyBackspace, kKeySpace, kKeyWheelUp, kKeyUpArrow, kKeyA, kKeyShift,
       kKeyControl},
      /* 12 command skip */ {kKeyShift},
      /* 13 stop skip */ anyKey,
      /* 14 control skip */ {kKeyControl},
  };
  for (int32_t role = 0; role < kKeyRoleCount; ++role)
    for (int32_t key : bindings[role]) AddKey(role, key);
}

bool CCorvaneKeyConfig::IsRoleDecided(int32_t role) {
  auto it = keys.find(role);
  // Only roles whose key set holds Enter are affected, and only on a frame where Enter went down
  // while Alt is down. Without Alt, Enter still counts.
  if (it != keys.end() && it->second.count(kKeyEnter) && input->isDown(kKeyAlt) && input->isDownEdge(kKeyEnter))
    return false;
  return IsRolePushed(role);
}

// Deserialize replaces only keys, so the wheel flags keep their current values, the defaults
// unless changed.
void CCorvaneKeyConfig::Serialize(CSerializer& serializer) const { serializer.Write(1, keys); }

void CCorvaneKeyConfig::Deserialize(CSerializer& serializer) { serializer.Read(1, keys); }

}  // namespace corvane
