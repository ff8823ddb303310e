// The player: what belongs to the person at the keyboard rather than to any
// game object. The level index and cash, the ten recruit slots, the equipment
// library cells, the queue of orders the interface gives the crew, the two
// message lists of the message log and the objectives.
#pragma once

#include <array>
#include <cstdint>

#include "game/objects/recruit_slot.h"
#include "zadu/fixed.h"

namespace zarbo {

class Crew;
class Object;
class Player;
struct EquipDef;
struct Key;
struct LevelRecord;
struct StringEntry;

// The level record of the player's level index; null outside 0..9.
const LevelRecord* GetCurrentLevelRecord();

// ---- orders -------------------------------------------------------------------

constexpr int32_t PlayerOrder_Queue = 4;
constexpr int32_t PlayerOrder_CrewList = 16;

// One order of the queue, filled by the interface and applied on the next
// world tick. Each type reads only the fields it names.
struct PlayerOrder {
  uint8_t type = 0;                 // 1..25
  int32_t clickFlag = 0;            // 0: walking along legal routes; else running
  FixedVector3 point;               // types 1, 18, 21
  std::array<uint8_t, 4> bytes{};   // b0 acting crew member, b1..b3
  std::array<int32_t, 4> values{};  // i0..i3
  uint8_t targetType = 0;
  uint16_t targetIndex = 0;
  int32_t code = 0;  // crew order code; for type 10 the length of the crew list (at most 16)
  std::array<uint16_t, PlayerOrder_CrewList> crewList{};  // type 10: crew pool indexes
  Object* object = nullptr;                               // types 22 and 25
  Crew* crewMember = nullptr;                             // type 21
};

// ---- messages and objectives --------------------------------------------------

struct PlayerMessageList;

// A message of the message log. Its text is an owned copy (null when no copy
// could be made); a text beginning with an objective header also makes or
// updates an objective.
class PlayerMessageBase {
 public:
  explicit PlayerMessageBase(uint16_t stringId);
  virtual ~PlayerMessageBase();
  PlayerMessageBase(const PlayerMessageBase&) = delete;
  PlayerMessageBase& operator=(const PlayerMessageBase&) = delete;

  virtual void mNothing() {}
  virtual uint32_t mSetFlag(int32_t v);
  virtual uint32_t mClearFlag();
  virtual int32_t mGetFlag() { return static_cast<int32_t>(muFlags & 1u); }
  // The text without its objective header; "" when there is none.
  virtual const char* mGetText();
  virtual StringEntry* mGetStringEntry();
  virtual uint16_t mGetStringId() { return mu16StringId; }
  virtual int32_t mQueryZero() { return 0; }
  virtual int32_t mIsAnswered() { return 1; }
  virtual int32_t mQueryOne() { return 1; }
  virtual void mGetTime(uint8_t* hour, uint8_t* minute);
  virtual void mAccept() {}
  virtual void mDecline() {}
  virtual int32_t mGetReplyKind() { return 0; }
  virtual void mPlayVoice();
  virtual void mStopVoice();
  virtual void mAppendText(const char* text);
  virtual int32_t mGetPrice() { return 0; }
  // The object is freed: a message that names it lets go of it.
  virtual void mForgetObject(Object* /*freed*/) {}

  // The owned text as stored (header included); may be null.
  const char* mRawText() const { return mpcText; }
  // Replaces the owned text with a copy (for the interface's own texts).
  void mSetText(const char* text);

  PlayerMessageList* mpoOwner = nullptr;
  PlayerMessageBase* mpoNext = nullptr;
  PlayerMessageBase* mpoPrevious = nullptr;

 private:
  char* mpcText = nullptr;
  uint16_t mu16StringId = 0xffff;
  uint8_t mu8Hour = 0;
  uint8_t mu8Minute = 0;
  uint32_t muFlags = 0;
};

struct PlayerMessageList {
  PlayerMessageBase* head = nullptr;
  PlayerMessageBase* tail = nullptr;
  int32_t count = 0;
  int32_t kind = 0;
};

struct Objective;
struct ObjectiveList {
  Objective* head = nullptr;
  Objective* tail = nullptr;
  int32_t count = 0;
};

struct Objective {
  ObjectiveList* owner = nullptr;
  Objective* next = nullptr;
  Objective* previous = nullptr;
  int32_t type = 0;   // 1..13
  int32_t value = 0;  // the objective's state
  int32_t id = 0;
  char* text = nullptr;  // owned; may be null
  PlayerMessageBase* message = nullptr;
};

// An objective header: "#iii#tt#v#" before the objective's text.
struct ObjectiveHeader {
  int32_t id = 0;
  int32_t type = 0;
  int32_t value = 0;
  const char* text = nullptr;  // after the header
};
// True when the text begins with an objective header (the four '#' are
// tested, and only within the text's length); the numbers stop at their first
// non-digit, and an id that does not parse reads 999.
bool ParseObjectiveHeader(const char* text, ObjectiveHeader* out);

// ---- the player ---------------------------------------------------------------

constexpr int32_t Player_RecruitSlots = 10;
constexpr int32_t Player_LibraryCells = 24;
constexpr int32_t Player_CrewTypes = 30;
constexpr int32_t Player_ObjectiveTextMax = 499;

struct LibraryCell {
  int32_t subtype = 0;  // equipment subtype held, 0 = empty
  int32_t row = 3;
  uint32_t flags = 0;  // cell number in bits 1-5
};

class Player {
 public:
  Player() = default;
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // ---- life cycle ----
  // New game: level 0, the starting cash, objectives, recruits and library
  // cells reset.
  void mReset();
  void mResetAll() { mReset(); }
  // Level state clear: messages freed, orders and crew count 0, the recruit
  // slots' crew and figures forgotten, the crew sprite pages released.
  void mClearLevelState();
  void mResetForLevel() { mClearLevelState(); }
  // The level-start copy of the cash, and the cash taken back to it.
  void mRefreshLevelStartCopy() { miLevelStartCash = miCash; }
  void mRestoreLevelStartCash() { miCash = miCashAtLevelStart; }

  // ---- orders ----
  // The next free order record, or null when four are pending.
  PlayerOrder* mNewOrder();
  // The pending orders, newest first; the queue is empty afterwards.
  void mApplyOrders();
  // The object is freed: the recruit slots, pending orders and messages that
  // name it let go of it.
  void mForgetObject(Object* freed);
  void mApplyOrder(PlayerOrder& order);

  // ---- crew roster ----
  int32_t mCountSelectedCrew();
  int32_t mCountCrewInRange(const FixedVector3& position, int32_t radius);
  int32_t mCountCrewOutsideInRange(const FixedVector3& position, int32_t radius);
  void mSelectCrewMember(Object* crew, int32_t add);
  void mDeselectCrewMember(Object* crew);
  void mToggleCrewMember(Object* crew, int32_t add);
  void mSetCrewMemberSelected(Object* crew, int32_t on, int32_t add);
  void mDeselectAllCrew();
  void mSelectAllCrew();
  void mArmCrewMember(Object* crew);
  void mDisarmCrewMember(Object* crew);
  void mKickCrewOut(Object* container);
  void mRemoveFromContainer(Object* object);
  int32_t mGiveItemToCrewIn(Object* item, Object* container);
  // 0 for subtype 0; else 1 when a crew member in play carries that subtype.
  int32_t mAnyCrewCarriesEquipment(int32_t subtype) const;
  // The same for the equipment subtype the key names; 0 for no key.
  int32_t mCrewHasEquipmentFor(const Key* key) const;
  void mOnCrewMemberKilled(Crew* crew);
  void mUsePoliceScanner();
  void mRestoreCrewHealth();

  // ---- recruits ----
  RecruitSlot* mAddRecruit(int32_t crewType, const CrewDef& definition);
  int32_t mSelectRecruit(int32_t n);
  void mDeselectRecruit(int32_t n);
  RecruitSlot* mGetSelectedRecruit(int32_t n);
  void mSpawnSelectedRecruits();
  void mReloadRecruitSkills();
  void mJoinCrew(Crew* person);
  Crew* mLeaveCrew(int32_t subtype);
  int32_t mIsCrewTypeSpawned(int32_t n) const;
  void mMarkCrewTypeSpawned(int32_t n);

  // ---- library cells ----
  int32_t mIsLibraryCellUsed(int32_t n) const;
  void mPutInLibraryCell(int32_t n, const Object* item);
  // Stores the definition's subtype when the cell is empty.
  void mPutInLibraryCell(int32_t n, const EquipDef* definition);
  const EquipDef* mGetLibraryCellEquipDef(int32_t n) const;
  void mClearLibraryCell(int32_t n);

  // ---- messages ----
  void mAddMessageKind0(PlayerMessageBase* message) { mAddMessage(moMessagesKind0, message); }
  void mAddMessageKind2(PlayerMessageBase* message) { mAddMessage(moMessagesKind2, message); }
  PlayerMessageBase* mGetFirstMessageKind0() const { return moMessagesKind0.head; }
  PlayerMessageBase* mGetLastMessageKind2() const { return moMessagesKind2.tail; }
  int32_t mCountMessagesKind0() const { return moMessagesKind0.count; }
  int32_t mCountMessagesKind2() const { return moMessagesKind2.count; }

  // ---- objectives ----
  void mTrackObjectiveMessage(const char* text, PlayerMessageBase* message);
  Objective* mAddObjectiveFromText(const char* text);
  Objective* mAddObjective(int32_t id, int32_t type, int32_t value, const char* text);
  Objective* mFindObjectiveForText(const char* text);
  Objective* mGetFirstObjective() const { return moObjectives.head; }
  void mClearObjectives();

  int32_t miLevelIndex = 0;
  int32_t miCash = 0;
  int32_t miCashAtLevelStart = 0;
  int32_t miLevelStartCash = 0;  // the level-start copy's cash
  std::array<RecruitSlot, Player_RecruitSlots> maoRecruits{};
  std::array<LibraryCell, Player_LibraryCells> maoLibrary{};
  uint8_t mu8UsedRecruits = 0;
  int8_t mi8SelectedRecruits = 0;
  int32_t miCrewCount = 0;
  int32_t miPoliceScannerTime = 0;  // above 0 while the police scanner works
  std::array<PlayerOrder, PlayerOrder_Queue> maoOrders{};
  uint8_t mu8PendingOrders = 0;
  PlayerMessageList moMessagesKind2{nullptr, nullptr, 0, 2};
  PlayerMessageList moMessagesKind0{nullptr, nullptr, 0, 0};
  ObjectiveList moObjectives;
  std::array<uint8_t, Player_CrewTypes> mau8Recruited{};
  std::array<uint8_t, Player_CrewTypes> mau8Spawned{};

 private:
  void mAddMessage(PlayerMessageList& list, PlayerMessageBase* message);
  static void mFreeMessages(PlayerMessageList& list);
  void mResetRecruits();
  void mGroupOrder(const PlayerOrder& order);
};

// The installed world's player.
Player& XPlayer();

}  // namespace zarbo
