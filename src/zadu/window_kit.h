// The window kit's frame object: the framework's toolkit for tool windows.
// The program only creates it at start and frees its drawing objects at the
// end; it registers its window class and keeps its cursors, but makes no
// window and draws nothing.
#pragma once

#include <cstdint>
#include <string>

#include "zadu/app_shell.h"

namespace zarbo {

enum XFrameCursor : int32_t { XFrameCursor_Arrow = 1, XFrameCursor_Wait = 2, XFrameCursor_Cross = 3 };

constexpr int32_t XWindowFrameGdiObjects = 13;

class XWindowFrame {
 public:
  // Registers the class named `name` and prepares cursors, pens and brushes
  // -> 1, or 0 when the class cannot be registered.
  int32_t mInit(const char* name, XInstance instance);
  // Remembers and shows cursor `index` (1 arrow, 2 wait, 3 cross); other
  // indices are ignored.
  void mSetCursor(int32_t index);
  // Frees the pens and the brushes.
  void mFreeGdiObjects();

  XInstance mInstance() const { return muInstance; }
  const std::string& mClassName() const { return mstrClassName; }
  uint16_t mClassAtom() const { return mu16ClassAtom; }
  int32_t mCursor() const { return miCursor; }
  uint32_t mFlags() const { return muFlags; }
  int32_t mLiveGdiObjects() const { return miLiveGdiObjects; }
  // The colour (0x00RRGGBB) a pen or brush was made in; stock and system
  // colours are kept as named below.
  uint32_t mPenColour(int32_t index) const;

  // The program's one frame, zero until initialised.
  static XWindowFrame& mTheFrame();
  // Back to zero (tests).
  void mReset();

 private:
  XInstance muInstance = 0;
  int32_t maCursors[4] = {};  // index 0 unused
  std::string mstrClassName;
  uint16_t mu16ClassAtom = 0;
  int32_t miCursor = 0;
  uint32_t muFlags = 0;
  int32_t miLiveGdiObjects = 0;
  uint32_t mauColours[XWindowFrameGdiObjects] = {};
};

}  // namespace zarbo
