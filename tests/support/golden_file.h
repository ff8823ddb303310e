// Golden files: a test's bytes against tests/golden/<name>.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/image_files.h"

namespace zarbo {

// True when ZARBO_UPDATE_GOLDEN=1 asks for golden files to be stored afresh
// (any other value, 0 included, compares).
inline bool XTestUpdateGolden() {
  const char* update = std::getenv("ZARBO_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

// Compares with tests/golden/<name>; ZARBO_UPDATE_GOLDEN=1 writes it instead.
inline void ExpectGolden(const std::string& name, const std::vector<uint8_t>& bytes) {
  const char* data = std::getenv("ZARBO_TEST_DATA");
  ASSERT_NE(data, nullptr);
  const std::string path = std::string(data) + "/../golden/" + name;
  if (XTestUpdateGolden()) {
    ASSERT_TRUE(XTestWriteFile(path, bytes));
    return;
  }
  const std::vector<uint8_t> golden = XTestReadFile(path);
  ASSERT_FALSE(golden.empty()) << path;
  EXPECT_TRUE(golden == bytes) << name << " differs from " << path;
}

}  // namespace zarbo
