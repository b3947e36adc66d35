// Any bytes as a WAV file: the RIFF reader walks every chunk it can find, and
// the WAV reader loads the sound into a headless buffer.
#include <cstddef>
#include <cstdint>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "sound/sound_bank.h"

namespace {

// Walks the chunks of a form and of the forms inside it, reading a little of
// each, as a reader of other RIFF files would.
void walk(PlatRiff* riff, const PlatRiffChunk* parent, int depth) {
  for (int i = 0; i < 64; i++) {
    PlatRiffChunk c{};
    if (!platRiffDescend(riff, &c, parent, kPlatRiffNext)) return;
    uint8_t buf[64];
    platRiffRead(riff, buf, sizeof buf);
    if (c.formType != 0 && depth < 20) walk(riff, &c, depth + 1);
    platRiffAscend(riff, &c);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SoundBank bank;
  if (bank.device == nullptr) ktInitDirectSound(bank, nullptr);

  PlatRiff* riff = platRiffOpenMemory(data, size);
  walk(riff, nullptr, 0);
  platRiffClose(riff);

  riff = platRiffOpenMemory(data, size);
  int status = LoadWavRiff(bank, &bank.slots[0], riff);
  platRiffClose(riff);
  if (status == kWavOk) {
    PlaySlot(bank, 0, 1);
    StopSlot(bank, 0);
  }
  headlessClearSoundEvents();
  return 0;
}
