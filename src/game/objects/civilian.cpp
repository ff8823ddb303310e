/*
 * Gives civilians their per-subtype stats and looks, and makes them flee heat. A flat row table
 * becomes `CivilianParams` once, on first use, and drives `mRandomiseStats` and `mIsMale`.
 * `mFleeHeat` puts the civilian's `heatLink` on the heat's `fleeing` list and records the heat and
 * its level. It then turns the civilian away, picks a cell with `FindRefugeCell`, issues the flee
 * order and screams. `mUpdate` lowers the fear one level every `Civilian_FearTicks` ticks; at
 * zero, `mLeaveHeatSource` unlinks it and resumes the script or pathfinding. `mpoFleeHeat` and
 * `heatLink` are shared state, and the heat only counts while the link sits on that heat's list.
 */
#include "game/objects/civilian.h"

#include <algorithm>
#include <array>

#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/graphics/graphics_manager.h"
#include "platform/dialogs.h"

namespace zarbo {

namespace {

// Highest valid cell index; every refuge candidate is clamped to 0..kMaxCell.
constexpr int32_t kMaxCell = MAP_SIZE - 1;

// Flat source form of a subtype's parameters: the six stat fields in `PersonStatRanges` order,
// then the male flag.
struct ParamRow {
  int32_t walkBase, walkSpread, runBase, runSpread, hitBase, hitSpread, male;
};

// Rows 0..43; the further two words of a row are unused.
constexpr ParamRow kParamRows[Civilian_Subtypes] = {
    {0, 0, 0, 0, 0, 0, 0},              // 0
    {809, 404, 1618, 809, 20, 5, 1},    // 1
    {809, 404, 1618, 809, 20, 5, 0},    // 2
    {809, 404, 1618, 809, 20, 5, 0},    // 3
    {606, 404, 1820, 1011, 10, 5, 1},   // 4
    {606, 404, 2022, 809, 100, 5, 1},   // 5
    {809, 404, 1618, 809, 20, 5, 1},    // 6
    {809, 404, 1618, 809, 20, 5, 0},    // 7
    {809, 404, 1618, 809, 20, 5, 1},    // 8
    {809, 404, 1618, 809, 20, 5, 1},    // 9
    {1011, 404, 2427, 809, 100, 5, 1},  // 10
    {809, 404, 1618, 809, 20, 5, 1},    // 11
    {606, 404, 1213, 606, 100, 5, 1},   // 12
    {809, 404, 1618, 809, 100, 5, 1},   // 13
    {809, 404, 1618, 809, 20, 5, 1},    // 14
    {809, 404, 1618, 809, 20, 5, 1},    // 15
    {809, 404, 1618, 809, 20, 5, 1},    // 16
    {809, 404, 1618, 809, 20, 5, 1},    // 17
    {809, 404, 1618, 809, 20, 5, 1},    // 18
    {809, 404, 1618, 809, 100, 5, 1},   // 19
    {606, 404, 1618, 809, 50, 5, 1},    // 20
    {809, 404, 1618, 809, 20, 5, 0},    // 21
    {809, 404, 1618, 809, 20, 5, 1},    // 22
    {809, 404, 1618, 809, 20, 5, 0},    // 23
    {809, 404, 1618, 809, 20, 5, 1},    // 24
    {809, 404, 1618, 809, 20, 5, 1},    // 25
    {809, 404, 1618, 809, 20, 5, 0},    // 26
    {809, 404, 1618, 809, 20, 5, 1},    // 27
    {606, 606, 1618, 809, 20, 5, 0},    // 28
    {809, 606, 1820, 809, 20, 5, 1},    // 29
    {809, 404, 1618, 809, 20, 5, 0},    // 30
    {1011, 606, 2022, 809, 70, 5, 1},   // 31
    {809, 404, 1618, 809, 20, 5, 1},    // 32
    {809, 404, 1618, 809, 20, 5, 1},    // 33
    {809, 404, 1618, 809, 30, 5, 1},    // 34
    {809, 404, 1618, 809, 20, 5, 1},    // 35
    {809, 606, 1820, 809, 20, 5, 1},    // 36
    {809, 404, 1618, 809, 20, 5, 0},    // 37
    {809, 606, 1820, 1011, 20, 5, 1},   // 38
    {809, 606, 1618, 809, 20, 5, 0},    // 39
    {809, 404, 1618, 809, 20, 5, 0},    // 40
    {809, 404, 1618, 809, 20, 5, 1},    // 41
    {809, 404, 1618, 809, 20, 5, 1},    // 42
    {809, 404, 1618, 809, 20, 5, 1},    // 43
};

// Builds the table once through a function-local static, which C++ initialises on the first call
// only. Each row copies six stat fields and the male flag; `spare` keeps its zero default.
const std::array<CivilianParams, Civilian_Subtypes>& ParamTable() {
  static const std::array<CivilianParams, Civilian_Subtypes> table = [] {
    std::array<CivilianParams, Civilian_Subtypes> rows{};
    for (int32_t i = 0; i < Civilian_Subtypes; ++i) {
      const ParamRow& r = kParamRows[i];
      CivilianParams& p = rows[static_cast<std::size_t>(i)];
      p.stats = {r.walkBase, r.walkSpread, r.runBase, r.runSpread, r.hitBase, r.hitSpread};
      p.male = r.male;
    }
    return rows;
  }();
  return table;
}

// A null cell counts as blocked, so an unknown cell is never chosen.
bool IsFree(Object* mover, int32_t column, int32_t row) {
  MapCell* cell = XWorld().moMap.mGetCell(column, row);
  return cell && !cell->mIsBlocked(mover, nullptr);
}

}  // namespace

// Out-of-range subtypes fall back to row 1 after a trace. Subtype 0 is in range and gets row 0,
// whose fields are all zero.
const CivilianParams& GetCivilianParams(int32_t subtype) {
  if (subtype < 0 || subtype >= Civilian_Subtypes) {
    XTrace("Civilian subtype %d has no parameters", subtype);
    subtype = 1;
  }
  return ParamTable()[static_cast<std::size_t>(subtype)];
}

// Starts from the default page and group 0, and only the listed subtypes override them. Unlisted
// in-range subtypes keep the defaults silently. The random groups draw from the world's generator,
// so each call moves that generator on.
void GetCivilianLooks(int32_t subtype, int32_t* page, int32_t* paletteGroup) {
  World& world = XWorld();
  int32_t p = Civilian_DefaultPage;
  int32_t g = 0;
  auto pick = [&](int32_t newPage, int32_t group) {
    p = newPage;
    g = group;
  };
  switch (subtype) {
    case 1:
      pick(31, 0);
      break;
    case 4:
      pick(34, static_cast<int32_t>(world.mRandom(2)));
      break;
    case 5:
      pick(35, 0);
      break;
    case 6:
      pick(36, 0);
      break;
    case 7:
      pick(1, 2 + static_cast<int32_t>(world.mRandom(2)));
      break;
    case 8:
      pick(98, 2 + static_cast<int32_t>(world.mRandom(2)));
      break;
    case 9:
      pick(94, 4);
      break;
    case 12:
      pick(42, 0);
      break;
    case 13:
      pick(4, 0);
      break;
    case 19:
      pick(101, 4);
      break;
    case 21:
      pick(51, static_cast<int32_t>(world.mRandom(2)));
      break;
    case 24:
      pick(54, static_cast<int32_t>(world.mRandom(2)));
      break;
    case 28:
      pick(10, 0);
      break;
    case 29:
    case 38:
      pick(96, static_cast<int32_t>(world.mRandom(2)));
      break;
    case 32:
      pick(6, 0);
      break;
    case 34:
      pick(62, static_cast<int32_t>(world.mRandom(2)));
      break;
    case 35:
      pick(63, 0);
      break;
    case 36:
      pick(101, static_cast<int32_t>(world.mRandom(2)));
      break;
    case 37:
      pick(102, static_cast<int32_t>(world.mRandom(2)));
      break;
    case 39:
      pick(51, 2);
      break;
    case 40:
      pick(93, static_cast<int32_t>(world.mRandom(4)));
      break;
    case 41:
      pick(99, static_cast<int32_t>(world.mRandom(2)));
      break;
    case 42:
      pick(97, static_cast<int32_t>(world.mRandom(2)));
      break;
    case 43:
      pick(100, static_cast<int32_t>(world.mRandom(2)));
      break;
    default:
      if (subtype < 0 || subtype >= Civilian_Subtypes)
        XTrace("Civilian subtype %d has no body page", subtype);
      break;
  }
  // Either output pointer may be null; that result is then dropped.
  if (page) *page = p;
  if (paletteGroup) *paletteGroup = g;
}

// Builds an area on the `facing` side of (hx, hy), clips it to the map, then draws up to
// `Refuge_MaxDraws` random candidates. For example, hx=0, hy=0 with facing 1 clips to x 0..0 and y
// 0..0. Width and height are both 0, so each draw spans the whole map.
int32_t FindRefugeCell(Object* mover, int32_t hx, int32_t hy, int32_t facing, int32_t* column, int32_t* row) {
  // Columns and rows of the area on the far side, upper bounds exclusive.
  int32_t x0 = hx, x1 = hx, y0 = hy, y1 = hy;
  // Only the low three bits count. Even facings give an area 2×`Refuge_Reach` by `Refuge_Reach`
  // (30×15 or 15×30). Odd facings give a `Refuge_Reach` square quadrant, 15×15.
  switch (facing & 7) {
    case 0:
      x0 = hx - Refuge_Reach, x1 = hx + Refuge_Reach, y0 = hy - Refuge_Reach, y1 = hy;
      break;
    case 1:
      x0 = hx - Refuge_Reach, x1 = hx, y0 = hy - Refuge_Reach, y1 = hy;
      break;
    case 2:
      x0 = hx - Refuge_Reach, x1 = hx, y0 = hy - Refuge_Reach, y1 = hy + Refuge_Reach;
      break;
    case 3:
      x0 = hx - Refuge_Reach, x1 = hx, y0 = hy, y1 = hy + Refuge_Reach;
      break;
    case 4:
      x0 = hx - Refuge_Reach, x1 = hx + Refuge_Reach, y0 = hy, y1 = hy + Refuge_Reach;
      break;
    case 5:
      x0 = hx, x1 = hx + Refuge_Reach, y0 = hy, y1 = hy + Refuge_Reach;
      break;
    case 6:
      x0 = hx, x1 = hx + Refuge_Reach, y0 = hy - Refuge_Reach, y1 = hy + Refuge_Reach;
      break;
    default:
      x0 = hx, x1 = hx + Refuge_Reach, y0 = hy - Refuge_Reach, y1 = hy;
      break;
  }
  // Clipping keeps the upper bounds exclusive, hence `MAP_SIZE` rather than `kMaxCell`.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, MAP_SIZE);
  y1 = std::min(y1, MAP_SIZE);
  const int32_t width = x1 - x0;
  const int32_t height = y1 - y0;
  for (int32_t draw = 0; draw < Refuge_MaxDraws; ++draw) {
    int32_t cx = 0, cy = 0;
    if (width < 2 && height < 2) {
      cx = RandRange(MAP_SIZE);
      cy = RandRange(MAP_SIZE);
    } else {
      cx = std::clamp(x0 + RandRange(width), 0, kMaxCell);
      cy = std::clamp(y0 + RandRange(height), 0, kMaxCell);
    }
    if (IsFree(mover, cx, cy)) {
      *column = cx;
      *row = cy;
      return 1;
    }
    // When the drawn cell is blocked, cells 1 to 4 away along the axes are tried in the order +x,
    // −x, +y, −y. Clamping at the map edge can make a try repeat the same cell.
    for (int32_t i = 1; i <= 4; ++i) {
      const int32_t tries[4][2] = {{cx + i, cy}, {cx - i, cy}, {cx, cy + i}, {cx, cy - i}};
      for (const auto& t : tries) {
        const int32_t tx = std::clamp(t[0], 0, kMaxCell);
        const int32_t ty = std::clamp(t[1], 0, kMaxCell);
        if (IsFree(mover, tx, ty)) {
          *column = tx;
          *row = ty;
          return 1;
        }
      }
    }
  }
  // Reached after 64 draws with no free cell, at most 64 × 17 = 1088 cell tests.
  return 0;
}

// Acts only on a dead person whose `heatSource` it owns itself. It clears the pointer, then calls
// `mOnKilled(0)`.
void PersonHeatOver(Person& person) {
  if (person.command == PersonCommand_Dead) {
    if (person.heatSource && person.heatSource->owner == &person) {
      person.heatSource = nullptr;
      person.mOnKilled(0);
    }
  }
  // A living person's running script simply goes on.
}

// ---- life cycle ---------------------------------------------------------------

void Civilian::mInit() {
  // Base initialisation first; then the civilian's scream and fear state and its fled heat are
  // reset.
  Person::mInit();
  mu8BuddyGroup = 0;
  mi16ScreamIndex = mi16ScreamCounter = 0;
  mi16FearLevel = mi16FearTicks = 0;
  mpoFleeHeat = nullptr;
}

void Civilian::mRandomiseStats() {
  const PersonStatRanges& stats = GetCivilianParams(subtype).stats;
  walkSpeed = static_cast<int16_t>(stats.mRandomWalkSpeed());
  runSpeed = static_cast<int16_t>(stats.mRandomRunSpeed());
  hitPoints = maxHitPoints = static_cast<int16_t>(stats.mRandomHitPoints());
}

// Stats come after the base placement. A civilian placed inside a container starts idle
// (`PersonCommand_Null`); otherwise it heads to a node at walk speed with its script running.
void Civilian::mPlace(int32_t newFacing, int32_t link) {
  Person::mPlace(newFacing, link);
  mRandomiseStats();
  size = FixedVector3(XFixed(0xc000), XFixed(0xc000), XFixed(0));
  flags |= (1u << 1) | (1u << 3);
  command = container ? PersonCommand_Null : PersonCommand_ToNode;
  speed = walkSpeed;
  script.mSetRunning(1);
}

// Scream state is set before `Person::mActivate`. If the subtype's page is missing, the default
// page with group 0 is used. If that is missing too, no anim set is applied. Stats are drawn again
// here, replacing those from `mPlace`.
void Civilian::mActivate() {
  World& world = XWorld();
  mi16ScreamIndex = static_cast<int16_t>(world.mRandom(9));
  mi16ScreamCounter = static_cast<int16_t>(10 + world.mRandom(10));
  Person::mActivate();
  int32_t pageId = Civilian_DefaultPage, group = 0;
  GetCivilianLooks(subtype, &pageId, &group);
  SpritePage* page = XGraphicsManager().mGetSpritePage(pageId, 1);
  if (!page) {
    page = XGraphicsManager().mGetSpritePage(Civilian_DefaultPage, 1);
    group = 0;
  }
  if (page) mSetAnimSet(page, group, PersonAction_Walk);
  command = container ? PersonCommand_Null : PersonCommand_ToNode;
  flags |= 1u << 7;
  mRandomiseStats();
  mi16FearTicks = 0;
}

// Fear decays one level per `Civilian_FearTicks` ticks. For example, level 3 reaches 0 after 15
// ticks and calls `mLeaveHeatSource`. At level 0 nothing counts.
void Civilian::mUpdate() {
  if (mi16FearLevel > 0) {
    if (++mi16FearTicks >= Civilian_FearTicks) {
      mi16FearTicks = 0;
      if (--mi16FearLevel == 0) mLeaveHeatSource();
    }
  }
  Person::mUpdate();
}

// Leaves the container only when no script is running.
void Civilian::mLeaveIfIdle() {
  if (!script.mIsRunning()) mLeaveContainer();
}

// ---- flight -----------------------------------------------------------------------

HeatSource* Civilian::mGetHeatSource() const {
  // Returns null when the heat has already taken the link off its list, even though `mpoFleeHeat`
  // still points at it.
  return mpoFleeHeat && heatLink.list == &mpoFleeHeat->fleeing ? mpoFleeHeat : nullptr;
}

// Ignored for a null heat, for the same heat, or when the current fear is already at least `level`
// (compared unsigned). Otherwise the script stops and the link moves to the new heat's list.
void Civilian::mFleeHeat(HeatSource* heat, uint16_t level) {
  if (!heat) return;
  if (static_cast<uint16_t>(mi16FearLevel) >= level || mpoFleeHeat == heat) return;
  if (script.mIsRunning()) script.mSetRunning(0);
  // Off the list of a heat it fled before, onto this one's.
  if (mpoFleeHeat && heatLink.list == &mpoFleeHeat->fleeing) mpoFleeHeat->fleeing.mRemoveFromList(&heatLink);
  if (heatLink.list != &heat->fleeing) heat->fleeing.mInsertOnList(&heatLink);
  mpoFleeHeat = heat;
  mi16FearLevel = static_cast<int16_t>(level);
  // A civilian already fearful keeps its current route. A new heat only changes the list and the
  // level.
  if (command != PersonCommand_Fearful) {
    const int32_t away = mOppositeDirection(mDirectionTo(heat->position));
    mSetFacing(away);
    int32_t column = 0, row = 0;
    // With no free cell anywhere near, the civilian stays where it is.
    if (FindRefugeCell(this, heat->position.x.mInteger(), heat->position.y.mInteger(), away, &column, &row)) {
      // The cell index is shifted into the fixed-point whole part, giving the cell's corner as the
      // order target.
      const FixedVector3 corner(XFixed(column << 16), XFixed(row << 16), XFixed(0));
      const FixedVector3 noOffset;
      mIssueOrder(Civilian_FleeOrder, nullptr, corner, noOffset, 0);
      // Without either flee action, the order stands but the command and anim stay as they were.
      if (mHasAction(Civilian_FleeAction) || mHasAction(Civilian_FleeActionOther))
        mSetCommandAnimOr(PersonCommand_Fearful, runSpeed, Civilian_FleeAction, Civilian_FleeActionOther);
    }
  }
  // Every call that passes the early checks screams, whether or not a refuge was found.
  mScream();
}

// Skipped while a sound plays. Each call lowers the counter. While it stays above 0, the
// civilian's own scream entries play in turn, wrapping to index 0 when the next entry is missing.
// For example, with the counter at 2, the first call plays an entry. The second reaches 0, re-arms
// the counter and plays a common sound from the male or female range.
void Civilian::mScream() {
  if (mIsSoundPlaying()) return;
  mi16ScreamCounter = static_cast<int16_t>(std::max(mi16ScreamCounter - 1, 0));
  if (mi16ScreamCounter > 0) {
    mPlaySound(Civilian_ScreamEntry + mi16ScreamIndex);
    ++mi16ScreamIndex;
    if (!mHasSound(Civilian_ScreamEntry + mi16ScreamIndex)) mi16ScreamIndex = 0;
    return;
  }
  World& world = XWorld();
  mi16ScreamCounter = static_cast<int16_t>(10 + world.mRandom(10));
  if (mIsMale())
    mPlayCommonSound(7 + static_cast<int32_t>(world.mRandom(9)));
  else
    mPlayCommonSound(16 + static_cast<int32_t>(world.mRandom(3)));
}

// With neither a cell nor a cell link, it unlinks and wanders instead. Once the path is done, the
// route is freed and it walks back to pathfinding. The fear level stays until `mUpdate` runs it
// down.
void Civilian::mCmd_Fearful() {
  if (!cell && !cellLink.list) {
    mUnlinkFromMapCell();
    mSetCommand(PersonCommand_RandomPath);
    return;
  }
  if (mFollowPath()) return;
  if (route) {
    XWorld().moMap.mFreePath(route);
    route = nullptr;
  }
  mSetCommandAnim(PersonCommand_FindPath, walkSpeed, PersonAction_Walk);
}

// Frees any route, unlinks from the heat's list if still on it, and clears the fear level. A
// civilian with a script resumes it; one without finds a path at walk speed.
void Civilian::mLeaveHeatSource() {
  if (route) {
    XWorld().moMap.mFreePath(route);
    route = nullptr;
  }
  if (mpoFleeHeat) {
    if (heatLink.list == &mpoFleeHeat->fleeing) mpoFleeHeat->fleeing.mRemoveFromList(&heatLink);
    mpoFleeHeat = nullptr;
    mi16FearLevel = 0;
  }
  if (script.mHasScript())
    script.mSetRunning(1);
  else
    mSetCommandAnim(PersonCommand_FindPath, walkSpeed, PersonAction_Walk);
}

}  // namespace zarbo
