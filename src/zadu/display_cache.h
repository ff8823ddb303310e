// The display-capability cache: the modes each 3D device may use, measured
// once (optionally by a video test through every 16-bit mode) and kept in
// "dxinfo.bin" with the identities of the drivers they were measured on.
// A missing, stale or damaged file is rebuilt (written anew over it); a
// folder, a link or anything but a file in its place, and a file that is no
// cache (another output's file, a file of the content), is left alone and the
// modes not kept. A cache that cannot be written is said once on stderr.
//
// "dxinfo.bin", little-endian: driver count D (int32), D × 16-byte driver
// identifiers, device count N (int32), then per device a mode count n
// (uint32) and n records of six uint32 (width, height, bits, 0, tested, 0).
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/display.h"
#include "zadu/display_device.h"

namespace zarbo {

// 1 at start: a rebuild asks whether to run the video test. The game turns
// it off before it starts the display.
inline int32_t XDSPVideoTestSwitch = 1;

// The most modes one device may list in the file.
constexpr uint32_t XDSPMaxCachedModes = 1024;

int32_t XDSPLoadDisplayCaps();
// 0 when the header matches the enumerated drivers and devices, else 1.
int32_t XDSPCheckDxInfo(FILE* file);
// Reads every device's mode list; 0 when the whole file was read and is
// sound (the lists are then taken), 1 otherwise (nothing is taken).
int32_t XDSPReadDxInfoModes(FILE* file);
int32_t XDSPReadDeviceModes(FILE* file, const XDSPDeviceRecord& device, std::vector<XDSPModeRecord>* modes);
int32_t XDSPReadModeRecord(FILE* file, XDSPModeRecord* record);
void XDSPWriteDxInfo();
void XDSPWriteDeviceModes(FILE* file, const XDSPDeviceRecord& device);
void XDSPWriteModeRecord(FILE* file, const XDSPModeRecord& record);
void XDSPRunVideoTest();
void XDSPTakeRenderableModes();
void XDSPLockTo640x480();

struct XDSPDepthChoice {
  uint32_t bits = 0;
  uint32_t distance = 255;
  bool found = false;
};
// Keeps the depth-buffer format whose depth is strictly nearest 16; 1 to go on.
int32_t XDSPDepthFormatCallback(const XDisplayPixelFormat& format, XDSPDepthChoice* choice);

}  // namespace zarbo
