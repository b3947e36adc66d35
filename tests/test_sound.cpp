// Sound: device set-up statuses and log, WAV reading (good files, extra
// chunks, wrong and lying files), the slot bank's range, gating and restart.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/engine_log.h"
#include "sound/sound_bank.h"
#include "support/files.h"

namespace {

// ---------------------------------------------------------------- tiny WAV files

std::string le(uint32_t v, int bytes) {
  // Builds a little-endian field, lowest byte first, by shifting out one byte at a time; le(16, 4)
  // gives the bytes 0x10, 0, 0, 0.
  std::string s;
  for (int i = 0; i < bytes; i++) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// Writes one RIFF chunk: a 4-byte id, a 4-byte size, then the data. A declared size of 0 or more
// replaces the real size in the header, so a test can write a chunk whose size field lies.
std::string chunk(const char* id, const std::string& data, int64_t declared = -1) {
  uint32_t size = declared < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(declared);
  std::string s = std::string(id, 4) + le(size, 4) + data;
  // An odd-sized body gets one zero pad byte that the size field does not count. "INFOodd" is
  // declared as 7 bytes but takes 8.
  if (data.size() % 2) s += '\0';
  return s;
}

std::string fmtChunk(int tag, int channels, int rate, int bits, int bytes = 16) {
  // The block align is channels * bits / 8. For 16-bit stereo that is 4, so a 44100 rate gives a
  // byte rate of 176400.
  int align = channels * bits / 8;
  std::string f = le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * align, 4) + le(align, 2) +
                   le(bits, 2) + le(0, 2);
  // The trailing le(0, 2) makes the full layout 18 bytes, and substr cuts it to `bytes`. At 16 the
  // zero extra field is dropped. At 14 the bits-per-sample field goes too, which is the too-short
  // case.
  return chunk("fmt ", f.substr(0, bytes));
}

std::string riff(const std::string& body, const char* type = "WAVE") {
  // The RIFF size covers the 4-byte form type plus the body, and the type can be swapped to build
  // a file that is not a WAVE form.
  return chunk("RIFF", std::string(type, 4) + body);
}

std::string samples(int n) {
  std::string s;
  // Each byte is i * 7 + 1, giving 1, 8, 15 and so on, so a copy that shifts, drops or pads bytes
  // no longer matches.
  for (int i = 0; i < n; i++) s += static_cast<char>(i * 7 + 1);
  return s;
}

// ---------------------------------------------------------------- fixture

class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts from a reset headless platform, with logging off and an empty bank.
    headlessReset();
    gEngineLog.flag = 0;
    bank = SoundBank{};
  }
  void TearDown() override {
    // releaseSoundDevice frees nothing unless ready is set (see ReleaseAtExitOnlyWhenReady), so it
    // is forced on here. This way tests that cleared it still free their buffers and device.
    bank.ready = 1;
    releaseSoundDevice(bank);
  }
  void init() { ASSERT_EQ(ktInitDirectSound(bank, nullptr), kSoundInitOk); }
  SoundBank bank;
};

TEST_F(Sound, InitStatusesReadyFlagAndLogLines) {
  struct Case {
    HeadlessFailure failure;
    int status;
    int32_t ready;
    bool deviceKept;
    const char* log;
  } cases[] = {
      {kHeadlessFailureCount, 0, 1, true,
       "ktInitDirectSound started\nDirectSoundCreate ok\nSetCooperativeLevel ok\n"
       "ktInitDirectSound finished. error status: 0\n"},
      {kFailSoundCreate, 1, 0, false,
       "ktInitDirectSound started\nktInitDirectSound finished. error status: 1\n"},
      {kFailSoundCooperative, 2, 0, true,
       "ktInitDirectSound started\nDirectSoundCreate ok\n"
       "ktInitDirectSound finished. error status: 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    headlessReset();
    // kHeadlessFailureCount marks the case where no failure is injected.
    if (c.failure != kHeadlessFailureCount) headlessSetFailure(c.failure, true);
    bank.ready = 1;  // a failure must clear it
    gEngineLog.flag = 1;
    gEngineLog.out.open("sound_log.txt", std::ios::out | std::ios::trunc | std::ios::binary);
    EXPECT_EQ(ktInitDirectSound(bank, nullptr), c.status);
    gEngineLog.out.close();
    gEngineLog.flag = 0;
    EXPECT_EQ(bank.ready, c.ready);
    // When the cooperative-level step fails, the device already created is kept, but ready is
    // still cleared.
    EXPECT_EQ(bank.device != nullptr, c.deviceKept);
    EXPECT_EQ(readFile("sound_log.txt"), c.log);
    // The device is released and cleared here so the next case does not start with the previous
    // case's device.
    platSoundRelease(bank.device);
    bank.device = nullptr;
  }
}

TEST_F(Sound, WithoutADeviceLoadingAndPlayingDoNothing) {
  headlessSetFailure(kFailSoundCreate, true);
  EXPECT_EQ(ktInitDirectSound(bank, nullptr), kSoundInitCreateFailed);
  writeFile("quiet.wav", riff(fmtChunk(1, 1, 11025, 8) + chunk("data", samples(10))));
  // Device creation failed, so none of these calls may load a buffer or record a sound event.
  soundLoad(bank, "quiet.wav", 5);
  soundPlayOnce(bank, 5);
  soundPlayLooping(bank, 5);
  soundStop(bank, 5);
  EXPECT_EQ(bank.slots[5], nullptr);
  EXPECT_EQ(headlessSoundEventCount(), 0);
  // Even a bank filled some other way stays silent while not ready.
  headlessSetFailure(kFailSoundCreate, false);
  init();
  soundLoad(bank, "quiet.wav", 5);
  ASSERT_NE(bank.slots[5], nullptr);
  // With a loaded slot, the ready flag alone is enough to silence playing.
  bank.ready = 0;
  soundPlayOnce(bank, 5);
  EXPECT_EQ(headlessSoundEventCount(), 0);
}

// ---------------------------------------------------------------- WAV reading

TEST_F(Sound, WavFilesLoadOrFailWithTheirStatus) {
  init();
  struct Case {
    const char* what;
    std::string bytes;
    int status;
    int channels, bits;
    std::string data;  // what the buffer must hold on success
  } cases[] = {
      {"8-bit mono", riff(fmtChunk(1, 1, 11025, 8) + chunk("data", samples(11))), 0, 1, 8,
       samples(11)},
      {"16-bit stereo, 18-byte format", riff(fmtChunk(1, 2, 44100, 16, 18) + chunk("data", samples(16))), 0, 2, 16,
       samples(16)},
      {"16-byte format and extra chunks before the data",
       riff(fmtChunk(1, 1, 22050, 16) + chunk("LIST", "INFOodd") + chunk("fact", "1234") +
            chunk("data", samples(6))),
       0, 1, 16, samples(6)},
      {"data chunk larger than the file",
       riff(fmtChunk(1, 1, 8000, 8) + chunk("data", samples(10), 100000)), 0, 1, 8, samples(10)},
      {"chunks after the data", riff(fmtChunk(1, 1, 8000, 8) + chunk("data", samples(4)) +
                                     chunk("smpl", "zz")),
       0, 1, 8, samples(4)},
      {"compressed", riff(fmtChunk(2, 1, 22050, 4) + chunk("data", samples(8))), 2, 0, 0, ""},
      {"another chunk before the format",
       riff(chunk("LIST", "INFOxx") + fmtChunk(1, 1, 8000, 8) + chunk("data", samples(8))), 2, 0,
       0, ""},
      {"format chunk too short", riff(fmtChunk(1, 1, 8000, 8, 14) + chunk("data", samples(8))), 2,
       0, 0, ""},
      {"not a WAVE form", riff(fmtChunk(1, 1, 8000, 8) + chunk("data", samples(8)), "AVI "), 2, 0,
       0, ""},
      {"not RIFF at all", "just some text, not a sound", 2, 0, 0, ""},
      {"empty file", "", 2, 0, 0, ""},
      {"no data chunk", riff(fmtChunk(1, 1, 8000, 8) + chunk("junk", "abcd")), 3, 0, 0, ""},
      {"empty data chunk", riff(fmtChunk(1, 1, 8000, 8) + chunk("data", "")), 3, 0, 0, ""},
      {"24-bit samples", riff(fmtChunk(1, 1, 8000, 24) + chunk("data", samples(9))), 3, 0, 0, ""},
      {"no channels", riff(fmtChunk(1, 0, 8000, 8) + chunk("data", samples(9))), 3, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("case.wav", c.bytes);
    PlatSoundBuffer* slot = nullptr;
    // In these cases status 2 goes with unreadable or misordered headers, and status 3 goes with
    // readable files whose data or format the code refuses.
    EXPECT_EQ(LoadWav(bank, &slot, "case.wav"), c.status);
    if (c.status != kWavOk) {
      // A failed load leaves the out-pointer null rather than pointing at a half-built buffer.
      EXPECT_EQ(slot, nullptr);
      continue;
    }
    ASSERT_NE(slot, nullptr);
    PlatWaveFormat f = headlessSoundBufferFormat(slot);
    EXPECT_EQ(f.channels, c.channels);
    EXPECT_EQ(f.bitsPerSample, c.bits);
    uint32_t n = 0;
    const uint8_t* bytes = headlessSoundBufferData(slot, &n);
    // In the lying-size case, only the 10 bytes actually present end up in the buffer.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), n), c.data);
    platSoundBufferRelease(slot);
  }
  PlatSoundBuffer* slot = nullptr;
  EXPECT_EQ(LoadWav(bank, &slot, "no_such_file.wav"), kWavCannotOpen);
  // Every successful case released its buffer, so none may remain alive.
  EXPECT_EQ(headlessSoundBuffersAlive(), 0);
}

TEST_F(Sound, FailedLoadKeepsTheSlotAndReloadReplacesIt) {
  init();
  writeFile("a.wav", riff(fmtChunk(1, 1, 8000, 8) + chunk("data", samples(4))));
  writeFile("b.wav", riff(fmtChunk(1, 1, 8000, 8) + chunk("data", samples(6))));
  LoadSound(bank, "a.wav", 3);
  PlatSoundBuffer* first = bank.slots[3];
  ASSERT_NE(first, nullptr);
  LoadSound(bank, "missing.wav", 3);
  // A missing file leaves the old buffer in the slot.
  EXPECT_EQ(bank.slots[3], first);
  headlessSetFailure(kFailSoundBuffer, true);
  // A buffer-creation failure must also leave the earlier buffer in place.
  LoadSound(bank, "b.wav", 3);
  EXPECT_EQ(bank.slots[3], first);
  headlessSetFailure(kFailSoundBuffer, false);
  LoadSound(bank, "b.wav", 3);
  uint32_t n = 0;
  // Only b.wav has 6 samples, so n == 6 shows the replacement happened.
  headlessSoundBufferData(bank.slots[3], &n);
  EXPECT_EQ(n, 6u);
  // The buffer replaced is released, not lost.
  EXPECT_EQ(headlessSoundBuffersAlive(), 1);
}

TEST_F(Sound, LongNamesAreCutNotOverrun) {
  init();
  // The name is well over the 1000-character cut.
  std::string longName(4000, 'a');
  LoadSound(bank, longName.c_str(), 0);  // cut to 1000 characters: no such file
  EXPECT_EQ(bank.slots[0], nullptr);
}

// ---------------------------------------------------------------- the bank

TEST_F(Sound, SlotRangeIsZeroTo200) {
  init();
  writeFile("s.wav", riff(fmtChunk(1, 1, 8000, 8) + chunk("data", samples(4))));
  // Only slots 0 through 200 accept a load. 201, -1 and 100000 are ignored, which leaves exactly
  // two buffers alive.
  for (int slot : {0, 200, 201, -1, 100000}) soundLoad(bank, "s.wav", slot);
  EXPECT_NE(bank.slots[0], nullptr);
  EXPECT_NE(bank.slots[200], nullptr);
  EXPECT_EQ(headlessSoundBuffersAlive(), 2);
  // Only slot 200 holds a buffer, so its play and stop make the two events. 201 and -1 add none.
  for (int slot : {200, 201, -1}) {
    soundPlayOnce(bank, slot);
    soundStop(bank, slot);
  }
  ASSERT_EQ(headlessSoundEventCount(), 2);
  EXPECT_EQ(headlessSoundEvent(0).bufferId, headlessSoundBufferId(bank.slots[200]));
  // An empty slot plays nothing.
  soundPlayOnce(bank, 7);
  EXPECT_EQ(headlessSoundEventCount(), 2);
}

TEST_F(Sound, PlayingRestartsFromTheStartAndStopRewinds) {
  init();
  // One second of 8-bit mono at 8000 per second.
  writeFile("tone.wav", riff(fmtChunk(1, 1, 8000, 8) + chunk("data", std::string(8000, 'x'))));
  // 8000 bytes of 8-bit mono at 8000 per second make a buffer one second long.
  soundLoad(bank, "tone.wav", 1);
  PlatSoundBuffer* b = bank.slots[1];
  soundPlayLooping(bank, 1);
  headlessAdvanceClock(5000);
  EXPECT_TRUE(SlotPlaying(bank, 1));  // looping goes on
  soundPlayOnce(bank, 1);             // restart, now once
  EXPECT_FALSE(headlessSoundBufferLooping(b));
  headlessAdvanceClock(500);
  EXPECT_TRUE(SlotPlaying(bank, 1));
  soundPlayOnce(bank, 1);  // restart again: a full second from now
  // 900 after the restart is still inside the second, and 1100 is past it. This only holds if the
  // second restart really began again from position 0.
  headlessAdvanceClock(900);
  EXPECT_TRUE(SlotPlaying(bank, 1));
  headlessAdvanceClock(200);
  EXPECT_FALSE(SlotPlaying(bank, 1));  // ran to its end
  soundStop(bank, 1);
  // The recorded events are the looping play, two once-plays and the stop. Each one has position
  // 0, showing that every play and the stop rewind the buffer.
  ASSERT_EQ(headlessSoundEventCount(), 4);
  const HeadlessSoundEventKind kinds[] = {kSoundPlay, kSoundPlay, kSoundPlay, kSoundStop};
  const bool loops[] = {true, false, false, false};
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    HeadlessSoundEvent e = headlessSoundEvent(i);
    EXPECT_EQ(e.kind, kinds[i]);
    EXPECT_EQ(e.position, 0u);
    if (e.kind == kSoundPlay) {
      EXPECT_EQ(e.looping, loops[i]);
    }
  }
  EXPECT_EQ(headlessSoundBufferPosition(b), 0u);
}

TEST_F(Sound, ReleaseAtExitOnlyWhenReady) {
  init();
  writeFile("r.wav", riff(fmtChunk(1, 1, 8000, 8) + chunk("data", samples(4))));
  soundLoad(bank, "r.wav", 1);
  soundLoad(bank, "r.wav", 2);
  // With ready cleared, release at exit is skipped and both loaded buffers survive.
  bank.ready = 0;
  releaseSoundDevice(bank);
  EXPECT_EQ(headlessSoundBuffersAlive(), 2);
  bank.ready = 1;
  // Once ready, the release frees both buffers and the device, and nulls the slots and the device
  // pointer.
  releaseSoundDevice(bank);
  EXPECT_EQ(headlessSoundBuffersAlive(), 0);
  EXPECT_FALSE(headlessSoundDeviceExists());
  EXPECT_EQ(bank.slots[1], nullptr);
  EXPECT_EQ(bank.device, nullptr);
  // A second set-up in the same process starts clean.
  init();
  soundLoad(bank, "r.wav", 1);
  // A repeated set-up drops what the earlier one loaded, so slot 1 is empty and no buffer is
  // alive.
  init();
  EXPECT_EQ(bank.slots[1], nullptr);
  EXPECT_EQ(headlessSoundBuffersAlive(), 0);
}

}  // namespace
