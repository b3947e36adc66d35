// The sounds: short effects and the dialog music, synthesized from sines
// and seeded noise so every run writes the same bytes.
//
//  file        slot  role                                        length
//  click1.wav  13    menu click (a choice taken, the editor)     60 ms
//  tuk2.wav    14    hover tick; the heavy ball's bump           45 ms
//  bolt1.wav   20    the storm rod's bolt                        0.45 s
//  kat4.wav    21    a blade or the whirling blade hits          0.55 s
//  bolt2.wav   22    the storm's lightning and thunder           1.4 s
//  alert.wav   50    the watcher's alarm                         0.9 s
//  1313.wav    1     dialog music, looped                        8 s
//
// The music loops without a seam: every note is written at its time modulo
// the loop length, so a note still sounding at the end goes on at the start.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "datagen.h"
#include "gen_common.h"
#include "sounds_table.h"

namespace {

constexpr double kRate = kSoundRate;

// Seeded noise in -1..1.
struct Lcg {
  uint32_t s;
  double next() {
    s = s * 1664525u + 1013904223u;
    return (double(s >> 8) / double(1u << 24)) * 2.0 - 1.0;
  }
};

using Buf = std::vector<double>;
Buf silence(double seconds) { return Buf(size_t(std::lround(seconds * kRate)), 0.0); }
double midiHz(double n) { return 440.0 * std::pow(2.0, (n - 69.0) / 12.0); }

// Scales to a peak of `peak` (of full scale) and converts. A one-shot sound
// gets a short fade in and out, so neither end pops.
std::vector<int16_t> finish(Buf b, double peak, bool oneShot = true) {
  if (oneShot) {
    const size_t in = size_t(0.0015 * kRate), out = size_t(0.005 * kRate);
    for (size_t i = 0; i < b.size() && i < in; ++i) b[i] *= double(i) / in;
    for (size_t i = 0; i < b.size() && i < out; ++i) b[b.size() - 1 - i] *= double(i) / out;
  }
  double m = 1e-9;
  for (double v : b) m = std::max(m, std::fabs(v));
  std::vector<int16_t> out(b.size());
  for (size_t i = 0; i < b.size(); ++i) out[i] = int16_t(std::lround(b[i] / m * peak * 32767.0));
  return out;
}

std::vector<int16_t> click() {
  Buf b = silence(0.06);
  Lcg n{13};
  for (size_t i = 0; i < b.size(); ++i) {
    double t = i / kRate;
    double f = 1000 + 400 * std::exp(-t / 0.01);
    b[i] = 0.6 * std::sin(2 * M_PI * f * t) * std::exp(-t / 0.012) + 0.4 * std::sin(2 * M_PI * 320 * t) * std::exp(-t / 0.02);
    if (t < 0.003) b[i] += 0.5 * n.next() * (1 - t / 0.003);
  }
  return finish(b, 0.6);
}

std::vector<int16_t> tick() {
  Buf b = silence(0.045);
  double phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = i / kRate;
    phase += 2 * M_PI * (380 + 160 * std::exp(-t / 0.008)) / kRate;
    double attack = std::min(1.0, t / 0.001);
    b[i] = attack * std::sin(phase) * std::exp(-t / 0.011);
  }
  return finish(b, 0.45);
}

// Crackling noise bursts over a falling whine.
std::vector<int16_t> rodBolt() {
  Buf b = silence(0.45);
  Lcg n{20};
  double phase = 0, gate = 1, lp = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = i / kRate;
    if (i % 220 == 0) gate = n.next() > -0.2 ? 1.0 : 0.15;  // a new crackle every 10 ms
    double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.14);
    lp += 0.55 * (n.next() - lp);
    phase += 2 * M_PI * (300 + 2100 * std::exp(-t / 0.07)) / kRate;
    b[i] = env * (0.7 * gate * lp + 0.35 * std::sin(phase) * std::sin(2 * M_PI * 55 * t));
  }
  return finish(b, 0.75);
}

// A struck blade: inharmonic partials ringing out after a short scrape.
std::vector<int16_t> bladeHit() {
  Buf b = silence(0.55);
  Lcg n{21};
  const double partials[][3] = {{1250, 1.0, 0.25}, {2837, 0.6, 0.15}, {4410, 0.4, 0.09}, {5900, 0.25, 0.06}};
  for (size_t i = 0; i < b.size(); ++i) {
    double t = i / kRate, v = 0;
    for (auto& p : partials) v += p[1] * std::sin(2 * M_PI * p[0] * t) * std::exp(-t / p[2]);
    v *= std::min(1.0, t / 0.0015);
    if (t < 0.008) v += 0.8 * n.next() * (1 - t / 0.008);
    b[i] = v;
  }
  return finish(b, 0.6);
}

// A crack, then rumbling low noise that rolls away.
std::vector<int16_t> thunder() {
  Buf b = silence(1.4);
  Lcg n{22};
  double lp1 = 0, lp2 = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = i / kRate, w = n.next();
    lp1 += 0.04 * (w - lp1);
    lp2 += 0.04 * (lp1 - lp2);
    double roll = 0.6 + 0.4 * std::sin(2 * M_PI * 3.1 * t) * std::sin(2 * M_PI * 1.3 * t + 1);
    double rumble = 9.0 * lp2 * roll * std::min(1.0, t / 0.05) * std::exp(-t / 0.45);
    double crack = t < 0.06 ? w * std::exp(-t / 0.02) : 0.0;
    b[i] = crack + rumble;
  }
  return finish(b, 0.8);
}

// Two alternating tones, each faded in and out so the steps do not click.
std::vector<int16_t> alarm() {
  Buf b = silence(0.9);
  const double step = 0.15;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = i / kRate;
    int k = int(t / step);
    double u = t - k * step, f = (k & 1) ? 660 : 880;
    double env = std::min({1.0, u / 0.006, (step - u) / 0.006});
    double w = 2 * M_PI * f * t;
    b[i] = env * (std::sin(w) + std::sin(3 * w) / 3 + std::sin(5 * w) / 6);
  }
  return finish(b, 0.55);
}

// Adds a note at `start` seconds into a loop buffer, wrapping at its end.
void loopNote(Buf& b, double start, double seconds, double hz, double amp, double attack, double release, bool bell) {
  const size_t n = size_t(seconds * kRate), s0 = size_t(start * kRate);
  for (size_t i = 0; i < n; ++i) {
    double t = i / kRate, env;
    if (bell) {
      env = std::min(1.0, t / attack) * std::exp(-t / release) * std::min(1.0, (seconds - t) / 0.05);
    } else {
      env = std::min({1.0, t / attack, (seconds - t) / release});
    }
    double w = 2 * M_PI * hz * t, v;
    if (bell)
      v = std::sin(w) + 0.22 * std::sin(3.01 * w) * std::exp(-t / 0.15);
    else
      v = 0.5 * std::sin(w) + 0.5 * std::sin(w * 1.003) + 0.2 * std::sin(2 * w);
    b[(s0 + i) % b.size()] += amp * env * v;
  }
}

// Four slow chords with a quiet bell arpeggio above them.
std::vector<int16_t> music() {
  Buf b = silence(8.0);
  const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
  const int pattern[8] = {0, 1, 2, 1, 2, 0, 1, 2};
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 3; ++k) loopNote(b, 2.0 * c, 2.5, midiHz(chords[c][k]), 0.18, 0.4, 0.5, false);
    loopNote(b, 2.0 * c, 2.5, midiHz(chords[c][0] - 12), 0.16, 0.3, 0.6, false);
    for (int s = 0; s < 8; ++s)
      loopNote(b, 2.0 * c + 0.25 * s, 1.2, midiHz(chords[c][pattern[s]] + 12), s == 0 ? 0.16 : 0.1, 0.004, 0.35, true);
  }
  return finish(b, 0.6, false);
}

void put16(std::string& s, uint32_t v) {
  s += char(v & 255);
  s += char((v >> 8) & 255);
}
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

}  // namespace

const std::vector<SoundSpec>& SoundTable() {
  static const std::vector<SoundSpec> t = {
      {"click1.wav", 13, false, "menu click"},   {"tuk2.wav", 14, false, "hover tick"},
      {"bolt1.wav", 20, false, "rod bolt"},      {"kat4.wav", 21, false, "blade hit"},
      {"bolt2.wav", 22, false, "storm thunder"}, {"alert.wav", 50, false, "alarm"},
      {"1313.wav", 1, true, "dialog music"},
  };
  return t;
}

std::vector<int16_t> SynthesizeSound(const SoundSpec& spec) {
  switch (spec.slot) {
    case 13: return click();
    case 14: return tick();
    case 20: return rodBolt();
    case 21: return bladeHit();
    case 22: return thunder();
    case 50: return alarm();
    case 1: return music();
    default: return {};
  }
}

std::string WavBytes(const std::vector<int16_t>& samples) {
  const uint32_t data = uint32_t(samples.size() * 2);
  std::string s = "RIFF";
  put32(s, 4 + 8 + 16 + 8 + data);
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, 1);               // PCM
  put16(s, 1);               // mono
  put32(s, kSoundRate);      // samples per second
  put32(s, kSoundRate * 2);  // bytes per second
  put16(s, 2);               // block alignment
  put16(s, 16);              // bits per sample
  s += "data";
  put32(s, data);
  for (int16_t v : samples) put16(s, uint16_t(v));
  return s;
}

bool WriteSounds(const std::string& outDir) {
  bool ok = true;
  for (const SoundSpec& spec : SoundTable()) {
    std::vector<int16_t> samples = SynthesizeSound(spec);
    std::string bytes = WavBytes(samples), back;
    std::string path = gen::join(outDir, std::string("data/") + spec.file);
    if (samples.empty() || !gen::writeFile(path, bytes) || !gen::readFile(path, back) || back != bytes) {
      std::fprintf(stderr, "datagen: sound %s not written\n", path.c_str());
      ok = false;
    }
  }
  return ok;
}
