// The choice of backend from ZARBO_BACKEND and the machine's display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/backend.h"

namespace zarbo {
namespace {

// Sets (or, with nullopt, unsets) an environment variable for its lifetime.
class EnvScope {
 public:
  // Saves the variable's earlier value before changing it, so the destructor can put back exactly
  // what was there, including its absence. The last argument of setenv, 1, overwrites any value
  // already set.
  EnvScope(const char* name, std::optional<std::string> value) : mName(name) {
    if (const char* old = std::getenv(name)) mOld = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // Scopes unwind in reverse order, so the per-case scopes in the loop leave the environment as
  // the test found it.
  ~EnvScope() {
    if (mOld)
      setenv(mName, mOld->c_str(), 1);
    else
      unsetenv(mName);
  }

 private:
  const char* mName;
  // Empty when the variable was unset at construction, which makes the destructor unset it rather
  // than set it.
  std::optional<std::string> mOld;
};

TEST(BackendChoice, FromTheEnvironment) {
  struct Case {
    std::optional<std::string> backend, display;
    bool sdlBuilt;
    XBackendKind kind;
    bool requested;
    const char* error;  // fragment, or "" for none
    const char* note;
  };
  // Each row gives ZARBO_BACKEND, DISPLAY and whether SDL is built, then the expected kind,
  // requested flag, error fragment and note fragment. For example, row three asks for sdl without
  // SDL built and expects Headless with an error containing "no SDL backend".
  const Case cases[] = {
      {"headless", ":0", true, XBackendKind::Headless, true, "", ""},
      {"sdl", std::nullopt, true, XBackendKind::Sdl, true, "", ""},
      {"sdl", ":0", false, XBackendKind::Headless, true, "no SDL backend", ""},
      {"vulkan", ":0", true, XBackendKind::Headless, true, "not a backend", ""},
      {std::nullopt, ":0", true, XBackendKind::Sdl, false, "", ""},
      {std::nullopt, std::nullopt, true, XBackendKind::Headless, false, "", "no display"},
      {std::nullopt, ":0", false, XBackendKind::Headless, false, "", "no SDL backend"},
  };
  // Unset for the whole test so a WAYLAND_DISPLAY on the test machine cannot sway the rows; only
  // DISPLAY is varied.
  EnvScope wayland("WAYLAND_DISPLAY", std::nullopt);
  for (const Case& c : cases) {
    EnvScope backend("ZARBO_BACKEND", c.backend);
    EnvScope display("DISPLAY", c.display);
    const XBackendChoice choice = XChooseBackend(c.sdlBuilt);
    // Shows "-" for an unset variable, e.g. "sdl -" for the second row, and tags every failure
    // with its row.
    const std::string label = c.backend.value_or("-") + " " + c.display.value_or("-");
    EXPECT_EQ(choice.kind, c.kind) << label;
    EXPECT_EQ(choice.requested, c.requested) << label;
    // An empty fragment requires the field to be empty; otherwise the field only has to contain
    // the fragment.
    if (*c.error)
      EXPECT_NE(choice.error.find(c.error), std::string::npos) << label << ": " << choice.error;
    else
      EXPECT_EQ(choice.error, "") << label;
    if (*c.note)
      EXPECT_NE(choice.note.find(c.note), std::string::npos) << label << ": " << choice.note;
    else
      EXPECT_EQ(choice.note, "") << label;
  }
}

}  // namespace
}  // namespace zarbo
