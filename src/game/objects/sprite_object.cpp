/*
 * Drives a sprite object's layered animation: each layer holds a sprite page, the direction for
 * the current action and facing, and its current frame. Changing the action, facing or page looks
 * up the direction again and restarts at the first frame, and mAdvanceAnim then steps every active
 * layer per call with a per-direction delay, looping at the end. Layer 0 is the body: action
 * checks, palette choice, frame skipping and script waits look only at it. mFillSceneItem copies
 * the active layers into a scene item and computes their common screen box.
 */
#include "game/objects/sprite_object.h"

#include <algorithm>
#include <climits>

#include "game/world/world_math_tables.h"
#include "game/objects/crew.h"
#include "game/graphics/draw_list.h"
#include "game/graphics/graphics_manager.h"
#include "game/graphics/scene_item_layers.h"

namespace zarbo {

namespace {

constexpr int32_t kScriptPlayAnim = 6;
constexpr int32_t kScriptSetSprite = 7;

AnimFrame* FrameAt(uint32_t number) {
  // Frame number 0 ends a link chain and maps to null without asking the manager.
  return number ? XGraphicsManager().mAnimFrame(number) : nullptr;
}

AnimFrame* FirstFrame(const AnimDirection* direction) {
  return direction ? FrameAt(direction->mu16First) : nullptr;
}

}  // namespace

void SpriteObject::mInit() {
  // Every layer is reset and only layer 0 is shown and counted, so an object starts with a body
  // layer that has no page until mSetAnimSet.
  muAction = 0;
  mpiPoseActions = nullptr;
  mu8Spare = 0;
  muSpare = 0;
  mu8LayerCount = 1;
  for (AnimLayer& layer : maoLayers) layer = AnimLayer();
  maoLayers[0].miActive = 1;
  Object::mInit();
}

AnimDirection* SpriteObject::mDirectionFor(const SpritePage* page, int32_t action) const {
  // The facing byte indexes the direction table, so a facing past the page's directions gives null
  // and the layer shows nothing.
  if (!page || action < 0 || action >= SpritePage_Animations || facing >= SpritePage_Directions)
    return nullptr;
  return const_cast<AnimDirection*>(&page->maoAnims[action][facing]);
}

int32_t SpriteObject::mAdvanceAnim() {
  for (int32_t i = 0; i < mu8LayerCount && i < SpriteObject_Layers; ++i) {
    AnimLayer& layer = maoLayers[i];
    if (!layer.miActive) continue;
    if (layer.mu8Countdown > 0) {
      --layer.mu8Countdown;
      continue;
    }
    if (!layer.mpPage || !layer.mpFrame) continue;
    const AnimDirection* direction = layer.mpDirection;
    // The delay's low byte is reloaded after each step, so a delay of 2 shows every frame for
    // three calls: the stepping call and two countdowns.
    layer.mu8Countdown = direction ? static_cast<uint8_t>(direction->mu16Delay & 0xff) : 0;
    AnimFrame* next = FrameAt(layer.mpFrame->mu16Next);
    // A zero next link wraps to the direction's first frame, so animations loop here, while
    // mStepBodyFrame stops at the last frame.
    if (!layer.mpFrame->mu16Next) next = FirstFrame(direction);
    layer.mpFrame = next;
  }
  return 0;
}

int32_t SpriteObject::mIsAnimFinished(int32_t n) {
  if (!mLayerInRange(n)) return 1;
  const AnimLayer& layer = maoLayers[n];
  if (!layer.miActive || !layer.mpPage || !layer.mpFrame) return 1;
  // Finished means the current frame has no next link; a missing layer, page or frame also counts
  // as finished.
  return layer.mpFrame->mu16Next == 0 ? 1 : 0;
}

void SpriteObject::mSetAnimSet(SpritePage* page, int32_t paletteGroup, int32_t action) {
  if (!page) return;
  maoLayers[0].mpPage = page;
  int32_t group = paletteGroup & 0xff;
  // Bit 0x80 asks for a random group among the page's groups, as 255 from the set-sprite script
  // command does; any group outside the page's range then falls back to 0.
  if (group & 0x80) group = page->mu8Groups ? RandRange(page->mu8Groups) : 0;
  if (group < 0 || group >= page->mu8Groups || group >= SpritePage_Groups) group = 0;
  maoLayers[0].mu8PaletteGroup = static_cast<uint8_t>(group);
  mSetAction(action);
}

void SpriteObject::mSetAction(int32_t action) {
  // Only the low byte of muAction holds the action, e.g. action 300 stores 44; the upper bits are
  // kept.
  muAction = (muAction & ~0xffu) | (static_cast<uint32_t>(action) & 0xffu);
  mRestartAnim();
}

void SpriteObject::mSetActionOr(int32_t a, int32_t b) {
  mSetAction(mHasAction(a) ? a : b);
}

void SpriteObject::mSetActionAndFacing(int32_t action, int32_t newFacing) {
  facing = static_cast<uint8_t>(newFacing);
  // facingBit has one bit per facing for 0..7 and is 0 beyond.
  facingBit = facing < 8 ? static_cast<uint8_t>(1u << facing) : 0;
  mSetAction(action);
}

void SpriteObject::mRestartAnim() {
  // Every active layer in the array restarts, not only those below mu8LayerCount.
  for (AnimLayer& layer : maoLayers) {
    if (!layer.miActive) continue;
    layer.mu8Countdown = 0;
    layer.mpDirection = mDirectionFor(layer.mpPage, mGetAction());
    layer.mpFrame = FirstFrame(layer.mpDirection);
  }
}

int32_t SpriteObject::mAddLayer(SpritePage* page) {
  if (mu8LayerCount >= SpriteObject_Layers) return -1;
  // Returns the new layer's index, or -1 when all layers are in use; layers are only ever hidden
  // here, never removed.
  const int32_t n = mu8LayerCount++;
  AnimLayer& layer = maoLayers[n];
  layer.mpPage = page;
  layer.mpDirection = mDirectionFor(page, mGetAction());
  layer.mpFrame = FirstFrame(layer.mpDirection);
  layer.miActive = 1;
  return n;
}

void SpriteObject::mSetLayerPage(int32_t n, SpritePage* page) {
  if (!mLayerInRange(n)) return;
  AnimLayer& layer = maoLayers[n];
  layer.mpPage = page;
  layer.mpDirection = mDirectionFor(page, mGetAction());
  // The layer's shown state is left as it was.
  layer.mpFrame = FirstFrame(layer.mpDirection);
}

void SpriteObject::mShowLayer(int32_t n) {
  if (!mLayerInRange(n)) return;
  maoLayers[n].miActive = 1;
  // The frame restarts from the layer's stored direction, which is not looked up again for the
  // current action.
  mResetLayerFrame(n);
}

void SpriteObject::mHideLayer(int32_t n) {
  if (mLayerInRange(n)) maoLayers[n].miActive = 0;
}

int32_t SpriteObject::mIsLayerShown(int32_t n) const {
  return mLayerInRange(n) ? maoLayers[n].miActive : 0;
}

void SpriteObject::mResetLayerFrame(int32_t n) {
  if (!mLayerInRange(n) || !maoLayers[n].mpPage) return;
  maoLayers[n].mpFrame = FirstFrame(maoLayers[n].mpDirection);
}

void SpriteObject::mStepBodyFrame() {
  AnimLayer& body = maoLayers[0];
  // Stops at the last frame instead of wrapping.
  if (!body.mpPage || !body.mpFrame || !body.mpFrame->mu16Next) return;
  if (AnimFrame* next = FrameAt(body.mpFrame->mu16Next)) body.mpFrame = next;
}

void SpriteObject::mSkipFrames(int32_t n) {
  if (!maoLayers[0].mpPage) return;
  maoLayers[0].mpFrame = FirstFrame(maoLayers[0].mpDirection);
  // Counts from the first frame, so n = 0 restarts the body and an n past the end leaves it on the
  // last frame.
  for (int32_t i = 0; i < n; ++i) mStepBodyFrame();
}

bool SpriteObject::mHasAction(int32_t action) const {
  const AnimDirection* direction = mDirectionFor(maoLayers[0].mpPage, action);
  // Only the body layer's page is asked; a first-frame number of 0 means the action has no
  // animation.
  return direction && direction->mu16First != 0;
}

int32_t SpriteObject::mPickAction(int32_t a, int32_t b) const {
  if (mHasAction(a)) return a;
  if (mHasAction(b)) return b;
  // Falls back to action 0 without checking that it exists.
  return 0;
}

void SpriteObject::mSetCommandAnim(int32_t newCommand, int32_t newSpeed, int32_t action) {
  mSetCommand(newCommand);
  speed = static_cast<int16_t>(newSpeed);
  mSetAction(action);
}

void SpriteObject::mSetCommandAnimOr(int32_t newCommand, int32_t newSpeed, int32_t a, int32_t b) {
  mSetCommandAnim(newCommand, newSpeed, mHasAction(a) ? a : b);
}

void SpriteObject::mFillSceneItem(SceneItemLayers* item) {
  if (!item || mu8LayerCount == 0) return;
  GraphicsManager& graphics = XGraphicsManager();
  item->miLayerCount = 0;
  int32_t left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  // The box is the union of each frame's offset and picture size; a frame without a picture adds
  // only its offset point.
  auto grow = [&](const AnimFrame& frame) {
    const GraphicsFrame* picture = graphics.mFrame(frame.mu16Frame);
    const int32_t width = picture ? picture->moFrame.width : 0;
    const int32_t height = picture ? picture->moFrame.height : 0;
    left = std::min(left, static_cast<int32_t>(frame.mi8X));
    top = std::min(top, static_cast<int32_t>(frame.mi8Y));
    right = std::max(right, frame.mi8X + width);
    bottom = std::max(bottom, frame.mi8Y + height);
  };
  for (int32_t i = 0; i < mu8LayerCount && i < SpriteObject_Layers; ++i) {
    const AnimLayer& layer = maoLayers[i];
    if (!layer.miActive || !layer.mpFrame) continue;
    SceneItemLayer& entry = item->maoLayers[item->miLayerCount++];
    entry.mpPage = layer.mpPage;
    entry.mpFrame = layer.mpFrame;
    const int32_t group =
        layer.mpPage && layer.mu8PaletteGroup < layer.mpPage->mu8Groups ? layer.mu8PaletteGroup : 0;
    entry.mpPalette = layer.mpPage ? layer.mpPage->mapPalettes[static_cast<std::size_t>(group)] : nullptr;
    grow(*layer.mpFrame);
  }
  // Bit 0 of the item's flags adds the manager's overlay frame to the box but not to the layers.
  if (item->muFlags & 1u)
    if (const AnimFrame* overlay = graphics.mGetOverlayAnimFrame()) grow(*overlay);
  if (left > right) left = top = right = bottom = 0;  // nothing to draw: an empty box at the point
  // The box is moved to the item's point, raised by its height, with inclusive right and bottom
  // edges: a 16 × 20 frame at offset (-8, -20) on an item at (100, 200) of height 0 gives 92, 180
  // to 107, 199.
  item->mSetBox(left + item->miX, top + item->miY - item->miHeight, right + item->miX - 1,
                bottom + item->miY - item->miHeight - 1);
}

void SpriteObject::mScriptStart(int32_t code) {
  switch (code) {
    case kScriptPlayAnim:
      // The script does not advance here; mScriptProcess holds it until layer 0 reaches its last
      // frame.
      mSetAction(script.mGetOperand(0));
      return;
    case kScriptSetSprite:
      // The current action is kept and a random palette group is chosen; this step completes at
      // once.
      mSetAnimSet(XGraphicsManager().mFindSpritePage(script.mGetOperand(0)), 255, mGetAction());
      mAdvanceScript(1);
      return;
    default:
      Object::mScriptStart(code);
  }
}

void SpriteObject::mScriptProcess(int32_t code) {
  if (code == kScriptPlayAnim) {
    if (mIsAnimFinished(0)) mAdvanceScript(1);
    return;
  }
  Object::mScriptProcess(code);
}

}  // namespace zarbo
