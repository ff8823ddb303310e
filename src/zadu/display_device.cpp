#include "zadu/display_device.h"

#include "platform/dialogs.h"

namespace zarbo {

XDSPDeviceState& XDSPDevice() {
  static XDSPDeviceState state;
  return state;
}

XDisplaySurface* XDSPCreateDDSurface(uint32_t width, uint32_t height, uint32_t options) {
  XDSPDeviceState& dev = XDSPDevice();
  XDisplaySurfaceRequest request;
  request.width = width;
  request.height = height;
  request.caps = (options & XDSPDD_Texture) ? XDisplaySurface_Texture : XDisplaySurface_OffScreen;
  if ((options & XDSPDD_SystemMemory) || dev.noHardware)
    request.caps |= XDisplaySurface_SystemMemory;
  else if (options & XDSPDD_VideoMemory)
    request.caps |= XDisplaySurface_VideoMemory;
  if (options & XDSPDD_Palettised) {
    request.hasFormat = true;
    request.format = XDisplayFormat8();
  }
  int32_t result = XDisplay_Ok;
  XDisplaySurface* surface = XDisplay().mCreateSurface(request, &result);
  dev.lastResult = result;
  return surface;
}

int32_t XDSPLockDDSurface(XDisplaySurface* surface, uint32_t, XDisplaySurfaceDesc* desc) {
  XDisplaySurfaceDesc local;
  if (!desc) desc = &local;
  *desc = XDisplaySurfaceDesc{};
  // The system lock of the option bit has no meaning here.
  const int32_t result = XDisplay().mLock(surface, desc);
  XDSPDevice().lastResult = result;
  return result == XDisplay_Ok ? 0 : 1;
}

int32_t XDSPUnlockDDSurface(XDisplaySurface* surface) {
  const int32_t result = XDisplay().mUnlock(surface);
  XDSPDevice().lastResult = result;
  return result;
}

int32_t XDSPGetDDSurfaceDesc(XDisplaySurface* surface, XDisplaySurfaceDesc* desc) {
  const int32_t result = XDisplay().mDescribe(surface, desc);
  XDSPDevice().lastResult = result;
  return result;
}

int32_t XDSPBytesPerPixelOfBits(uint32_t bits) {
  switch (bits) {
    case 8:
      return 1;
    case 15:
    case 16:
      return 2;
    case 24:
      return 3;
    case 32:
      return 4;
    default:
      return 0;
  }
}

uint32_t XDSPBitDepthFlag(uint32_t bits) {
  switch (bits) {
    case 1:
      return XDisplayDepth_1;
    case 2:
      return XDisplayDepth_2;
    case 4:
      return XDisplayDepth_4;
    case 8:
      return XDisplayDepth_8;
    case 16:
      return XDisplayDepth_16;
    case 24:
      return XDisplayDepth_24;
    case 32:
      return XDisplayDepth_32;
    default:
      return 0;
  }
}

}  // namespace zarbo
