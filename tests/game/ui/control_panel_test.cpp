// The control panel's message line: the list buttons pick the first kind-0 or
// the last kind-2 message, the status line counts its place in the language's
// words, the older and newer buttons step, an empty list shows no count and
// takes no clicks, and without a current message only the clock, the cash and
// the counts are drawn.
#include "game/ui/control_panel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "control_panel_rig.h"
#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "game/ui/player_messages.h"

namespace zarbo {
namespace {

class ControlPanelTest : public ControlPanelRig {
 protected:
  PlayerMessageBase* mMessage(int32_t kind, const char* text) {
    auto* message = new PlayerTextMessage(0x0100);
    message->mSetText(text);
    if (kind == 0)
      player().mAddMessageKind0(message);
    else
      player().mAddMessageKind2(message);
    return message;
  }
  void mTime(int32_t hours, int32_t minutes) {
    scope.world->miHours = hours;
    scope.world->miMinutes = minutes;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
      if (t == text) return true;
    return false;
  }
};

TEST_F(ControlPanelTest, ListButtonsPickAMessageAndTheStatusLineCountsItsPlace) {
  GlobalData& data = scope.app.mGlobalData();
  for (const auto& [name, word] :
       {std::pair{"Message", "Nachricht"}, {"of", "von"}, {"Received", "Empfangen"}})
    std::snprintf(data.maoMiscEntries[MiscStringIndex(name)].macText, STRING_TEXT_SIZE, "%s", word);
  mTime(7, 5);
  for (const char* text : {"first", "second", "third"}) mMessage(0, text);
  mTime(21, 9);
  for (int32_t i = 0; i < 5; ++i) mMessage(2, i == 4 ? "last" : "other");
  player().miCash = 1234;
  ui.mUpdate();  // the list buttons take clicks from their first tick

  mClick(panel().moList0Button);
  std::vector<std::string> texts = mDrawnTexts();
  EXPECT_EQ(texts, (std::vector<std::string>{"21:09", "1234", "first",
                                             "Nachricht 1 von 3.  Empfangen @ 07:05", "5", "3"}));
  EXPECT_EQ(panel().moList0Button.mIsSelected(), 1);
  EXPECT_EQ(panel().moList2Button.mIsSelected(), 0);

  mClick(panel().moOlderButton);  // the first message has no older one
  EXPECT_TRUE(Has(mDrawnTexts(), "Nachricht 1 von 3.  Empfangen @ 07:05"));
  EXPECT_EQ(panel().moOlderButton.mIsEnabled(), 0);
  mClick(panel().moNewerButton);
  texts = mDrawnTexts();
  EXPECT_TRUE(Has(texts, "second"));
  EXPECT_TRUE(Has(texts, "Nachricht 2 von 3.  Empfangen @ 07:05"));
  mClick(panel().moOlderButton);
  EXPECT_TRUE(Has(mDrawnTexts(), "first"));

  mClick(panel().moList2Button);
  texts = mDrawnTexts();
  EXPECT_TRUE(Has(texts, "last"));
  EXPECT_TRUE(Has(texts, "Nachricht 5 von 5.  Empfangen @ 21:09"));
  EXPECT_EQ(panel().moNewerButton.mIsEnabled(), 0);
  EXPECT_EQ(panel().moOlderButton.mIsEnabled(), 1);
}

TEST_F(ControlPanelTest, AnEmptyListShowsNoCountAndTakesNoClicksAndNoMessageDrawsNoLine) {
  mMessage(0, "only");
  ui.mUpdate();
  EXPECT_EQ(panel().moList2Button.miClickable + panel().moList2Button.miHoverable, 0);
  EXPECT_EQ(panel().moList0Button.miClickable + panel().moList0Button.miHoverable, 2);
  mClick(panel().moList2Button);
  EXPECT_EQ(panel().mpCurrentMessage, nullptr);
  // Clock, cash and the one count; no status line and no message text, while
  // both step buttons show (disabled).
  EXPECT_EQ(mDrawnTexts(), (std::vector<std::string>{"00:00", "0", "1"}));
  EXPECT_EQ(panel().moOlderButton.miVisible + panel().moNewerButton.miVisible, 2);
  EXPECT_EQ(panel().moOlderButton.mIsEnabled() + panel().moNewerButton.mIsEnabled(), 0);

  // A level reset forgets the current message.
  mClick(panel().moList0Button);
  ASSERT_NE(panel().mpCurrentMessage, nullptr);
  ui.mResetElements();
  EXPECT_EQ(panel().mpCurrentMessage, nullptr);
}

}  // namespace
}  // namespace zarbo
