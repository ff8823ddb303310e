/*
 * Reads tagged text files into string tables: either a numbered array of StringEntry slots, or the
 * fixed misc table whose entries are chosen by name from gMiscStringNames. StringTableReader
 * receives the file as pieces of at most STRING_LINE_SIZE - 1 bytes from mReadFile or mReadBuffer,
 * and mHandleLine rebuilds file line numbers from those pieces. [StringLang] switches the
 * language, and each [StringText] fills the entry the header lines before it chose. Only the
 * language given at construction is stored; the others are only counted. mFinish must run after
 * the last piece: it compares the counts across languages and records the loss and its consequence
 * on the current content account.
 */
#include "game/data/string_table.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/dialogs.h"

namespace zarbo {

// A name's position is its misc index. MiscStringIndex returns it and [StringName] selects the
// entry by it, so inserting a name shifts every later index. Lookup returns the first
// case-insensitive match.
const char* const gMiscStringNames[MiscString_Amount] = {
    "NotAvailableAbbreviation",
    "Skills",
    "Weapons",
    "Electronics",
    "Locks",
    "Stealth",
    "Left click to launch the level.",
    "Unable to launch level until your crew is adequately set up.",
    "Ability to use all weapons.",
    "Ability to use specialist electronic equipment.",
    "Ability to crack locks.",
    "Ability to move undetected.",
    "Received",
    "Heal",
    "Briefing",
    "Team Selection",
    "Crew Equip",
    "Crew Recruit",
    "Purchase Equipment",
    "Left click to return to the hub.",
    "Left click to select this crew member for the next job.",
    "Left click to drop this crew member from the next job.",
    "This crew slot is empty, you may fill it by recruiting more crew members.",
    "Empty Crew Equip Slot.",
    "Empty Library Equip Slot.",
    "Empty Shop Equip Slot.",
    "Shop Equipment.",
    "Library Equipment.",
    "Crew Equipment.",
    "You cannot exist empty crew members!",
    "This crew members has not been selected for the current job.",
    "This crew member has been selected for the current job.",
    "Items for sale",
    "General Inventory",
    "Remaining Money",
    "Details:",
    "Cost",
    "Crew Equipment",
    "Category Selection",
    "Left click to view Weapon category items.",
    "Left click to view Electronics category items.",
    "Left click to view Locks category items.",
    "Left click to view your General purpose items.",
    "Inside",
    "Outside",
    "Options",
    "Countermeasures",
    "Suspicion",
    "Case %",
    "Purchase",
    "Recruit",
    "Dialog",
    "Payment Request",
    "Message",
    "of",
    "Zarbo",
    "Alarm",
    "Bank",
    "Police Station",
    "Shop",
    "Electronics Shop",
    "Hardware Shop",
    "Gun Shop",
    "Bar",
    "Restaurant",
    "Office",
    "House",
    "Flat",
    "Hotel",
    "Motel",
    "Mobile Home",
    "Warehouse",
    "Factory",
    "Lab",
    "Heavy Industry",
    "Fire Station",
    "Town Hall",
    "Airport",
    "Hospital",
    "Prison",
    "Derelict Building",
    "Shipping Container",
    "Gas Station",
    "Supermarket",
    "Generic Building",
    "Scrapyard",
    "Drug Store",
    "Guard House",
    "Scrap Yard Crusher",
    "Prison Gatehouse",
    "Guard Tower",
    "Cells",
    "Casino",
    "Telephone Kiosk",
    "Whorehouse",
    "Strip Bar",
    "Respray Shop",
    "NYSE",
    "TV Station",
    "Power Station",
    "Man Hole",
    "Subway Entrance",
    "Objectives",
    "Debriefing",
    "Load and Save",
    "Credits Screen",
    "Options Screen",
    "Start New Game",
    "Next Available Crew Page",
    "Go Back",
    "Confirm",
    "Continue",
    "Launch Level",
    "Quit Game",
    "Empty Slot",
    "BerettaInfo",
    "M16Info",
    "HK5Info",
    "RocketLauncherInfo",
    "CoshInfo",
    "PoliceScannerInfo",
    "LaptopInfo",
    "SoftwareInfo",
    "FirstAidInfo",
    "BodyVestInfo",
    "GrapplingInfo",
    "IDCard1Info",
    "IDCard2Info",
    "IDCard3Info",
    "IDCard4Info",
    "WirecuttersInfo",
    "RemoteMineInfo",
    "DetonatorInfo",
    "ProximityMineInfo",
    "StringerStripInfo",
    "VideoTapeInfo",
    "SprayPaintInfo",
    "ElectronicJammerInfo",
    "HarnessInfo",
    "SuctionHarnessInfo",
    "LongRangeScannerInfo",
    "IRGogglesInfo",
    "StunGasInfo",
    "GasMaskInfo",
    "StethoscopeInfo",
    "LockpicksInfo",
    "LaserCutterInfo",
    "DoorDecoderInfo",
    "MetalDetectorInfo",
    "PlansInfo",
    "TNTInfo",
    "MotorisedTrolleyInfo",
    "MoneyBagInfo",
    "AlarmPlansInfo",
    "AlarmJammerInfo",
    "LaserSightInfo",
    "CSGasInfo",
    "ArchitecturalPlansInfo",
    "DesertEagleInfo",
    "M60Info",
    "TaserInfo",
    "CsGasGunInfo",
    "KnockoutDropsInfo",
    "SniperRifleInfo",
    "SilencerPistolTypeInfo",
    "SilencerMachineTypeInfo",
    "GrenadeInfo",
    "SpiderMineInfo",
    "PowerDrillInfo",
    "PoliceDisguiseInfo",
    "CivilianDisguiseInfo",
    "DeadBodyInfo",
    "ToolkitInfo",
    "ThermalVestInfo",
    "ComputerDiskInfo",
    "PackingCrateInfo",
    "CameraInfo",
    "FilmInfo",
    "SpadeInfo",
    "OxyTorchInfo",
    "TorchInfo",
    "ShotgunInfo",
    "CrowbarInfo",
    "ParcelInfo",
    "FlameThrowerInfo",
    "HeatCureInfo",
    "PrisonPassInfo",
    "MoneyInfo",
    "MasterLockPickingKitInfo",
    "ElectricLockPickInfo",
    "BerettaName",
    "M16Name",
    "HK5Name",
    "RocketLauncherName",
    "CoshName",
    "PoliceScannerName",
    "LaptopName",
    "SoftwareName",
    "FirstAidName",
    "BodyVestName",
    "GrapplingName",
    "IDCard1Name",
    "IDCard2Name",
    "IDCard3Name",
    "IDCard4Name",
    "WirecuttersName",
    "RemoteMineName",
    "DetonatorName",
    "ProximityMineName",
    "StringerStripName",
    "VideoTapeName",
    "SprayPaintName",
    "ElectronicJammerName",
    "HarnessName",
    "SuctionHarnessName",
    "LongRangeScannerName",
    "IRGogglesName",
    "StunGasName",
    "GasMaskName",
    "StethoscopeName",
    "LockpicksName",
    "LaserCutterName",
    "DoorDecoderName",
    "MetalDetectorName",
    "PlansName",
    "TNTName",
    "MotorisedTrolleyName",
    "MoneyBagName",
    "AlarmPlansName",
    "AlarmJammerName",
    "LaserSightName",
    "CSGasName",
    "ArchitecturalPlansName",
    "DesertEagleName",
    "M60Name",
    "TaserName",
    "CsGasGunName",
    "KnockoutDropsName",
    "SniperRifleName",
    "SilencerPistolTypeName",
    "SilencerMachineTypeName",
    "GrenadeName",
    "SpiderMineName",
    "PowerDrillName",
    "PoliceDisguiseName",
    "CivilianDisguiseName",
    "DeadBodyName",
    "ToolkitName",
    "ThermalVestName",
    "ComputerDiskName",
    "PackingCrateName",
    "CameraName",
    "FilmName",
    "SpadeName",
    "OxyTorchName",
    "TorchName",
    "ShotgunName",
    "CrowbarName",
    "ParcelName",
    "FlameThrowerName",
    "HeatCureName",
    "PrisonPassName",
    "MoneyName",
    "MasterLockPickingKitName",
    "ElectricLockPickName",
    "RecommendedTeam",
    "Level01Objective1",
    "Level01Objective2",
    "Level01Objective3",
    "Level01Objective4",
    "Level02Objective1",
    "Level02Objective2",
    "Level02Objective3",
    "Level02Objective4",
    "Level03Objective1",
    "Level03Objective2",
    "Level03Objective3",
    "Level03Objective4",
    "Level04Objective1",
    "Level04Objective2",
    "Level04Objective3",
    "Level04Objective4",
    "Level05Objective1",
    "Level05Objective2",
    "Level05Objective3",
    "Level05Objective4",
    "Level06Objective1",
    "Level06Objective2",
    "Level06Objective3",
    "Level06Objective4",
    "Level07Objective1",
    "Level07Objective2",
    "Level07Objective3",
    "Level07Objective4",
    "Level08Objective1",
    "Level08Objective2",
    "Level08Objective3",
    "Level08Objective4",
    "Level09Objective1",
    "Level09Objective2",
    "Level09Objective3",
    "Level09Objective4",
    "Level10Objective1",
    "Level10Objective2",
    "Level10Objective3",
    "Level10Objective4",
    "Level01Name",
    "Level02Name",
    "Level03Name",
    "Level04Name",
    "Level05Name",
    "Level06Name",
    "Level07Name",
    "Level08Name",
    "Level09Name",
    "Level10Name",
    "StageNamePersonnel",
    "StageNameSecurity",
    "StageNameLocks",
    "StageNameVault",
    "StageNameLoading",
    "ObjectTypeCar",
    "ObjectTypeCrew",
    "ObjectTypeSprite",
    "ObjectTypeCivilian",
    "ObjectTypeEquipment",
    "ObjectTypeBuilding",
    "ObjectTypeLaw",
    "ObjectTypeEffect",
    "ObjectTypeGuard",
    "ObjectTypeGate",
    "ObjectTypeEmitter",
    "ObjectTypeDecor",
    "ObjectTypeDog",
    "ObjectTypeWeapon",
    "ObjectTypePolygonal",
    "ObjectTypeCriminal",
    "CarBMW",
    "CarBlackLimo",
    "CarWhiteLimo",
    "CarRedYamaha",
    "CarBlueYamaha",
    "Car4by4",
    "CarArmouredVan",
    "CarYellowBeatle",
    "CarBlueBeatle",
    "CarWhiteBeatle",
    "CarRedFerrari",
    "CarYellowFerrari",
    "CarBlackPickup",
    "CarBluePickup",
    "CarRedPickup",
    "CarSilverPickup",
    "CarBlackPorsche",
    "CarRedPorsche",
    "CarSilverPorsche",
    "CarYellowPorsche",
    "CarPoliceCar",
    "CarTaxi",
    "CarTowtruck",
    "CarAmbulance",
    "CarVan",
    "CarDirtyVan",
    "CarBus",
    "CarBombSquadVan",
    "CarBombSquadBuggy",
    "CarHelicopter",
    "CarPrisonTransport",
    "CarSwatVan",
    "CarPoliceSpeedboat",
    "CarPoliceVan",
    "CarTank",
    "CarFireTruck",
    "CarArmyTruck",
    "CarAttackChopper",
    "CarGreyhoundBus",
    "CarBlackMercedes",
    "CarLamborghini",
    "CarBurnedCar",
    "CarBurnedVan",
    "CarTruck",
    "CarPrototype",
    "CarYacht",
    "CarSpeedboat",
    "CarFlatGmc",
    "CarGmc",
    "CarTanker",
    "CarCrane",
    "CarForklift",
    "CarConstructionGear",
    "CarTvVan",
    "CarCamperVan",
    "CarPoliceCarNYC",
    "CarPoliceCarLA",
    "CarPassengerPlane",
    "CarPoliceRoadblock",
    "CarStationCream",
    "CarStationBlue",
    "CarStationWreck",
    "CarStationYellow",
    "PAUSED",
    "LOADING",
    "Select Crew",
    "No Data Available",
    "LEVEL COMPLETE",
    "LEVEL FAILED",
    "OUT OF STOCK",
};

namespace {

// The position in this table is the language number that [StringLang] values map to. mFinish also
// uses the table to name languages in its messages.
const char* const kLanguageNames[StringLanguage_Amount] = {"English", "American", "German",
                                                           "French",  "Spanish",  "Italian"};

bool EqualNoCase(std::string_view a, const char* b) {
  std::size_t n = std::strlen(b);
  // The lengths must match before the case-insensitive compare. For example, "german" matches
  // "German", but "German " with a trailing space does not.
  return a.size() == n && strncasecmp(a.data(), b, n) == 0;
}

// When the line begins with the tag (any case), the value after it with
// leading spaces skipped; null otherwise.
char* TagValue(char* line, const char* tag) {
  // The tag is compared as a case-insensitive prefix. Only spaces are skipped after it, not tabs.
  // The returned value points into line, so callers may edit it in place, as the [StringText]
  // branch does.
  std::size_t n = std::strlen(tag);
  if (strncasecmp(line, tag, n) != 0) return nullptr;
  char* value = line + n;
  while (*value == ' ') ++value;
  return value;
}

// The leading signed decimal number of a text, 0 when there is none; values
// beyond 32 bits are held at the nearest limit.
int32_t LeadingNumber(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  // A leading '+' is accepted and ignored, and a '-' negates the result.
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    if (value > int64_t{1} << 31) value = int64_t{1} << 31;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

void CopyCut(char* destination, std::size_t size, const char* source) {
  // At most size - 1 bytes are copied, then a NUL is added. For example, with size 16 a
  // 20-character source keeps 15 characters.
  std::size_t n = strnlen(source, size - 1);
  std::memcpy(destination, source, n);
  destination[n] = '\0';
}

}  // namespace

// Returns -1 for a name that is not in the table. mHandleLine treats -1 as an unknown language.
int StringLanguageIndex(std::string_view name) {
  for (int i = 0; i < StringLanguage_Amount; ++i)
    if (EqualNoCase(name, kLanguageNames[i])) return i;
  return -1;
}

const char* StringLanguageName(int language) {
  // An out-of-range language gives an empty name rather than an index outside the table.
  return language >= 0 && language < StringLanguage_Amount ? kLanguageNames[language] : "";
}

int MiscStringIndex(std::string_view name) {
  for (int i = 0; i < MiscString_Amount; ++i)
    if (EqualNoCase(name, gMiscStringNames[i])) return i;
  return -1;
}

void StringEntry::mReset() {
  // "Unused" is the text any entry shows until a file fills it. mFinish's consequence message
  // refers to it.
  std::strcpy(macText, "Unused");
  miGroup = -1;
  macFileName[0] = '\0';
  mpoVoiceSound = nullptr;
  muVoiceId = 0;
}

void StringTableConvertEscapes(char* text) {
  char* out = text;
  // The escapes are converted in place. "\n" becomes CR LF, two bytes for two, and "\\" becomes
  // one backslash, so the write position never passes the read position. Any other backslash pair,
  // such as "\t", is kept as it stands.
  for (const char* in = text; *in;) {
    if (in[0] == '\\' && in[1] == 'n') {
      *out++ = '\r';
      *out++ = '\n';
      in += 2;
    } else if (in[0] == '\\' && in[1] == '\\') {
      *out++ = '\\';
      in += 2;
    } else {
      *out++ = *in++;
    }
  }
  *out = '\0';
}

StringTableReader::StringTableReader(const StringTableTarget& target, int32_t currentLanguage)
    : mTarget(target), miCurrentLanguage(currentLanguage) {}

StringEntry* StringTableReader::mCounterEntry(int32_t language) const {
  // A language's counter is the slot its next text goes to. Null comes back when there is no
  // numbered array or the counter is past numberedCount, so surplus texts are still counted but
  // not stored.
  int32_t n = maiCounters[language];
  if (!mTarget.numbered || n < 0 || n >= mTarget.numberedCount) return nullptr;
  return &mTarget.numbered[n];
}

namespace {

// A line is handled only when it starts with one of these tags, in any case. A line starting with
// anything else is reported and skipped.
const char* const kTags[] = {"[StringLang]", "[StringName]", "[StringGroup]", "[StringFilename]", "[StringText]"};

// A line as it may be shown in a message: at most 24 characters, anything
// that is not plain printable text as '?'.
std::string Shown(const char* line) {
  // At most 24 characters are kept, with control and non-ASCII bytes shown as '?', and "..." is
  // added when the line is longer. For example, a 30-character line shows 24 characters followed
  // by "...".
  std::string shown;
  for (const char* c = line; *c && shown.size() < 24; ++c)
    shown += (*c >= 0x20 && *c < 0x7f) ? *c : '?';
  if (std::strlen(line) > 24) shown += "...";
  return shown;
}

}  // namespace

void StringTableReader::mNoteLine(const char* what, const char* line) {
  // miLine counts file lines rather than pieces, so all pieces of a long line report the same
  // number.
  XContentProblem("line %d %s (\"%s\")", miLine, what, Shown(line).c_str());
}

void StringTableReader::mCloseEntry() {
  // miHeaderLine is the line of an entry header still waiting for its text; 0 means none, since
  // file lines start at 1. A header that never received a text is reported when the next entry or
  // language begins.
  if (miHeaderLine != 0) XContentProblem("line %d begins an entry that has no text", miHeaderLine);
  miHeaderLine = 0;
}

void StringTableReader::mEntryHeader() {
  mCloseEntry();
  miHeaderLine = miLine;
}

int32_t StringTableReader::mTexts(int32_t language) const {
  // Numbered tables count every text per language. The misc table counts distinct names given per
  // language, so a name given twice counts once.
  if (mTarget.numbered) return maiCounters[language];
  return static_cast<int32_t>(maMiscGiven[static_cast<size_t>(language)].count());
}

void StringTableReader::mHandleLine(char* line, std::size_t length) {
  // A line longer than a piece comes in several, each piece read as a line
  // of its own; the file's line is noted once. A piece that holds no more
  // than the line end of a line that filled the one before is no more of it.
  const bool continued = mbMidLine;
  if (!continued) {
    ++miLine;
    mbLongLineNoted = false;
    mbNulNoted = false;
  }
  mbMidLine = length == 0 || line[length - 1] != '\n';
  // A line of exactly STRING_LINE_SIZE - 1 characters splits into a full piece and a lone line
  // end. That second piece is not reported as part of an over-long line.
  const bool lineEndOnly =
      (length == 1 && line[0] == '\n') || (length == 2 && line[0] == '\r' && line[1] == '\n');
  if (continued && !mbLongLineNoted && !lineEndOnly) {
    XContentProblem("line %d is longer than %d characters; its pieces are read as lines", miLine,
                    STRING_LINE_SIZE - 1);
    mbLongLineNoted = true;
  }
  // The text of a line ends at a NUL byte, as at its line end.
  if (!mbNulNoted && std::memchr(line, '\0', length)) {
    XContentProblem("a NUL byte in line %d", miLine);
    mbNulNoted = true;
    ++miNulLines;
  }
  // The text is cut at the first CR or LF. strcspn also stops at a NUL, so anything after a NUL
  // byte is dropped.
  line[std::strcspn(line, "\r\n")] = '\0';
  // Blank lines and lines starting with '#' or ';' are ignored. This applies to continued pieces
  // too.
  if (line[0] == '\0' || line[0] == '#' || line[0] == ';') return;

  bool tagged = false;
  for (const char* tag : kTags) tagged = tagged || strncasecmp(line, tag, std::strlen(tag)) == 0;
  if (!tagged) {
    // Skipped; a damaged tag loses its entry, and with it the numbering of
    // the texts after it. The rest of an over-long line was noted with it.
    if (!continued) mNoteLine("is no string table line", line);
    return;
  }
  // A second "[String" after the first character is only noted. The line is still handled by its
  // leading tag, and the rest becomes part of the value.
  for (const char* c = line + 1; *c; ++c)
    if (*c == '[' && strncasecmp(c, "[String", 7) == 0) {
      mNoteLine("holds two lines run together", line);
      break;
    }

  const bool numbered = mTarget.numbered != nullptr;
  // Only the language chosen at construction writes into the table. Texts in other languages just
  // advance their counters so mFinish can compare the counts.
  const bool current = miLanguage == miCurrentLanguage;
  if (char* value = TagValue(line, "[StringLang]")) {
    // A language line closes any open header first. An unknown language raises a box and leaves
    // miLanguage as it was, so the texts that follow are counted under the previous language.
    mCloseEntry();
    int language = StringLanguageIndex(value);
    if (language < 0) {
      XContentProblem("unknown language \"%s\"", value);
      XMessageBox("Unknown Language Option", mTarget.errorCaption);
      return;
    }
    miLanguage = language;
    // Languages seen are kept as bits of an unsigned int, so they are limited to fewer than 32.
    muLanguagesSeen |= 1u << language;
  } else if (char* value = TagValue(line, "[StringName]")) {
    // Numbered tables ignore [StringName] silently.
    if (numbered) return;
    int index = MiscStringIndex(value);
    if (index < 0 || index >= mTarget.miscCount) {
      XContentProblem("unknown string name \"%s\"", value);
      XMessageBox("Unknown StringName", mTarget.errorCaption);
      return;
    }
    mEntryHeader();
    miMiscEntry = index;
  } else if (char* value = TagValue(line, "[StringGroup]")) {
    if (!numbered) return;
    // A group or filename line opens a header only if none is open, so a group followed by a
    // filename forms one entry. Both write into the slot the counter points at, which is the slot
    // the next [StringText] of that language fills.
    if (miHeaderLine == 0) mEntryHeader();
    if (!current) return;
    // For example, "[StringGroup] 12" sets miGroup to 12 on that slot, and a value with no number
    // sets it to 0.
    if (StringEntry* entry = mCounterEntry(miLanguage)) entry->miGroup = LeadingNumber(value);
  } else if (char* value = TagValue(line, "[StringFilename]")) {
    if (!numbered) return;
    if (miHeaderLine == 0) mEntryHeader();
    if (!current) return;
    if (StringEntry* entry = mCounterEntry(miLanguage))
      CopyCut(entry->macFileName, STRING_FILENAME_SIZE, value);
  } else if (char* value = TagValue(line, "[StringText]")) {
    // A text closes the header. A text with no header before it is accepted as well.
    miHeaderLine = 0;
    StringTableConvertEscapes(value);
    if (numbered) {
      if (current)
        if (StringEntry* entry = mCounterEntry(miLanguage)) {
          CopyCut(entry->macText, STRING_TEXT_SIZE, value);
          ++miTextsTaken;
        }
      // The counter advances for every text, stored or not, so the n-th text of each language maps
      // to slot n. It stops at INT32_MAX.
      if (maiCounters[miLanguage] < INT32_MAX) ++maiCounters[miLanguage];
    } else if (mTarget.misc && miMiscEntry < mTarget.miscCount) {
      maMiscGiven[static_cast<size_t>(miLanguage)].set(static_cast<size_t>(miMiscEntry));
      if (current) {
        CopyCut(mTarget.misc[miMiscEntry].macText, STRING_TEXT_SIZE, value);
        ++miTextsTaken;
      }
    }
  }
}

void StringTableReader::mFinish() {
  // cut is true when the last piece had no line end.
  const bool cut = mbMidLine && miLine > 0;
  if (cut) XContentProblem("it ends inside line %d, with no line end", miLine);
  if (miHeaderLine != 0) XContentProblem("it ends after line %d, before that entry's text", miHeaderLine);
  auto seen = [this](int32_t language) { return (muLanguagesSeen >> language & 1u) != 0; };
  // The language with the most texts is the measure of the others.
  int32_t most = 0;
  for (int32_t language = 0; language < StringLanguage_Amount; ++language)
    if (seen(language)) most = std::max(most, mTexts(language));
  int32_t shortest = -1;
  for (int32_t language = 0; language < StringLanguage_Amount; ++language)
    if (seen(language) && mTexts(language) < most && (shortest < 0 || mTexts(language) < mTexts(shortest)))
      shortest = language;
  const char* current = kLanguageNames[miCurrentLanguage];
  // A current language that never appeared counts as having 0 texts.
  const int32_t have = seen(miCurrentLanguage) ? mTexts(miCurrentLanguage) : 0;
  std::string loss;
  bool currentLost = false;
  // The cases are checked in order of severity: no current texts at all, then a language short of
  // the others, then a cut file or an unfinished entry that may have lost trailing texts.
  if (have == 0) {
    loss = std::string("it holds no ") + current + " texts";
    currentLost = true;
  } else if (shortest >= 0) {
    loss = std::to_string(most - mTexts(shortest)) + " of " + std::to_string(most) + " " +
           kLanguageNames[shortest] + " texts are missing";
    // The current language is marked lost only when its own count is below most.
    currentLost = have < most;
  } else if (cut || miHeaderLine != 0) {
    loss = std::string("the ") + kLanguageNames[miLanguage] + " texts after the " +
           std::to_string(mTexts(miLanguage)) + " read may be lost";
    currentLost = miLanguage == miCurrentLanguage;
  }
  XContentFile* account = XContentFile::mCurrent();
  // When there is no account, nothing is recorded and the counts are discarded.
  if (!account) return;
  const int32_t problems = account->mProblems();
  if (problems == 0) {
    // A language short of the others is the damage itself; a file without
    // the current language at all is said by its reader.
    if (shortest < 0 || have == 0) return;
    // If no problems were reported, only a language short of the others leaves a note. A file
    // without the current language returns here without one.
    account->mNote(loss);
  } else if (!loss.empty()) {
    // When problems were reported, the loss is added to them. An empty loss is left out.
    account->mAddLoss(loss);
  }
  // The consequence follows the worst case found. Missing current texts come first, then losses in
  // other languages, then a cut last line that was the only problem, then problems that were all
  // NUL lines, and otherwise skipped lines.
  if (currentLost)
    account->mSetInstead("the texts it lacks show as \"Unused\"");
  else if (!loss.empty())
    account->mSetInstead(std::string("the ") + current + " texts are read whole");
  else if (cut && problems == 1)
    account->mSetInstead("its last line is read as it stands");
  else if (problems == miNulLines)
    account->mSetInstead("a line is read up to its NUL byte");
  else
    account->mSetInstead("those lines are skipped");
}

// Pieces as the C library's line reads give them: up to and with the line
// end, at most 1023 bytes; NUL bytes are counted as bytes.
void StringTableReader::mReadFile(FILE* file) {
  // Bytes are read one at a time with getc. A piece ends at '\n' or when it holds STRING_LINE_SIZE
  // - 1 bytes.
  char line[STRING_LINE_SIZE];
  std::size_t n = 0;
  for (int c; (c = std::getc(file)) != EOF;) {
    line[n++] = static_cast<char>(c);
    if (c == '\n' || n == STRING_LINE_SIZE - 1) {
      line[n] = '\0';
      mHandleLine(line, n);
      n = 0;
    }
  }
  // Bytes left at end of file form a last piece without '\n'. mHandleLine then leaves mbMidLine
  // set, and mFinish reports the cut.
  if (n > 0) {
    line[n] = '\0';
    mHandleLine(line, n);
  }
}

// This splits memory the same way mReadFile splits a stream, giving the same pieces for the same
// bytes. An empty buffer produces no calls, and mFinish is still left to the caller.
void StringTableReader::mReadBuffer(const uint8_t* data, std::size_t size) {
  char line[STRING_LINE_SIZE];
  std::size_t at = 0;
  while (at < size) {
    std::size_t n = 0;
    while (at < size && n < STRING_LINE_SIZE - 1) {
      char c = static_cast<char>(data[at++]);
      line[n++] = c;
      if (c == '\n') break;
    }
    line[n] = '\0';
    mHandleLine(line, n);
  }
}

}  // namespace zarbo
