/*
 * Builds the game's miscellaneous-strings text in English and German, and converts UTF-8 text to
 * single bytes. MiscStringsText walks gMiscStringNames once per language, and Part writes a name
 * line and a text line for each name it keeps. TextFor finds each text in order of priority: an
 * exact entry in kTexts, then an equipment entry whose stem plus "Name" or "Info" equals the name,
 * then rules for level objectives, level names and cars, and finally the name itself.
 * ContentCodePage keeps ASCII, turns code points U+00A0 to U+00FF into the single byte of the same
 * value, and writes '?' for anything else.
 */
#include "content/interface_texts.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/data/string_table.h"

namespace zarbo {

namespace {

// One row of the table: name is the key matched exactly against the string table's names, and the
// two texts are what each language shows for it.
struct Text {
  const char* name;
  const char* english;
  const char* german;
};

// The labels, hints and captions, by name, in UTF-8: the German texts are
// written with their umlauts and "ß", which the fonts have glyphs for.
constexpr Text kTexts[] = {
    {"NotAvailableAbbreviation", "n/a", "k.A."},
    {"Skills", "Skills", "Fähigkeiten"},
    {"Weapons", "Weapons", "Waffen"},
    {"Electronics", "Electronics", "Elektronik"},
    {"Locks", "Locks", "Schlösser"},
    {"Stealth", "Stealth", "Tarnung"},
    {"Left click to launch the level.", "Click to start the job.", "Klick startet den Einsatz."},
    {"Unable to launch level until your crew is adequately set up.", "Choose a crew before you start.",
     "Erst eine Crew wählen."},
    {"Ability to use all weapons.", "Handles every weapon.", "Kann mit jeder Waffe umgehen."},
    {"Ability to use specialist electronic equipment.", "Works special electronics.",
     "Bedient Spezialelektronik."},
    {"Ability to crack locks.", "Cracks locks.", "Knackt Schlösser."},
    {"Ability to move undetected.", "Moves unseen.", "Bewegt sich ungesehen."},
    {"Received", "Received", "Erhalten"},
    {"Heal", "Heal", "Heilen"},
    {"Briefing", "Briefing", "Einsatzbesprechung"},
    {"Team Selection", "Team Selection", "Teamauswahl"},
    {"Crew Equip", "Crew Equip", "Ausrüstung"},
    {"Crew Recruit", "Recruit Crew", "Anwerben"},
    {"Purchase Equipment", "Buy Equipment", "Ausrüstung kaufen"},
    {"Left click to return to the hub.", "Click to go back.", "Klick führt zurück."},
    {"Left click to select this crew member for the next job.", "Click to take this one along.",
     "Klick nimmt ihn mit."},
    {"Left click to drop this crew member from the next job.", "Click to leave this one behind.",
     "Klick lässt ihn zurück."},
    {"This crew slot is empty, you may fill it by recruiting more crew members.",
     "Empty: recruit someone in town.", "Leer: in der Stadt anwerben."},
    {"Empty Crew Equip Slot.", "Empty crew slot.", "Leerer Crew-Platz."},
    {"Empty Library Equip Slot.", "Empty store slot.", "Leerer Lagerplatz."},
    {"Empty Shop Equip Slot.", "Empty shop slot.", "Leerer Ladenplatz."},
    {"Shop Equipment.", "For sale.", "Zu verkaufen."},
    {"Library Equipment.", "In store.", "Im Lager."},
    {"Crew Equipment.", "Carried by the crew.", "Bei der Crew."},
    {"You cannot exist empty crew members!", "Nobody there to pick!", "Niemand zum Wählen!"},
    {"This crew members has not been selected for the current job.", "Not on this job.",
     "Nicht beim Einsatz."},
    {"This crew member has been selected for the current job.", "On this job.", "Beim Einsatz dabei."},
    {"Items for sale", "For sale", "Angebot"},
    {"General Inventory", "Store", "Lager"},
    {"Remaining Money", "Cash left", "Restgeld"},
    {"Details:", "Details:", "Details:"},
    {"Cost", "Cost", "Preis"},
    {"Crew Equipment", "Crew gear", "Crew-Ausrüstung"},
    {"Category Selection", "Categories", "Kategorien"},
    {"Left click to view Weapon category items.", "Click for weapons.", "Klick zeigt Waffen."},
    {"Left click to view Electronics category items.", "Click for electronics.", "Klick zeigt Elektronik."},
    {"Left click to view Locks category items.", "Click for lock tools.", "Klick zeigt Schlosswerkzeug."},
    {"Left click to view your General purpose items.", "Click for other gear.", "Klick zeigt Sonstiges."},
    {"Inside", "Inside", "Drinnen"},
    {"Outside", "Outside", "Draußen"},
    {"Options", "Options", "Optionen"},
    {"Countermeasures", "Security", "Sicherung"},
    {"Suspicion", "Suspicion", "Verdacht"},
    {"Case %", "Cased %", "Erkundet %"},
    {"Purchase", "Buy", "Kaufen"},
    {"Recruit", "Recruit", "Anwerben"},
    {"Dialog", "Talk", "Gespräch"},
    {"Payment Request", "Payment", "Zahlung"},
    {"Message", "Message", "Meldung"},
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
    {"Office", "Office", "Büro"},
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
    {"Prison", "Prison", "Gefängnis"},
    {"Derelict Building", "Ruin", "Ruine"},
    {"Shipping Container", "Container", "Container"},
    {"Gas Station", "Gas Station", "Tankstelle"},
    {"Supermarket", "Supermarket", "Supermarkt"},
    {"Generic Building", "Building", "Gebäude"},
    {"Scrapyard", "Scrapyard", "Schrottplatz"},
    {"Drug Store", "Drug Store", "Drogerie"},
    {"Guard House", "Guard House", "Wachhaus"},
    {"Scrap Yard Crusher", "Car Crusher", "Schrottpresse"},
    {"Prison Gatehouse", "Prison Gate", "Gefängnistor"},
    {"Guard Tower", "Guard Tower", "Wachturm"},
    {"Cells", "Cells", "Zellen"},
    {"Casino", "Casino", "Kasino"},
    {"Telephone Kiosk", "Phone Box", "Telefonzelle"},
    {"Whorehouse", "Night Club", "Nachtklub"},
    {"Strip Bar", "Dance Bar", "Tanzbar"},
    {"Respray Shop", "Paint Shop", "Lackiererei"},
    {"NYSE", "Stock Exchange", "Börse"},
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
    {"Go Back", "Go Back", "Zurück"},
    {"Confirm", "Confirm", "Bestätigen"},
    {"Continue", "Continue", "Weiter"},
    {"Launch Level", "Launch Level", "Einsatz starten"},
    {"Quit Game", "Quit Game", "Spiel beenden"},
    {"Empty Slot", "Empty Slot", "Leerer Platz"},
    {"RecommendedTeam", "Recommended team", "Empfohlenes Team"},
    {"Level01Objective1", "#001#01#0#Rob the bank.", "#001#01#0#Die Bank ausrauben."},
    {"Level01Name", "Desert Heat", "Heiße Wüste"},
    {"StageNamePersonnel", "Personnel", "Personal"},
    {"StageNameSecurity", "Security", "Sicherheit"},
    {"StageNameLocks", "Locks", "Schlösser"},
    {"StageNameVault", "Vault", "Tresor"},
    {"StageNameLoading", "Loading", "Beladen"},
    {"ObjectTypeCar", "Car", "Auto"},
    {"ObjectTypeCrew", "Crew", "Crew"},
    {"ObjectTypeSprite", "Sprite", "Figur"},
    {"ObjectTypeCivilian", "Passer-by", "Passant"},
    {"ObjectTypeEquipment", "Item", "Gegenstand"},
    {"ObjectTypeBuilding", "Building", "Gebäude"},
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
    {"Select Crew", "Select Crew", "Crew wählen"},
    {"No Data Available", "No Data Available", "Keine Daten"},
    {"LEVEL COMPLETE", "LEVEL COMPLETE", "EINSATZ ERFÜLLT"},
    {"LEVEL FAILED", "LEVEL FAILED", "EINSATZ GESCHEITERT"},
    {"OUT OF STOCK", "OUT OF STOCK", "AUSVERKAUFT"},
};

// The equipment: the stem of its "<stem>Name" and "<stem>Info" entries, its
// name in both languages and what it is for (the info's second half, short
// enough for a line or two of the equipment screen's details box).
struct Item {
  // stem is matched only with "Name" or "Info" appended, so a lookup of the bare stem never finds
  // the item.
  const char* stem;
  const char* english;
  const char* german;
  // use and useGerman are appended after the item's name and ": " to make the "Info" text; they
  // are never shown on their own.
  const char* use;
  const char* useGerman;
};

// Searched in order after kTexts, so a name that appears in both tables takes its kTexts text.
// Several rows share a use text (the four ID cards), which is allowed because only the stems need
// to differ.
constexpr Item kItems[] = {
    {"Beretta", "Beretta", "Beretta", "A quiet, handy pistol.", "Eine handliche Pistole."},
    {"M16", "M16 Rifle", "M16-Gewehr", "An assault rifle for a gunfight.", "Ein Sturmgewehr für Gefechte."},
    {"HK5", "HK5 SMG", "HK5-MP", "A fast-firing submachine gun.", "Eine schnell feuernde MP."},
    {"RocketLauncher", "Rocket Launcher", "Raketenwerfer", "Blows up cars and walls.",
     "Sprengt Autos und Mauern."},
    {"Cosh", "Cosh", "Totschläger", "Knocks a guard out without a shot.", "Schlägt Wachen lautlos nieder."},
    {"PoliceScanner", "Police Scanner", "Polizeifunk", "Shows the law on the map.",
     "Zeigt Polizei und Wachen."},
    {"Laptop", "Laptop", "Laptop", "Cracks computer locks.", "Knackt Computerschlösser."},
    {"Software", "Software", "Software", "Programs for the laptop.", "Programme für den Laptop."},
    {"FirstAid", "First Aid Kit", "Verbandskasten", "Heals a wounded crew member.", "Heilt Verwundete."},
    {"BodyVest", "Body Vest", "Schutzweste", "Stops some of the bullets.", "Hält Kugeln ab."},
    {"Grappling", "Grappling Hook", "Wurfhaken", "Climbs walls and roofs.",
     "Klettert auf Mauern und Dächer."},
    {"IDCard1", "ID Card 1", "Ausweis 1", "Opens doors for staff.", "Öffnet Türen für Personal."},
    {"IDCard2", "ID Card 2", "Ausweis 2", "Opens doors for staff.", "Öffnet Türen für Personal."},
    {"IDCard3", "ID Card 3", "Ausweis 3", "Opens doors for staff.", "Öffnet Türen für Personal."},
    {"IDCard4", "ID Card 4", "Ausweis 4", "Opens doors for staff.", "Öffnet Türen für Personal."},
    {"Wirecutters", "Wire Cutters", "Drahtschere", "Cuts fences and alarm wires.",
     "Schneidet Zäune und Alarmdraht."},
    {"RemoteMine", "Remote Mine", "Fernzünder-Mine", "Goes off when you say so.", "Geht auf Befehl hoch."},
    {"Detonator", "Detonator", "Zünder", "Sets off remote mines.", "Zündet Fernminen."},
    {"ProximityMine", "Proximity Mine", "Näherungsmine", "Blows up when someone nears.",
     "Geht bei Annäherung hoch."},
    {"StringerStrip", "Spike Strip", "Nagelband", "Stops a car on the road.", "Stoppt Autos auf der Straße."},
    {"VideoTape", "Video Tape", "Videoband", "Fools a camera for a while.", "Täuscht eine Kamera."},
    {"SprayPaint", "Spray Paint", "Sprühfarbe", "Blinds a camera.", "Macht Kameras blind."},
    {"ElectronicJammer", "Jammer", "Störsender", "Jams electronic locks.", "Stört Elektronikschlösser."},
    {"Harness", "Harness", "Gurt", "Lowers a crew member from a roof.", "Lässt vom Dach herab."},
    {"SuctionHarness", "Suction Harness", "Saugnapfgurt", "Climbs up glass walls.",
     "Klettert an Glaswänden."},
    {"LongRangeScanner", "Scanner", "Weitscanner", "Finds alarms from afar.", "Findet Alarme von weitem."},
    {"IRGoggles", "IR Goggles", "IR-Brille", "Shows infrared beams.", "Zeigt Infrarotschranken."},
    {"StunGas", "Stun Gas", "Betäubungsgas", "Puts a room to sleep.", "Betäubt einen Raum."},
    {"GasMask", "Gas Mask", "Gasmaske", "Keeps the gas out.", "Schützt vor Gas."},
    {"Stethoscope", "Stethoscope", "Stethoskop", "Listens to a safe's dial.", "Hört das Schloss ab."},
    {"Lockpicks", "Lock Picks", "Dietriche", "Open a simple lock.", "Öffnen einfache Schlösser."},
    {"LaserCutter", "Laser Cutter", "Laserschneider", "Cuts through steel.", "Schneidet durch Stahl."},
    {"DoorDecoder", "Door Decoder", "Türdecoder", "Reads a code door's number.", "Liest Codetüren aus."},
    {"MetalDetector", "Metal Detector", "Metallsucher", "Finds hidden safes.", "Findet versteckte Safes."},
    {"Plans", "Plans", "Pläne", "Show the target's rooms.", "Zeigen die Räume des Ziels."},
    {"TNT", "TNT", "TNT", "Blows a safe or a wall open.", "Sprengt Safe oder Wand auf."},
    {"MotorisedTrolley", "Motor Trolley", "Motorkarren", "Carries heavy loot.", "Trägt schwere Beute."},
    {"MoneyBag", "Money Bag", "Geldsack", "Holds the takings.", "Fasst die Beute."},
    {"AlarmPlans", "Alarm Plans", "Alarmpläne", "Show where the alarms are.", "Zeigen die Alarmanlagen."},
    {"AlarmJammer", "Alarm Jammer", "Alarmstörer", "Silences an alarm for a while.",
     "Legt Alarme kurz lahm."},
    {"LaserSight", "Laser Sight", "Laservisier", "Makes a gun hit more often.", "Macht Waffen treffsicher."},
    {"CSGas", "CS Gas", "Reizgas", "Makes people run.", "Treibt Leute in die Flucht."},
    {"ArchitecturalPlans", "Floor Plans", "Baupläne", "Show the walls and doors.", "Zeigen Wände und Türen."},
    {"DesertEagle", "Desert Eagle", "Desert Eagle", "A heavy pistol.", "Eine schwere Pistole."},
    {"M60", "M60", "M60", "A heavy machine gun.", "Ein schweres MG."},
    {"Taser", "Taser", "Taser", "Stuns without killing.", "Betäubt, ohne zu töten."},
    {"CsGasGun", "Gas Gun", "Gaspistole", "Fires gas shells.", "Verschießt Gaspatronen."},
    {"KnockoutDrops", "Knockout Drops", "K.-o.-Tropfen", "Put a guard to sleep.", "Schläfern Wachen ein."},
    {"SniperRifle", "Sniper Rifle", "Scharfschützengewehr", "Hits from far away.", "Trifft aus der Ferne."},
    {"SilencerPistolType", "Pistol Silencer", "Pistolen-Dämpfer", "Quiets a pistol.",
     "Macht Pistolen leise."},
    {"SilencerMachineType", "SMG Silencer", "MP-Dämpfer", "Quiets a submachine gun.", "Macht MPs leise."},
    {"Grenade", "Grenade", "Granate", "Thrown, it clears a room.", "Geworfen räumt sie Räume."},
    {"SpiderMine", "Spider Mine", "Spinnenmine", "Crawls to its target.", "Kriecht zu ihrem Ziel."},
    {"PowerDrill", "Power Drill", "Bohrmaschine", "Drills out a lock.", "Bohrt Schlösser auf."},
    {"PoliceDisguise", "Police Uniform", "Polizeiuniform", "Looks like the police.",
     "Sieht aus wie Polizei."},
    {"CivilianDisguise", "Plain Clothes", "Zivilkleidung", "Blends in with the crowd.",
     "Fällt in der Menge nicht auf."},
    {"DeadBody", "Body", "Leiche", "Hide it before it is found.", "Verstecken, bevor man sie findet."},
    {"Toolkit", "Toolkit", "Werkzeugkasten", "Mends and opens things.", "Repariert und öffnet."},
    {"ThermalVest", "Thermal Vest", "Thermoweste", "Hides from heat sensors.", "Täuscht Wärmesensoren."},
    {"ComputerDisk", "Disk", "Diskette", "Data worth money.", "Daten, die Geld bringen."},
    {"PackingCrate", "Crate", "Kiste", "Loot in a box.", "Beute in einer Kiste."},
    {"Camera", "Camera", "Kamera", "Takes pictures.", "Macht Fotos."},
    {"Film", "Film", "Film", "Pictures worth money.", "Fotos, die Geld bringen."},
    {"Spade", "Spade", "Spaten", "Digs a way in.", "Gräbt einen Weg hinein."},
    {"OxyTorch", "Cutting Torch", "Schneidbrenner", "Burns through a safe door.", "Brennt Safetüren auf."},
    {"Torch", "Torch", "Taschenlampe", "Lights dark rooms.", "Leuchtet dunkle Räume aus."},
    {"Shotgun", "Shotgun", "Schrotflinte", "Strong at short range.", "Stark auf kurze Distanz."},
    {"Crowbar", "Crowbar", "Brecheisen", "Forces doors and windows.", "Bricht Türen und Fenster auf."},
    {"Parcel", "Parcel", "Paket", "Deliver it to get in.", "Lieferung als Vorwand."},
    {"FlameThrower", "Flame Thrower", "Flammenwerfer", "Sets things alight.", "Setzt alles in Brand."},
    {"HeatCure", "Cool Down", "Abkühlung", "Cools the police down.", "Beruhigt die Polizei."},
    {"PrisonPass", "Prison Pass", "Gefängnispass", "Gets a visitor inside.", "Bringt Besucher hinein."},
    {"Money", "Money", "Geld", "Cash.", "Bargeld."},
    {"MasterLockPickingKit", "Master Picks", "Meisterdietriche", "Opens nearly any lock.",
     "Öffnet fast jedes Schloss."},
    {"ElectricLockPick", "Electric Pick", "E-Dietrich", "Opens locks fast.", "Öffnet Schlösser schnell."},
};

// A name made of capitalised words ("CarBlackLimo" less its "Car"), with a
// space before each capital that follows a small letter: "Black Limo".
std::string Spaced(const std::string& name) {
  // Capitals that follow other capitals get no space, so "BMW" stays whole and "IRGoggles" becomes
  // "IRGoggles"; the first character never gets a space before it.
  std::string text;
  for (size_t n = 0; n < name.size(); ++n) {
    const auto c = static_cast<unsigned char>(name[n]);
    if (n > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(name[n - 1]))) text += ' ';
    // A digit that follows a letter also starts a new word, so "Van2" becomes "Van 2". A run of
    // digits stays together because a digit after a digit gets no space.
    if (n > 0 && std::isdigit(c) && std::isalpha(static_cast<unsigned char>(name[n - 1]))) text += ' ';
    text += name[n];
  }
  return text;
}

// rfind with position 0 can only match at the very start, so this is a prefix test that does not
// scan the rest of the text.
bool StartsWith(const std::string& text, const char* start) {
  return text.rfind(start, 0) == 0;
}
// The text must be strictly longer than the suffix: "Name" alone does not end with "Name", so a
// name made only of the suffix is never treated as a level name.
bool EndsWith(const std::string& text, const char* end) {
  const size_t size = std::strlen(end);
  // When the text is shorter, size() - size would wrap around as an unsigned value; the length
  // test before && keeps compare from ever seeing that position.
  return text.size() > size && text.compare(text.size() - size, size, end) == 0;
}

// The text of one name in one language (0 English, 1 German).
std::string TextFor(const std::string& name, int language) {
  // kTexts is searched first and the first matching row wins, so its entries (such as
  // "Level01Name" and "CarBMW") are found here before the general rules below can apply.
  for (const Text& t : kTexts)
    if (name == t.name) return language == 0 ? t.english : t.german;
  // The stem string is rebuilt for every item, so this search does work in proportion to the size
  // of the table. Example: "BerettaInfo" gives "Beretta: A quiet, handy pistol." in English and
  // "Beretta: Eine handliche Pistole." in German.
  for (const Item& item : kItems) {
    const std::string stem = item.stem;
    const char* itemName = language == 0 ? item.english : item.german;
    if (name == stem + "Name") return itemName;
    if (name == stem + "Info") {
      // The item's name is written into the info text as well, so its info line always starts with
      // the same name the player sees in the name entry.
      return std::string(itemName) + ": " + (language == 0 ? item.use : item.useGerman);
    }
  }
  // The other levels' objectives are unused: "." hides one.
  if (StartsWith(name, "Level") && name.find("Objective") != std::string::npos) return ".";
  // The level number is read from the two characters after "Level". Example: "Level12Name" gives
  // "12", which std::stoi turns into 12, so the result is "Job 12" in English or "Einsatz 12" in
  // German; "Level03Name" gives "Job 3" because leading zeros are lost.
  if (StartsWith(name, "Level") && EndsWith(name, "Name"))
    return (language == 0 ? "Job " : "Einsatz ") + std::to_string(std::stoi(name.substr(5, 2)));
  // The other cars by their make and colour.
  if (StartsWith(name, "Car")) return Spaced(name.substr(3));
  // A name that no table or rule covers is shown as it stands, so it still appears in both
  // languages.
  return name;
}

// index selects the language passed to TextFor (0 English, 1 German), and language is only the
// label written after "[StringLang]".
std::string Part(const char* language, int index) {
  // Each part starts with one "[StringLang]" line, followed by one "[StringName]"/"[StringText]"
  // pair of lines for each name that is kept, in the order of gMiscStringNames.
  std::string part = std::string("[StringLang] ") + language + "\n";
  for (const char* name : gMiscStringNames) {
    // Four kinds of names are left out and get no pair at all: the name "Unused", names that start
    // with '[' or a carriage return, and names that start with "Unknown ".
    if (std::strcmp(name, "Unused") == 0 || name[0] == '[' || name[0] == '\r' ||
        std::strncmp(name, "Unknown ", 8) == 0)
      continue;
    // The text is written as TextFor returns it, still in UTF-8.
    part += std::string("[StringName] ") + name + "\n[StringText] " + TextFor(name, index) + "\n";
  }
  return part;
}

}  // namespace

// The output never has more bytes than the input: each ASCII byte gives one byte, and each
// multi-byte sequence or stray byte gives one byte.
std::string ContentCodePage(std::string_view utf8) {
  std::string bytes;
  bytes.reserve(utf8.size());
  for (size_t n = 0; n < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[n]);
    // ASCII bytes are copied unchanged, so plain English text passes through byte for byte.
    if (lead < 0x80) {
      bytes += static_cast<char>(lead);
      ++n;
      continue;
    }
    // The length of the sequence and the bits of its lead byte.
    const size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    // The mask keeps the lead byte's payload bits: 3 for a four-byte lead, 4 for a three-byte lead
    // and 5 for a two-byte lead. Example: "ä" is 0xC3 0xA4, which starts the code at 0x03.
    uint32_t code = length == 4 ? lead & 0x07u : length == 3 ? lead & 0x0fu : lead & 0x1fu;
    // A sequence cut off by the end of the input is not whole, so its lead byte becomes '?'. Each
    // of its trailing bytes then becomes '?' on a later pass of the loop.
    bool whole = length > 1 && n + length <= utf8.size();
    for (size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[n + k]);
      // Each following byte must have the form 10xxxxxx. The loop stops at the first byte that
      // does not, and the whole sequence is then dropped.
      whole = (next & 0xc0) == 0x80;
      // Each continuation byte adds 6 bits. Example: 0x03 << 6 | (0xA4 & 0x3F) = 0xC0 | 0x24 =
      // 0xE4, which is "ä"; "ß" (0xC3 0x9F) gives 0xDF.
      code = code << 6 | (next & 0x3fu);
    }
    // Only U+00A0 to U+00FF are kept, as the byte with the same value, which is where Latin-1 puts
    // these characters. Code points 0x80 to 0x9F become '?', and so does anything beyond 0xFF,
    // such as "€" (U+20AC) or a four-byte emoji.
    bytes += whole && code >= 0xa0 && code <= 0xff ? static_cast<char>(code) : '?';
    // After a bad sequence the loop moves on by just one byte, so a valid character after a broken
    // lead byte is still decoded.
    n += whole ? length : 1;
  }
  return bytes;
}

// The text is a single '#' comment line followed by the English part and then the German part. The
// languages come in the same order as TextFor's indices 0 and 1, and the two parts list the same
// names.
std::string MiscStringsText() {
  return "# Interface labels, item and place names\n" + Part("English", 0) + Part("German", 1);
}

}  // namespace zarbo
