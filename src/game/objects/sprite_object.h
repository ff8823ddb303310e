// The base of every kind drawn from sprite-page animations: the current
// action and up to four animation layers (the body and overlays such as the
// item in hand), each playing its page's frames for the action and facing.
#pragma once

#include "game/object/object.h"

namespace zarbo {

struct AnimDirection;
struct AnimFrame;
struct SpritePage;
struct SceneItemLayers;

constexpr int32_t SpriteObject_Layers = 4;

struct AnimLayer {
  int32_t miActive = 0;
  uint8_t mu8Countdown = 0;     // ticks left on the current frame
  uint8_t mu8PaletteGroup = 0;  // 0..3
  AnimFrame* mpFrame = nullptr;
  AnimDirection* mpDirection = nullptr;  // the page's entry for the action and facing
  SpritePage* mpPage = nullptr;
};

class SpriteObject : public Object {
 public:
  void mInit() override;
  void mPlace(int32_t newFacing, int32_t link) override { Object::mPlace(newFacing, link); }
  int32_t mIsSpriteObject() override { return 1; }
  // Not hidden, not inside a container, linked to a cell and inside the view:
  // marks the object drawn this frame and adds its sprite scene item.
  void mSubmitDraw() override;
  // "Play Anim" and "Set Sprite"; other codes go to the root.
  void mScriptStart(int32_t code) override;
  void mScriptProcess(int32_t code) override;

  // One animation tick for every active layer; returns 0.
  int32_t mAdvanceAnim();
  // 1 for a layer out of range, inactive, without a page or frame, or showing
  // the last frame of its sequence; 0 while frames remain.
  int32_t mIsAnimFinished(int32_t layer);
  // Layer 0 takes the page (nothing for null); a group with bit 7 set is a
  // random one of the page's groups, a group the page lacks is 0.
  void mSetAnimSet(SpritePage* page, int32_t paletteGroup, int32_t action);
  void mSetAction(int32_t action);
  void mSetActionOr(int32_t a, int32_t b);
  void mSetActionAndFacing(int32_t action, int32_t newFacing);
  void mRestartAnim();
  // The new layer's index, -1 when four are in use.
  int32_t mAddLayer(SpritePage* page);
  void mShowLayer(int32_t n);
  // Gives a layer another page, its first frame for the current action.
  void mSetLayerPage(int32_t n, SpritePage* page);
  void mHideLayer(int32_t n);
  int32_t mIsLayerShown(int32_t n) const;
  void mResetLayerFrame(int32_t n);
  void mStepBodyFrame();
  void mSkipFrames(int32_t n);
  bool mHasAction(int32_t action) const;
  int32_t mPickAction(int32_t a, int32_t b) const;
  void mFillSceneItem(SceneItemLayers* item);
  void mSetCommandAnim(int32_t newCommand, int32_t newSpeed, int32_t action);
  void mSetCommandAnimOr(int32_t newCommand, int32_t newSpeed, int32_t a, int32_t b);

  int32_t mGetAction() const { return static_cast<int32_t>(muAction & 0xff); }
  const AnimLayer& mGetLayer(int32_t n) const { return maoLayers[static_cast<std::size_t>(n & 3)]; }
  int32_t mGetLayerCount() const { return mu8LayerCount; }

  uint32_t muAction = 0;                    // the action in the low byte
  const int32_t* mpiPoseActions = nullptr;  // equipment items: their definition's pose actions
  uint8_t mu8Spare = 0;
  uint8_t mu8LayerCount = 1;
  AnimLayer maoLayers[SpriteObject_Layers];  // layer 0 is the body
  uint32_t muSpare = 0;

 private:
  AnimDirection* mDirectionFor(const SpritePage* page, int32_t action) const;
  bool mLayerInRange(int32_t n) const { return n >= 0 && n < mu8LayerCount; }
};

}  // namespace zarbo
