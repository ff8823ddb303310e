/*
 * Runs the decor objects placed in a level. Each subtype takes its hit points, command,
 * item-target flag and drawing from its GetDecorDef row, in mPlace and again in mActivate. mUpdate
 * then drives it by that command word: it moves icons after their owners, flickers neon at night
 * and steps tree burns through three animation stages. Cameras and the spotlight are meshes whose
 * angles and light spot mAimCamera derives from the aim kept in moState, which the per-kind chunk
 * block can fill. Damage ends in a recorded kill, a free and, for exploding rows, an explosion
 * effect; mFindCrewInRange is a static search over the crew panel.
 */
#include "game/objects/decor.h"

#include <algorithm>
#include <cmath>

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/objects/crew.h"
#include "game/objects/kind_chunk.h"
#include "game/player/player.h"
#include "game/graphics/draw_list.h"
#include "game/graphics/graphics_manager.h"
#include "game/graphics/mesh_renderer.h"
#include "game/world/world_link.h"
#include "platform/dialogs.h"
#include "zadu/chunk.h"
#include "zadu/math.h"

namespace zarbo {

namespace {

// Degrees in one radian (180 / pi); mAimCamera uses it both to multiply and to divide.
constexpr double kDegreesPerRadian = 57.29582574928754;
// The effect subtype spawned when a decor whose row explodes is destroyed.
constexpr int32_t kExplosionSubtype = 11;

// Inclusive at both ends: In(s, 21, 25) holds for 21 through 25.
bool In(int32_t v, int32_t first, int32_t last) {
  return v >= first && v <= last;
}
bool IsNeon(int32_t s) {
  return In(s, 21, 25);
}
bool IsCamera(int32_t s) {
  return In(s, 56, 59);
}
// The cameras plus subtype 60, the set given a mesh instance and aim chunks.
bool IsMesh(int32_t s) {
  return In(s, 56, 60);
}
bool IsIcon(int32_t s) {
  return s == 4 || s == 96;
}

bool IsNight() {
  return WorldPhaseIsDark(XWorld().miDayPhase);
}

int32_t ClampCell(int32_t cell) {
  return std::clamp(cell, 0, MAP_SIZE - 1);
}

// A NaN compares unequal to itself and gives 0; anything else is clamped into the int32 range
// first, because casting an out-of-range double is undefined.
int32_t ClampRaw(double v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

}  // namespace

// The angle is the arcsine of distance over slant length, negated and truncated towards zero, so
// for a positive distance it lies in -90..0 before wrapping. For example, d == h gives -45, stored
// as 315; h == 0 gives -90, stored as 270; d == 0 with h > 0 gives 0.
int32_t DecorAimPitch(int32_t groundDistance, int32_t height) {
  const double d = groundDistance, h = height;
  const double length = std::sqrt(d * d + h * h);
  // Both inputs zero would divide zero by zero.
  if (length == 0.0) return 0;
  int32_t pitch = static_cast<int32_t>(-std::asin(d / length) * kDegreesPerRadian);
  while (pitch < 0) pitch += 360;
  while (pitch > 360) pitch -= 360;
  return pitch;
}

// The mesh instance is passed on to the renderer's mRetireInstance rather than destroyed here.
void Decor::mOnFree() { XMeshRenderer().mRetireInstance(std::move(mpoMeshInstance)); }

void Decor::mInit() {
  miExplodes = 0;
  miShopValue = 0;
  moState = DecorState();
  mpoMeshInstance.reset();
  mafModelAngles[0] = mafModelAngles[1] = mafModelAngles[2] = 0.0f;
  moLightSpot = FixedVector3();
  SpriteObject::mInit();
}

// Resets x and y size to 4096 raw, loads the row and powers the object, then seeds the per-subtype
// state that the kind block may later overwrite.
void Decor::mPlace(int32_t newFacing, int32_t link) {
  // Off the map there is no cell to link to; the first update frees it.
  SpriteObject::mPlace(newFacing, Map::mIsOffMap(position) ? 0 : link);
  size.x.raw = 4096;
  size.y.raw = 4096;
  const DecorDef& def = GetDecorDef(subtype);
  miExplodes = def.miExplodes;
  miShopValue = def.miItemTarget;
  hitPoints = maxHitPoints = static_cast<int16_t>(def.miHitPoints);
  command = def.miCommand;
  mPowerOn();
  if (subtype == 1) {
    moState.mu8Condition = 100;
    moState.miWindowValue1 = moState.miWindowValue2 = 0;
    // Bits 0, 2, 3 and 4 are cleared; bit 1 keeps whatever it held.
    moState.muWindowFlags &= ~((1u << 0) | (1u << 2) | (1u << 3) | (1u << 4));
  } else if (subtype == 3) {
    moState.miLightKind = 1;
  } else if (IsIcon(subtype)) {
    flags |= ObjectFlag_Bit16;
  } else if (IsNeon(subtype)) {
    moState.miFlickerChance = 50;
    moState.miFlickerPeriod = 5;
    moState.miLit = 1;
  } else if (IsCamera(subtype)) {
    moState.miCameraMode = 0;
  }
}

void Decor::mForgetObject(Object* freed) {
  SpriteObject::mForgetObject(freed);
  // Beyond the base class, only the icon owner pointer is compared with the freed object.
  if (moState.mpoIconOwner != freed) return;
  // The icon goes with its owner, as when its update finds it gone.
  moState.mpoIconOwner = nullptr;
  mStopSound();
  mMarkForFree();
}

// Reloads the same row fields as mPlace, so any change made to them since placing is reset, then
// sets up drawing by the row's render kind.
void Decor::mActivate() {
  Object::mActivate();
  const DecorDef& def = GetDecorDef(subtype);
  miExplodes = def.miExplodes;
  miShopValue = def.miItemTarget;
  command = def.miCommand;
  mPowerOn();
  hitPoints = maxHitPoints = static_cast<int16_t>(def.miHitPoints);
  switch (def.miRender) {
    case DecorRender_None:
      break;
    case DecorRender_Sprite:
      mSetAnimSet(XGraphicsManager().mGetSpritePage(def.miPage, 1), 0, def.miAction);
      mSetActionAndFacing(def.miAction, def.miFacing & 0xff);
      break;
    case DecorRender_Mesh:
      mLoadModel();
      mSetModelAngles(0.0f, 0.0f);
      break;
    default:
      XTrace("Unknown Decor Object render type ecnountered, probable corruption.");
  }
  if (subtype == 4) {
    flags |= ObjectFlag_Bit16;
  } else if (IsNeon(subtype)) {
    // Neon starts unlit with a full countdown, so its first flicker draw comes one period into the
    // night.
    moState.miLit = 0;
    moState.miFlickerCountdown = moState.miFlickerPeriod;
  } else if (IsCamera(subtype) || subtype == 60) {
    mAimCamera();
  } else if (subtype == 96) {
    flags |= ObjectFlag_Bit16;
    // Subtype 96 moves one cell towards +x and one towards -y of its own cell, at the cell corner
    // (fraction 0).
    mMoveIcon(position.x.mCell() + 1, position.y.mCell() - 1, 0);
  }
}

// The middle angle is always forced to 0; the angles are stored even when no model is bound yet.
void Decor::mSetModelAngles(float pitch, float heading) {
  mafModelAngles[0] = pitch;
  mafModelAngles[1] = 0.0f;
  mafModelAngles[2] = heading;
  if (mpoMeshInstance && mpoMeshInstance->mpoModel)
    mpoMeshInstance->mSetAngles(mafModelAngles[0], mafModelAngles[1], mafModelAngles[2]);
}

void Decor::mAimCamera() {
  // The spotlight keeps the whole field; the cameras its low 16 bits.
  const uint32_t field = static_cast<uint32_t>(moState.miHeadingPlusOne);
  // Example: a camera field of 0x0001005B keeps 0x5B = 91 and yields heading 90. A low half of 0
  // gives 0 - 1 as unsigned, read back as -1.
  const int32_t heading = static_cast<int32_t>((IsCamera(subtype) ? field & 0xffffu : field) - 1u);
  // The height is the low 23 bits of z's raw value.
  const int32_t pitch = DecorAimPitch(moState.miGroundDistance, position.z.raw & 0x7fffff);
  mSetModelAngles(static_cast<float>(pitch), static_cast<float>(heading));
  moState.miMinusOne = -1;
  // The light falls on the ground at the ground distance along the heading
  // (heading 0 looks towards y - 1).
  const double radians = heading / kDegreesPerRadian;
  const double d = moState.miGroundDistance;
  moLightSpot = FixedVector3(XFixed(ClampRaw(position.x.raw - d * std::sin(radians))),
                             XFixed(ClampRaw(position.y.raw - d * std::cos(radians))), XFixed(0));
}

void Decor::mLoadModel() {
  // Rows 91 to 95 are drawn as meshes but fail this test, so they get no instance. Every subtype
  // that passes gets one, but it is only bound to a model when the row names both parts.
  if (!IsMesh(subtype)) return;
  const DecorDef& def = GetDecorDef(subtype);
  mpoMeshInstance = std::make_unique<MeshInstance>();
  if (def.mpcModel && def.mpcTexture)
    XMeshRenderer().mLoadModel(*mpoMeshInstance, def.mpcModel, def.mpcTexture);
}

int32_t Decor::mIsCameraActive() const {
  if (subtype == 56 || subtype == 57) {
    // Subtypes 56 and 57 are off at night and 58 to 60 are off by day. When the time fits, or for
    // any other subtype, the result is mIsPowered().
    if (IsNight()) return 0;
  } else if (In(subtype, 58, 60)) {
    if (!IsNight()) return 0;
  }
  return mIsPowered();
}

void Decor::mSetIconOwner(Object* owner, int32_t follow) {
  moState.mpoIconOwner = owner;
  // The serial is recorded so that mGetIconOwner rejects a different object later found at the
  // same pointer.
  moState.muIconOwnerSerial = owner ? owner->creationSerial : 0;
  moState.miFollow = follow;
}

Object* Decor::mGetIconOwner() const {
  Object* owner = moState.mpoIconOwner;
  // Null when there is no owner, when the serial no longer matches, or when the owner is out of
  // the active list.
  if (!owner || owner->creationSerial != moState.muIconOwnerSerial || !owner->activeLink.list) return nullptr;
  return owner;
}

// Cell numbers fill the integer half of each 16.16 coordinate and fraction the low half; 0x8000
// centres the icon in its cell.
void Decor::mMoveIcon(int32_t cellX, int32_t cellY, int32_t fraction) {
  // Kept inside the grid: an icon beside an owner on the edge stays on the map.
  const FixedVector3 target(XFixed((ClampCell(cellX) << 16) | fraction),
                            XFixed((ClampCell(cellY) << 16) | fraction), XFixed(0));
  // A linked object is unlinked before moving and relinked after, so it sits in the list of the
  // cell it now stands in.
  if (cell) {
    mUnlinkFromMapCell();
    position = target;
    mLinkToMapCell();
  } else {
    position = target;
  }
}

// dx and dy are cell offsets from the owner's cell: (0, 0) for case info and (1, -1) for the alarm
// icon.
void Decor::mFollowOwner(int32_t dx, int32_t dy) {
  if (!moState.mpoIconOwner) return;
  Object* owner = mGetIconOwner();
  if (!owner) {
    // The owner is gone (a destroyed car): the icon and its sound go too.
    moState.mpoIconOwner = nullptr;
    mStopSound();
    mMarkForFree();
    return;
  }
  // With follow 0 the icon stays put, but it still dies with its owner.
  if (!moState.miFollow) return;
  FixedVector3 at;
  owner->mGetPosition(&at);
  mMoveIcon(at.x.mCell() + dx, at.y.mCell() + dy, 0x8000);
}

void Decor::mUpdateNeon() {
  // By day the sign is dark and the countdown is frozen.
  if (!IsNight()) {
    moState.miLit = 0;
    return;
  }
  // Post-decrement: with period 5, a draw happens on the tick the countdown read 1, so every fifth
  // night tick. A period of 1 or less draws every tick.
  const int32_t was = moState.miFlickerCountdown--;
  if (was > 1) return;
  moState.miFlickerCountdown = moState.miFlickerPeriod;
  if (XMathRandRange(0, 100) < moState.miFlickerChance) moState.miLit = !moState.miLit;
}

void Decor::mUpdate() {
  // An object placed off the map was given no cell link and is freed here.
  if (!cell) {
    mMarkForFree();
    return;
  }
  mCountDownHurtTimer();
  switch (command) {
    case DecorCommand_CaseInfo:
      mFollowOwner(0, 0);
      break;
    case DecorCommand_AlarmIcon:
      mFollowOwner(1, -1);
      break;
    case DecorCommand_NeonSign:
      mUpdateNeon();
      break;
    // The tree burn runs the start animation, then facing 6 in a loop, then facing 5 once, then
    // the burnt-out command, which falls to the idle default.
    case DecorCommand_TreeBurnStart:
      mAdvanceAnim();
      if (mIsAnimFinished(0)) {
        mSetActionAndFacing(0, 6);
        command = DecorCommand_TreeBurnLoop;
        moState.miBurnLoops = 4;
        moState.miLoopsDone = 0;
      }
      break;
    case DecorCommand_TreeBurnLoop:
      mAdvanceAnim();
      if (mIsAnimFinished(0)) {
        // Counts finished loops: with miBurnLoops 4, the loop animation plays four times,
        // restarted after each of the first three.
        if (++moState.miLoopsDone < moState.miBurnLoops) {
          mResetLayerFrame(0);
        } else {
          mSetActionAndFacing(0, 5);
          command = DecorCommand_TreeBurnOut;
        }
      }
      break;
    case DecorCommand_TreeBurnOut:
      mAdvanceAnim();
      if (mIsAnimFinished(0)) command = DecorCommand_TreeBurntOut;
      break;
    case DecorCommand_AnimLoop:
      mAdvanceAnim();
      break;
    default:
      break;
  }
}

int32_t Decor::mHasHealthBar() {
  // Subtypes 4 and 96 to 99 never show one.
  if (subtype == 4 || (subtype >= 96 && subtype <= 99)) return 0;
  return hitPoints <= 100 ? 1 : 0;
}

int32_t Decor::mCameraAlertLevel() {
  if (command == DecorCommand_CCTVAlerted || command == DecorCommand_ThermalCameraAlerted) return 1;
  if (command == DecorCommand_CCTVSoundingAlarm || command == DecorCommand_ThermalCameraSoundingAlarm)
    return 2;
  return 0;
}

void Decor::mTakeDamage(int32_t amount, Object* source) {
  if (flags & DecorFlag_NoDamage) return;
  // Already destroyed this tick (a blast, then an explosion): one kill, one
  // explosion.
  if (hitPoints <= 0) return;
  // Widened to 64 bits and clamped so that huge damage cannot wrap: 10 hit points taking 40000 end
  // at -32768 instead of a positive value.
  hitPoints = static_cast<int16_t>(std::clamp<int64_t>(int64_t{hitPoints} - amount, INT16_MIN, INT16_MAX));
  if (hitPoints > 0) {
    mStartHurtTimer();
    return;
  }
  XWorld().moKillStatistics.mRecordKill(this, source);
  mMarkForFree();
  // The explosion is spawned after the mark for free, so a decor freed this tick still leaves it.
  if (miExplodes) XWorld().moMap.mSpawnObject(ObjectTypeEffect, kExplosionSubtype, position, 0, 1);
}

// Writes only the fields the subtype owns, under the ids mReadKindChunk accepts. miWindowValue2,
// the other window flag bits, tree and icon state, and subtype 60's camera mode are never written.
void Decor::mWriteKindChunk(XChunk* file) {
  WriteKindBlock(file, [this](FILE* stream) {
    auto s32 = [stream](uint16_t id, int32_t value) { WriteKindChunkS32(stream, id, value); };
    auto u8 = [stream](uint16_t id, uint8_t value) { WriteKindChunkU8(stream, id, value); };
    const DecorState& st = moState;
    if (subtype == 1) {
      u8(DecorChunk_WindowCondition, st.mu8Condition);
      s32(DecorChunk_WindowValue, st.miWindowValue1);
      u8(DecorChunk_WindowBit1, static_cast<uint8_t>((st.muWindowFlags >> 1) & 1u));
      u8(DecorChunk_WindowBit2, static_cast<uint8_t>((st.muWindowFlags >> 2) & 1u));
    } else if (subtype == 3) {
      s32(DecorChunk_LightKind, st.miLightKind);
    } else if (IsNeon(subtype)) {
      s32(DecorChunk_FlickerChance, st.miFlickerChance);
      s32(DecorChunk_FlickerPeriod, st.miFlickerPeriod);
    } else if (IsMesh(subtype)) {
      s32(DecorChunk_Heading, st.miHeadingPlusOne);
      s32(DecorChunk_SecondAim, st.miSecondAim);
      s32(DecorChunk_GroundDistance, st.miGroundDistance);
      if (IsCamera(subtype)) s32(DecorChunk_CameraMode, st.miCameraMode);
    }
  });
}

void Decor::mReadKindChunk(XChunk* file) {
  // Reset first, so a camera whose block has no mode chunk reads as mode 0.
  if (IsCamera(subtype)) moState.miCameraMode = 0;
  // The callback returns true for an id this subtype owns, even when its read fails, and false for
  // any other id.
  ReadKindChunks(file, [this](uint16_t id, XChunk& chunk) {
    DecorState& st = moState;
    uint8_t byte = 0;
    int32_t value = 0;
    if (subtype == 1) {
      switch (id) {
        case DecorChunk_WindowCondition:
          chunk.mReadU8(&st.mu8Condition);
          return true;
        case DecorChunk_WindowValue:
          chunk.mReadS32(&st.miWindowValue1);
          return true;
        case DecorChunk_WindowBit1:
        case DecorChunk_WindowBit2: {
          // A failed read leaves the flag bit as it was.
          if (!chunk.mReadU8(&byte)) return true;
          const uint32_t bit = id == DecorChunk_WindowBit1 ? 1u << 1 : 1u << 2;
          st.muWindowFlags = (byte & 1u) ? (st.muWindowFlags | bit) : (st.muWindowFlags & ~bit);
          return true;
        }
        default:
          return false;
      }
    }
    if (subtype == 3 && id == DecorChunk_LightKind) {
      chunk.mReadS32(&st.miLightKind);
      return true;
    }
    if (IsNeon(subtype) && (id == DecorChunk_FlickerChance || id == DecorChunk_FlickerPeriod)) {
      chunk.mReadS32(id == DecorChunk_FlickerChance ? &st.miFlickerChance : &st.miFlickerPeriod);
      return true;
    }
    if (IsMesh(subtype)) {
      switch (id) {
        case DecorChunk_Heading:
          chunk.mReadS32(&st.miHeadingPlusOne);
          return true;
        case DecorChunk_SecondAim:
          chunk.mReadS32(&st.miSecondAim);
          return true;
        case DecorChunk_GroundDistance:
          chunk.mReadS32(&st.miGroundDistance);
          return true;
        case DecorChunk_CameraMode:
          if (!IsCamera(subtype)) return false;
          // Only 0 and 1 are kept, and any other stored value reads as 0; subtype 60 refuses this
          // id.
          if (chunk.mReadS32(&value)) st.miCameraMode = (value == 0 || value == 1) ? value : 0;
          return true;
        default:
          return false;
      }
    }
    return false;
  });
}

int32_t Decor::mFindCrewInRange(const FixedVector3& centre, XFixed radius, Crew** list, int32_t shieldItem,
                                int32_t armedOnly) {
  // Positions are 16.16, so shifting by 11 measures in 1/32 cell, and the radius is masked to 12
  // bits (at most 4095). Example: radius 0x20000 (2 cells) gives 64; a member 1.5 cells away in x
  // has dx 48, and 2304 <= 4096, so it counts.
  const int64_t reach = (radius.raw >> 11) & 0xfff;
  int32_t added = 0;
  Crew* members[WorldLink_CrewPanels] = {};
  const int32_t count = XWorldLink().mGetCrewMembers(members);
  for (int32_t i = 0; i < count; ++i) {
    Crew* crew = members[i];
    // 64-bit differences keep the squares from overflowing.
    const int64_t dx = (static_cast<int64_t>(crew->position.x.raw) - centre.x.raw) >> 11;
    const int64_t dy = (static_cast<int64_t>(crew->position.y.raw) - centre.y.raw) >> 11;
    if (dx * dx + dy * dy > reach * reach) continue;
    // The first one shielded ends the search; those before it stay.
    if (shieldItem && crew->mHasEquipment(shieldItem)) break;
    if (armedOnly && !crew->mGetReadyWeaponType()) continue;
    // When list is given, it must hold as many entries as the panel returns.
    if (list) list[added] = crew;
    ++added;
  }
  return added;
}

}  // namespace zarbo
