/*
 * Clears a caret's waits and writes or reads its fields as numbered serializer elements.
 */
#include "engine/caret.h"

namespace corvane {

void CCaret::ClearWaits() {
  wakeTime = 0;
  waitText = waitEffects = waitSound = waitVideo = false;
  waitSoundId.clear();
  waitVideoId.clear();
  waitWhile.clear();
}

void CCaret::Serialize(CSerializer& s) const {
  // A caret that is waiting, or that is in another non-running state with a wake time, text wait
  // or effect wait, is written as running, with its real state stored in element 2. For example,
  // state 2 with waitEffects set writes 1=0 and 2=2.
  if (state == kStateWaiting || (state != kStateRunning && (wakeTime != 0 || waitText || waitEffects))) {
    s.Write(1, int32_t{kStateRunning});
    s.Write(2, state);
  } else {
    s.Write(1, state);
    s.Write(2, previousState);
  }
  s.Write(3, file);
  s.Write(4, index);
  s.Write(6, pending);
  s.Write(7, noGlyph);
}

void CCaret::Deserialize(CSerializer& s) {
  s.Read(1, state);
  s.Read(2, previousState);
  s.Read(3, file);
  s.Read(4, index);
  uint32_t wake = 0;
  // Serialize never writes element 5, so wakeTime keeps its current value unless the stream
  // carries that element.
  if (!s.Read(5, wake)) wakeTime = wake;
  s.Read(6, pending);
  s.Read(7, noGlyph);
}

}  // namespace corvane
