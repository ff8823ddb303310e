#include "zadu/display_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/outputs.h"
#include "support/display_scope.h"

namespace zarbo {
namespace {

class CacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mModes = {{640, 480, 16}, {800, 600, 16}, {1024, 768, 16}, {800, 600, 32}};
    mUse(1, 1);
  }
  // Drivers with the given identifier, each with one hardware and one software device.
  void mUse(uint8_t id, int drivers) {
    std::vector<XDisplayDriverInfo> list;
    std::vector<std::vector<XDisplayDeviceInfo>> devices;
    for (int i = 0; i < drivers; ++i) {
      list.push_back(TestDriver(static_cast<uint8_t>(id + i), mModes, i == 0));
      devices.push_back({TestDevice(true), TestDevice(false, XDisplayDepth_32)});
    }
    mScope.mDisplay.mSetDrivers(list, devices);
  }
  void mRestart() {
    XDSPShutdownDeviceLayer();
    ASSERT_EQ(XDSPStartDeviceLayer(0), 0);
  }
  std::vector<uint8_t> mFile() {
    std::ifstream in(mScope.mDir.mFile("dxinfo.bin"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void mWrite(const std::vector<uint8_t>& bytes) {
    std::ofstream out(mScope.mDir.mFile("dxinfo.bin"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<XDisplayMode> mModes;
  DeviceScope mScope;
  HeadlessDialogs mDialogs;
  XServiceScope<Dialogs> mDialogScope{&mDialogs};
};

TEST_F(CacheTest, PlainFilterWithoutQuestionsThenReadBack) {
  ASSERT_EQ(XDSPStartDeviceLayer(0), 0);
  EXPECT_TRUE(mDialogs.mShown().empty());
  auto& devices = XDSPDevice().devices;
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].modes.size(), 4u);  // 16 and 32 bits
  ASSERT_EQ(devices[1].modes.size(), 1u);  // renders 32 bits only
  EXPECT_EQ(devices[1].modes[0].bits, 32u);
  const std::vector<uint8_t> bytes = mFile();
  // 4 + 16 + 4, then 4 + 4 × 24 and 4 + 1 × 24.
  ASSERT_EQ(bytes.size(), 24u + 100u + 28u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[4], 1);   // the driver's identifier
  EXPECT_EQ(bytes[20], 2);  // two devices

  // A second start reads the file, asks nothing and reports it.
  XDSPShutdownDeviceLayer();
  XDSPVideoTestSwitch = 1;
  EXPECT_EQ(XDSPLoadDisplayCaps(), 0);
  EXPECT_TRUE(mDialogs.mShown().empty());
  EXPECT_EQ(XDSPDevice().devices[0].modes.size(), 4u);
  EXPECT_EQ(XDSPLoadDisplayCaps(), 0);  // ready already
}

TEST_F(CacheTest, ChangedDriversRebuildTheFile) {
  ASSERT_EQ(XDSPStartDeviceLayer(0), 0);
  mModes = {{640, 480, 16}};
  mUse(7, 1);  // another display driver
  XDSPShutdownDeviceLayer();
  EXPECT_EQ(XDSPLoadDisplayCaps(), 1);
  EXPECT_EQ(XDSPDevice().devices[0].modes.size(), 1u);
  EXPECT_EQ(mFile()[4], 7);
  mUse(7, 2);  // one more adapter
  XDSPShutdownDeviceLayer();
  EXPECT_EQ(XDSPLoadDisplayCaps(), 1);
  EXPECT_EQ(mFile()[0], 2);
  XDSPShutdownDeviceLayer();
  EXPECT_EQ(XDSPLoadDisplayCaps(), 0);
  // A third 3D device on the same drivers.
  std::vector<XDisplayDriverInfo> drivers = {TestDriver(7, mModes), TestDriver(8, mModes, false)};
  mScope.mDisplay.mSetDrivers(drivers, {{TestDevice(true), TestDevice(false), TestDevice(true)}, {}});
  XDSPShutdownDeviceLayer();
  EXPECT_EQ(XDSPLoadDisplayCaps(), 1);
  EXPECT_EQ(mFile()[36], 3);
}

TEST_F(CacheTest, DamagedFilesAreRebuilt) {
  ASSERT_EQ(XDSPStartDeviceLayer(0), 0);
  const std::vector<uint8_t> good = mFile();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> shortRead(good.begin(), good.end() - 10);
  std::vector<uint8_t> hugeCount = good;
  hugeCount[24] = 0xFF;
  hugeCount[25] = 0xFF;
  hugeCount[26] = 0xFF;
  hugeCount[27] = 0x7F;
  std::vector<uint8_t> strangeMode = good;
  strangeMode[28] = 0x99;  // width of the first record: not a mode of the driver
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 24);
  const Case cases[] = {{"short", shortRead},          {"huge count", hugeCount},
                        {"strange mode", strangeMode}, {"trailing data", trailing},
                        {"header only", headerOnly},   {"empty", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mWrite(c.bytes);
    XDSPShutdownDeviceLayer();
    XTraceCapture trace;
    EXPECT_EQ(XDSPLoadDisplayCaps(), 1);
    EXPECT_EQ(XDSPDevice().devices[0].modes.size(), 4u);
    EXPECT_EQ(mFile(), good);
  }
}

// The cache is found by the lookup, whatever its spelling, and a stale one
// is rewritten where it was found: no second cache is made beside it. One
// whose close fails once it is in place is said to be maybe not whole.
TEST_F(CacheTest, AStaleCacheSpeltOtherwiseIsRewrittenWhereItIs) {
  ASSERT_EQ(XDSPStartDeviceLayer(0), 0);
  const std::vector<uint8_t> good = mFile();
  const std::filesystem::path folder = mScope.mDir.mPath();
  std::filesystem::rename(folder / "dxinfo.bin", folder / "DxInfo.bin");
  mUse(7, 1);  // another display driver: the cache is stale
  XDSPShutdownDeviceLayer();
  XWarnReset();
  testing::internal::CaptureStderr();
  EXPECT_EQ(XDSPLoadDisplayCaps(), 1);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find((folder / "DxInfo.bin").string() + ": does not match"), std::string::npos) << said;
  EXPECT_NE(said.find("the file rewritten"), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(folder / "dxinfo.bin"));
  std::ifstream in(folder / "DxInfo.bin", std::ios::binary);
  const std::vector<uint8_t> rewritten{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(rewritten.size(), good.size());
  EXPECT_EQ(rewritten[4], 7) << "the new driver's cache";

  mUse(9, 1);
  XDSPShutdownDeviceLayer();
  XWarnReset();
  XSetOutputFault(XOutputStep_Close, EIO);
  testing::internal::CaptureStderr();
  EXPECT_EQ(XDSPLoadDisplayCaps(), 1);
  EXPECT_NE(
      testing::internal::GetCapturedStderr().find(
          (folder / "DxInfo.bin").string() +
          ": the display cache may not be saved whole: closing it failed (Input/output error) once it "
          "was in place: it may not be whole on disk; a cache that does not read back whole is measured "
          "again on the next start"),
      std::string::npos);
  XWarnReset();
}

TEST_F(CacheTest, CancellingTheQuestionLocksTo640x480) {
  XDSPVideoTestSwitch = 1;
  mDialogs.mQueueAnswer(XBoxAnswer_Cancel);
  EXPECT_EQ(XDSPLoadDisplayCaps(), 1);
  const auto shown = mDialogs.mShown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "QuorXex");
  EXPECT_EQ(shown[0].text, "Video Test - Press ok to test high screen res or cancel to lock to 640x480x16\n");
  EXPECT_EQ(shown[0].buttons, XBoxButtons_OkCancel);
  EXPECT_EQ(shown[1].text, "Higher screen resolotions have been disabled\n\nClick on OK to proceed");
  for (const XDSPDeviceRecord& device : XDSPDevice().devices) {
    ASSERT_EQ(device.modes.size(), 1u);
    EXPECT_EQ(device.modes[0].width, device.hardware ? 640u : 800u);  // the software one has no 16-bit mode
  }

  mModes = {{800, 600, 16}, {512, 384, 16}};
  mUse(3, 1);
  XDSPShutdownDeviceLayer();
  mDialogs.mQueueAnswer(XBoxAnswer_Cancel);
  EXPECT_EQ(XDSPLoadDisplayCaps(), 1);
  ASSERT_EQ(XDSPDevice().devices[0].modes.size(), 1u);
  EXPECT_EQ(XDSPDevice().devices[0].modes[0].width, 512u);
}

TEST_F(CacheTest, VideoTestKeepsThePassingModes) {
  XDSPVideoTestSwitch = 1;
  mScope.mDisplay.mSetBrokenModes({{1024, 768, 16}});
  EXPECT_EQ(XDSPLoadDisplayCaps(), 1);
  const XDSPDeviceRecord& hardware = XDSPDevice().devices[0];
  ASSERT_EQ(hardware.modes.size(), 2u);
  EXPECT_EQ(hardware.modes[0].width, 800u);
  EXPECT_EQ(hardware.modes[0].tested, 1u);
  EXPECT_EQ(hardware.modes[1].width, 640u);
  EXPECT_EQ(XDSPDevice().devices[1].modes.size(), 1u);  // software: untested, plain filter
  EXPECT_EQ(mScope.mDisplay.mCooperativeLevel(), static_cast<uint32_t>(XDisplayLevel_Normal));
  EXPECT_EQ(mScope.mDisplay.mSurfaceCount(), 0u);
  const std::vector<uint8_t> bytes = mFile();
  EXPECT_EQ(bytes[28 + 16], 1);  // the first record's test mark

  // No 16-bit mode passes: the hardware device has no modes and counts as emulation.
  mScope.mDisplay.mSetBrokenModes({{1024, 768, 16}, {800, 600, 16}, {640, 480, 16}});
  mUse(9, 1);
  XDSPShutdownDeviceLayer();
  EXPECT_EQ(XDSPLoadDisplayCaps(), 1);
  EXPECT_TRUE(XDSPDevice().devices[0].modes.empty());
  EXPECT_EQ(XDSPDevice().devices[0].hardware, 0);
}

// A cache that cannot be kept: the modes are measured on every start, and
// stderr says so in one line naming the file, however often it happens. A
// folder or a pipe in the cache's place is said in the words every file of
// the game uses for it, and left alone; so is a link there (wherever it
// leads: nothing is made or changed there), and a file that is another
// output's or the content's.
TEST_F(CacheTest, ACacheThatCannotBeKeptIsSaidOnce) {
  const std::string cache = mScope.mDir.mFile("dxinfo.bin");
  const std::string outside = mScope.mDir.mFile("outside.bin");
  const std::string other = mScope.mDir.mFile("other");
  auto writeOther = [](const std::string& path, const char* text) { std::ofstream(path) << text; };
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string said;
    std::filesystem::file_type left;
    std::string outsideHolds;  // what outside.bin holds after (empty: it does not exist)
  };
  const Case cases[] = {
      {"folder", [&] { std::filesystem::create_directory(cache); },
       ": a folder is there, not the display cache; it is left as it is, and the display's modes are "
       "measured "
       "again and not kept\n",
       std::filesystem::file_type::directory, ""},
      {"pipe", [&] { ASSERT_EQ(::mkfifo(cache.c_str(), 0644), 0); },
       ": a pipe is there, not the display cache; it is left as it is, and the display's modes are measured "
       "again and not kept\n",
       std::filesystem::file_type::fifo, ""},
      {"dangling link", [&] { std::filesystem::create_symlink(outside, cache); },
       ": a link is there, not the display cache; it is left as it is, and the display's modes are measured "
       "again and not kept\n",
       std::filesystem::file_type::symlink, ""},
      {"link to a file",
       [&] {
         writeOther(outside, "a file of the player's");
         std::filesystem::create_symlink(outside, cache);
       },
       ": a link is there, not the display cache; it is left as it is, and the display's modes are measured "
       "again and not kept\n",
       std::filesystem::file_type::symlink, "a file of the player's"},
      {"the settings", [&] { writeOther(cache, "zarbo-settings 1\n"); },
       ": cannot be rewritten: it is a settings file the game wrote, which no other output replaces; the "
       "display's modes are measured again and not kept\n",
       std::filesystem::file_type::regular, ""},
      {"a file of the content",
       [&] {
         writeOther(other, "the crew's lives");
         std::filesystem::create_hard_link(other, cache);
       },
       ": cannot be rewritten: it is a file of the game's content in " + mScope.mDir.mPath().string() +
           "; the display's modes are measured again and not kept\n",
       std::filesystem::file_type::regular, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(cache);
    std::filesystem::remove(outside);
    std::filesystem::remove(other);
    c.make();
    std::string before;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(cache))) {
      std::ifstream in(cache);
      before.assign(std::istreambuf_iterator<char>(in), {});
    }
    XWarnReset();
    testing::internal::CaptureStderr();
    for (int start = 0; start < 2; ++start) {
      XDSPShutdownDeviceLayer();
      EXPECT_EQ(XDSPLoadDisplayCaps(), 1) << "measured again on every start";
      EXPECT_EQ(XDSPDevice().devices[0].modes.size(), 4u);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "zarbo: " + cache + c.said);
    EXPECT_EQ(std::filesystem::symlink_status(cache).type(), c.left);
    if (!before.empty()) {
      std::ifstream in(cache);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before) << "left as it was";
    }
    if (c.outsideHolds.empty()) {
      EXPECT_FALSE(std::filesystem::exists(outside));
    } else {
      std::ifstream in(outside);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.outsideHolds);
    }
  }
  std::filesystem::remove(other);
  XWarnReset();
}

TEST(DepthFormat, NearestSixteenStrictlyWins) {
  XDSPDepthChoice choice;
  for (uint32_t bits : {32u, 24u, 15u, 17u, 16u, 16u}) {
    XDisplayPixelFormat f;
    f.bits = bits;
    f.depth = true;
    EXPECT_EQ(XDSPDepthFormatCallback(f, &choice), 1);
  }
  EXPECT_EQ(choice.bits, 16u);
  XDSPDepthChoice first;
  for (uint32_t bits : {15u, 17u}) {
    XDisplayPixelFormat f;
    f.bits = bits;
    f.depth = true;
    XDSPDepthFormatCallback(f, &first);
  }
  EXPECT_EQ(first.bits, 15u);  // ties: the first stays
}

}  // namespace
}  // namespace zarbo
