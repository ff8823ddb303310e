// A content folder for WAVE files written by the test, with the readers
// started and the engine's debug lines counting from 0.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/sound/engine/sound_core_log.h"
#include "game/sound/engine/sound_reader.h"
#include "content/image_files.h"
#include "support/temp_dir.h"
#include "content/wave_writer.h"

namespace zarbo {

class SoundReaderTest : public ::testing::Test {
 protected:
  SoundReaderTest() : mRoot(mDir.mPath().string()) {
    SoundReadersInit();
    SoundCoreLogReset();
  }
  ~SoundReaderTest() override { SoundReadersShutdown(); }

  // Writes `bytes` as `name` in the content folder and returns the name.
  std::string mWrite(const std::string& name, const std::vector<uint8_t>& bytes) {
    EXPECT_TRUE(XTestWriteFile(mDir.mFile(name), bytes));
    return name;
  }

  // Reads to the end of the reported size in reads of `chunk` bytes.
  static std::vector<uint8_t> mReadAll(SoundReader& reader, uint32_t chunk) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> buffer(chunk);
    while (out.size() < reader.mSize()) {
      const int32_t n = reader.mRead(buffer.data(), chunk);
      if (n <= 0) {
        ADD_FAILURE() << "read stopped at " << out.size() << " of " << reader.mSize();
        break;
      }
      out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    }
    return out;
  }

  static std::vector<int16_t> mSamples(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
      out[i] = int16_t(uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return out;
  }

  TempDir mDir;
  ContentRootScope mRoot;
};

}  // namespace zarbo
