#include "platform/pixel_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace zarbo {
namespace {

// Every width up to a few SSE2 steps and some long ones, from every byte
// offset within 16 (odd ones too), for colours with alike and differing
// bytes: exactly the pixels asked for are written, each low byte first, and
// the guard bytes either side stay as they were.
TEST(FillRow16, WritesExactlyTheRunAtEveryWidthAndOffset) {
  constexpr size_t kGuard = 48;
  std::vector<size_t> widths;
  for (size_t n = 0; n <= 80; ++n) widths.push_back(n);
  for (size_t n : {127u, 128u, 129u, 800u, 1023u, 4097u}) widths.push_back(n);
  for (const uint16_t colour :
       {uint16_t{0x1234}, uint16_t{0xF81F}, uint16_t{0xABAB}, uint16_t{0x00FF}, uint16_t{0x0000}}) {
    for (size_t offset = 0; offset < 16; ++offset) {
      for (const size_t n : widths) {
        SCOPED_TRACE(testing::Message() << "colour " << std::hex << colour << std::dec << ", offset "
                                        << offset << ", " << n << " pixels");
        std::vector<uint8_t> buffer(kGuard + 32 + n * 2 + kGuard, 0x5A);
        // The run starts `offset` bytes past the first 16-byte boundary after
        // the leading guard.
        uint8_t* const afterGuard = buffer.data() + kGuard;
        uint8_t* const run = afterGuard + (16 - reinterpret_cast<uintptr_t>(afterGuard) % 16) % 16 + offset;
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

}  // namespace
}  // namespace zarbo
