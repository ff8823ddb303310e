/*
 * Holds the display library's single state object, built on first use, and starts its surface list
 * lazily with surface-sized nodes.
 */
#include "zadu/display_state.h"

#include "zadu/surface.h"

namespace zarbo {

XDSPState& XDSPLibrary() {
  static XDSPState state;
  return state;
}

XList* XDSPSurfaceList() {
  XDSPState& lib = XDSPLibrary();
  if (!lib.surfacesLive) {
    XListInit(&lib.surfaces, static_cast<int32_t>(sizeof(XDSPSurface)));
    lib.surfacesLive = 1;
  }
  return &lib.surfaces;
}

}  // namespace zarbo
