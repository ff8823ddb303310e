// Finds a known sound in a run's captured sound: where, near a given time,
// the capture matches the sound best, and how well.
//
//   find_sound <capture.wav> <sound.wav> <capture start ms> <from ms> <to ms> [<length ms>]
//
// The capture is what a headless run saved (16-bit PCM at 44100 Hz, stereo,
// starting at <capture start ms> of the run's clock); the sound is a PCM WAVE
// file of 8 or 16 bits, mono or stereo, at any rate. The first <length ms>
// (200 by default, at most the whole sound) of the sound, brought to the
// capture's rate the way the mixer does (linear interpolation), are compared
// with the capture's left + right at every start from <from ms> to <to ms>
// by normalised correlation (1: the same shape at any volume; 0: nothing in
// common). Prints one line "<best start ms> <correlation x 1000>" and exits
// 0, or says what is wrong and exits 2.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kCaptureRate = 44100;

struct Wave {
  uint32_t rate = 0;
  uint16_t channels = 0;
  std::vector<double> mono;  // the channels' sum, per frame
};

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return uint16_t(b[at] | b[at + 1] << 8);
}

// Reads a PCM WAVE file; an empty string, or what is wrong.
std::string ReadWave(const char* path, Wave& wave) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot be opened";
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    return "is no WAVE file";
  uint16_t bits = 0;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
    const uint32_t size = Get32(b, at + 4);
    const size_t body = at + 8;
    if (size > b.size() - body) return "has a chunk running past its end";
    if (id == "fmt ") {
      if (size < 16) return "has a short format chunk";
      if (Get16(b, body) != 1) return "is not PCM";
      wave.channels = Get16(b, body + 2);
      wave.rate = Get32(b, body + 4);
      bits = Get16(b, body + 14);
      if (wave.channels < 1 || wave.channels > 2 || (bits != 8 && bits != 16) || wave.rate == 0)
        return "has a format this tool does not read";
    } else if (id == "data") {
      if (bits == 0) return "has its data before its format";
      const size_t frameBytes = size_t(wave.channels) * bits / 8;
      for (size_t f = 0; f + frameBytes <= size; f += frameBytes) {
        double sum = 0;
        for (uint16_t c = 0; c < wave.channels; ++c) {
          const size_t s = body + f + c * bits / 8;
          sum += bits == 8 ? (double(b[s]) - 128) * 256 : double(int16_t(Get16(b, s)));
        }
        wave.mono.push_back(sum);
      }
      return wave.mono.empty() ? "holds no sound" : "";
    }
    at = body + size + (size & 1);
  }
  return "has no data chunk";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 && argc != 7) {
    std::fprintf(stderr,
                 "usage: find_sound <capture.wav> <sound.wav> <capture start ms> <from ms> <to ms> [<length ms>]\n");
    return 2;
  }
  Wave capture, sound;
  for (auto [path, wave] : {std::pair{argv[1], &capture}, std::pair{argv[2], &sound}}) {
    const std::string problem = ReadWave(path, *wave);
    if (!problem.empty()) {
      std::fprintf(stderr, "find_sound: %s %s\n", path, problem.c_str());
      return 2;
    }
  }
  if (capture.rate != kCaptureRate) {
    std::fprintf(stderr, "find_sound: the capture is not at %u Hz\n", kCaptureRate);
    return 2;
  }
  const long start = std::atol(argv[3]);
  const long from = std::atol(argv[4]);
  const long to = std::atol(argv[5]);
  const long lengthMs = argc == 7 ? std::atol(argv[6]) : 200;
  if (to < from || lengthMs <= 0) {
    std::fprintf(stderr, "find_sound: the times are out of order\n");
    return 2;
  }

  // The sound at the capture's rate, linearly interpolated.
  const double step = double(sound.rate) / kCaptureRate;
  std::vector<double> pattern;
  for (size_t k = 0;; ++k) {
    const double at = double(k) * step;
    const size_t i = size_t(at);
    if (i + 1 >= sound.mono.size() || long(k) >= lengthMs * long(kCaptureRate) / 1000) break;
    const double f = at - double(i);
    pattern.push_back(sound.mono[i] * (1 - f) + sound.mono[i + 1] * f);
  }
  double patternEnergy = 0;
  for (double v : pattern) patternEnergy += v * v;
  if (pattern.size() < 64 || patternEnergy <= 0) {
    std::fprintf(stderr, "find_sound: the sound is too short or silent\n");
    return 2;
  }

  const auto frameAt = [&](long ms) { return (ms - start) * long(kCaptureRate) / 1000; };
  const long first = std::max(0L, frameAt(from));
  const long last = std::min(long(capture.mono.size()) - long(pattern.size()), frameAt(to));
  if (last < first) {
    std::fprintf(stderr, "find_sound: the capture does not reach %ld ms\n", from);
    return 2;
  }
  double best = -1;
  long bestFrame = first;
  for (long f = first; f <= last; ++f) {
    double dot = 0, energy = 0;
    const double* x = capture.mono.data() + f;
    for (size_t k = 0; k < pattern.size(); ++k) {
      dot += pattern[k] * x[k];
      energy += x[k] * x[k];
    }
    const double c = energy > 0 ? dot / std::sqrt(energy * patternEnergy) : 0;
    if (c > best) {
      best = c;
      bestFrame = f;
    }
  }
  std::printf("%ld %ld\n", start + bestFrame * 1000 / long(kCaptureRate), std::lround(best * 1000));
  return 0;
}
