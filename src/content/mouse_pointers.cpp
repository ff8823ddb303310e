#include "content/mouse_pointers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "content/game_content_pictures.h"

namespace zarbo {

namespace {

constexpr int kSize = MousePointerCellSize;
constexpr double kPi = 3.14159265358979323846;

// The hot spots of the pointer frames, as the game's pointer table gives them
// (first frame, frames, hot spot x, y of pointers 1 to 26).
constexpr struct {
  int first, count, x, y;
} kPointerHotSpots[] = {
    {0, 1, 0, 0},    {4, 1, 22, 0},   {5, 1, 23, 0},   {6, 1, 4, 22},   {7, 1, 24, 24},  {8, 1, 22, 4},
    {9, 1, 0, 24},   {10, 1, 0, 22},  {11, 1, 0, 0},   {13, 1, 15, 15}, {28, 4, 15, 15}, {14, 3, 15, 15},
    {17, 3, 15, 15}, {20, 1, 15, 15}, {3, 1, 7, 11},   {14, 3, 15, 15}, {37, 1, 15, 15}, {1, 1, 5, 1},
    {2, 1, 9, 12},   {27, 1, 15, 15}, {27, 1, 15, 15}, {21, 3, 3, 3},   {32, 3, 3, 3},   {24, 3, 3, 3},
    {35, 3, 3, 3},   {38, 3, 3, 3},
};

// The hot spots of the pointers that show frame n, each once.
std::vector<std::pair<int, int>> HotSpotsOf(int n) {
  std::vector<std::pair<int, int>> spots;
  for (const auto& p : kPointerHotSpots)
    if (n >= p.first && n < p.first + p.count &&
        std::find(spots.begin(), spots.end(), std::make_pair(p.x, p.y)) == spots.end())
      spots.emplace_back(p.x, p.y);
  return spots;
}

// A point of the cell; pixel (x, y) is the point (x, y).
struct Point {
  double x, y;
};

Point Along(Point from, double degrees, double distance) {
  const double a = degrees * kPi / 180.0;
  return {from.x + distance * std::cos(a), from.y + distance * std::sin(a)};
}

double DistanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The pixels of one part of a picture.
class Shape {
 public:
  template <class Inside>
  static Shape Where(Inside inside) {
    Shape s;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) s.mIn[Index(x, y)] = inside(Point{double(x), double(y)});
    return s;
  }
  bool mAt(int x, int y) const { return x >= 0 && y >= 0 && x < kSize && y < kSize && mIn[Index(x, y)]; }
  Shape operator|(const Shape& other) const {
    Shape s = *this;
    for (size_t i = 0; i < mIn.size(); ++i) s.mIn[i] = mIn[i] || other.mIn[i];
    return s;
  }
  Shape operator-(const Shape& other) const {
    Shape s = *this;
    for (size_t i = 0; i < mIn.size(); ++i) s.mIn[i] = mIn[i] && !other.mIn[i];
    return s;
  }

 private:
  static size_t Index(int x, int y) { return static_cast<size_t>(y * kSize + x); }
  std::array<bool, size_t{kSize} * size_t{kSize}> mIn{};
};

// A stroke of the given half width from a to b, with round ends.
Shape Segment(Point a, Point b, double halfWidth) {
  return Shape::Where([=](Point p) { return DistanceToSegment(p, a, b) <= halfWidth; });
}

Shape Disc(Point c, double radius) {
  return Shape::Where([=](Point p) { return std::hypot(p.x - c.x, p.y - c.y) <= radius; });
}

Shape Ring(Point c, double inner, double outer) {
  return Shape::Where([=](Point p) {
    const double d = std::hypot(p.x - c.x, p.y - c.y);
    return d >= inner && d <= outer;
  });
}

Shape Ellipse(Point c, double rx, double ry) {
  return Shape::Where([=](Point p) {
    const double u = (p.x - c.x) / rx, v = (p.y - c.y) / ry;
    return u * u + v * v <= 1.0;
  });
}

// Part of a ring: the points between the radii whose direction from the
// centre lies from `from` to `to` degrees (clockwise on the screen).
Shape Arc(Point c, double inner, double outer, double from, double to) {
  return Shape::Where([=](Point p) {
    const double d = std::hypot(p.x - c.x, p.y - c.y);
    if (d < inner || d > outer) return false;
    double a = std::atan2(p.y - c.y, p.x - c.x) * 180.0 / kPi;
    while (a < from) a += 360.0;
    return a <= to;
  });
}

// Pixels x0..x1, y0..y1 (x0 <= x1, y0 <= y1) with corners rounded to the
// radius.
Shape RoundBox(int x0, int y0, int x1, int y1, double radius = 0) {
  return Shape::Where([=](Point p) {
    if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) return false;
    const double cx = std::clamp(p.x, x0 + radius, x1 - radius);
    const double cy = std::clamp(p.y, y0 + radius, y1 - radius);
    return std::hypot(p.x - cx, p.y - cy) <= radius + 0.01;
  });
}

// The points inside the polygon or on its edges.
Shape Polygon(std::initializer_list<Point> corners) {
  const std::vector<Point> v(corners);
  return Shape::Where([v](Point p) {
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
      if (DistanceToSegment(p, v[i], v[j]) < 0.01) return true;
      if ((v[i].y > p.y) != (v[j].y > p.y) &&
          p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
        inside = !inside;
    }
    return inside;
  });
}

// Paints the shape over the cell: its body in the colour, rimmed in black
// wherever it borders a pixel outside it (or the cell's edge), so that it
// stands out from what lies under it, be that the town or an earlier part.
void Paint(ContentPicture& cell, const Shape& shape, uint8_t body) {
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (!shape.mAt(x, y)) continue;
      const bool rim =
          !shape.mAt(x - 1, y) || !shape.mAt(x + 1, y) || !shape.mAt(x, y - 1) || !shape.mAt(x, y + 1);
      cell.mSet(x, y, rim ? uint8_t(ContentBlack) : body);
    }
}

// Recolours what the shape covers of a part already painted in `from`,
// leaving its rim as it is.
void Tint(ContentPicture& cell, const Shape& shape, uint8_t from, uint8_t to) {
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (shape.mAt(x, y) && cell.mAt(x, y) == from) cell.mSet(x, y, to);
}

// The ordinary pointer: an arrow with a tail, its tip in the top left corner.
void DrawArrow(ContentPicture& cell) {
  Paint(cell, Polygon({{0, 0}, {0, 18}, {4, 14}, {8, 22}, {11, 21}, {7, 13}, {13, 13}}), ContentWhite);
}

// Over an active control: a hand pointing up, its fingertip on the hot spot.
void DrawPointingHand(ContentPicture& cell) {
  Paint(cell, RoundBox(4, 21, 15, 26, 1), ContentBlue);  // the cuff
  Paint(cell, RoundBox(3, 9, 16, 22, 3), ContentWhite);  // the back of the hand
  // The folded fingers, each rimmed against the next.
  Paint(cell, RoundBox(7, 8, 10, 14, 1.5), ContentWhite);
  Paint(cell, RoundBox(10, 9, 13, 15, 1.5), ContentWhite);
  Paint(cell, RoundBox(13, 10, 16, 16, 1.5), ContentWhite);
  Paint(cell, RoundBox(1, 12, 5, 19, 2), ContentWhite);  // the thumb
  Paint(cell, RoundBox(3, 1, 7, 15, 2), ContentWhite);   // the index finger
}

// Busy: an hourglass, its waist on the hot spot.
void DrawHourglass(ContentPicture& cell) {
  const Point waist = {9, 12};
  const Shape glass = Shape::Where([=](Point p) {
    return p.y >= 3 && p.y <= 21 && std::abs(p.x - waist.x) <= 1.5 + std::abs(p.y - waist.y) * 0.7;
  });
  Paint(cell, glass, ContentLightGrey);
  // Sand left in the upper bulb, the stream and the heap below.
  const Shape sand = Shape::Where([=](Point p) {
    return (p.y >= 8 && p.y <= 11) || p.y >= 17 || (std::abs(p.x - waist.x) < 0.5 && p.y > waist.y);
  });
  Tint(cell, sand, ContentLightGrey, ContentYellow);
  Paint(cell, RoundBox(0, 0, 18, 3, 1), ContentOrange);
  Paint(cell, RoundBox(0, 21, 18, 24, 1), ContentOrange);
}

// Pick up: an open hand reaching out, fingers spread, the tip of its thumb
// on the hot spot.
void DrawGrabbingHand(ContentPicture& cell) {
  Paint(cell, RoundBox(9, 23, 19, 28, 1), ContentBlue);  // the cuff
  const Shape fingers = Segment({10, 14}, {8, 4}, 1.8) | Segment({13, 13}, {13, 2}, 1.8) |
                        Segment({16, 13}, {17, 3}, 1.8) | Segment({18, 15}, {21, 7}, 1.7);
  const Shape palm = RoundBox(8, 12, 19, 24, 3);
  const Shape thumb = Segment({10, 19}, {6, 12}, 1.9);
  Paint(cell, fingers | palm | thumb, ContentSkin);
}

// Drop refused, locked, nothing to do: a "no" sign centred on the hot spot.
void DrawNoSign(ContentPicture& cell) {
  const Point c = {15, 15};
  Paint(cell, Ring(c, 9, 12.5) | Segment({9, 9}, {21, 21}, 2), ContentRed);
}

// Walk there: an arrow coming down onto a ring on the ground, its tip on the
// hot spot in the middle of the ring.
void DrawWalkTarget(ContentPicture& cell) {
  const Point c = {15, 15};
  Paint(cell, Ellipse(c, 13, 7) - Ellipse(c, 9, 4), ContentGreen);
  Paint(cell, Segment({15, 1}, {15, 9}, 1.6) | Polygon({{9, 8}, {21, 8}, {15, 15}}), ContentYellow);
}

// Attack: a cross-hair whose ring closes in on the hot spot, a step each
// frame.
void DrawCrossHair(ContentPicture& cell, int frame) {
  const Point c = {15, 15};
  const double inner = 9.5 - frame;
  Shape sight = Ring(c, inner, inner + 3);
  for (int k = 0; k < 4; ++k) sight = sight | Segment(Along(c, k * 90.0, 4), Along(c, k * 90.0, 14.5), 1.5);
  Paint(cell, sight, ContentRed);
  Paint(cell, Disc(c, 1), ContentRed);
}

// A doorway of 14 x 26 with its left side at x0.
void DrawDoorway(ContentPicture& cell, int x0) {
  Paint(cell, RoundBox(x0, 3, x0 + 13, 28), ContentOrange);
  Paint(cell, RoundBox(x0 + 3, 6, x0 + 10, 28), ContentBlack);
}

// An arrow pointing right with its tip at (tip, 16).
Shape ArrowRight(int tip) {
  const double t = tip;
  return Segment({t - 13, 16}, {t - 5, 16}, 1.6) | Polygon({{t - 6, 10}, {t, 16}, {t - 6, 22}});
}

// Go in: an arrow going into a doorway, a step further each frame.
void DrawGoIn(ContentPicture& cell, int frame) {
  DrawDoorway(cell, 14);
  Paint(cell, ArrowRight(13 + 5 * frame), ContentYellow);
}

// Get out: an arrow coming out of a doorway, a step further each frame.
void DrawGetOut(ContentPicture& cell, int frame) {
  DrawDoorway(cell, 2);
  Paint(cell, ArrowRight(14 + 6 * frame), ContentYellow);
}

// The pixels between two corners, in any order.
Shape Span(int x0, int y0, int x1, int y1) {
  return RoundBox(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

// Select this crew member: a figure between the four corners of a
// selection.
void DrawSelect(ContentPicture& cell) {
  // Each corner's point and the way its two arms go.
  for (const auto& [x, y, dx, dy] : std::initializer_list<std::array<int, 4>>{
           {5, 2, 1, 1}, {25, 2, -1, 1}, {5, 29, 1, -1}, {25, 29, -1, -1}})
    Paint(cell, Span(x, y, x + 6 * dx, y + 2 * dy) | Span(x, y, x + 2 * dx, y + 6 * dy), ContentGreen);
  Paint(cell, RoundBox(12, 20, 14, 27) | RoundBox(16, 20, 18, 27), ContentGrey);  // legs
  Paint(cell, RoundBox(10, 12, 20, 22, 2), ContentWhite);                         // body
  Paint(cell, Disc({15, 8}, 3.4), ContentSkin);                                   // head
}

// The tools work at the hot spot (3, 3), their handles towards the lower
// right.
constexpr Point kToolEnd = {3, 3};

// Wirecutters: jaws opened by `open` (0 shut, 1 wide) about the hot spot.
void DrawWirecutters(ContentPicture& cell, double open) {
  const Point pivot = Along(kToolEnd, 45, 9);
  const double jaw = 10 * open, grip = 9 + 9 * open;
  Paint(cell,
        Segment(pivot, Along(pivot, 45 - grip, 19), 1.9) | Segment(pivot, Along(pivot, 45 + grip, 19), 1.9),
        ContentYellow);
  for (const double side : {-1.0, 1.0}) {
    // A blade, broad at the pivot and pointed at its end.
    const double a = 225 + side * jaw;
    Paint(cell,
          Polygon({Along(pivot, a + 90, 2.5), Along(pivot, a, 9.5), Along(pivot, a - 90, 2.5)}) |
              Segment(pivot, Along(pivot, a, 6), 1.9) | Segment(pivot, Along(pivot, a, 9), 1.0),
          ContentLightGrey);
  }
  Paint(cell, Disc(pivot, 1.5), ContentGrey);
}

// A crowbar lying at the angle, its claw on the hot spot and its hooked end
// towards the lower right.
void DrawCrowbar(ContentPicture& cell, double degrees) {
  const Point end = Along(kToolEnd, degrees, 19);
  const Point bend = Along(end, degrees + 90, 4);
  Paint(cell,
        Segment(kToolEnd, Along(kToolEnd, degrees, 3), 1.2) | Segment(Along(kToolEnd, degrees, 2), end, 1.8) |
            Arc(bend, 2.3, 5.8, degrees - 90, degrees + 110),
        ContentRed);
}

// A lock pick in a keyhole, its point on the hot spot, turned to the angle.
void DrawLockPick(ContentPicture& cell, double degrees) {
  Paint(cell, RoundBox(0, 0, 8, 11, 2), ContentYellow);  // the keyhole's plate
  Paint(cell, Disc({4, 4}, 1.8) | Polygon({{4, 4}, {2, 9}, {6, 9}}), ContentBlack);
  Paint(cell, Segment(kToolEnd, Along(kToolEnd, degrees, 15), 1.0), ContentLightGrey);
  Paint(cell, Segment(Along(kToolEnd, degrees, 14), Along(kToolEnd, degrees, 25), 2.2), ContentBlue);
}

// A tool that cannot be used here: a small "no" sign beside it, which grows
// a step each frame.
void DrawRefused(ContentPicture& cell, int frame) {
  const Point c = {23, 8};
  const double outer = 6 + frame, inner = outer - 2.6, d = outer * 0.6;
  Paint(cell, Ring(c, inner, outer) | Segment({c.x - d, c.y - d}, {c.x + d, c.y + d}, 1.5), ContentRed);
}

// A scroll arrow, pointing the way its edge of the screen scrolls (frames 4
// to 11: up, up-right, right, down-right, down, down-left, left, up-left)
// with its tip on the hot spot and its body behind it. The right and bottom
// edges' hot spots lie a few pixels inside the cell's left and top sides, so
// at those edges all but those few pixels of the cell are off the screen:
// their arrows are short, wide heads across the hot spot, their tips a few
// pixels past it, which show as a wedge at the edge.
void DrawScrollArrow(ContentPicture& cell, int frame, int hx, int hy) {
  constexpr double kWay[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  const int way = frame - 4;
  double ux = kWay[way][0], uy = kWay[way][1];
  const double length = std::sqrt(ux * ux + uy * uy);
  ux /= length;
  uy /= length;
  const bool edgeWedge = way == 2 || way == 4;
  const double tipX = hx + (edgeWedge ? 5 * ux : 0), tipY = hy + (edgeWedge ? 5 * uy : 0);
  const Shape arrow = Shape::Where([=](Point p) {
    const double dx = p.x - tipX, dy = p.y - tipY;
    const double t = -(dx * ux + dy * uy), w = std::abs(dx * uy - dy * ux);
    if (edgeWedge) return t >= -0.5 && t <= 9.5 && w <= t + 0.6;
    return (t >= -0.5 && t <= 11 && w <= t * 0.5 + 0.6) || (t > 11 && t <= 17 && w <= 1.5);
  });
  Paint(cell, arrow, ContentYellow);
}

// Frame n of the sheet, the pixel on each hot spot of the pointers that show
// it in the mark.
ContentPicture MousePointerFrame(int n, uint8_t mark) {
  ContentPicture cell(kSize, kSize, ContentClear);
  std::vector<std::pair<int, int>> spots = HotSpotsOf(n);
  if (n >= 4 && n <= 11) {
    DrawScrollArrow(cell, n, spots.front().first, spots.front().second);
  } else if (n == 1) {
    DrawPointingHand(cell);
  } else if (n == 2) {
    DrawHourglass(cell);
  } else if (n == 3) {
    DrawGrabbingHand(cell);
  } else if (n == 13) {
    DrawWalkTarget(cell);
  } else if (n >= 14 && n <= 16) {
    DrawGoIn(cell, n - 14);
  } else if (n >= 17 && n <= 19) {
    DrawGetOut(cell, n - 17);
  } else if (n == 20) {
    DrawSelect(cell);
  } else if (n >= 21 && n <= 23) {
    DrawWirecutters(cell, 1.0 - (n - 21) / 2.0);
  } else if (n >= 24 && n <= 26) {
    DrawWirecutters(cell, 1.0);
    DrawRefused(cell, n - 24);
  } else if (n == 27) {
    DrawNoSign(cell);
  } else if (n >= 28 && n <= 31) {
    DrawCrossHair(cell, n - 28);
  } else if (n >= 32 && n <= 34) {
    DrawCrowbar(cell, 45 - 6 * (n - 32));
  } else if (n >= 35 && n <= 37) {
    DrawCrowbar(cell, 45);
    DrawRefused(cell, n - 35);
  } else if (n >= 38 && n <= 40) {
    DrawLockPick(cell, 45 + 8 * (n - 39));
  } else {
    // The ordinary arrow, also for the frames no pointer shows.
    DrawArrow(cell);
    if (spots.empty()) spots.emplace_back(0, 0);
  }
  for (const auto& [x, y] : spots) cell.mSet(x, y, mark);
  return cell;
}

}  // namespace

bool WriteMousePointerSheet(const std::filesystem::path& path, int frames) {
  std::vector<ContentPicture> cells;
  for (int n = 0; n < frames; ++n) {
    ContentPicture cell = MousePointerFrame(n, static_cast<uint8_t>(2 + n % 200));
    // The cut trims a frame to the rows and columns that hold something
    // other than the key; the clear (not the key) last corner keeps every
    // frame 32 x 32 from the cell's corner, whatever its picture covers, so
    // that the hot spots count from there.
    cell.mSet(kSize - 1, kSize - 1, ContentClear);
    cells.push_back(cell);
  }
  return WriteFrameSheet(path, cells, MousePointerCellsPerBand * (kSize + 1) + 1);
}

}  // namespace zarbo
