#include "content/interface_texts.h"

#include <cctype>
#include <cstring>
#include <string>

#include "game/data/string_table.h"

namespace zarbo {

namespace {

struct Text {
  const char* name;
  const char* english;
  const char* german;
};

// The labels, hints and captions, by name. The German texts keep to ASCII
// (the fonts hold codes 0 to 127): umlauts are written ae, oe, ue.
constexpr Text kTexts[] = {
    {"NotAvailableAbbreviation", "n/a", "k.A."},
    {"Skills", "Skills", "Faehigkeiten"},
    {"Weapons", "Weapons", "Waffen"},
    {"Electronics", "Electronics", "Elektronik"},
    {"Locks", "Locks", "Schloesser"},
    {"Stealth", "Stealth", "Tarnung"},
    {"Left click to launch the level.", "Click to start the job.", "Klick startet den Einsatz."},
    {"Unable to launch level until your crew is adequately set up.", "Choose a crew before you start.",
     "Erst eine Crew waehlen."},
    {"Ability to use all weapons.", "Handles every weapon.", "Kann mit jeder Waffe umgehen."},
    {"Ability to use specialist electronic equipment.", "Works special electronics.",
     "Bedient Spezialelektronik."},
    {"Ability to crack locks.", "Cracks locks.", "Knackt Schloesser."},
    {"Ability to move undetected.", "Moves unseen.", "Bewegt sich ungesehen."},
    {"Received", "Received", "Erhalten"},
    {"Heal", "Heal", "Heilen"},
    {"Briefing", "Briefing", "Einsatzbesprechung"},
    {"Team Selection", "Team Selection", "Teamauswahl"},
    {"Crew Equip", "Crew Equip", "Ausruestung"},
    {"Crew Recruit", "Recruit Crew", "Anwerben"},
    {"Purchase Equipment", "Buy Equipment", "Ausruestung kaufen"},
    {"Left click to return to the hub.", "Click to go back.", "Klick fuehrt zurueck."},
    {"Left click to select this crew member for the next job.", "Click to take this one along.",
     "Klick nimmt ihn mit."},
    {"Left click to drop this crew member from the next job.", "Click to leave this one behind.",
     "Klick laesst ihn zurueck."},
    {"This crew slot is empty, you may fill it by recruiting more crew members.",
     "Empty: recruit someone in town.", "Leer: in der Stadt anwerben."},
    {"Empty Crew Equip Slot.", "Empty crew slot.", "Leerer Crew-Platz."},
    {"Empty Library Equip Slot.", "Empty store slot.", "Leerer Lagerplatz."},
    {"Empty Shop Equip Slot.", "Empty shop slot.", "Leerer Ladenplatz."},
    {"Shop Equipment.", "For sale.", "Zu verkaufen."},
    {"Library Equipment.", "In store.", "Im Lager."},
    {"Crew Equipment.", "Carried by the crew.", "Bei der Crew."},
    {"You cannot exist empty crew members!", "Nobody there to pick!", "Niemand zum Waehlen!"},
    {"This crew members has not been selected for the current job.", "Not on this job.",
     "Nicht beim Einsatz."},
    {"This crew member has been selected for the current job.", "On this job.", "Beim Einsatz dabei."},
    {"Items for sale", "For sale", "Angebot"},
    {"General Inventory", "Store", "Lager"},
    {"Remaining Money", "Cash left", "Restgeld"},
    {"Details:", "Details:", "Details:"},
    {"Cost", "Cost", "Preis"},
    {"Crew Equipment", "Crew gear", "Crew-Ausruestung"},
    {"Category Selection", "Categories", "Kategorien"},
    {"Left click to view Weapon category items.", "Click for weapons.", "Klick zeigt Waffen."},
    {"Left click to view Electronics category items.", "Click for electronics.", "Klick zeigt Elektronik."},
    {"Left click to view Locks category items.", "Click for lock tools.", "Klick zeigt Schlosswerkzeug."},
    {"Left click to view your General purpose items.", "Click for other gear.", "Klick zeigt Sonstiges."},
    {"Inside", "Inside", "Drinnen"},
    {"Outside", "Outside", "Draussen"},
    {"Options", "Options", "Optionen"},
    {"Countermeasures", "Security", "Sicherung"},
    {"Suspicion", "Suspicion", "Verdacht"},
    {"Case %", "Cased %", "Erkundet %"},
    {"Purchase", "Buy", "Kaufen"},
    {"Recruit", "Recruit", "Anwerben"},
    {"Dialog", "Talk", "Gespraech"},
    {"Payment Request", "Payment", "Zahlung"},
    {"Message", "Message", "Nachricht"},
    {"of", "of", "von"},
    {"Zarbo", "Zarbo", "Zarbo"},
    {"Alarm", "Alarm", "Alarm"},
    {"Bank", "Bank", "Bank"},
    {"Police Station", "Police Station", "Polizeiwache"},
    {"Shop", "Shop", "Laden"},
    {"Electronics Shop", "Electronics Shop", "Elektroladen"},
    {"Hardware Shop", "Hardware Shop", "Eisenwaren"},
    {"Gun Shop", "Gun Shop", "Waffenladen"},
    {"Bar", "Bar", "Bar"},
    {"Restaurant", "Restaurant", "Restaurant"},
    {"Office", "Office", "Buero"},
    {"House", "House", "Haus"},
    {"Flat", "Flat", "Wohnung"},
    {"Hotel", "Hotel", "Hotel"},
    {"Motel", "Motel", "Motel"},
    {"Mobile Home", "Mobile Home", "Wohnwagen"},
    {"Warehouse", "Warehouse", "Lagerhaus"},
    {"Factory", "Factory", "Fabrik"},
    {"Lab", "Lab", "Labor"},
    {"Heavy Industry", "Heavy Industry", "Schwerindustrie"},
    {"Fire Station", "Fire Station", "Feuerwache"},
    {"Town Hall", "Town Hall", "Rathaus"},
    {"Airport", "Airport", "Flughafen"},
    {"Hospital", "Hospital", "Krankenhaus"},
    {"Prison", "Prison", "Gefaengnis"},
    {"Derelict Building", "Ruin", "Ruine"},
    {"Shipping Container", "Container", "Container"},
    {"Gas Station", "Gas Station", "Tankstelle"},
    {"Supermarket", "Supermarket", "Supermarkt"},
    {"Generic Building", "Building", "Gebaeude"},
    {"Scrapyard", "Scrapyard", "Schrottplatz"},
    {"Drug Store", "Drug Store", "Drogerie"},
    {"Guard House", "Guard House", "Wachhaus"},
    {"Scrap Yard Crusher", "Car Crusher", "Schrottpresse"},
    {"Prison Gatehouse", "Prison Gate", "Gefaengnistor"},
    {"Guard Tower", "Guard Tower", "Wachturm"},
    {"Cells", "Cells", "Zellen"},
    {"Casino", "Casino", "Kasino"},
    {"Telephone Kiosk", "Phone Box", "Telefonzelle"},
    {"Whorehouse", "Night Club", "Nachtklub"},
    {"Strip Bar", "Dance Bar", "Tanzbar"},
    {"Respray Shop", "Paint Shop", "Lackiererei"},
    {"NYSE", "Stock Exchange", "Boerse"},
    {"TV Station", "TV Station", "Fernsehsender"},
    {"Power Station", "Power Station", "Kraftwerk"},
    {"Man Hole", "Manhole", "Gully"},
    {"Subway Entrance", "Subway", "U-Bahn"},
    {"Objectives", "Objectives", "Ziele"},
    {"Debriefing", "Debriefing", "Nachbesprechung"},
    {"Load and Save", "Load and Save", "Laden und Speichern"},
    {"Credits Screen", "Credits", "Mitwirkende"},
    {"Options Screen", "Options", "Optionen"},
    {"Start New Game", "Start New Game", "Neues Spiel"},
    {"Next Available Crew Page", "More crew", "Weitere Crew"},
    {"Go Back", "Go Back", "Zurueck"},
    {"Confirm", "Confirm", "Bestaetigen"},
    {"Continue", "Continue", "Weiter"},
    {"Launch Level", "Launch Level", "Einsatz starten"},
    {"Quit Game", "Quit Game", "Spiel beenden"},
    {"Empty Slot", "Empty Slot", "Leerer Platz"},
    {"RecommendedTeam", "Best team: 2", "Bestes Team: 2"},
    {"Level01Objective1", "#001#01#0#Rob the bank.", "#001#01#0#Die Bank ausrauben."},
    {"Level01Name", "Desert Heat", "Heisse Wueste"},
    {"StageNamePersonnel", "Personnel", "Personal"},
    {"StageNameSecurity", "Security", "Sicherheit"},
    {"StageNameLocks", "Locks", "Schloesser"},
    {"StageNameVault", "Vault", "Tresor"},
    {"StageNameLoading", "Loading", "Beladen"},
    {"ObjectTypeCar", "Car", "Auto"},
    {"ObjectTypeCrew", "Crew", "Crew"},
    {"ObjectTypeSprite", "Sprite", "Figur"},
    {"ObjectTypeCivilian", "Passer-by", "Passant"},
    {"ObjectTypeEquipment", "Item", "Gegenstand"},
    {"ObjectTypeBuilding", "Building", "Gebaeude"},
    {"ObjectTypeLaw", "Police", "Polizei"},
    {"ObjectTypeEffect", "Effect", "Effekt"},
    {"ObjectTypeGuard", "Guard", "Wache"},
    {"ObjectTypeGate", "Gate", "Tor"},
    {"ObjectTypeEmitter", "Emitter", "Quelle"},
    {"ObjectTypeDecor", "Decor", "Dekor"},
    {"ObjectTypeDog", "Dog", "Hund"},
    {"ObjectTypeWeapon", "Weapon", "Waffe"},
    {"ObjectTypePolygonal", "Model", "Modell"},
    {"ObjectTypeCriminal", "Criminal", "Gauner"},
    {"CarBMW", "Saloon", "Limousine"},
    {"CarPoliceCar", "Police Car", "Streifenwagen"},
    {"CarTaxi", "Taxi", "Taxi"},
    {"CarTowtruck", "Tow Truck", "Abschlepper"},
    {"CarAmbulance", "Ambulance", "Krankenwagen"},
    {"CarVan", "Van", "Lieferwagen"},
    {"CarDirtyVan", "Old Van", "Alter Transporter"},
    {"CarBus", "Bus", "Bus"},
    {"CarHelicopter", "Helicopter", "Hubschrauber"},
    {"CarPoliceVan", "Police Van", "Polizeibus"},
    {"CarFireTruck", "Fire Engine", "Feuerwehr"},
    {"CarTruck", "Truck", "Lastwagen"},
    {"CarBurnedCar", "Burnt Car", "Autowrack"},
    {"CarBurnedVan", "Burnt Van", "Transporterwrack"},
    {"PAUSED", "PAUSED", "PAUSE"},
    {"LOADING", "LOADING", "LADEN"},
    {"Select Crew", "Select Crew", "Crew waehlen"},
    {"No Data Available", "No Data Available", "Keine Daten"},
    {"LEVEL COMPLETE", "LEVEL COMPLETE", "EINSATZ ERFUELLT"},
    {"LEVEL FAILED", "LEVEL FAILED", "EINSATZ GESCHEITERT"},
    {"OUT OF STOCK", "OUT OF STOCK", "AUSVERKAUFT"},
};

// The equipment: the stem of its "<stem>Name" and "<stem>Info" entries, its
// name in both languages, and what it is for (the info's second half).
struct Item {
  const char* stem;
  const char* english;
  const char* german;
  int use;  // index into kUses
};

constexpr Text kUses[] = {
    {"", "A gun for the job.", "Eine Waffe fuer den Job."},
    {"", "Heavy firepower.", "Schwere Feuerkraft."},
    {"", "Electronics for the job.", "Elektronik fuer den Job."},
    {"", "Opens locks and doors.", "Oeffnet Schloss und Tuer."},
    {"", "Useful on a job.", "Nuetzlich beim Job."},
    {"", "Goes off with a bang.", "Geht mit Knall hoch."},
    {"", "Keeps the crew alive.", "Haelt die Crew am Leben."},
    {"", "Worth taking along.", "Lohnt das Mitnehmen."},
};

constexpr Item kItems[] = {
    {"Beretta", "Beretta", "Beretta", 0},
    {"M16", "M16 Rifle", "M16-Gewehr", 1},
    {"HK5", "HK5 SMG", "HK5-MP", 1},
    {"RocketLauncher", "Rocket Launcher", "Raketenwerfer", 1},
    {"Cosh", "Cosh", "Totschlaeger", 0},
    {"PoliceScanner", "Police Scanner", "Polizeifunk", 2},
    {"Laptop", "Laptop", "Laptop", 2},
    {"Software", "Software", "Software", 2},
    {"FirstAid", "First Aid Kit", "Verbandskasten", 6},
    {"BodyVest", "Body Vest", "Schutzweste", 6},
    {"Grappling", "Grappling Hook", "Wurfhaken", 4},
    {"IDCard1", "ID Card 1", "Ausweis 1", 3},
    {"IDCard2", "ID Card 2", "Ausweis 2", 3},
    {"IDCard3", "ID Card 3", "Ausweis 3", 3},
    {"IDCard4", "ID Card 4", "Ausweis 4", 3},
    {"Wirecutters", "Wire Cutters", "Drahtschere", 3},
    {"RemoteMine", "Remote Mine", "Fernzuender-Mine", 5},
    {"Detonator", "Detonator", "Zuender", 5},
    {"ProximityMine", "Proximity Mine", "Naeherungsmine", 5},
    {"StringerStrip", "Spike Strip", "Nagelband", 4},
    {"VideoTape", "Video Tape", "Videoband", 2},
    {"SprayPaint", "Spray Paint", "Spruehfarbe", 4},
    {"ElectronicJammer", "Jammer", "Stoersender", 2},
    {"Harness", "Harness", "Gurt", 4},
    {"SuctionHarness", "Suction Harness", "Saugnapfgurt", 4},
    {"LongRangeScanner", "Scanner", "Weitscanner", 2},
    {"IRGoggles", "IR Goggles", "IR-Brille", 2},
    {"StunGas", "Stun Gas", "Betaeubungsgas", 5},
    {"GasMask", "Gas Mask", "Gasmaske", 6},
    {"Stethoscope", "Stethoscope", "Stethoskop", 3},
    {"Lockpicks", "Lock Picks", "Dietriche", 3},
    {"LaserCutter", "Laser Cutter", "Laserschneider", 3},
    {"DoorDecoder", "Door Decoder", "Tuerdecoder", 3},
    {"MetalDetector", "Metal Detector", "Metallsucher", 2},
    {"Plans", "Plans", "Plaene", 7},
    {"TNT", "TNT", "TNT", 5},
    {"MotorisedTrolley", "Motor Trolley", "Motorkarren", 4},
    {"MoneyBag", "Money Bag", "Geldsack", 7},
    {"AlarmPlans", "Alarm Plans", "Alarmplaene", 7},
    {"AlarmJammer", "Alarm Jammer", "Alarmstoerer", 2},
    {"LaserSight", "Laser Sight", "Laservisier", 0},
    {"CSGas", "CS Gas", "Reizgas", 5},
    {"ArchitecturalPlans", "Floor Plans", "Bauplaene", 7},
    {"DesertEagle", "Desert Eagle", "Desert Eagle", 0},
    {"M60", "M60", "M60", 1},
    {"Taser", "Taser", "Taser", 0},
    {"CsGasGun", "Gas Gun", "Gaspistole", 0},
    {"KnockoutDrops", "Knockout Drops", "K.-o.-Tropfen", 4},
    {"SniperRifle", "Sniper Rifle", "Scharfschuetzengewehr", 1},
    {"SilencerPistolType", "Pistol Silencer", "Pistolen-Daempfer", 0},
    {"SilencerMachineType", "SMG Silencer", "MP-Daempfer", 0},
    {"Grenade", "Grenade", "Granate", 5},
    {"SpiderMine", "Spider Mine", "Spinnenmine", 5},
    {"PowerDrill", "Power Drill", "Bohrmaschine", 3},
    {"PoliceDisguise", "Police Uniform", "Polizeiuniform", 4},
    {"CivilianDisguise", "Plain Clothes", "Zivilkleidung", 4},
    {"DeadBody", "Body", "Leiche", 7},
    {"Toolkit", "Toolkit", "Werkzeugkasten", 3},
    {"ThermalVest", "Thermal Vest", "Thermoweste", 6},
    {"ComputerDisk", "Disk", "Diskette", 7},
    {"PackingCrate", "Crate", "Kiste", 7},
    {"Camera", "Camera", "Kamera", 2},
    {"Film", "Film", "Film", 7},
    {"Spade", "Spade", "Spaten", 4},
    {"OxyTorch", "Cutting Torch", "Schneidbrenner", 3},
    {"Torch", "Torch", "Taschenlampe", 4},
    {"Shotgun", "Shotgun", "Schrotflinte", 0},
    {"Crowbar", "Crowbar", "Brecheisen", 3},
    {"Parcel", "Parcel", "Paket", 7},
    {"FlameThrower", "Flame Thrower", "Flammenwerfer", 1},
    {"HeatCure", "Cool Down", "Abkuehlung", 6},
    {"PrisonPass", "Prison Pass", "Gefaengnispass", 3},
    {"Money", "Money", "Geld", 7},
    {"MasterLockPickingKit", "Master Picks", "Meisterdietriche", 3},
    {"ElectricLockPick", "Electric Pick", "E-Dietrich", 3},
};

// A name made of capitalised words ("CarBlackLimo" less its "Car"), with a
// space before each capital that follows a small letter: "Black Limo".
std::string Spaced(const std::string& name) {
  std::string text;
  for (size_t n = 0; n < name.size(); ++n) {
    const auto c = static_cast<unsigned char>(name[n]);
    if (n > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(name[n - 1]))) text += ' ';
    if (n > 0 && std::isdigit(c) && std::isalpha(static_cast<unsigned char>(name[n - 1]))) text += ' ';
    text += name[n];
  }
  return text;
}

bool StartsWith(const std::string& text, const char* start) {
  return text.rfind(start, 0) == 0;
}
bool EndsWith(const std::string& text, const char* end) {
  const size_t size = std::strlen(end);
  return text.size() > size && text.compare(text.size() - size, size, end) == 0;
}

// The text of one name in one language (0 English, 1 German).
std::string TextFor(const std::string& name, int language) {
  for (const Text& t : kTexts)
    if (name == t.name) return language == 0 ? t.english : t.german;
  for (const Item& item : kItems) {
    const std::string stem = item.stem;
    const char* itemName = language == 0 ? item.english : item.german;
    if (name == stem + "Name") return itemName;
    if (name == stem + "Info") {
      const Text& use = kUses[item.use];
      return std::string(itemName) + ": " + (language == 0 ? use.english : use.german);
    }
  }
  // The other levels' objectives are unused: "." hides one.
  if (StartsWith(name, "Level") && name.find("Objective") != std::string::npos) return ".";
  if (StartsWith(name, "Level") && EndsWith(name, "Name"))
    return (language == 0 ? "Job " : "Einsatz ") + std::to_string(std::stoi(name.substr(5, 2)));
  // The other cars by their make and colour.
  if (StartsWith(name, "Car")) return Spaced(name.substr(3));
  return name;
}

std::string Part(const char* language, int index) {
  std::string part = std::string("[StringLang] ") + language + "\n";
  for (const char* name : gMiscStringNames) {
    if (std::strcmp(name, "Unused") == 0 || name[0] == '[' || name[0] == '\r' ||
        std::strncmp(name, "Unknown ", 8) == 0)
      continue;
    part += std::string("[StringName] ") + name + "\n[StringText] " + TextFor(name, index) + "\n";
  }
  return part;
}

}  // namespace

std::string MiscStringsText() {
  return "# Interface labels, item and place names\n" + Part("English", 0) + Part("German", 1);
}

}  // namespace zarbo
