// The player's record: life cycle, recruits, library cells, messages with
// their time stamps and voice-overs, and objectives.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "game/data/game_settings.h"
#include "game/world/kill_statistics.h"
#include "game/world/level_record.h"
#include "game/world/world.h"
#include "game/data/global_data.h"
#include "game/objects/equip_def.h"
#include "game/objects/object_kinds.h"
#include "game/player/player.h"
#include "game/world/world_link.h"

namespace zarbo {

namespace {

// Player bookkeeping kept across a game: objective headers in message texts are parsed, log
// messages record the world clock at creation and can play their string entry's voice, and the
// recruit slots, joined crew and library cells are updated. A message whose text starts with '#'
// is passed to the world player's objective tracking as it is built, so an objective appears or
// changes as soon as its message exists. mReset starts a game, mClearLevelState drops per-level
// state, and the destructor frees both message lists and the objective list. Messages and
// objective nodes are heap objects owned by their lists; an objective's message pointer is never
// freed through the objective.
constexpr uint8_t BuddyGroup_Crew = CrewBuddyGroup;
constexpr int32_t StartingRecruitItem = 5;
constexpr const char* NullStringText = "NULL String passed to PlayerMessageBase constructor.";

// A heap copy of at most max characters of a text; null when out of memory.
char* CopyText(const char* text, std::size_t max = static_cast<std::size_t>(-1)) {
  if (!text) return nullptr;
  const std::size_t length = strnlen(text, max);
  auto* copy = new (std::nothrow) char[length + 2];
  if (!copy) return nullptr;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  copy[length + 1] = '\0';
  return copy;
}

// A decimal number of at most width characters, stopping at the first
// non-digit; -1 when none was read.
int32_t ReadNumber(const char* text, int32_t width) {
  // Example: "12#" with width 3 reads 1, 2, stops at '#', and gives 12; "a1" gives -1 because no
  // digit came first.
  int32_t value = 0;
  int32_t digits = 0;
  for (; digits < width && text[digits] >= '0' && text[digits] <= '9'; ++digits)
    value = value * 10 + (text[digits] - '0');
  return digits ? value : -1;
}

// May be null; every caller here checks before use.
GlobalData* CurrentGlobalData() {
  return XGameSettings().mFindGlobalData();
}

}  // namespace

// Layout check for "#012#03#1#Find key": '#' at 0, 4, 7 and 9, id 12 from 1..3, type 3 from 5..6,
// value 1 from 8, text "Find key". strnlen stops after 10, so a shorter text never has its later
// positions read.
bool ParseObjectiveHeader(const char* text, ObjectiveHeader* out) {
  if (!text || strnlen(text, 10) < 10) return false;
  if (text[0] != '#' || text[4] != '#' || text[7] != '#' || text[9] != '#') return false;
  ObjectiveHeader header;
  header.id = ReadNumber(text + 1, 3);
  if (header.id < 0) header.id = 999;
  header.type = ReadNumber(text + 5, 2);
  header.value = ReadNumber(text + 8, 1);
  // An unreadable type becomes 0, which mAddObjective rejects (it accepts only 1..13), so such a
  // header makes no objective.
  if (header.type < 0) header.type = 0;
  if (header.value < 0) header.value = 0;
  header.text = text + 10;
  if (out) *out = header;
  return true;
}

// ---- messages -------------------------------------------------------------------

PlayerMessageBase::PlayerMessageBase(uint16_t stringId) : mu16StringId(stringId) {
  GlobalData* data = CurrentGlobalData();
  const char* text = data ? data->mGetStringText(stringId) : nullptr;
  // The fallback text keeps the message readable when there is no global data or no text for the
  // id.
  mpcText = CopyText(text ? text : NullStringText);
  mu8Hour = static_cast<uint8_t>(XWorld().miHours);
  mu8Minute = static_cast<uint8_t>(XWorld().miMinutes);
  // Only bit 0 is the flag; other bits are left alone.
  muFlags &= ~1u;
  // The message must be fully set up here, since the tracker may store this pointer or append to
  // this text.
  if (mpcText && mpcText[0] == '#') XWorld().moPlayer.mTrackObjectiveMessage(mpcText, this);
}

PlayerMessageBase::~PlayerMessageBase() {
  delete[] mpcText;
}

// Returns all the flags as they were before the change, so a caller can tell whether bit 0 was
// already set.
uint32_t PlayerMessageBase::mSetFlag(int32_t v) {
  const uint32_t old = muFlags;
  muFlags = (muFlags & ~1u) | (v ? 1u : 0u);
  return old;
}

uint32_t PlayerMessageBase::mClearFlag() {
  muFlags &= ~1u;
  return muFlags;
}

// Only the leading '#' is tested here; a text starting with '#' but shorter than ten characters
// yields "".
const char* PlayerMessageBase::mGetText() {
  if (!mpcText) return "";
  if (mpcText[0] != '#') return mpcText;
  return strnlen(mpcText, 10) < 10 ? "" : mpcText + 10;
}

StringEntry* PlayerMessageBase::mGetStringEntry() {
  // The id 0xffff has no string entry; the voice methods below return early on it as well.
  if (mu16StringId == 0xffff) return nullptr;
  GlobalData* data = CurrentGlobalData();
  return data ? data->mGetStringEntry(mu16StringId) : nullptr;
}

void PlayerMessageBase::mGetTime(uint8_t* hour, uint8_t* minute) {
  if (hour) *hour = mu8Hour;
  if (minute) *minute = mu8Minute;
}

void PlayerMessageBase::mPlayVoice() {
  GlobalData* data = CurrentGlobalData();
  if (mu16StringId == 0xffff || !data) return;
  data->mPlayEntryVoice(data->mGetStringEntry(mu16StringId));
}

void PlayerMessageBase::mStopVoice() {
  GlobalData* data = CurrentGlobalData();
  if (mu16StringId == 0xffff || !data) return;
  data->mStopEntryVoice(data->mGetStringEntry(mu16StringId));
}

void PlayerMessageBase::mAppendText(const char* text) {
  const char* old = mpcText ? mpcText : "";
  const char* added = text ? text : "";
  // The 10 spare bytes cover the " - " separator and the terminator.
  const std::size_t size = std::strlen(old) + std::strlen(added) + 10;
  auto* joined = new (std::nothrow) char[size];
  // When allocation fails the old text stays unchanged.
  if (!joined) return;
  std::snprintf(joined, size, "%s - %s", old, added);
  delete[] mpcText;
  mpcText = joined;
}

void PlayerMessageBase::mSetText(const char* text) {
  delete[] mpcText;
  mpcText = CopyText(text);
}

// Appends at the tail, so each list is kept oldest first.
void Player::mAddMessage(PlayerMessageList& list, PlayerMessageBase* message) {
  if (!message) return;
  message->mpoOwner = &list;
  message->mpoNext = nullptr;
  message->mpoPrevious = list.tail;
  if (list.tail)
    list.tail->mpoNext = message;
  else
    list.head = message;
  list.tail = message;
  ++list.count;
}

void Player::mFreeMessages(PlayerMessageList& list) {
  for (PlayerMessageBase* message = list.head; message;) {
    // The next pointer is read before the delete, as the node is gone afterwards.
    PlayerMessageBase* next = message->mpoNext;
    delete message;
    message = next;
  }
  list.head = list.tail = nullptr;
  list.count = 0;
}

// ---- objectives -----------------------------------------------------------------

void Player::mTrackObjectiveMessage(const char* text, PlayerMessageBase* message) {
  ObjectiveHeader header;
  // The text is copied without its header; both branches use the copy, and mAddObjective makes its
  // own, so the copy is deleted at the end.
  if (!ParseObjectiveHeader(text, &header)) return;
  char* objectiveText = CopyText(header.text, Player_ObjectiveTextMax);
  Objective* existing = mFindObjectiveForText(text);
  // Matching is by id alone: an existing objective keeps its type and text, takes the new value,
  // and the message's text grows by " - " and the objective text.
  if (existing) {
    existing->value = header.value;
    if (message) message->mAppendText(objectiveText);
  } else if (Objective* added = mAddObjective(header.id, header.type, header.value, objectiveText)) {
    added->message = message;
  }
  delete[] objectiveText;
}

Objective* Player::mAddObjectiveFromText(const char* text) {
  ObjectiveHeader header;
  if (!ParseObjectiveHeader(text, &header)) return nullptr;
  char* objectiveText = CopyText(header.text, Player_ObjectiveTextMax);
  Objective* added = mAddObjective(header.id, header.type, header.value, objectiveText);
  delete[] objectiveText;
  return added;
}

// The new node goes at the tail and its text is a fresh copy; a null text leaves the node's text
// null.
Objective* Player::mAddObjective(int32_t id, int32_t type, int32_t value, const char* text) {
  if (type < 1 || type > 13) return nullptr;
  auto* node = new (std::nothrow) Objective();
  if (!node) return nullptr;
  node->owner = &moObjectives;
  node->type = type;
  node->value = value;
  node->id = id;
  node->text = CopyText(text);
  node->previous = moObjectives.tail;
  if (moObjectives.tail)
    moObjectives.tail->next = node;
  else
    moObjectives.head = node;
  moObjectives.tail = node;
  ++moObjectives.count;
  return node;
}

// Every header whose id could not be read reads 999, so all such texts find the same objective.
Objective* Player::mFindObjectiveForText(const char* text) {
  ObjectiveHeader header;
  if (!ParseObjectiveHeader(text, &header)) return nullptr;
  for (Objective* node = moObjectives.head; node; node = node->next)
    if (node->id == header.id) return node;
  return nullptr;
}

void Player::mClearObjectives() {
  for (Objective* node = moObjectives.head; node;) {
    Objective* next = node->next;
    // Only the text is owned; the message the node points at belongs to a message list.
    delete[] node->text;
    delete node;
    node = next;
  }
  moObjectives = ObjectiveList();
}

// ---- life cycle -----------------------------------------------------------------

Player::~Player() {
  mFreeMessages(moMessagesKind0);
  mFreeMessages(moMessagesKind2);
  mClearObjectives();
}

// Unlike mReset, the level index, cash, objectives, recruit choices and library cells are kept.
void Player::mClearLevelState() {
  mFreeMessages(moMessagesKind0);
  mFreeMessages(moMessagesKind2);
  mu8PendingOrders = 0;
  miCrewCount = 0;
  for (RecruitSlot& slot : maoRecruits) slot.mClearFigure();
  ReleaseCrewFigureSprites();
}

void Player::mReset() {
  mu8PendingOrders = 0;
  mFreeMessages(moMessagesKind0);
  mFreeMessages(moMessagesKind2);
  // The list kinds are set again because list fields are reassigned here.
  moMessagesKind2.kind = 2;
  moMessagesKind0.kind = 0;
  miLevelIndex = 0;
  miCash = XGameSettings().miStartingCash;
  mClearObjectives();
  mResetRecruits();
  // Each cell starts empty in row 3, with its own index shifted into bits 1-5, so cell 23 holds 46
  // in its flags.
  for (std::size_t i = 0; i < maoLibrary.size(); ++i) maoLibrary[i] = {0, 3, static_cast<uint32_t>(i) << 1};
}

void Player::mResetRecruits() {
  mu8UsedRecruits = 0;
  mi8SelectedRecruits = 0;
  // The counters are zeroed first, as mAddRecruit below counts the slot it fills.
  for (RecruitSlot& slot : maoRecruits) slot.mClear();
  LoadCrewFigureSprites();
  GlobalData* data = CurrentGlobalData();
  const CrewDef* definition = data ? data->mGetCrewDef(0) : nullptr;
  // Without global data or a definition for crew type 0, a default CrewDef is used.
  RecruitSlot* first = mAddRecruit(0, definition ? *definition : CrewDef());
  if (!first) return;
  // The starting item goes into the first cell, in the row of its category.
  const EquipDef* item = GetEquipDef(StartingRecruitItem);
  first->mSetLoadoutItem(0, item, item ? item->mGetCategory() : 0);
  // The first recruit starts selected, and the selected count is set to match.
  first->selected = 1;
  mi8SelectedRecruits = 1;
}

// ---- recruits -------------------------------------------------------------------

RecruitSlot* Player::mAddRecruit(int32_t crewType, const CrewDef& definition) {
  // The first unused slot is taken; with all ten slots used the result is null.
  for (RecruitSlot& slot : maoRecruits) {
    if (slot.mIsUsed()) continue;
    slot.crewType = crewType;
    slot.profile = definition;
    slot.selected = 0;
    slot.barred = 0;
    slot.mSelectFigureAnims();
    ++mu8UsedRecruits;
    // Only crew types 0..29 are marked in the recruited table.
    if (crewType >= 0 && crewType < Player_CrewTypes) mau8Recruited[static_cast<std::size_t>(crewType)] = 1;
    return &slot;
  }
  return nullptr;
}

int32_t Player::mSelectRecruit(int32_t n) {
  if (n < 0 || n >= Player_RecruitSlots) return 0;
  RecruitSlot& slot = maoRecruits[static_cast<std::size_t>(n)];
  if (!slot.mIsUsed() || slot.barred) return 0;
  const LevelRecord* record = GetCurrentLevelRecord();
  // With no level record (level index outside 0..9) no recruit can be selected; otherwise the
  // level's maxCrew caps the count.
  if (!record || mi8SelectedRecruits >= record->maxCrew) return 0;
  slot.selected = 1;
  ++mi8SelectedRecruits;
  return 1;
}

void Player::mDeselectRecruit(int32_t n) {
  if (n < 0 || n >= Player_RecruitSlots) return;
  RecruitSlot& slot = maoRecruits[static_cast<std::size_t>(n)];
  if (!slot.mIsUsed() || !slot.selected) return;
  slot.selected = 0;
  --mi8SelectedRecruits;
}

RecruitSlot* Player::mGetSelectedRecruit(int32_t n) {
  for (RecruitSlot& slot : maoRecruits)
    if (slot.mIsUsed() && slot.selected && n-- == 0) return &slot;
  return nullptr;
}

void Player::mSpawnSelectedRecruits() {
  // The count is zeroed before the selected slots spawn their crew.
  miCrewCount = 0;
  for (RecruitSlot& slot : maoRecruits)
    if (slot.mIsUsed() && slot.selected) slot.mSpawnCrew(miCrewCount);
}

void Player::mReloadRecruitSkills() {
  GlobalData* data = CurrentGlobalData();
  if (!data) return;
  for (RecruitSlot& slot : maoRecruits) {
    if (!slot.mIsUsed()) continue;
    const CrewDef* definition = data->mGetCrewDef(slot.crewType);
    // Only the first 8 bytes of the profile data are refreshed from the definition; the rest of
    // the profile stays as it was.
    if (definition) std::memcpy(slot.profile.mau8Data, definition->mau8Data, 8);
  }
}

void Player::mJoinCrew(Crew* person) {
  if (!person) return;
  XWorldLink().mAddCrewMember(person);
  person->mSlotCarriedEquipment();
  // The buddy group is changed through the kill statistics, not set directly.
  if (person->mu8BuddyGroup != BuddyGroup_Crew)
    XWorld().moKillStatistics.mChangeBuddyGroup(person, BuddyGroup_Crew);
  person->flags |= 1u;
  person->muCrewFlags |= CrewFlagBit_InPlay | CrewFlagBit_Joined;
  ++miCrewCount;
}

// Every joined crew member in play with the subtype leaves, not only the first; the one found last
// is returned, or null when none matched.
Crew* Player::mLeaveCrew(int32_t subtype) {
  Crew* last = nullptr;
  for (Object* o = XWorld().moObjectManager.mGetFirstOfType(ObjectTypeCrew); o; o = o->mGetNextOfType()) {
    auto* crew = static_cast<Crew*>(o);
    if (!crew->mIsInPlay() || !(crew->muCrewFlags & CrewFlagBit_Joined) || crew->subtype != subtype) continue;
    XWorldLink().mRemoveCrewMember(crew);
    crew->flags &= ~1u;
    crew->muCrewFlags &= ~(CrewFlagBit_InPlay | CrewFlagBit_Joined);
    --miCrewCount;
    last = crew;
  }
  return last;
}

int32_t Player::mIsCrewTypeSpawned(int32_t n) const {
  return n >= 0 && n < Player_CrewTypes ? mau8Spawned[static_cast<std::size_t>(n)] : 0;
}

void Player::mMarkCrewTypeSpawned(int32_t n) {
  if (n >= 0 && n < Player_CrewTypes) mau8Spawned[static_cast<std::size_t>(n)] = 1;
}

// ---- library cells --------------------------------------------------------------

int32_t Player::mIsLibraryCellUsed(int32_t n) const {
  // Out-of-range cells read as unused; subtype 0 is the empty marker.
  return n >= 0 && n < Player_LibraryCells && maoLibrary[static_cast<std::size_t>(n)].subtype != 0 ? 1 : 0;
}

void Player::mPutInLibraryCell(int32_t n, const Object* item) {
  // An occupied cell is never overwritten.
  if (!item || n < 0 || n >= Player_LibraryCells || mIsLibraryCellUsed(n)) return;
  if (item->subtype < 0 || item->subtype > 76) return;
  maoLibrary[static_cast<std::size_t>(n)].subtype = item->subtype;
}

void Player::mPutInLibraryCell(int32_t n, const EquipDef* definition) {
  if (!definition || n < 0 || n >= Player_LibraryCells || mIsLibraryCellUsed(n)) return;
  // A subtype of 0 passes this test but leaves the cell empty.
  if (definition->miSubtype < 0 || definition->miSubtype >= EquipDef_Amount) return;
  maoLibrary[static_cast<std::size_t>(n)].subtype = definition->miSubtype;
}

const EquipDef* Player::mGetLibraryCellEquipDef(int32_t n) const {
  // Null for an empty or out-of-range cell.
  return mIsLibraryCellUsed(n) ? GetEquipDef(maoLibrary[static_cast<std::size_t>(n)].subtype) : nullptr;
}

void Player::mClearLibraryCell(int32_t n) {
  if (n >= 0 && n < Player_LibraryCells) maoLibrary[static_cast<std::size_t>(n)].subtype = 0;
}

}  // namespace zarbo
