#include "content/interface_icons.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace zarbo {

namespace {

constexpr int kSize = 30;

// What an icon shows.
enum class Shape {
  Plate,     // nothing more than the plate
  Padlock,   // a lock
  Key,       // a key or a card
  Card,      // an ID card or pass
  Camera,    // a camera
  Person,    // a person: guard, police, civilian, detective
  Dog,       // a dog
  Bell,      // an alarm bell
  Safe,      // a safe or a vault
  Pistol,    // a short gun
  Rifle,     // a long gun
  Bomb,      // a mine, TNT, a grenade
  Bar,       // a crowbar or a tool
  Picks,     // lock picks
  Box,       // an electronic box with a dial
  Paper,     // plans
  Bag,       // money or a money bag
  Cross,     // first aid
  Vest,      // armour, a vest, a disguise
  Glass,     // a magnifier: casing
  Door,      // a door with an arrow: leave
  Sun,       // by day
  Moon,      // by night
  Question,  // unknown
  Wall,      // a wall
  Beam,      // a sensor beam
  Crate,     // a crate or a parcel
  Bottle,    // gas, drops, paint
  Group,     // two people: personnel
  Truck,     // loading
  Laser,     // a laser cutter: a tool sending out a beam
  Lying,     // a body on the ground
  Till,      // a cash register
  Waves,     // a motion sensor sending out waves
  Heat,      // a heat sensor: a thermometer
  Coins,     // a stack of coins and a standing coin: pay
  Back,      // an arrow pointing left: the previous page
  Forward,   // an arrow pointing right: the next page
  Tick,      // a tick: yes
  No,        // a slanted cross: no
};

struct Icon {
  int frame;
  Shape shape;
  uint8_t colour;
};

// Every icon the game draws, by frame: the items' in-game icons, the robbery
// panel's stages and buttons, and the security features of a target.
constexpr Icon kIcons[] = {
    {9, Shape::Bar, ContentHair},            // cosh
    {10, Shape::Pistol, ContentYellow},      // taser
    {11, Shape::Pistol, ContentLightGrey},   // desert eagle
    {13, Shape::Pistol, ContentGrey},        // beretta
    {15, Shape::Rifle, ContentHair},         // shotgun
    {16, Shape::Rifle, ContentGrey},         // HK5
    {20, Shape::Rifle, ContentDarkGreen},    // M60
    {22, Shape::Rifle, ContentLightGrey},    // sniper rifle
    {23, Shape::Rifle, ContentGreen},        // rocket launcher
    {24, Shape::Bomb, ContentGrey},          // proximity mine
    {25, Shape::Bomb, ContentDarkRed},       // spider mine
    {26, Shape::Bottle, ContentYellow},      // gas
    {27, Shape::Bottle, ContentBlue},        // knockout drops
    {28, Shape::Key, ContentLightGrey},      // stethoscope
    {29, Shape::Picks, ContentLightGrey},    // lock picks
    {30, Shape::Picks, ContentYellow},       // master picks
    {31, Shape::Picks, ContentBlue},         // electric picks
    {32, Shape::Bottle, ContentOrange},      // cutting torch
    {33, Shape::Laser, ContentRed},          // laser cutter
    {34, Shape::Bar, ContentOrange},         // power drill
    {35, Shape::Bar, ContentRed},            // crowbar
    {36, Shape::Box, ContentGreen},          // door decoder
    {37, Shape::Box, ContentYellow},         // metal detector
    {38, Shape::Box, ContentRed},            // jammer
    {39, Shape::Box, ContentBlue},           // police scanner
    {40, Shape::Box, ContentGrey},           // laptop
    {41, Shape::Card, ContentBlue},          // disk
    {42, Shape::Bar, ContentBlack},          // pistol silencer
    {43, Shape::Vest, ContentDarkGreen},     // body vest
    {44, Shape::Glass, ContentGreen},        // IR goggles
    {45, Shape::Vest, ContentOrange},        // disguise
    {46, Shape::Vest, ContentGrey},          // suction harness
    {47, Shape::Lying, ContentGrey},         // body
    {48, Shape::Card, ContentBlack},         // video tape
    {49, Shape::Card, ContentWhite},         // ID card
    {50, Shape::Paper, ContentBlue},         // plans
    {52, Shape::Bag, ContentHair},           // money bag
    {54, Shape::Bomb, ContentRed},           // TNT
    {55, Shape::Bar, ContentYellow},         // wire cutters
    {56, Shape::Bottle, ContentGreen},       // spray paint
    {57, Shape::Crate, ContentHair},         // parcel
    {58, Shape::Vest, ContentBlack},         // gas mask
    {59, Shape::Cross, ContentRed},          // first aid
    {60, Shape::Vest, ContentRed},           // thermal vest
    {62, Shape::Bar, ContentGrey},           // machine-gun silencer
    {63, Shape::Crate, ContentOrange},       // packing crate
    {64, Shape::Camera, ContentGrey},        // camera
    {65, Shape::Group, ContentGreen},        // stage: personnel
    {66, Shape::Camera, ContentBlue},        // stage: security
    {67, Shape::Padlock, ContentYellow},     // stage: locks
    {68, Shape::Safe, ContentGrey},          // stage: vault
    {69, Shape::Truck, ContentOrange},       // stage: loading
    {71, Shape::Coins, ContentYellow},       // dialog: pay
    {74, Shape::Glass, ContentYellow},       // case
    {75, Shape::Bag, ContentGreen},          // rob
    {77, Shape::Back, ContentWhite},         // dialog: previous page
    {78, Shape::Forward, ContentWhite},      // dialog: next page
    {79, Shape::No, ContentRed},             // dialog: no
    {80, Shape::Tick, ContentGreen},         // dialog: yes
    {81, Shape::Door, ContentRed},           // leave
    {82, Shape::Sun, ContentYellow},         // by day
    {83, Shape::Moon, ContentLightGrey},     // by night
    {84, Shape::Person, ContentGreen},       // civilians
    {85, Shape::Person, ContentGrey},        // guards
    {86, Shape::Dog, ContentHair},           // attack dogs
    {87, Shape::Person, ContentBlue},        // beat cop
    {88, Shape::Person, ContentHair},        // detective
    {89, Shape::Person, ContentBlack},       // FBI
    {90, Shape::Camera, ContentLightGrey},   // CCTV
    {91, Shape::Waves, ContentYellow},       // motion detector
    {92, Shape::Heat, ContentRed},           // heat detector
    {93, Shape::Wall, ContentYellow},        // floor sensor
    {94, Shape::Beam, ContentRed},           // IR beam
    {95, Shape::Bell, ContentRed},           // alarm
    {96, Shape::Bell, ContentOrange},        // off-site alarm
    {97, Shape::Wall, ContentGrey},          // shutters
    {98, Shape::Padlock, ContentLightGrey},  // standard lock
    {99, Shape::Padlock, ContentOrange},     // mortice lock
    {100, Shape::Door, ContentGrey},         // steel door
    {101, Shape::Safe, ContentBlue},         // electronic vault
    {102, Shape::Box, ContentOrange},        // code door
    {103, Shape::Safe, ContentYellow},       // key safe
    {104, Shape::Safe, ContentRed},          // bomb-proof safe
    {105, Shape::Safe, ContentGreen},        // time safe
    {106, Shape::Safe, ContentHair},         // hidden safe
    {107, Shape::Safe, ContentLightGrey},    // combination safe
    {108, Shape::Till, ContentGrey},         // cash register
    {109, Shape::Truck, ContentGrey},        // trolley
    {110, Shape::Wall, ContentLightGrey},    // metal wall
    {111, Shape::Wall, ContentHair},         // concrete wall
    {112, Shape::Crate, ContentGrey},        // many heavy items
    {113, Shape::Question, ContentWhite},    // unknown
    {114, Shape::Card, ContentYellow},       // pass
    {115, Shape::Safe, ContentOrange},       // wall safe
    {116, Shape::Card, ContentOrange},       // film
    {117, Shape::Cross, ContentBlue},        // cooling down
    {118, Shape::Bag, ContentYellow},        // money
};

void Disc(ContentPicture& p, int cx, int cy, int r, uint8_t colour) {
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) p.mSet(x, y, colour);
}

void Ring(ContentPicture& p, int cx, int cy, int r, uint8_t colour) {
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x) {
      const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d <= r * r && d > (r - 2) * (r - 2)) p.mSet(x, y, colour);
    }
}

void Person(ContentPicture& p, int x, int y, uint8_t shirt, bool cap) {
  Disc(p, x, y + 4, 3, ContentSkin);
  if (cap) p.mFill(x - 4, y, 9, 2, shirt == ContentGreen ? ContentHair : ContentBlack);
  p.mFill(x - 4, y + 8, 9, 8, shirt);
  p.mFill(x - 4, y + 16, 3, 7, ContentBlack);
  p.mFill(x + 2, y + 16, 3, 7, ContentBlack);
}

void Draw(ContentPicture& p, Shape shape, uint8_t c) {
  switch (shape) {
    case Shape::Plate:
      break;
    case Shape::Coins:
      // Four coins lying on each other, seen from the side, and one standing.
      for (int k = 0; k < 4; ++k) {
        const int y = 21 - 4 * k;
        p.mFill(4, y, 13, 4, c);
        p.mFill(4, y + 3, 13, 1, ContentOrange);
        p.mFill(4, y, 1, 4, ContentOrange);
        p.mFill(16, y, 1, 4, ContentOrange);
      }
      Disc(p, 21, 15, 6, c);
      Ring(p, 21, 15, 6, ContentOrange);
      p.mFill(20, 11, 2, 9, ContentOrange);
      p.mFill(19, 12, 4, 1, ContentOrange);
      p.mFill(19, 15, 4, 1, ContentOrange);
      p.mFill(19, 18, 4, 1, ContentOrange);
      break;
    case Shape::Back:
    case Shape::Forward:
      // A head of a triangle and a shaft, mirrored for the way back.
      for (int k = 0; k < 10; ++k) {
        const int x = shape == Shape::Forward ? 24 - k : 5 + k;
        p.mFill(x, 15 - k, 1, 2 * k + 1, c);
      }
      p.mFill(shape == Shape::Forward ? 5 : 15, 12, 10, 7, c);
      for (int k = 0; k < 10; ++k) {
        const int x = shape == Shape::Forward ? 24 - k : 5 + k;
        p.mSet(x, 15 - k - 1, ContentBlack);
        p.mSet(x, 15 + k + 1, ContentBlack);
      }
      break;
    case Shape::Tick:
      for (int k = 0; k < 6; ++k) p.mFill(5 + k, 14 + k, 4, 4, c);
      for (int k = 0; k < 14; ++k) p.mFill(11 + k, 19 - k, 4, 4, c);
      break;
    case Shape::No:
      for (int k = 0; k < 18; ++k) {
        p.mFill(6 + k, 6 + k, 4, 4, c);
        p.mFill(6 + k, 23 - k, 4, 4, c);
      }
      break;
    case Shape::Padlock:
      Ring(p, 15, 11, 7, ContentLightGrey);
      p.mFill(6, 12, 18, 13, c);
      p.mOutline(6, 12, 18, 13, ContentBlack);
      Disc(p, 15, 17, 2, ContentBlack);
      p.mFill(14, 18, 3, 4, ContentBlack);
      break;
    case Shape::Key:
      Ring(p, 9, 15, 6, c);
      p.mFill(14, 14, 13, 3, c);
      p.mFill(21, 17, 2, 4, c);
      p.mFill(25, 17, 2, 5, c);
      break;
    case Shape::Card:
      p.mFill(4, 8, 22, 15, c);
      p.mOutline(4, 8, 22, 15, ContentBlack);
      p.mFill(7, 11, 6, 7, ContentSkin);
      p.mFill(15, 12, 8, 1, ContentBlack);
      p.mFill(15, 16, 8, 1, ContentBlack);
      break;
    case Shape::Camera:
      p.mFill(5, 9, 17, 11, c);
      p.mOutline(5, 9, 17, 11, ContentBlack);
      p.mFill(22, 11, 4, 7, ContentBlack);
      Disc(p, 11, 14, 3, ContentBlack);
      p.mSet(12, 13, ContentWhite);
      p.mFill(12, 20, 3, 6, ContentBlack);
      p.mSet(6, 10, ContentRed);
      break;
    case Shape::Person:
      Person(p, 15, 3, c, c != ContentGreen);
      break;
    case Shape::Group:
      Person(p, 10, 4, c, false);
      Person(p, 20, 4, ContentBlue, true);
      break;
    case Shape::Dog:
      p.mFill(6, 13, 15, 6, c);
      p.mFill(19, 9, 7, 6, c);
      p.mSet(23, 10, ContentBlack);
      p.mFill(25, 12, 2, 2, ContentBlack);
      p.mFill(4, 11, 2, 4, c);
      for (int leg : {7, 10, 16, 19}) p.mFill(leg, 19, 2, 6, c);
      break;
    case Shape::Bell:
      p.mFill(13, 4, 4, 3, c);
      for (int y = 7; y < 21; ++y) p.mFill(15 - (y - 7) / 2 - 3, y, 2 * ((y - 7) / 2 + 3) + 1, 1, c);
      p.mFill(5, 21, 21, 2, ContentBlack);
      Disc(p, 15, 24, 2, ContentYellow);
      p.mFill(2, 8, 2, 6, ContentYellow);
      p.mFill(26, 8, 2, 6, ContentYellow);
      break;
    case Shape::Safe:
      p.mFill(4, 4, 22, 22, c);
      p.mOutline(4, 4, 22, 22, ContentBlack);
      p.mOutline(6, 6, 18, 18, ContentShadow);
      Ring(p, 14, 15, 5, ContentBlack);
      p.mFill(14, 11, 1, 4, ContentBlack);
      p.mFill(21, 12, 2, 7, ContentLightGrey);
      break;
    case Shape::Pistol:
      p.mFill(5, 9, 20, 5, c);
      p.mFill(5, 14, 6, 10, c);
      p.mFill(12, 14, 3, 3, ContentBlack);
      p.mOutline(5, 9, 20, 5, ContentBlack);
      break;
    case Shape::Rifle:
      p.mFill(2, 12, 26, 3, c);
      p.mFill(2, 15, 8, 6, ContentHair);
      p.mFill(14, 15, 3, 6, c);
      p.mFill(20, 10, 4, 2, ContentBlack);
      break;
    case Shape::Bomb:
      Disc(p, 14, 17, 8, c);
      p.mFill(18, 6, 2, 5, ContentHair);
      Disc(p, 20, 5, 2, ContentYellow);
      p.mSet(11, 14, ContentWhite);
      break;
    case Shape::Bar:
      for (int k = 0; k < 20; ++k) p.mFill(5 + k, 24 - k, 3, 3, c);
      p.mFill(22, 3, 5, 3, c);
      break;
    case Shape::Picks:
      p.mFill(5, 20, 9, 6, ContentHair);
      for (int k = 0; k < 3; ++k) p.mFill(8 + k * 2, 5 + k * 3, 1, 16 - k * 3, c);
      p.mFill(8, 5, 4, 1, c);
      p.mFill(18, 6, 8, 2, c);
      p.mFill(18, 6, 1, 14, c);
      break;
    case Shape::Box:
      p.mFill(5, 6, 20, 18, c);
      p.mOutline(5, 6, 20, 18, ContentBlack);
      p.mFill(8, 9, 10, 6, ContentDarkGreen);
      p.mFill(9, 11, 6, 1, ContentGreen);
      Disc(p, 21, 19, 2, ContentBlack);
      p.mFill(21, 2, 1, 4, ContentBlack);
      break;
    case Shape::Paper:
      p.mFill(5, 4, 20, 22, ContentWhite);
      p.mOutline(5, 4, 20, 22, ContentBlack);
      for (int y = 8; y < 24; y += 4) p.mFill(8, y, 14, 1, c);
      p.mFill(15, 8, 1, 14, c);
      break;
    case Shape::Bag:
      Disc(p, 15, 18, 9, c);
      p.mFill(11, 5, 8, 5, c);
      p.mFill(10, 9, 10, 1, ContentBlack);
      p.mText(13, 15, "$", ContentBlack);
      break;
    case Shape::Cross:
      p.mFill(5, 5, 20, 20, ContentWhite);
      p.mFill(12, 7, 6, 16, c);
      p.mFill(7, 12, 16, 6, c);
      break;
    case Shape::Vest:
      p.mFill(7, 6, 16, 19, c);
      p.mFill(12, 4, 6, 6, ContentClear);
      p.mFill(4, 7, 3, 7, c);
      p.mFill(23, 7, 3, 7, c);
      p.mFill(14, 10, 2, 15, ContentBlack);
      break;
    case Shape::Glass:
      Ring(p, 12, 12, 8, c);
      Disc(p, 12, 12, 5, ContentLightGrey);
      for (int k = 0; k < 8; ++k) p.mFill(18 + k, 18 + k, 3, 3, ContentHair);
      break;
    case Shape::Door:
      p.mFill(4, 3, 13, 24, c);
      p.mOutline(4, 3, 13, 24, ContentBlack);
      Disc(p, 14, 15, 1, ContentYellow);
      p.mFill(17, 14, 9, 3, ContentWhite);
      for (int k = 0; k < 4; ++k) p.mFill(22 + k, 11 + k, 1, 9 - 2 * k, ContentWhite);
      break;
    case Shape::Sun:
      Disc(p, 15, 15, 6, c);
      for (int k = 0; k < 4; ++k) {
        p.mFill(14, 2 + k, 2, 1, c);
        p.mFill(14, 24 + k, 2, 1, c);
        p.mFill(2 + k, 14, 1, 2, c);
        p.mFill(24 + k, 14, 1, 2, c);
        p.mFill(6 + k, 6 + k, 1, 1, c);
        p.mFill(23 - k, 6 + k, 1, 1, c);
        p.mFill(6 + k, 23 - k, 1, 1, c);
        p.mFill(23 - k, 23 - k, 1, 1, c);
      }
      break;
    case Shape::Moon:
      Disc(p, 15, 15, 9, c);
      Disc(p, 19, 12, 8, ContentFace);
      p.mSet(6, 6, ContentWhite);
      p.mSet(24, 22, ContentWhite);
      break;
    case Shape::Question:
      p.mCentredText(0, 0, kSize, kSize, "?", c, 3);
      break;
    case Shape::Wall:
      p.mFill(3, 5, 24, 20, c);
      for (int row = 0; row < 5; ++row) {
        p.mFill(3, 5 + row * 4, 24, 1, ContentBlack);
        for (int x = 3 + (row % 2) * 4; x < 27; x += 8) p.mFill(x, 5 + row * 4, 1, 4, ContentBlack);
      }
      break;
    case Shape::Beam:
      p.mFill(3, 8, 5, 14, ContentGrey);
      p.mFill(22, 8, 5, 14, ContentGrey);
      p.mFill(8, 11, 14, 1, c);
      p.mFill(8, 15, 14, 1, c);
      p.mFill(8, 19, 14, 1, c);
      break;
    case Shape::Crate:
      p.mFill(4, 7, 22, 18, c);
      p.mOutline(4, 7, 22, 18, ContentBlack);
      for (int k = 0; k < 18; ++k) p.mSet(5 + k, 8 + k * 17 / 18, ContentBlack);
      p.mFill(4, 15, 22, 1, ContentBlack);
      break;
    case Shape::Bottle:
      p.mFill(10, 10, 10, 16, c);
      p.mFill(13, 4, 4, 6, ContentLightGrey);
      p.mOutline(10, 10, 10, 16, ContentBlack);
      p.mFill(11, 15, 8, 4, ContentWhite);
      break;
    case Shape::Laser:
      p.mFill(3, 10, 12, 9, ContentGrey);
      p.mOutline(3, 10, 12, 9, ContentBlack);
      p.mFill(6, 19, 3, 5, ContentBlack);
      p.mFill(15, 13, 12, 2, c);
      for (int k = 0; k < 3; ++k) p.mFill(24 - k, 10 + k * 3, 1, 2, ContentYellow);
      break;
    case Shape::Lying:
      Disc(p, 7, 18, 3, ContentSkin);
      p.mFill(10, 15, 10, 7, c);
      p.mFill(20, 15, 7, 3, ContentBlack);
      p.mFill(20, 19, 7, 3, ContentBlack);
      p.mFill(3, 24, 25, 1, ContentDarkRed);
      break;
    case Shape::Till:
      p.mFill(4, 13, 22, 12, c);
      p.mOutline(4, 13, 22, 12, ContentBlack);
      p.mFill(8, 5, 14, 7, ContentBlack);
      p.mText(13, 5, "$", ContentGreen);
      for (int y = 15; y < 23; y += 3)
        for (int x = 7; x < 23; x += 4) p.mFill(x, y, 2, 2, ContentLightGrey);
      break;
    case Shape::Waves:
      p.mFill(3, 3, 8, 8, ContentLightGrey);
      p.mOutline(3, 3, 8, 8, ContentBlack);
      Disc(p, 7, 7, 1, ContentRed);
      for (int r : {10, 15, 20}) {
        for (int y = 0; y < kSize; ++y)
          for (int x = 0; x < kSize; ++x) {
            const int d = (x - 7) * (x - 7) + (y - 7) * (y - 7);
            if (x > 9 && y > 9 && d <= r * r && d > (r - 2) * (r - 2)) p.mSet(x, y, c);
          }
      }
      break;
    case Shape::Heat:
      p.mFill(13, 3, 5, 18, ContentWhite);
      p.mOutline(13, 3, 5, 18, ContentBlack);
      p.mFill(15, 9, 1, 12, c);
      Disc(p, 15, 23, 4, c);
      for (int y = 6; y < 20; y += 4) p.mFill(19, y, 3, 1, ContentBlack);
      break;
    case Shape::Truck:
      p.mFill(3, 8, 16, 13, c);
      p.mFill(19, 12, 8, 9, c);
      p.mFill(21, 13, 4, 4, ContentLightGrey);
      Disc(p, 8, 22, 3, ContentBlack);
      Disc(p, 22, 22, 3, ContentBlack);
      break;
  }
}

}  // namespace

ContentPicture InterfaceIcon(int n) {
  // Drawn on a plate of kSize, then cut to InterfaceIconSize round its
  // middle and rimmed again.
  ContentPicture plate(kSize, kSize, ContentFace);
  bool known = false;
  for (const Icon& entry : kIcons)
    if (entry.frame == n) {
      Draw(plate, entry.shape, entry.colour);
      known = true;
      break;
    }
  // A frame no item or panel uses: the plate with a small mark.
  if (!known) plate.mFill(13, 13, 4, 4, ContentPanelDark);
  constexpr int kCut = (kSize - InterfaceIconSize) / 2;
  ContentPicture icon(InterfaceIconSize, InterfaceIconSize, ContentFace);
  for (int y = 0; y < InterfaceIconSize; ++y)
    for (int x = 0; x < InterfaceIconSize; ++x) icon.mSet(x, y, plate.mAt(x + kCut, y + kCut));
  icon.mOutline(0, 0, InterfaceIconSize, InterfaceIconSize, ContentHighlight);
  icon.mFill(InterfaceIconSize - 1, 0, 1, InterfaceIconSize, ContentShadow);
  icon.mFill(0, InterfaceIconSize - 1, InterfaceIconSize, 1, ContentShadow);
  return icon;
}

ContentPicture InterfaceSymbol(int n, int width, int height) {
  ContentPicture plate(kSize, kSize, ContentFace);
  for (const Icon& entry : kIcons)
    if (entry.frame == n) Draw(plate, entry.shape, entry.colour);
  // The plate's face is what the drawing leaves: it draws nothing.
  for (uint8_t& p : plate.pixels)
    if (p == ContentFace) p = ContentClear;
  ContentPicture out(width, height, ContentClear);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int x0 = x * kSize / width, x1 = std::max(x0 + 1, (x + 1) * kSize / width);
      const int y0 = y * kSize / height, y1 = std::max(y0 + 1, (y + 1) * kSize / height);
      std::array<int, 256> count{};
      int drawn = 0, best = -1;
      for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i) {
          const uint8_t c = plate.mAt(i, j);
          if (c == ContentClear) continue;
          ++drawn;
          ++count[c];
          if (best < 0 || count[c] > count[static_cast<size_t>(best)]) best = c;
        }
      if (best >= 0 && 2 * drawn >= (x1 - x0) * (y1 - y0)) out.mSet(x, y, static_cast<uint8_t>(best));
    }
  return out;
}

ContentPicture InterfaceSymbolButton(int width, int height, int n, uint8_t face, uint8_t lit) {
  ContentPicture button(width, height, face);
  button.mOutline(0, 0, width, height, ContentBlack);
  button.mBevel(1, 1, width - 2, height - 2, face);
  if (lit != ContentKey) button.mOutline(2, 2, width - 4, height - 4, lit);
  // Small buttons give the symbol all but their rim and bevel.
  const int shorter = std::min(width, height);
  const int side = std::max(1, shorter - (shorter >= 24 ? 6 : 2));
  const ContentPicture symbol = InterfaceSymbol(n, side, side);
  const int left = (width - side) / 2, top = (height - side) / 2;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (symbol.mAt(x, y) != ContentClear) button.mSet(left + x, top + y, symbol.mAt(x, y));
  return button;
}

}  // namespace zarbo
