/*
 * Builds the sprite dispatch tables once, on the first call to XDSPGetBlitTables. Every block of
 * every table first gets its operation code from kBlockOperation. A registry wrapping the tables
 * then receives the pending routines, followed by each family's routines through mSet. mSet
 * refuses any place outside the table, block, mirror or encoding ranges. The file also gives the
 * bits per pixel of a pixel format and readable behaviour names.
 */
#include "platform/dialogs.h"
#include "sprite/blit.h"
#include "sprite/blit_families.h"

namespace zarbo {

namespace {

// Indexed by block number and shared by every table. Blocks 0 and 3, 4 and 5, 9 and 14, and 10 and
// 15 carry the same operation code.
constexpr uint32_t kBlockOperation[XDSPBlitBlockCount] = {
    BlitOp_Copy,
    BlitOp_ColourKey,
    BlitOp_Fill,
    BlitOp_Copy,
    BlitOp_Translucent,
    BlitOp_Translucent,
    BlitOp_IntensityAlpha,
    BlitOp_IntensityMix,
    BlitOp_Shadow,
    BlitOp_AlphaMap,
    BlitOp_LightMap,
    BlitOp_LightMapBank,
    BlitOp_AlphaSprite,
    BlitOp_PaletteBank,
    BlitOp_AlphaMap,
    BlitOp_LightMap,
    BlitOp_PaletteBankTranslucent,
    BlitOp_PaletteBankColourKey,
    BlitOp_KeyedFill,
};

XDSPBlitTables BuildTables() {
  // Value-initialised, so any slot that no family sets keeps its zero value.
  XDSPBlitTables tables{};
  for (int t = 0; t < XDSPBlitTableCount; ++t) {
    for (int b = 0; b < XDSPBlitBlockCount; ++b) tables.blocks[t][b].operation = kBlockOperation[b];
  }
  XDSPBlitRegistry registry(tables);
  // Every slot first holds the fallback; each family then takes its places.
  XDSPRegisterPending(registry);
  // mSet only assigns, so where two families register the same place, the one called later here is
  // the one kept.
  XDSPRegisterCopyFamily(registry);
  XDSPRegisterDebugFamily(registry);
  XDSPRegisterColourKeyFamily(registry);
  XDSPRegisterFillFamily(registry);
  XDSPRegisterKeyedFillFamily(registry);
  XDSPRegisterShadowFamily(registry);
  XDSPRegisterPaletteBankFamilies(registry);
  XDSPRegisterTranslucentFamily(registry);
  XDSPRegisterIntensityFamilies(registry);
  XDSPRegisterAlphaSpriteFamily(registry);
  XDSPRegisterPaletteBankTranslucentFamily(registry);
  XDSPRegisterAlphaMapFamilies(registry);
  XDSPRegisterLightMapFamilies(registry);
  XDSPRegisterLightMapBankFamily(registry);
  XDSPRegisterDest8CopyFamilies(registry);
  XDSPRegisterDest8KeyFillFamilies(registry);
  XDSPRegisterDest8MapFamilies(registry);
  XDSPRegisterSource16PlainFamilies(registry);
  XDSPRegisterNoDrawFamilies(registry);
  return tables;
}

}  // namespace

// Each refused place is only traced, so registration goes on with the next place.
void XDSPBlitRegistry::mSet(int table, int block, int mirror, int encoding, XDSPBlitRoutine routine,
                            XDSPBlitBehaviour behaviour) {
  // Encoding 0 never has a routine.
  if (table < 0 || table >= XDSPBlitTableCount || block < 0 || block >= XDSPBlitBlockCount || mirror < 0 ||
      mirror > 3 || encoding < 1 || encoding > 3) {
    XTrace("Blit registry: place %d/%d/%d/%d refused\n", table, block, mirror, encoding);
    return;
  }
  mTables.blocks[table][block].slots[mirror][encoding] = {routine, behaviour};
}

const XDSPBlitTables& XDSPGetBlitTables() {
  // A function-local static, so it is built once, on the first call, and that initialisation is
  // serialised by the language; every call returns the same tables.
  static const XDSPBlitTables tables = BuildTables();
  return tables;
}

int32_t XDSPFormatBitsPerPixel(uint32_t pixelFormat) {
  // Bits 5 to 10 (mask 0x7e0) are cleared before matching, so they never change the depth; 0x7e1
  // gives 1, which is 8 bits. A value with other bits left, such as 3, gives 0.
  switch (pixelFormat & ~0x7e0u) {
    case 1:
      return 8;
    case 2:
    case 4:
      return 16;
    case 8:
      return 24;
    case 16:
      return 32;
    default:
      return 0;
  }
}

const char* XDSPBlitBehaviourName(XDSPBlitBehaviour behaviour) {
  switch (behaviour) {
    case XDSPBlitBehaviour::Empty:
      return "empty";
    case XDSPBlitBehaviour::Pending:
      return "pending";
    case XDSPBlitBehaviour::Copy:
      return "copy";
    case XDSPBlitBehaviour::ColourKey:
      return "colour key";
    case XDSPBlitBehaviour::Fill:
      return "fill";
    case XDSPBlitBehaviour::Debug:
      return "debug pattern";
    case XDSPBlitBehaviour::Shadow:
      return "shadow";
    case XDSPBlitBehaviour::KeyedFill:
      return "keyed fill";
    case XDSPBlitBehaviour::PaletteBank:
      return "palette bank";
    case XDSPBlitBehaviour::PaletteBankColourKey:
      return "palette bank with key";
    case XDSPBlitBehaviour::Translucent:
      return "translucent";
    case XDSPBlitBehaviour::HalfBlend:
      return "half blend";
    case XDSPBlitBehaviour::IntensityAlpha:
      return "intensity alpha";
    case XDSPBlitBehaviour::IntensityMix:
      return "intensity mix";
    case XDSPBlitBehaviour::AlphaSprite:
      return "alpha sprite";
    case XDSPBlitBehaviour::PaletteBankTranslucent:
      return "palette bank translucent";
    case XDSPBlitBehaviour::AlphaMap:
      return "alpha map";
    case XDSPBlitBehaviour::LightMap:
      return "light map";
    case XDSPBlitBehaviour::LightMapBank:
      return "light map with bank";
    case XDSPBlitBehaviour::AlphaMaps:
      return "summed alpha maps";
    case XDSPBlitBehaviour::LightMaps:
      return "summed light maps";
    case XDSPBlitBehaviour::NoDraw:
      return "nothing drawn";
  }
  // Reached only for a value that is not one of the enumerators listed above.
  return "?";
}

}  // namespace zarbo
