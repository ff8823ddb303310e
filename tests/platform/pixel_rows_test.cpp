#include "platform/pixel_rows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zarbo {
namespace {

constexpr XRowStores kWidths[] = {XRowStores::k16, XRowStores::k32, XRowStores::k64};

const char* NameOf(XRowStores width) {
  switch (width) {
    case XRowStores::k16:
      return "16-byte";
    case XRowStores::k32:
      return "32-byte";
    default:
      return "64-byte";
  }
}

// The processor's features as the system reports them to every program (the
// "flags" line of /proc/cpuinfo, which names only what the system has
// enabled): the widest lanes they allow.
bool WidestTheSystemReports(XRowStores& widest) {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    bool avx2 = false, avx512 = false;
    for (std::string word; words >> word;) {
      avx2 = avx2 || word == "avx2";
      avx512 = avx512 || word == "avx512f";
    }
    widest = avx512 ? XRowStores::k64 : avx2 ? XRowStores::k32 : XRowStores::k16;
    return true;
  }
  return false;
}

// The fills choose the widest lanes the system reports for the processor,
// and with them draw what the 16-byte lanes draw.
TEST(RowStores, TheWidestTheSystemReportsIsInUseAndDrawsAsTheNarrowest) {
#if defined(__x86_64__) || defined(__i386__)
  XRowStores widest = XRowStores::k16;
  if (!WidestTheSystemReports(widest)) GTEST_SKIP() << "no /proc/cpuinfo to ask";
  EXPECT_EQ(XRowStoresInUse(), widest) << "in use: " << NameOf(XRowStoresInUse()) << ", reported: "
                                       << NameOf(widest);
#else
  EXPECT_EQ(XRowStoresInUse(), XRowStores::k16);
#endif
  const XRowStores chosen = XRowStoresInUse();
  // Five rows of 300 pixels at an odd pitch, from an odd address.
  auto draw = [] {
    std::vector<uint8_t> buffer(8 + 5 * 611 + 8, 0x5A);
    XFillRows16(buffer.data() + 9, 611, 300, 5, 0x1234);
    return buffer;
  };
  const std::vector<uint8_t> drawn = draw();
  ASSERT_TRUE(XUseRowStores(XRowStores::k16));
  EXPECT_EQ(drawn, draw());
  XUseRowStores(chosen);
}

// Each fill test runs once for every lane width, forced for its span; a
// width this processor lacks is skipped and said so.
class FillRows16 : public testing::TestWithParam<XRowStores> {
 protected:
  void SetUp() override {
    if (!XRowStoresAvailable(GetParam()))
      GTEST_SKIP() << "this processor has no " << NameOf(GetParam()) << " lanes";
    ASSERT_TRUE(XUseRowStores(GetParam()));
  }
  void TearDown() override { XUseRowStores(mWas); }

  XRowStores mWas = XRowStoresInUse();
};

INSTANTIATE_TEST_SUITE_P(EachWidth, FillRows16, testing::ValuesIn(kWidths),
                         [](const testing::TestParamInfo<XRowStores>& info) {
                           return std::string("Lanes") + (info.param == XRowStores::k16   ? "16"
                                                          : info.param == XRowStores::k32 ? "32"
                                                                                          : "64");
                         });

constexpr uint16_t kColours[] = {0x1234, 0xF81F, 0xABAB, 0x00FF, 0x0000};

// Every width up to a few steps of four of the widest lanes and some long
// ones, from every byte offset within 64 (odd ones too), for colours with
// alike and differing bytes: exactly the pixels asked for are written, each
// low byte first, and the guard bytes either side stay as they were.
TEST_P(FillRows16, OneRowWritesExactlyTheRunAtEveryWidthAndOffset) {
  constexpr size_t kGuard = 80;
  std::vector<size_t> widths;
  for (size_t n = 0; n <= 140; ++n) widths.push_back(n);
  for (size_t n : {255u, 256u, 257u, 800u, 1023u, 4097u}) widths.push_back(n);
  for (const uint16_t colour : kColours) {
    for (size_t offset = 0; offset < 64; ++offset) {
      for (const size_t n : widths) {
        SCOPED_TRACE(testing::Message() << "colour " << std::hex << colour << std::dec << ", offset "
                                        << offset << ", " << n << " pixels");
        std::vector<uint8_t> buffer(kGuard + 64 + n * 2 + kGuard, 0x5A);
        // The run starts `offset` bytes past the first 64-byte boundary after
        // the leading guard.
        uint8_t* const afterGuard = buffer.data() + kGuard;
        uint8_t* const run = afterGuard + (64 - reinterpret_cast<uintptr_t>(afterGuard) % 64) % 64 + offset;
        XFillRow16(run, n, colour);
        const size_t first = static_cast<size_t>(run - buffer.data());
        std::vector<uint8_t> want(buffer.size(), 0x5A);
        for (size_t i = 0; i < n * 2; ++i)
          want[first + i] = static_cast<uint8_t>(i % 2 ? colour >> 8 : colour);
        ASSERT_EQ(buffer, want);
      }
    }
  }
}

// Several rows at pitches that leave gaps (even and odd, so that rows start
// at odd and even addresses by turns) or none: every row is filled and the
// bytes between the rows and around them are left alone.
TEST_P(FillRows16, RowsAtAPitchLeaveTheGapsAlone) {
  constexpr size_t kGuard = 80, kRows = 5;
  for (const uint16_t colour : kColours) {
    for (const size_t n : {1u, 15u, 33u, 64u, 100u, 400u}) {
      for (const size_t gap : {0u, 1u, 2u, 16u, 63u}) {
        for (size_t offset = 0; offset < 4; ++offset) {
          SCOPED_TRACE(testing::Message() << "colour " << std::hex << colour << std::dec << ", " << n
                                          << " pixels, gap " << gap << ", offset " << offset);
          const size_t pitch = n * 2 + gap;
          std::vector<uint8_t> buffer(kGuard + offset + pitch * kRows + kGuard, 0x5A);
          uint8_t* const first = buffer.data() + kGuard + offset;
          XFillRows16(first, static_cast<ptrdiff_t>(pitch), n, kRows, colour);
          std::vector<uint8_t> want(buffer.size(), 0x5A);
          for (size_t y = 0; y < kRows; ++y)
            for (size_t i = 0; i < n * 2; ++i)
              want[kGuard + offset + y * pitch + i] = static_cast<uint8_t>(i % 2 ? colour >> 8 : colour);
          ASSERT_EQ(buffer, want);
        }
      }
    }
  }
}

}  // namespace
}  // namespace zarbo
