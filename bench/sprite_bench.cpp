// Sprite drawing speed against SDL2's SDL_BlitSurface on the same pixels and
// a memcpy of the same destination bytes (the limit), onto an 800 x 600 5-6-5
// screen.
//
// Each of our cases meets two SDL peers, like with like (keyed frames against
// keyed blits, unkeyed frames against unkeyed blits):
//   Sdl8     the frame's 8-bit indices in an SDL surface with the palette,
//            blitted onto 5-6-5 (SDL never run-length encodes 8-bit onto
//            16-bit sources, so these blits are not RLE);
//   Sdl565   the peer a user reaches for first: the source converted once to
//            the screen's 5-6-5, with SDL's RLE for keyed frames; the
//            conversion is done before timing.
// Before timing, every peer blits once: a failing blit stops its benchmark
// with an error, and its pixels are compared with ours on the same
// background (all must match, except where SDL's alpha blend rounds
// otherwise than ours: the largest difference allowed is stated at
// BM_Shadow_SdlHalfBlack8 and at the translucency cases).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sprite/blend.h"
#include "sprite/draw_sprite.h"
#include "sprite/frame.h"
#include "support/ratios.h"
#include "content/sprite_encoder.h"

namespace zarbo {
namespace {

using bench::Refuse;

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;

struct Rgb {
  uint8_t r, g, b;
};

Rgb PaletteColour(int i) {
  return {uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 13)};
}

uint16_t To565(Rgb c) {
  return uint16_t(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

// The screen both sides draw on starts with these pixels.
std::vector<uint16_t> Background() {
  std::vector<uint16_t> v(size_t(kScreenW) * kScreenH);
  uint32_t s = 11;
  for (auto& p : v) {
    s = s * 1103515245u + 12345u;
    p = uint16_t(s >> 16);
  }
  return v;
}

// A person-like silhouette: an upright ellipse of varied indices, index 0
// (the key) outside it.
SpriteImage PersonImage(int w, int h) {
  SpriteImage image(w, h);
  uint32_t s = 7;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
      s = s * 1103515245u + 12345u;
      if (dx * dx + dy * dy < 1.0) image.at(x, y) = 1 + int((s >> 16) % 255);
    }
  }
  return image;
}

SpriteImage Mirrored(const SpriteImage& image) {
  SpriteImage out(image.width, image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) out.at(image.width - 1 - x, y) = image.at(x, y);
  return out;
}

SpriteImage BlockImage(int w, int h, bool runs) {
  SpriteImage image(w, h);
  uint32_t s = 3;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      s = s * 1103515245u + 12345u;
      image.at(x, y) = runs ? 1 + (x / 8 + y / 4) % 200 : 1 + int((s >> 16) % 255);
    }
  }
  return image;
}

SpriteImage GlyphImage() {
  static const char* rows[12] = {"........", "..XXXX..", ".XX..XX.", ".XX..XX.", ".XX..XX.", ".XXXXXX.",
                                 ".XX..XX.", ".XX..XX.", ".XX..XX.", ".XX..XX.", "........", "........"};
  SpriteImage image(8, 12);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (rows[y][x] == 'X') image.at(x, y) = 1;
    }
  }
  return image;
}

// Frames are drawn at (100, 60), whole pictures at (0, 0).
int PlaceX(const SpriteImage& image) {
  return image.width >= 400 ? 0 : 100;
}
int PlaceY(const SpriteImage& image) {
  return image.width >= 400 ? 0 : 60;
}

// One of our cases: a frame, its encoding, the flag word and the record.
struct Case {
  SpriteImage image;
  int encoding;
  uint32_t flags;
  XDSPBlitParams params;
};

XDSPBlitParams KeyParams() {
  XDSPBlitParams p{};
  p.key = 0;
  p.colour = To565(PaletteColour(1));  // a glyph is filled with what SDL draws for its index 1
  return p;
}

Case PersonKey() {
  return {PersonImage(32, 64), 2, BlitOp_ColourKey, KeyParams()};
}
Case PersonKeyMirrored() {
  return {PersonImage(32, 64), 2, BlitOp_ColourKey | BlitFlag_FlipX, KeyParams()};
}
Case PersonCopy() {
  return {PersonImage(32, 64), 2, BlitOp_Copy, KeyParams()};
}
Case BlockRaw() {
  return {BlockImage(64, 32, false), 1, BlitOp_Copy, KeyParams()};
}
Case BlockRuns() {
  return {BlockImage(64, 32, true), 3, BlitOp_Copy, KeyParams()};
}
Case Screen() {
  return {BlockImage(800, 496, false), 1, BlitOp_Copy, KeyParams()};
}
Case Glyph() {
  return {GlyphImage(), 2, BlitOp_Fill, KeyParams()};
}
Case Shadow() {
  return {PersonImage(32, 64), 2, BlitOp_Shadow, KeyParams()};
}

// The blended pictures: person frames of literal runs and of colour runs (the
// silhouette filled with bands of one index, four rows high), and a whole raw
// picture, drawn translucent at a level or by intensity (each pixel's level
// is the red field of its palette colour, the painted colour yellow).
SpriteImage PersonBands(int w, int h) {
  SpriteImage image = PersonImage(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (image.opaque(x, y)) image.at(x, y) = 1 + (y / 4) * 13 % 255;
  return image;
}

XDSPBlitParams LevelParams(int level) {
  XDSPBlitParams p = KeyParams();
  p.level = int16_t(level);
  return p;
}

XDSPBlitParams IntensityParams() {
  XDSPBlitParams p = KeyParams();
  p.colour = 0xffe0;
  return p;
}

Case PersonTranslucent(int level) {
  return {PersonImage(32, 64), 2, BlitOp_Translucent, LevelParams(level)};
}
Case PersonIntensity() {
  return {PersonImage(32, 64), 2, BlitOp_IntensityAlpha, IntensityParams()};
}
Case BandsTranslucent(int level) {
  return {PersonBands(32, 64), 3, BlitOp_Translucent, LevelParams(level)};
}
Case BandsIntensity() {
  return {PersonBands(32, 64), 3, BlitOp_IntensityAlpha, IntensityParams()};
}
Case ScreenTranslucent(int level) {
  return {BlockImage(800, 496, false), 1, BlitOp_Translucent, LevelParams(level)};
}
Case ScreenIntensity() {
  return {BlockImage(800, 496, false), 1, BlitOp_IntensityAlpha, IntensityParams()};
}

// Our side: one set per image, a 5-6-5 screen.
struct Ours {
  std::vector<uint16_t> screenTable;
  XDSPPalette palette;
  std::unique_ptr<TestSpriteSet> set;
  std::vector<uint16_t> screen;
  XDSPBlitTarget target;

  Ours(const SpriteImage& image, int encoding) : screenTable(256), screen(Background()) {
    for (int i = 0; i < 256; ++i) screenTable[size_t(i)] = To565(PaletteColour(i));
    palette.entries = 256;
    palette.banks = 1;
    palette.screen = screenTable.data();
    palette.screenBytes = 2;
    set = std::make_unique<TestSpriteSet>(1, &palette);
    set->mAdd(image, encoding);
    set->mFinish();
    if (XDSPValidateSpriteSet(set->mSet()) != 0) std::abort();
    target.pixels = reinterpret_cast<uint8_t*>(screen.data());
    target.pitch = kScreenW * 2;
    target.width = kScreenW;
    target.height = kScreenH;
    target.pixelFormat = 0x42;
    target.bytesPerPixel = 2;
  }

  int32_t mDraw(const Case& c) {
    XDSPBlitParams params = c.params;
    return XDSPDrawSpriteOnTarget(target, 11, set->mFrame(0), PlaceX(c.image), PlaceY(c.image), c.flags,
                                  &params);
  }
};

// The screen after one draw of the case on the background.
std::vector<uint16_t> OurPixels(const Case& c) {
  Ours ours(c.image, c.encoding);
  if (ours.mDraw(c) != 0) return {};
  return ours.screen;
}

void RunOurs(benchmark::State& state, const Case& c) {
  Ours ours(c.image, c.encoding);
  XDSPSpriteFrame* frame = ours.set->mFrame(0);
  const int x = PlaceX(c.image), y = PlaceY(c.image);
  XDSPBlitParams params = c.params;
  if (XDSPDrawSpriteOnTarget(ours.target, 11, frame, x, y, c.flags, &params) != 0)
    return Refuse(state, "our draw refused the frame");
  if (ours.screen == Background()) return Refuse(state, "our draw changed no pixel");
  for (auto _ : state) {
    XDSPDrawSpriteOnTarget(ours.target, 11, frame, x, y, c.flags, &params);
    benchmark::DoNotOptimize(ours.screen.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * c.image.width * c.image.height);
}

// How an SDL peer is set up.
struct Peer {
  bool convert = false;  // the source converted to 5-6-5 before timing
  bool key = false;      // colour key (index 0, or its 5-6-5 colour)
  bool rle = false;      // SDL's RLE (converted sources only)
  bool black = false;    // every palette colour black (a shadow)
  int alphaMod = 255;    // below 255: SDL_BLENDMODE_BLEND at this alpha
};

// Largest difference of one 5-6-5 channel between the two screens.
int MaxChannelDifference(const std::vector<uint16_t>& a, const SDL_Surface* b) {
  int worst = 0;
  for (int y = 0; y < kScreenH; ++y) {
    const auto* row =
        reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
    for (int x = 0; x < kScreenW; ++x) {
      const uint16_t p = a[size_t(y) * kScreenW + x], q = row[x];
      if (p == q) continue;
      const int dr = std::abs((p >> 11) - (q >> 11)), dg = std::abs(((p >> 5) & 63) - ((q >> 5) & 63)),
                db = std::abs((p & 31) - (q & 31));
      worst = std::max({worst, dr, dg, db});
    }
  }
  return worst;
}

// The peer on the case's pixels (taken from source, which for a mirrored case
// is the mirrored image: SDL does not mirror). tolerance is the largest
// channel difference from ours that the peer is allowed (0: same pixels).
void RunSdl(benchmark::State& state, const Case& ours, const SpriteImage& source, Peer peer,
            int tolerance = 0) {
  const std::vector<uint16_t> expected = OurPixels(ours);
  if (expected.empty()) return Refuse(state, "our draw refused the frame");
  SDL_Surface* src =
      SDL_CreateRGBSurfaceWithFormat(0, source.width, source.height, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 16, SDL_PIXELFORMAT_RGB565);
  if (!src || !dst) return Refuse(state, std::string("SDL surfaces: ") + SDL_GetError());
  const std::vector<uint16_t> background = Background();
  for (int y = 0; y < kScreenH; ++y)
    std::memcpy(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch, &background[size_t(y) * kScreenW],
                size_t(kScreenW) * 2);
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i) {
    const Rgb c = peer.black ? Rgb{0, 0, 0} : PaletteColour(i);
    colours[i] = {c.r, c.g, c.b, 255};
  }
  bool ok = SDL_SetPaletteColors(src->format->palette, colours, 0, 256) == 0;
  for (int y = 0; y < source.height; ++y) {
    uint8_t* row = static_cast<uint8_t*>(src->pixels) + y * src->pitch;
    for (int x = 0; x < source.width; ++x) row[x] = source.opaque(x, y) ? uint8_t(source.at(x, y)) : 0;
  }
  if (peer.convert) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGB565, 0);
    SDL_FreeSurface(src);
    src = converted;
    if (!src) return Refuse(state, std::string("SDL conversion: ") + SDL_GetError());
    const Rgb c = peer.black ? Rgb{0, 0, 0} : PaletteColour(0);
    // A black shadow needs a key other than black: the 8-bit source kept
    // index 0 apart from the rest, the converted one cannot, so its key is a
    // colour no pixel has and the silhouette's outside is painted with it.
    if (peer.key && peer.black) {
      const uint16_t keyColour = 0xF81F;
      for (int y = 0; y < source.height; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(src->pixels) + y * src->pitch);
        for (int x = 0; x < source.width; ++x)
          if (!source.opaque(x, y)) row[x] = keyColour;
      }
      ok = ok && SDL_SetColorKey(src, SDL_TRUE, keyColour) == 0;
    } else if (peer.key) {
      ok = ok && SDL_SetColorKey(src, SDL_TRUE, To565(c)) == 0;
    }
  } else if (peer.key) {
    ok = ok && SDL_SetColorKey(src, SDL_TRUE, 0) == 0;
  }
  if (peer.alphaMod < 255) {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint8 alpha = 255;
    ok = ok && SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND) == 0;
    ok = ok && SDL_SetSurfaceAlphaMod(src, Uint8(peer.alphaMod)) == 0;
    ok = ok && SDL_GetSurfaceBlendMode(src, &mode) == 0 && mode == SDL_BLENDMODE_BLEND;
    ok = ok && SDL_GetSurfaceAlphaMod(src, &alpha) == 0 && alpha == peer.alphaMod;
  }
  ok = ok && SDL_SetSurfaceRLE(src, peer.rle ? 1 : 0) == 0;
  const SDL_Rect at{PlaceX(source), PlaceY(source), source.width, source.height};
  SDL_Rect r = at;
  ok = ok && SDL_BlitSurface(src, nullptr, dst, &r) == 0;
  if (!ok) {
    Refuse(state, std::string("SDL blit failed: ") + SDL_GetError());
  } else if (peer.rle && (src->flags & SDL_RLEACCEL) == 0) {
    Refuse(state, "SDL did not run-length encode the source");
  } else if (const int diff = MaxChannelDifference(expected, dst); diff > tolerance) {
    Refuse(state, "SDL drew other pixels than ours (channel difference " + std::to_string(diff) + ")");
  } else {
    for (auto _ : state) {
      r = at;
      SDL_BlitSurface(src, nullptr, dst, &r);
      benchmark::DoNotOptimize(dst->pixels);
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * source.width * source.height);
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

constexpr Peer kKey8{false, true, false, false};
constexpr Peer kKey565Rle{true, true, true, false};
constexpr Peer kCopy8{false, false, false, false};
constexpr Peer kCopy565{true, false, false, false};

// The limit: the destination bytes of the frame's rectangle, row by row.
void RunMemcpy(benchmark::State& state, int w, int h) {
  std::vector<uint16_t> src = Background();
  src.resize(size_t(w) * h);
  std::vector<uint16_t> dst(size_t(kScreenW) * kScreenH, 1);
  const int x0 = w >= 400 ? 0 : 100, y0 = w >= 400 ? 0 : 60;
  for (auto _ : state) {
    if (w == kScreenW) {
      std::memcpy(&dst[size_t(y0) * kScreenW], src.data(), size_t(w) * h * 2);  // rows are contiguous
    } else {
      for (int y = 0; y < h; ++y)
        std::memcpy(&dst[size_t(y0 + y) * kScreenW + x0], &src[size_t(y) * w], size_t(w) * 2);
    }
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}

// The loop a user might write instead of a translucent draw: every pixel of
// the frame's rectangle through the palette, index 0 left out, blended at the
// case's level with the same arithmetic as ours (so the same pixels).
void RunPlainLoop(benchmark::State& state, const Case& ours) {
  const std::vector<uint16_t> expected = OurPixels(ours);
  if (expected.empty()) return Refuse(state, "our draw refused the frame");
  const SpriteImage& image = ours.image;
  std::vector<uint8_t> indices(size_t(image.width) * image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      indices[size_t(y) * image.width + x] = image.opaque(x, y) ? uint8_t(image.at(x, y)) : 0;
  std::vector<uint16_t> table(256);
  for (int i = 0; i < 256; ++i) table[size_t(i)] = To565(PaletteColour(i));
  std::vector<uint16_t> screen = Background();
  const int x0 = PlaceX(image), y0 = PlaceY(image);
  const uint32_t level = uint32_t(ours.params.level);
  auto draw = [&] {
    for (int y = 0; y < image.height; ++y) {
      uint16_t* dst = &screen[size_t(y0 + y) * kScreenW + x0];
      const uint8_t* src = &indices[size_t(y) * image.width];
      for (int x = 0; x < image.width; ++x)
        if (src[x] != 0) dst[x] = XDSPBlendLevel(table[src[x]], dst[x], level, 0x7bef);
    }
  };
  draw();
  if (screen != expected) return Refuse(state, "the plain loop drew other pixels than ours");
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * image.width * image.height);
}

// Person frames, literal runs: colour key, mirrored, and the copy (which on a
// run-encoded frame leaves the transparent pixels alone, like a keyed blit).
void BM_Person_Key(benchmark::State& s) {
  RunOurs(s, PersonKey());
}
void BM_Person_Sdl8Key(benchmark::State& s) {
  RunSdl(s, PersonKey(), PersonKey().image, kKey8);
}
void BM_Person_Sdl565KeyRle(benchmark::State& s) {
  RunSdl(s, PersonKey(), PersonKey().image, kKey565Rle);
}
void BM_Person_KeyMirrored(benchmark::State& s) {
  RunOurs(s, PersonKeyMirrored());
}
void BM_PersonMirrored_Sdl8Key(benchmark::State& s) {
  RunSdl(s, PersonKeyMirrored(), Mirrored(PersonKeyMirrored().image), kKey8);
}
void BM_PersonMirrored_Sdl565KeyRle(benchmark::State& s) {
  RunSdl(s, PersonKeyMirrored(), Mirrored(PersonKeyMirrored().image), kKey565Rle);
}
void BM_Person_Copy(benchmark::State& s) {
  RunOurs(s, PersonCopy());
}
void BM_Person_Memcpy(benchmark::State& s) {
  RunMemcpy(s, 32, 64);
}

// 64 x 32 blocks: raw rows and colour runs, copied (every pixel opaque).
void BM_BlockRaw_Copy(benchmark::State& s) {
  RunOurs(s, BlockRaw());
}
void BM_BlockRaw_Sdl8Copy(benchmark::State& s) {
  RunSdl(s, BlockRaw(), BlockRaw().image, kCopy8);
}
void BM_BlockRaw_Sdl565Copy(benchmark::State& s) {
  RunSdl(s, BlockRaw(), BlockRaw().image, kCopy565);
}
void BM_BlockRuns_Copy(benchmark::State& s) {
  RunOurs(s, BlockRuns());
}
void BM_BlockRuns_Sdl8Copy(benchmark::State& s) {
  RunSdl(s, BlockRuns(), BlockRuns().image, kCopy8);
}
void BM_BlockRuns_Sdl565Copy(benchmark::State& s) {
  RunSdl(s, BlockRuns(), BlockRuns().image, kCopy565);
}
void BM_Block_Memcpy(benchmark::State& s) {
  RunMemcpy(s, 64, 32);
}

// A whole 800 x 496 raw picture.
void BM_Screen_Copy(benchmark::State& s) {
  RunOurs(s, Screen());
}
void BM_Screen_Sdl8Copy(benchmark::State& s) {
  RunSdl(s, Screen(), Screen().image, kCopy8);
}
void BM_Screen_Sdl565Copy(benchmark::State& s) {
  RunSdl(s, Screen(), Screen().image, kCopy565);
}
void BM_Screen_Memcpy(benchmark::State& s) {
  RunMemcpy(s, 800, 496);
}

// 8 x 12 glyphs painted in one colour (the colour SDL draws for index 1).
void BM_Glyph_Fill(benchmark::State& s) {
  RunOurs(s, Glyph());
}
void BM_Glyph_Sdl8Key(benchmark::State& s) {
  RunSdl(s, Glyph(), Glyph().image, kKey8);
}
void BM_Glyph_Sdl565KeyRle(benchmark::State& s) {
  RunSdl(s, Glyph(), Glyph().image, kKey565Rle);
}
void BM_Glyph_Memcpy(benchmark::State& s) {
  RunMemcpy(s, 8, 12);
}

// Shadows of person frames (every covered pixel halved); SDL's nearest is a
// black sprite blended at alpha 128. The 5-6-5 peer halves exactly as we do;
// the 8-bit peer goes through SDL's general alpha blend, which rounds
// differently: its pixels may differ from ours by one step of a channel.
void BM_Shadow(benchmark::State& s) {
  RunOurs(s, Shadow());
}
void BM_Shadow_SdlHalfBlack8(benchmark::State& s) {
  RunSdl(s, Shadow(), Shadow().image, {false, true, false, true, 128}, 1);
}
void BM_Shadow_Sdl565HalfBlackRle(benchmark::State& s) {
  RunSdl(s, Shadow(), Shadow().image, {true, true, true, true, 128});
}

// Translucency at levels 21 and 15 (15 takes the even mix of the two halves)
// and intensity, on person frames of literal runs and of colour runs and on a
// whole raw picture. SDL's nearest is the same source blended at the nearest
// alpha (21/31 of 255 is 173; level 15 against 128, SDL's own halving case),
// keyed for the frames and unkeyed for the picture; the plain loop is level 21
// written the obvious way. Intensity (a level per pixel) has no SDL peer, only
// the limit. SDL's alpha blends round differently from ours, so each peer is
// allowed the largest difference of one 5-6-5 channel seen from ours (in
// steps of that channel): at alpha 173, 4 through the 8-bit path (3 on the
// colour-run frame) and 3 through the 5-6-5 path (which weighs the source by
// 21/32 and the destination by 11/32 where ours drops the destination's last
// 32nd); at alpha 128, 1 on both paths (SDL rounds the even mix once, ours
// rounds each half down).
void BM_PersonLiteral_Translucent21(benchmark::State& s) {
  RunOurs(s, PersonTranslucent(21));
}
void BM_PersonLiteral_Translucent15(benchmark::State& s) {
  RunOurs(s, PersonTranslucent(15));
}
void BM_PersonLiteral_Intensity(benchmark::State& s) {
  RunOurs(s, PersonIntensity());
}
void BM_PersonLiteral_Sdl8KeyAlpha173(benchmark::State& s) {
  RunSdl(s, PersonTranslucent(21), PersonImage(32, 64), {false, true, false, false, 173}, 4);
}
void BM_PersonLiteral_Sdl8KeyAlpha128(benchmark::State& s) {
  RunSdl(s, PersonTranslucent(15), PersonImage(32, 64), {false, true, false, false, 128}, 1);
}
void BM_PersonLiteral_Sdl565KeyRleAlpha173(benchmark::State& s) {
  RunSdl(s, PersonTranslucent(21), PersonImage(32, 64), {true, true, true, false, 173}, 3);
}
void BM_PersonLiteral_Sdl565KeyRleAlpha128(benchmark::State& s) {
  RunSdl(s, PersonTranslucent(15), PersonImage(32, 64), {true, true, true, false, 128}, 1);
}
void BM_PersonLiteral_PlainLoop21(benchmark::State& s) {
  RunPlainLoop(s, PersonTranslucent(21));
}
void BM_PersonRuns_Translucent21(benchmark::State& s) {
  RunOurs(s, BandsTranslucent(21));
}
void BM_PersonRuns_Translucent15(benchmark::State& s) {
  RunOurs(s, BandsTranslucent(15));
}
void BM_PersonRuns_Intensity(benchmark::State& s) {
  RunOurs(s, BandsIntensity());
}
void BM_PersonRuns_Sdl8KeyAlpha173(benchmark::State& s) {
  RunSdl(s, BandsTranslucent(21), PersonBands(32, 64), {false, true, false, false, 173}, 3);
}
void BM_PersonRuns_Sdl8KeyAlpha128(benchmark::State& s) {
  RunSdl(s, BandsTranslucent(15), PersonBands(32, 64), {false, true, false, false, 128}, 1);
}
void BM_PersonRuns_Sdl565KeyRleAlpha173(benchmark::State& s) {
  RunSdl(s, BandsTranslucent(21), PersonBands(32, 64), {true, true, true, false, 173}, 3);
}
void BM_PersonRuns_Sdl565KeyRleAlpha128(benchmark::State& s) {
  RunSdl(s, BandsTranslucent(15), PersonBands(32, 64), {true, true, true, false, 128}, 1);
}
void BM_PersonRuns_PlainLoop21(benchmark::State& s) {
  RunPlainLoop(s, BandsTranslucent(21));
}
void BM_ScreenRaw_Translucent21(benchmark::State& s) {
  RunOurs(s, ScreenTranslucent(21));
}
void BM_ScreenRaw_Translucent15(benchmark::State& s) {
  RunOurs(s, ScreenTranslucent(15));
}
void BM_ScreenRaw_Intensity(benchmark::State& s) {
  RunOurs(s, ScreenIntensity());
}
void BM_ScreenRaw_Sdl8Alpha173(benchmark::State& s) {
  RunSdl(s, ScreenTranslucent(21), BlockImage(800, 496, false), {false, false, false, false, 173}, 4);
}
void BM_ScreenRaw_Sdl8Alpha128(benchmark::State& s) {
  RunSdl(s, ScreenTranslucent(15), BlockImage(800, 496, false), {false, false, false, false, 128}, 1);
}
void BM_ScreenRaw_Sdl565Alpha173(benchmark::State& s) {
  RunSdl(s, ScreenTranslucent(21), BlockImage(800, 496, false), {true, false, false, false, 173}, 3);
}
void BM_ScreenRaw_Sdl565Alpha128(benchmark::State& s) {
  RunSdl(s, ScreenTranslucent(15), BlockImage(800, 496, false), {true, false, false, false, 128}, 1);
}
void BM_ScreenRaw_PlainLoop21(benchmark::State& s) {
  RunPlainLoop(s, ScreenTranslucent(21));
}

BENCHMARK(BM_Person_Key);
BENCHMARK(BM_Person_Sdl8Key);
BENCHMARK(BM_Person_Sdl565KeyRle);
BENCHMARK(BM_Person_KeyMirrored);
BENCHMARK(BM_PersonMirrored_Sdl8Key);
BENCHMARK(BM_PersonMirrored_Sdl565KeyRle);
BENCHMARK(BM_Person_Copy);
BENCHMARK(BM_Person_Memcpy);
BENCHMARK(BM_BlockRaw_Copy);
BENCHMARK(BM_BlockRaw_Sdl8Copy);
BENCHMARK(BM_BlockRaw_Sdl565Copy);
BENCHMARK(BM_BlockRuns_Copy);
BENCHMARK(BM_BlockRuns_Sdl8Copy);
BENCHMARK(BM_BlockRuns_Sdl565Copy);
BENCHMARK(BM_Block_Memcpy);
BENCHMARK(BM_Screen_Copy);
BENCHMARK(BM_Screen_Sdl8Copy);
BENCHMARK(BM_Screen_Sdl565Copy);
BENCHMARK(BM_Screen_Memcpy);
BENCHMARK(BM_Glyph_Fill);
BENCHMARK(BM_Glyph_Sdl8Key);
BENCHMARK(BM_Glyph_Sdl565KeyRle);
BENCHMARK(BM_Glyph_Memcpy);
BENCHMARK(BM_Shadow);
BENCHMARK(BM_Shadow_SdlHalfBlack8);
BENCHMARK(BM_Shadow_Sdl565HalfBlackRle);
BENCHMARK(BM_PersonLiteral_Translucent21);
BENCHMARK(BM_PersonLiteral_Translucent15);
BENCHMARK(BM_PersonLiteral_Intensity);
BENCHMARK(BM_PersonLiteral_Sdl8KeyAlpha173);
BENCHMARK(BM_PersonLiteral_Sdl8KeyAlpha128);
BENCHMARK(BM_PersonLiteral_Sdl565KeyRleAlpha173);
BENCHMARK(BM_PersonLiteral_Sdl565KeyRleAlpha128);
BENCHMARK(BM_PersonLiteral_PlainLoop21);
BENCHMARK(BM_PersonRuns_Translucent21);
BENCHMARK(BM_PersonRuns_Translucent15);
BENCHMARK(BM_PersonRuns_Intensity);
BENCHMARK(BM_PersonRuns_Sdl8KeyAlpha173);
BENCHMARK(BM_PersonRuns_Sdl8KeyAlpha128);
BENCHMARK(BM_PersonRuns_Sdl565KeyRleAlpha173);
BENCHMARK(BM_PersonRuns_Sdl565KeyRleAlpha128);
BENCHMARK(BM_PersonRuns_PlainLoop21);
BENCHMARK(BM_ScreenRaw_Translucent21);
BENCHMARK(BM_ScreenRaw_Translucent15);
BENCHMARK(BM_ScreenRaw_Intensity);
BENCHMARK(BM_ScreenRaw_Sdl8Alpha173);
BENCHMARK(BM_ScreenRaw_Sdl8Alpha128);
BENCHMARK(BM_ScreenRaw_Sdl565Alpha173);
BENCHMARK(BM_ScreenRaw_Sdl565Alpha128);
BENCHMARK(BM_ScreenRaw_PlainLoop21);

ZARBO_COMPARE("glyph fill 8x12 / SDL 8-bit keyed", "BM_Glyph_Fill", "BM_Glyph_Sdl8Key", "BM_Glyph_Memcpy");
ZARBO_COMPARE("glyph fill 8x12 / SDL 5-6-5 keyed RLE", "BM_Glyph_Fill", "BM_Glyph_Sdl565KeyRle",
              "BM_Glyph_Memcpy");
ZARBO_COMPARE("person 32x64 key / SDL 8-bit keyed", "BM_Person_Key", "BM_Person_Sdl8Key", "BM_Person_Memcpy");
ZARBO_COMPARE("person 32x64 key / SDL 5-6-5 keyed RLE", "BM_Person_Key", "BM_Person_Sdl565KeyRle",
              "BM_Person_Memcpy");
ZARBO_COMPARE("person mirrored / SDL 8-bit keyed", "BM_Person_KeyMirrored", "BM_PersonMirrored_Sdl8Key",
              "BM_Person_Memcpy");
ZARBO_COMPARE("person mirrored / SDL 5-6-5 keyed RLE", "BM_Person_KeyMirrored",
              "BM_PersonMirrored_Sdl565KeyRle", "BM_Person_Memcpy");
ZARBO_COMPARE("person copy (runs) / SDL 8-bit keyed", "BM_Person_Copy", "BM_Person_Sdl8Key",
              "BM_Person_Memcpy");
ZARBO_COMPARE("person copy (runs) / SDL 5-6-5 keyed RLE", "BM_Person_Copy", "BM_Person_Sdl565KeyRle",
              "BM_Person_Memcpy");
ZARBO_COMPARE("block 64x32 raw / SDL 8-bit", "BM_BlockRaw_Copy", "BM_BlockRaw_Sdl8Copy", "BM_Block_Memcpy");
ZARBO_COMPARE("block 64x32 raw / SDL 5-6-5", "BM_BlockRaw_Copy", "BM_BlockRaw_Sdl565Copy", "BM_Block_Memcpy");
ZARBO_COMPARE("block 64x32 colour runs / SDL 8-bit", "BM_BlockRuns_Copy", "BM_BlockRuns_Sdl8Copy",
              "BM_Block_Memcpy");
ZARBO_COMPARE("block 64x32 colour runs / SDL 5-6-5", "BM_BlockRuns_Copy", "BM_BlockRuns_Sdl565Copy",
              "BM_Block_Memcpy");
ZARBO_COMPARE("screen 800x496 raw / SDL 8-bit", "BM_Screen_Copy", "BM_Screen_Sdl8Copy", "BM_Screen_Memcpy");
ZARBO_COMPARE("screen 800x496 raw / SDL 5-6-5", "BM_Screen_Copy", "BM_Screen_Sdl565Copy", "BM_Screen_Memcpy");
ZARBO_COMPARE("shadow 32x64 / SDL 8-bit black at alpha 128", "BM_Shadow", "BM_Shadow_SdlHalfBlack8",
              "BM_Person_Memcpy");
ZARBO_COMPARE("shadow 32x64 / SDL 5-6-5 black at alpha 128 RLE", "BM_Shadow", "BM_Shadow_Sdl565HalfBlackRle",
              "BM_Person_Memcpy");
ZARBO_COMPARE("person literal level 21 / SDL 8-bit keyed alpha 173", "BM_PersonLiteral_Translucent21",
              "BM_PersonLiteral_Sdl8KeyAlpha173", "BM_Person_Memcpy");
ZARBO_COMPARE("person literal level 21 / SDL 5-6-5 keyed RLE alpha 173", "BM_PersonLiteral_Translucent21",
              "BM_PersonLiteral_Sdl565KeyRleAlpha173", "BM_Person_Memcpy");
ZARBO_COMPARE("person literal level 15 / SDL 8-bit keyed alpha 128", "BM_PersonLiteral_Translucent15",
              "BM_PersonLiteral_Sdl8KeyAlpha128", "BM_Person_Memcpy");
ZARBO_COMPARE("person literal level 15 / SDL 5-6-5 keyed RLE alpha 128", "BM_PersonLiteral_Translucent15",
              "BM_PersonLiteral_Sdl565KeyRleAlpha128", "BM_Person_Memcpy");
ZARBO_COMPARE("person literal level 21 / plain loop", "BM_PersonLiteral_Translucent21",
              "BM_PersonLiteral_PlainLoop21", "BM_Person_Memcpy");
ZARBO_COMPARE("person literal intensity", "BM_PersonLiteral_Intensity", "", "BM_Person_Memcpy");
ZARBO_COMPARE("person runs level 21 / SDL 8-bit keyed alpha 173", "BM_PersonRuns_Translucent21",
              "BM_PersonRuns_Sdl8KeyAlpha173", "BM_Person_Memcpy");
ZARBO_COMPARE("person runs level 21 / SDL 5-6-5 keyed RLE alpha 173", "BM_PersonRuns_Translucent21",
              "BM_PersonRuns_Sdl565KeyRleAlpha173", "BM_Person_Memcpy");
ZARBO_COMPARE("person runs level 15 / SDL 8-bit keyed alpha 128", "BM_PersonRuns_Translucent15",
              "BM_PersonRuns_Sdl8KeyAlpha128", "BM_Person_Memcpy");
ZARBO_COMPARE("person runs level 15 / SDL 5-6-5 keyed RLE alpha 128", "BM_PersonRuns_Translucent15",
              "BM_PersonRuns_Sdl565KeyRleAlpha128", "BM_Person_Memcpy");
ZARBO_COMPARE("person runs level 21 / plain loop", "BM_PersonRuns_Translucent21", "BM_PersonRuns_PlainLoop21",
              "BM_Person_Memcpy");
ZARBO_COMPARE("person runs intensity", "BM_PersonRuns_Intensity", "", "BM_Person_Memcpy");
ZARBO_COMPARE("screen raw level 21 / SDL 8-bit alpha 173", "BM_ScreenRaw_Translucent21",
              "BM_ScreenRaw_Sdl8Alpha173", "BM_Screen_Memcpy");
ZARBO_COMPARE("screen raw level 21 / SDL 5-6-5 alpha 173", "BM_ScreenRaw_Translucent21",
              "BM_ScreenRaw_Sdl565Alpha173", "BM_Screen_Memcpy");
ZARBO_COMPARE("screen raw level 15 / SDL 8-bit alpha 128", "BM_ScreenRaw_Translucent15",
              "BM_ScreenRaw_Sdl8Alpha128", "BM_Screen_Memcpy");
ZARBO_COMPARE("screen raw level 15 / SDL 5-6-5 alpha 128", "BM_ScreenRaw_Translucent15",
              "BM_ScreenRaw_Sdl565Alpha128", "BM_Screen_Memcpy");
ZARBO_COMPARE("screen raw level 21 / plain loop", "BM_ScreenRaw_Translucent21", "BM_ScreenRaw_PlainLoop21",
              "BM_Screen_Memcpy");
ZARBO_COMPARE("screen raw intensity", "BM_ScreenRaw_Intensity", "", "BM_Screen_Memcpy");

}  // namespace
}  // namespace zarbo
