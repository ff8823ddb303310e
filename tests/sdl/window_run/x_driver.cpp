// Plays the program in its X window as a person would, from a list of steps,
// with real X input through the XTest extension only, and takes screenshots
// of the program's X window.
//
//   zarbo_x_driver play <steps file> <pid> <trace file> <folder>
//   zarbo_x_driver compare <screenshot.bmp> <golden.bmp>
//   zarbo_x_driver shrink <screenshot.bmp> <out.bmp>
//   zarbo_x_driver wm      (waits until a window manager has taken the screen)
//
// The steps, one a line ("#" starts a comment):
//   window             wait until the program's window (found by its process
//                      id) is shown at the size of the screen
//   window-fits <w> <h>  wait until the program's window (of any size) is
//                      shown, and fail unless it and the frame round it are
//                      inside the screen, the frame centred on it and as
//                      large as the screen in one direction, and the window
//                      of the shape w x h; the moves after it are scaled to
//                      that window
//   trace <text>       wait until a line of the trace after the last one
//                      waited for holds the text
//   key <keysym>       press and let go a key (X key symbol name: Escape, s)
//   home               push the mouse into the top-left corner, where the
//                      program holds its pointer at (0, 0) (the program holds
//                      the mouse and reads only how far it moves)
//   move <x> <y>       move the program's pointer from where it is to a point
//                      of its 800 x 600 picture (after home), in small
//                      relative moves at a hand's pace
//   click [button]     press and let go (1 left, 3 right) as quickly as a
//                      person does; press [button] and release [button] too
//   click-until <text> click the left button, and again every five seconds
//                      (as a person does on a screen still coming up) until
//                      a trace line holds the text
//   pause <ms>         wait so long (a person's pause between actions)
//   shot <name>        save the program's window as <folder>/<name>.bmp; with
//                      ZARBO_WINDOW_GOLDEN=<prefix> set and <prefix><name>.bmp
//                      there, first wait (up to a minute) until the window
//                      matches that golden image, as a slow machine may
//                      still be drawing the picture before it
//   shown <name> <text>  wait until the middle of the window shows something
//                      other than black, save it as <name>.bmp, and fail if
//                      the trace already holds the text by then (the picture
//                      came too late: after what it belongs to ended)
// Every wait ends the run with a message when its condition does not come
// within a minute.
//
// compare: both are shrunk to half size (a box filter, which forgives the
// scaling's rounding) and must match within a small tolerance; shrink writes
// the half-size image that compare takes as the golden one.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // top row first
};

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

bool WriteBmp(const std::string& path, const Image& image) {
  const uint32_t row = static_cast<uint32_t>((image.width * 3 + 3) & ~3);
  std::vector<uint8_t> b(54 + static_cast<size_t>(row) * image.height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(image.width));
  Put32(b, 22, static_cast<uint32_t>(image.height));
  Put16(b, 26, 1);
  Put16(b, 28, 24);
  Put32(b, 34, row * image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
      uint8_t* q = &b[54 + static_cast<size_t>(image.height - 1 - y) * row + x * 3];
      q[0] = p[2];
      q[1] = p[1];
      q[2] = p[0];
    }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(out);
}

// Reads the 24-bit bottom-up images this program writes.
bool ReadBmp(const std::string& path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || b[28] != 24) return false;
  const uint32_t offset = Get32(b, 10);
  const int32_t w = static_cast<int32_t>(Get32(b, 18)), h = static_cast<int32_t>(Get32(b, 22));
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
  const size_t row = static_cast<size_t>((w * 3 + 3) & ~3);
  if (offset > b.size() || b.size() - offset < row * h) return false;
  image.width = w;
  image.height = h;
  image.rgb.assign(static_cast<size_t>(w) * h * 3, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* q = &b[offset + static_cast<size_t>(h - 1 - y) * row + x * 3];
      uint8_t* p = &image.rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = q[2];
      p[1] = q[1];
      p[2] = q[0];
    }
  return true;
}

Image Shrink(const Image& in) {
  Image out;
  out.width = in.width / 2;
  out.height = in.height / 2;
  out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) sum += in.rgb[((static_cast<size_t>(2 * y + dy)) * in.width + 2 * x + dx) * 3 + c];
        out.rgb[(static_cast<size_t>(y) * out.width + x) * 3 + c] = static_cast<uint8_t>((sum + 2) / 4);
      }
  return out;
}

struct Difference {
  bool sameSize = false;
  double mean = 0;
  double farShare = 0;
  // A channel may be off by a little anywhere (scaling, rounding); one
  // pixel in a hundred may be off by more (edges of the pointer, text).
  bool mSmall() const { return sameSize && mean <= 3.0 && farShare <= 0.01; }
};

// The screenshot shrunk to half size against a golden image of that size.
Difference Differ(const Image& shot, const Image& golden) {
  Difference d;
  const Image small = Shrink(shot);
  if (small.width != golden.width || small.height != golden.height) return d;
  d.sameSize = true;
  size_t far = 0;
  double total = 0;
  for (size_t i = 0; i < small.rgb.size(); ++i) {
    const int v = std::abs(static_cast<int>(small.rgb[i]) - golden.rgb[i]);
    total += v;
    if (v > 40) ++far;
  }
  d.mean = total / static_cast<double>(small.rgb.size());
  d.farShare = static_cast<double>(far) / static_cast<double>(small.rgb.size());
  return d;
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "x_driver: %s\n", why.c_str());
  std::exit(1);
}

// Windows come and go while the tree is searched: an error about one that
// went is noted, not fatal.
bool gXFailed = false;
int NoteXError(::Display*, XErrorEvent*) {
  gXFailed = true;
  return 0;
}

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class Player {
 public:
  Player(long pid, std::string trace, std::string folder)
      : mPid(pid), mTracePath(std::move(trace)), mFolder(std::move(folder)) {
    mDisplay = XOpenDisplay(nullptr);
    if (!mDisplay) Fail("no X display");
    XSetErrorHandler(NoteXError);
    int e = 0, r = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(mDisplay, &e, &r, &major, &minor)) Fail("the X server has no XTest extension");
    mPidAtom = XInternAtom(mDisplay, "_NET_WM_PID", False);
    mScreenW = DisplayWidth(mDisplay, DefaultScreen(mDisplay));
    mScreenH = DisplayHeight(mDisplay, DefaultScreen(mDisplay));
  }
  ~Player() { XCloseDisplay(mDisplay); }

  void mStep(const std::string& line) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    std::printf("x_driver: %s\n", line.c_str());
    std::fflush(stdout);
    if (what == "window") {
      mWaitForWindow();
    } else if (what == "window-fits") {
      int width = 0, height = 0;
      words >> width >> height;
      if (width <= 0 || height <= 0) Fail("window-fits needs the asked width and height");
      mAnySize = true;
      mWaitForWindow();
      mCheckFits(width, height);
    } else if (what == "trace") {
      std::string text;
      std::getline(words >> std::ws, text);
      mWaitForTrace(text);
    } else if (what == "key") {
      std::string name;
      words >> name;
      const KeySym sym = XStringToKeysym(name.c_str());
      const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(mDisplay, sym);
      if (!code) Fail("no key " + name);
      XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
      mSync(60);
      XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
      mSync(60);
    } else if (what == "home") {
      XTestFakeRelativeMotionEvent(mDisplay, -2 * mScreenW, -2 * mScreenH, CurrentTime);
      mSync(300);
      mSentX = mSentY = 0;
      mHome = true;
    } else if (what == "move") {
      int x = 0, y = 0;
      words >> x >> y;
      if (!mHome) Fail("move before home");
      mMove(x, y);
    } else if (what == "click" || what == "press" || what == "release") {
      int button = 1;
      words >> button;
      if (what != "release") XTestFakeButtonEvent(mDisplay, static_cast<unsigned>(button), True, CurrentTime);
      if (what == "click") mSync(40);
      if (what != "press") XTestFakeButtonEvent(mDisplay, static_cast<unsigned>(button), False, CurrentTime);
      mSync(40);
    } else if (what == "click-until") {
      std::string text;
      std::getline(words >> std::ws, text);
      for (int attempt = 0;; ++attempt) {
        if (attempt == 12) Fail("clicks brought no trace line \"" + text + "\"");
        XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
        mSync(40);
        XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
        mSync(40);
        if (mTraceHas(text, 250)) break;
      }
    } else if (what == "pause") {
      int ms = 0;
      words >> ms;
      Sleep(ms);
    } else if (what == "shot") {
      std::string name;
      words >> name;
      mShotWhenLikeGolden(name);
    } else if (what == "shown") {
      std::string name, until;
      words >> name;
      std::getline(words >> std::ws, until);
      mWaitForPicture(name, until);
    } else if (!what.empty()) {
      Fail("unknown step: " + line);
    }
  }

 private:
  void mSync(int ms) {
    XSync(mDisplay, False);
    Sleep(ms);
  }

  // The process's shown window as large as the screen, searched in the
  // whole tree (a window manager puts it into a frame of its own).
  Window mFind(Window under) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    gXFailed = false;
    if (!XQueryTree(mDisplay, under, &root, &parent, &children, &count) || gXFailed) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      gXFailed = false;
      if (XGetWindowProperty(mDisplay, children[i], mPidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                             &after, &data) == Success &&
          !gXFailed && data && items == 1 && format == 32 &&
          static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == mPid && mCovers(children[i]))
        found = children[i];
      if (data) XFree(data);
      if (!found) found = mFind(children[i]);
    }
    if (children) XFree(children);
    return found;
  }

  bool mCovers(Window window) {
    XWindowAttributes a;
    gXFailed = false;
    if (!XGetWindowAttributes(mDisplay, window, &a) || gXFailed) return false;
    if (a.map_state != IsViewable) return false;
    if (mAnySize) return true;
    return a.width == mScreenW && a.height == mScreenH;
  }

  // The window's rectangle on the screen, and that of the frame a window
  // manager put round it (the window itself where there is none).
  struct Box {
    int left = 0, top = 0, width = 0, height = 0;
  };
  // -> false when the window went meanwhile.
  bool mBoxOf(Window window, Box& box) {
    XWindowAttributes a;
    gXFailed = false;
    if (!XGetWindowAttributes(mDisplay, window, &a) || gXFailed) return false;
    Window child = 0;
    XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), 0, 0, &box.left, &box.top, &child);
    box.width = a.width;
    box.height = a.height;
    return !gXFailed;
  }
  // The child of the root window that holds `window` (0 when it went).
  Window mTopLevel(Window window) {
    for (;;) {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      gXFailed = false;
      if (!XQueryTree(mDisplay, window, &root, &parent, &children, &count) || gXFailed) return 0;
      if (children) XFree(children);
      if (parent == root || parent == 0) return window;
      window = parent;
    }
  }

  void mCheckFits(int askedW, int askedH) {
    // A window manager may still be placing the window: it is given a few
    // seconds to settle where it fits.
    std::string why = "no window";
    for (int i = 0; i < 250; ++i, Sleep(20)) {
      Box window, frame;
      if (!mWindowUp() || !mBoxOf(mWindow, window) || !mBoxOf(mTopLevel(mWindow), frame)) continue;
      char text[256];
      std::snprintf(text, sizeof text, "window %dx%d at (%d, %d), frame %dx%d at (%d, %d), screen %dx%d",
                    window.width, window.height, window.left, window.top, frame.width, frame.height, frame.left,
                    frame.top, mScreenW, mScreenH);
      why = text;
      const auto inside = [this](const Box& b) {
        return b.left >= 0 && b.top >= 0 && b.left + b.width <= mScreenW && b.top + b.height <= mScreenH;
      };
      const int marginX = mScreenW - frame.width, marginY = mScreenH - frame.height;
      const bool centred = std::abs(frame.left - (marginX - frame.left)) <= 1 &&
                           std::abs(frame.top - (marginY - frame.top)) <= 1;
      const bool filled = marginX <= 1 || marginY <= 1;
      const bool shaped =
          std::abs(long(window.width) * askedH - long(window.height) * askedW) <= std::max(askedW, askedH);
      if (inside(window) && inside(frame) && centred && filled && shaped) {
        std::printf("x_driver: %s\n", why.c_str());
        mWinW = window.width;
        mWinH = window.height;
        return;
      }
    }
    Fail("the window does not fit the screen centred with its shape kept: " + why);
  }

  bool mWindowUp() {
    if (mWindow && mCovers(mWindow)) return true;
    mWindow = mFind(DefaultRootWindow(mDisplay));
    return mWindow != 0;
  }

  void mWaitForWindow() {
    for (int i = 0; i < 3000; ++i) {
      if (mWindowUp()) return;
      Sleep(20);
    }
    Fail("the program's window never covered the screen");
  }

  void mWaitForTrace(const std::string& text) {
    if (!mTraceHas(text, 3000)) Fail("no trace line \"" + text + "\" came");
  }

  // Waits up to so many times 20 ms for a trace line after the last one
  // waited for that holds the text.
  bool mTraceHas(const std::string& text, int tries) {
    for (int i = 0; i < tries; ++i) {
      std::ifstream in(mTracePath);
      in.seekg(static_cast<std::streamoff>(mTraceRead));
      std::string line;
      std::streamoff at = static_cast<std::streamoff>(mTraceRead);
      while (std::getline(in, line)) {
        if (in.eof()) break;  // a line still being written
        at += static_cast<std::streamoff>(line.size() + 1);
        if (line.find(text) != std::string::npos) {
          mTraceRead = static_cast<size_t>(at);
          return true;
        }
      }
      Sleep(20);
    }
    return false;
  }

  // The picture's scale in the window (shape kept, bars at the sides or
  // above and below).
  double mScale() const {
    const int w = mWinW ? mWinW : mScreenW, h = mWinH ? mWinH : mScreenH;
    return std::min(w / 800.0, h / 600.0);
  }

  void mRelative(int dx, int dy) {
    // Small moves at a hand's pace: 10 pixels every 5 ms at most.
    while (dx != 0 || dy != 0) {
      const int sx = std::max(-10, std::min(10, dx));
      const int sy = std::max(-10, std::min(10, dy));
      XTestFakeRelativeMotionEvent(mDisplay, sx, sy, CurrentTime);
      mSync(5);
      dx -= sx;
      dy -= sy;
    }
  }

  // The program scales a move in the window's pixels to its picture's: the
  // moves sent so far from the corner add up to the point's distance in the
  // window's pixels, rounded up so that the scaled sum reaches the point.
  void mMove(int x, int y) {
    const double scale = mScale();
    const int toX = static_cast<int>(std::ceil(x * scale - 1e-9));
    const int toY = static_cast<int>(std::ceil(y * scale - 1e-9));
    mRelative(toX - mSentX, toY - mSentY);
    mSentX = toX;
    mSentY = toY;
    mSync(100);
  }

  Image mShot() {
    if (!mWindowUp()) Fail("the program's window is gone");
    XWindowAttributes a;
    gXFailed = false;
    if (!XGetWindowAttributes(mDisplay, mWindow, &a) || gXFailed) Fail("the program's window is gone");
    // What the screen shows where the window is.
    int left = 0, top = 0;
    Window child = 0;
    XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), 0, 0, &left, &top, &child);
    gXFailed = false;
    XImage* x = XGetImage(mDisplay, DefaultRootWindow(mDisplay), left, top, static_cast<unsigned>(a.width),
                          static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (gXFailed && x) {
      XDestroyImage(x);
      x = nullptr;
    }
    if (!x) Fail("cannot read the window");
    Image image;
    image.width = a.width;
    image.height = a.height;
    image.rgb.resize(static_cast<size_t>(a.width) * a.height * 3);
    auto channel = [](unsigned long v, unsigned long mask) {
      if (!mask) return 0;
      int shift = 0;
      while (!((mask >> shift) & 1)) ++shift;
      return static_cast<int>(((v & mask) >> shift) * 255 / (mask >> shift));
    };
    for (int yy = 0; yy < a.height; ++yy)
      for (int xx = 0; xx < a.width; ++xx) {
        const unsigned long v = XGetPixel(x, xx, yy);
        uint8_t* p = &image.rgb[(static_cast<size_t>(yy) * a.width + xx) * 3];
        p[0] = static_cast<uint8_t>(channel(v, x->red_mask));
        p[1] = static_cast<uint8_t>(channel(v, x->green_mask));
        p[2] = static_cast<uint8_t>(channel(v, x->blue_mask));
      }
    XDestroyImage(x);
    return image;
  }

  void mShotWhenLikeGolden(const std::string& name) {
    Image image = mShot();
    const char* prefix = std::getenv("ZARBO_WINDOW_GOLDEN");
    Image golden;
    if (prefix && *prefix && ReadBmp(prefix + name + ".bmp", golden)) {
      for (int i = 0; i < 600 && !Differ(image, golden).mSmall(); ++i) {
        Sleep(100);
        image = mShot();
      }
    }
    if (!WriteBmp(mFolder + "/" + name + ".bmp", image)) Fail("cannot write " + name);
  }

  void mWaitForPicture(const std::string& name, const std::string& until) {
    for (int i = 0; i < 3000; ++i) {
      // The trace is read first: a picture seen after that, while the text
      // was not there yet, came before it.
      std::ifstream in(mTracePath);
      const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!until.empty() && trace.find(until) != std::string::npos)
        Fail("the window showed no picture before \"" + until + "\": " + name + " stayed black");
      if (mMiddleLit()) {
        if (!WriteBmp(mFolder + "/" + name + ".bmp", mShot())) Fail("cannot write " + name);
        return;
      }
      Sleep(20);
    }
    Fail("the window stays black where " + name + " should be");
  }

  // Whether a tenth of the pixels in the middle half of the window (every
  // fourth in each direction) are not black; quick, so that a short picture
  // is not missed.
  bool mMiddleLit() {
    if (!mWindowUp()) Fail("the program's window is gone");
    int left = 0, top = 0;
    Window child = 0;
    XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), mScreenW / 4, mScreenH / 4, &left, &top,
                          &child);
    gXFailed = false;
    XImage* x = XGetImage(mDisplay, DefaultRootWindow(mDisplay), left, top, static_cast<unsigned>(mScreenW / 2),
                          static_cast<unsigned>(mScreenH / 2), AllPlanes, ZPixmap);
    if (!x || gXFailed) {
      if (x) XDestroyImage(x);
      return false;
    }
    int lit = 0, all = 0;
    for (int y = 0; y < mScreenH / 2; y += 4)
      for (int xx = 0; xx < mScreenW / 2; xx += 4, ++all)
        if ((XGetPixel(x, xx, y) & (x->red_mask | x->green_mask | x->blue_mask)) != 0) ++lit;
    XDestroyImage(x);
    return all > 0 && lit * 10 >= all;
  }

  long mPid;
  std::string mTracePath;
  std::string mFolder;
  size_t mTraceRead = 0;
  ::Display* mDisplay = nullptr;
  Atom mPidAtom = 0;
  Window mWindow = 0;
  int mScreenW = 0, mScreenH = 0;
  bool mAnySize = false;     // window-fits: the window need not cover the screen
  int mWinW = 0, mWinH = 0;  // the window's size, when it does not
  bool mHome = false;
  int mSentX = 0, mSentY = 0;  // window pixels moved since home
};

int Compare(const std::string& shotPath, const std::string& goldenPath) {
  Image shot, golden;
  if (!ReadBmp(shotPath, shot)) Fail("cannot read " + shotPath);
  if (!ReadBmp(goldenPath, golden)) Fail("cannot read " + goldenPath);
  const Difference d = Differ(shot, golden);
  if (!d.sameSize) {
    std::fprintf(stderr, "x_driver: %s is %d x %d, the golden image %d x %d at twice its size\n", shotPath.c_str(),
                 shot.width, shot.height, golden.width, golden.height);
    return 1;
  }
  std::printf("x_driver: %s against %s: mean difference %.2f, %.3f%% far off\n", shotPath.c_str(),
              goldenPath.c_str(), d.mean, d.farShare * 100);
  return d.mSmall() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "compare" && argc == 4) return Compare(argv[2], argv[3]);
  if (mode == "shrink" && argc == 4) {
    Image image;
    if (!ReadBmp(argv[2], image)) Fail(std::string("cannot read ") + argv[2]);
    return WriteBmp(argv[3], Shrink(image)) ? 0 : 1;
  }
  if (mode == "wm") {
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) Fail("no X display");
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    for (int i = 0; i < 500; ++i) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      const bool there = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                            &type, &format, &items, &after, &data) == Success &&
                         items == 1;
      if (data) XFree(data);
      if (there) {
        XCloseDisplay(display);
        return 0;
      }
      Sleep(20);
    }
    Fail("no window manager took the screen");
  }
  if (mode != "play" || argc != 6) {
    std::fprintf(stderr, "usage: %s play <steps> <pid> <trace> <folder> | compare <shot> <golden> | shrink <shot> <out>\n",
                 argv[0]);
    return 2;
  }
  std::ifstream steps(argv[2]);
  if (!steps) Fail(std::string("cannot read ") + argv[2]);
  Player player(std::strtol(argv[3], nullptr, 10), argv[4], argv[5]);
  std::string line;
  while (std::getline(steps, line)) {
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) player.mStep(line);
  }
  return 0;
}
