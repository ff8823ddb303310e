#include "zadu/math.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/dialogs.h"

namespace zarbo {

namespace {

// ---- Compile-time helpers for building the tables --------------------------

constexpr double kPi = 3.14159265358979323846264338327950288;

constexpr double constSqrt(double v) {
  if (v <= 0.0) return 0.0;
  double r = v > 1.0 ? v : 1.0;
  for (int i = 0; i < 200; ++i) {
    double next = 0.5 * (r + v / r);
    if (next == r) break;
    r = next;
  }
  return r;
}

// sin(x) for x in [0, pi/2] by its Taylor series.
constexpr double constSinQuarter(double x) {
  double term = x;
  double sum = x;
  for (int n = 1; n < 30; ++n) {
    term *= -x * x / ((2.0 * n) * (2.0 * n + 1.0));
    sum += term;
  }
  return sum;
}

// atan(t) for t in [0, 1]: two half-angle reductions, then the series.
constexpr double constAtan(double t) {
  double u = t / (1.0 + constSqrt(1.0 + t * t));
  u = u / (1.0 + constSqrt(1.0 + u * u));
  double u2 = u * u;
  double power = u;
  double sum = 0.0;
  for (int n = 0; n < 40; ++n) {
    double term = power / (2.0 * n + 1.0);
    sum += (n % 2 == 0) ? term : -term;
    power *= u2;
  }
  return 4.0 * sum;
}

// Nearest integer, halves away from zero.
constexpr int64_t constRound(double v) {
  return v >= 0.0 ? static_cast<int64_t>(v + 0.5) : -static_cast<int64_t>(-v + 0.5);
}

// T[i] = nearest integer to 32768 × sin(2πi/256), limited to ±32767, i = 0..320.
constexpr std::array<int16_t, 321> buildSinTable() {
  std::array<int16_t, 321> table{};
  for (int i = 0; i < 321; ++i) {
    // Reduce to the first quarter by the symmetries of the sine, so that the
    // zero crossings and peaks come out exact.
    int step = i % 256;
    double sign = 1.0;
    if (step >= 128) {
      step -= 128;
      sign = -1.0;
    }
    if (step > 64) step = 128 - step;
    double value = sign * 32768.0 * constSinQuarter(2.0 * kPi * step / 256.0);
    int64_t rounded = std::clamp<int64_t>(constRound(value), -32767, 32767);
    table[static_cast<size_t>(i)] = static_cast<int16_t>(rounded);
  }
  return table;
}

// A[i] = nearest integer to atan(i/256) × 65536 / 2π, i = 0..256.
constexpr std::array<int32_t, 257> buildAtanTable() {
  std::array<int32_t, 257> table{};
  for (int i = 0; i <= 256; ++i) {
    table[static_cast<size_t>(i)] =
        static_cast<int32_t>(constRound(constAtan(i / 256.0) * 65536.0 / (2.0 * kPi)));
  }
  return table;
}

// Entry i: the top 8 mantissa bits (rounded) of 1/sqrt(x_i), where x_i has the
// exponent of 0.5 with its lowest exponent bit and top 6 mantissa bits taken
// from the 7 bits of i.
constexpr std::array<uint8_t, 128> buildInvSqrtTable() {
  std::array<uint8_t, 128> table{};
  for (uint32_t i = 0; i < 128; ++i) {
    float x = std::bit_cast<float>((126u << 23) | (i << 17));
    float y = static_cast<float>(1.0 / constSqrt(static_cast<double>(x)));
    table[i] = static_cast<uint8_t>(((std::bit_cast<uint32_t>(y) + 0x2000u) >> 15) & 0xFFu);
  }
  // x = 1.0: the rounded mantissa would carry into the exponent and give 0.
  table[64] = 255;
  return table;
}

constexpr std::array<int16_t, 321> kSinTable = buildSinTable();
constexpr std::array<int32_t, 257> kAtanTable = buildAtanTable();
constexpr std::array<uint8_t, 128> kInvSqrtTable = buildInvSqrtTable();

static_assert(kSinTable[0] == 0 && kSinTable[64] == 32767 && kSinTable[128] == 0);
static_assert(kSinTable[192] == -32767 && kSinTable[256] == 0 && kSinTable[320] == 32767);
static_assert(kAtanTable[0] == 0 && kAtanTable[256] == 8192);
static_assert(kInvSqrtTable[64] == 255);

// ---- The random generator ---------------------------------------------------

// Words 1..55 of the start state (index 0 is unused).
// clang-format off
constexpr std::array<uint32_t, 56> kRandStart = {
    0u,
    5642352u,    92450124u,   213059723u,  8745314u,    20934u,  // 1-5
    5645243u,    3458394u,    3845315934u, 742344623u,  3453145u,  // 6-10
    8304134u,    2345899331u, 6543144u,    4140573346u, 38429323u,  // 11-15
    3920348203u, 3502323u,    52394023u,   124324184u,  4523423u,  // 16-20
    93842930u,   2342359856u, 1920345023u, 345432u,     93420394u,  // 21-25
    802934023u,  23430594u,   204593043u,  73840235u,   49938434u,  // 26-30
    99839402u,   23045345u,   4405434u,    9839434u,    345034532u,  // 31-35
    2034345345u, 23409234u,   98302394u,   350235u,     2344928533u,  // 36-40
    39842034u,   883932346u,  432949429u,  1847324592u, 843290333u,  // 41-45
    2432033920u, 332234089u,  45243505u,   2405045304u, 239420340u,  // 46-50
    298345002u,  329502395u,  7450345u,    23502935u,   53024096u,  // 51-55
};
// clang-format on

struct RandState {
  std::array<uint32_t, 56> words = kRandStart;
  uint8_t j = 24;
  uint8_t k = 55;
};

// Constant-initialised: present from program load, no start-up code.
constinit RandState gRand{};

}  // namespace

// ---- Inverse square root -----------------------------------------------------

constexpr std::array<uint32_t, 128> buildInvSqrtSteps() {
  std::array<uint32_t, 128> steps{};
  for (uint32_t i = 0; i < 128; ++i) steps[i] = (uint32_t{kInvSqrtTable[i]} << 15) - ((i >> 6) << 23);
  return steps;
}

constinit const std::array<uint32_t, 128> kXMathInvSqrtSteps = buildInvSqrtSteps();

const std::array<uint8_t, 128>& XMathInvSqrtTable() {
  return kInvSqrtTable;
}

// ---- Random generator ----------------------------------------------------------

uint32_t XMathRand() {
  uint32_t s = gRand.words[gRand.j] + gRand.words[gRand.k];
  gRand.words[gRand.k] = s;
  gRand.j = static_cast<uint8_t>(gRand.j == 1 ? 55 : gRand.j - 1);
  gRand.k = static_cast<uint8_t>(gRand.k == 1 ? 55 : gRand.k - 1);
  return s;
}

void XMathRandReset() {
  gRand = RandState{};
}

uint32_t XMathRandUpTo(uint32_t n) {
  uint32_t r = XMathRand();
  // n + 1 would wrap to 0: every draw is already in 0..n.
  if (n == 0xFFFFFFFFu) return r;
  return r % (n + 1);
}

float XMathRandFloatOf(uint32_t r) {
  // r × 2^-32 rounded to single precision reaches 1.0 for the top 128 draws;
  // keep the result inside [0, 1).
  constexpr float kBelowOne = 0x1.fffffep-1f;
  float f = static_cast<float>(r) * 0x1p-32f;
  return f < 1.0f ? f : kBelowOne;
}

float XMathRandFloat() {
  return XMathRandFloatOf(XMathRand());
}

int32_t XMathRandRange(int32_t a, int32_t b) {
  if (a == b) return a;
  int32_t lo = std::min(a, b);
  int32_t hi = std::max(a, b);
  uint32_t span = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo);
  return static_cast<int32_t>(static_cast<uint32_t>(lo) + XMathRand() % span);
}

float XMathRandRangeFloat(float a, float b) {
  float lo = std::min(a, b);
  float hi = std::max(a, b);
  return lo + XMathRandFloat() * (hi - lo);
}

// ---- Integer square root ----------------------------------------------------------

int32_t XMathISqrt(int32_t n) {
  if (n < 0) {
    XTrace("XMathISqrt: negative argument %d, result 0", n);
    return 0;
  }
  // floor(sqrt(n)), the same as the integer Newton iteration from n / 2 that
  // stops when the next step is no longer smaller, without its divisions: the
  // double square root is correctly rounded, and below 2^31 no root lies
  // close enough to an integer for the truncation to land on the wrong side.
  return static_cast<int32_t>(std::sqrt(static_cast<double>(n)));
}

// ---- Sine, cosine, direction ----------------------------------------------------------

const std::array<int16_t, 321>& XMathSinTable() {
  return kSinTable;
}
const std::array<int32_t, 257>& XMathAtanTable() {
  return kAtanTable;
}

namespace {

// Interpolates between T[base + i] and T[base + i + 1] by the low 8 bits.
inline XFixed interpolate(int32_t angle, uint32_t base) {
  uint32_t a = static_cast<uint32_t>(angle);
  uint32_t i = ((a >> 8) & 0xFFu) + base;
  int32_t f = static_cast<int32_t>(a & 0xFFu);
  int32_t t0 = kSinTable[i];
  int32_t d = kSinTable[i + 1] - t0;
  // The arithmetic shift is the floor of the division by 256.
  int16_t v = static_cast<int16_t>(t0 + ((d * f + 128) >> 8));
  return XFixed(static_cast<int32_t>(v) * 2);
}

}  // namespace

XFixed XMathSin(int32_t angle) {
  return interpolate(angle, 0);
}

XFixed XMathCos(int32_t angle) {
  return interpolate(angle, 64);
}

int32_t XMathAtan2(int32_t x, int32_t y) {
  if (y == 0) return x >= 0 ? 0 : 0x8000;
  if (x == 0) return y > 0 ? 0x4000 : 0xC000;
  int64_t ax = x < 0 ? -static_cast<int64_t>(x) : x;
  int64_t ay = y < 0 ? -static_cast<int64_t>(y) : y;
  bool shallow = ay <= ax;
  int64_t r = shallow ? (ay * 256) / ax : (ax * 256) / ay;
  int32_t a = kAtanTable[static_cast<size_t>(r)];
  if (x > 0 && y > 0) return shallow ? a : 0x4000 - a;
  if (x < 0 && y > 0) return shallow ? 0x8000 - a : 0x4000 + a;
  if (x < 0 && y < 0) return shallow ? 0x8000 + a : 0xC000 - a;
  return shallow ? -a : a - 0x4000;
}

}  // namespace zarbo
