// Shared by the graphics page fuzz targets: one graphics store for the run,
// the palette pool, an empty content folder (in memory where there is one),
// and the checks every loaded page must pass: every frame of every page
// sound before and after packing.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/graphics/graphics_manager.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/headless/headless_display.h"
#include "platform/service.h"
#include "sprite/frame.h"
#include "zadu/palette.h"

namespace zarbo {

class GraphicsFuzzScope {
 public:
  GraphicsFuzzScope() {
    mRoot = ScratchFolder() / ("zarbo_graphics_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(mRoot);
    XSetContentRoot(mRoot.string());
    XDSPInitPalettes();
  }
  ~GraphicsFuzzScope() {
    mGraphics->mFreeAllTaken();
    std::error_code error;
    std::filesystem::remove_all(mRoot, error);
  }

  // Writes the input as a file of the content folder; its game path.
  std::string mWrite(const char* name, const uint8_t* data, size_t size) {
    FILE* file = std::fopen((mRoot / name).string().c_str(), "wb");
    if (file) {
      if (size) std::fwrite(data, 1, size, file);
      std::fclose(file);
    }
    return name;
  }

  GraphicsManager& mGm() { return *mGraphics; }

  // Every run writes its input as files: into memory where the system has a
  // folder for it, as writing over a file on disk costs more than the run.
  static std::filesystem::path ScratchFolder() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
  }

  // Every frame of a list holds together for one-byte pixels.
  void mCheckList(uint16_t head) {
    int32_t guard = 0;
    for (uint16_t i = head; i; i = mGraphics->mFrame(i)->mu16Next) {
      GraphicsFrame& frame = *mGraphics->mFrame(i);
      if (frame.mpData && !XDSPValidateFrame(frame.moFrame, frame.mpData.get(), frame.mu32DataBytes, 1))
        std::abort();
      if (++guard > GraphicsFrame_Amount) std::abort();  // a list never loops
    }
  }

  // Sets up and packs everything loaded, checks every frame, and empties the
  // store (clearing only the records the input reached: the rest are as the
  // last reset left them).
  void mCheckAndFree() {
    GraphicsManager& gm = *mGraphics;
    for (uint32_t s = 1; s < SpritePage_Amount; ++s) gm.mSpritePage(s)->mSetUp();
    gm.mSelectAlphaPalette(4);
    gm.mPackAllFrames();
    for (uint32_t s = 1; s < SpritePage_Amount; ++s) {
      SpritePage& page = *gm.mSpritePage(s);
      mCheckList(page.mu16Frames);
      if (!page.mInUse()) continue;  // a page out of use has no animations
      for (auto& animation : page.maoAnims)
        for (auto& direction : animation)
          for (uint16_t a = direction.mu16First; a; a = gm.mAnimFrame(a)->mu16Next) {
            const AnimFrame& anim = *gm.mAnimFrame(a);
            if (anim.mu16Frame && !gm.mFrame(anim.mu16Frame)) std::abort();
          }
    }
    for (uint32_t b = 1; b < BlockPage_Amount; ++b) mCheckList(gm.mBlockPage(b)->mu16Frames);
    mCheckList(gm.mAlphaPage().mu16Frames);
    gm.mFreeAllTaken();
  }

 private:
  std::filesystem::path mRoot;
  std::unique_ptr<GraphicsManager> mGraphics = std::make_unique<GraphicsManager>();
  HeadlessDisplay mDisplay;
  XServiceScope<Display> mDisplayScope{&mDisplay};
  HeadlessDialogs mDialogs;
  XServiceScope<Dialogs> mDialogsScope{&mDialogs};
  XServiceScope<GraphicsManager> mGraphicsScope{mGraphics.get()};
};

}  // namespace zarbo
