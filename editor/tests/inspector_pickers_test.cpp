// The inspector's pickers: the gradient payloads of every tile id as one
// table, the bullet texts and numbering samples, selection and hover
// preview of the shared base, the transition picker's "None" and headers,
// the radio rows of the font size popup and its results.
#include <gtest/gtest.h>

#include <vector>

#include "HX.Bitmap.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.ListBox.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.MainThreadTimer.h"
#include "ZVframe.BulletNumberSelector.VCL.h"
#include "ZVframe.BulletSelector.VCL.h"
#include "ZVframe.FontSizePopup.VCL.h"
#include "ZVframe.InspectorGradientSelector.VCL.h"
#include "ZVframe.SizerRadioButtonHighlight.VCL.h"
#include "ZVframe.TransitionSelector.VCL.h"
#include "outline_support.h"

namespace zv {
namespace {

// Builds the picker frames without an owner, pushes setters, hovers and clicks into them, and
// reads the result from their OnSelect and OnPreview callbacks or their getters. The gradient
// payload and numbering functions need no frame and are also called directly, so a wrong table
// entry can be told from wrong wiring. The tests share no picker; SetUp fetches the common
// services object before a body constructs its frames. Timer and click handlers are called by
// hand, so no test here waits for real time to pass.
class InspectorPickersTest : public ::testing::Test {
 protected:
  void SetUp() override { outlinetest::TServices::Get(); }
};

// The two ends must differ, or the rows with exchanged colours would pass even if the exchange
// were lost.
constexpr TColor kFrom = 0x0000FF;
constexpr TColor kTo = 0x00FF00;

// Ids 0 to 7 turn by 45 degrees each without a mirror, 8 to 11 start again at 0 with one, and 12
// to 15 repeat those four with the colours exchanged. Id 13 is thus (13 - 12) * 45 = 45 degrees,
// mirrored, running from kTo to kFrom. Id -1 hands back the caller's own gradient.
TEST_F(InspectorPickersTest, GradientPayloadsOfEveryId) {
  struct Row {
    int ID;
    int Angle;
    bool Mirror;
    bool Swapped;
  };
  // The caller's gradient: angle 30, not mirrored.
  const std::vector<Row> table = {
      {-1, 30, false, false}, {0, 0, false, false},  {1, 45, false, false},  {2, 90, false, false},
      {3, 135, false, false}, {4, 180, false, false}, {5, 225, false, false}, {6, 270, false, false},
      {7, 315, false, false}, {8, 0, true, false},    {9, 45, true, false},   {10, 90, true, false},
      {11, 135, true, false}, {12, 0, true, true},    {13, 45, true, true},   {14, 90, true, true},
      {15, 135, true, true}};
  TFrame_InspectorGradientSelector picker(nullptr);
  // The picker gets the same angle, mirror and colours as the direct call below; otherwise id -1
  // could not give 30 and false by both routes.
  picker.SetAngle(30);
  picker.SetMirror(false);
  picker.SetFromColor(kFrom);
  picker.SetToColor(kTo);
  for (const Row& row : table) {
    SCOPED_TRACE(row.ID);
    const ThxGradientSelection p = GradientSelectPayload(row.ID, 30, false, kFrom, kTo);
    EXPECT_EQ(p.Angle, row.Angle);
    EXPECT_EQ(p.Mirror, row.Mirror);
    EXPECT_EQ(p.FromColor, row.Swapped ? kTo : kFrom);
    EXPECT_EQ(p.ToColor, row.Swapped ? kFrom : kTo);
    // The picker's events carry the same payload.
    int angle = -99;
    // The start values are ones no row expects, so a callback that is not called fails the checks
    // instead of passing on leftovers.
    bool mirror = !row.Mirror;
    TColor from = 0, to = 0;
    // Set anew for each row because it writes into locals of this pass of the loop.
    picker.OnPreview = [&](ThxComponent*, int, TColor F, TColor T, int A, bool M) {
      from = F, to = T, angle = A, mirror = M;
    };
    picker.DoPreview(row.ID);
    EXPECT_EQ(angle, row.Angle);
    EXPECT_EQ(mirror, row.Mirror);
    EXPECT_EQ(from, p.FromColor);
    EXPECT_EQ(to, p.ToColor);
  }
}

TEST_F(InspectorPickersTest, GradientTilesAreTwoPixelsSmallerThanTheImagePanel) {
  TFrame_InspectorGradientSelector picker(nullptr);
  picker.SetFromColor(kFrom);
  picker.SetToColor(kTo);
  // Tiles are made by Init, after the colours are set; until then the lookup gives null.
  EXPECT_EQ(picker.Tile(0), nullptr);
  picker.Init();
  for (int id = 0; id < 16; ++id) {
    ASSERT_NE(picker.Tile(id), nullptr);
    EXPECT_EQ(picker.ButtonOf(id)->Tag, id);
    EXPECT_EQ(picker.Tile(id)->Width(), picker.Tile(6)->Width());
  }
  // The tile is 8 pixels narrower than its whole button. The loop has shown all 16 tiles equally
  // wide, so id 6 can stand for them.
  EXPECT_EQ(picker.Tile(6)->Width(), picker.ButtonOf(6)->Width() - 8);
  // Valid ids end at 15; the next one gives null.
  EXPECT_EQ(picker.Tile(16), nullptr);
}

TEST_F(InspectorPickersTest, BulletTextsAndNumberingSamples) {
  // Fifteen characters of one UTF-16 unit each, which is what lets the loop cut the text of an id
  // at position id - 1. Id 10 is at position 9, the star U+2605.
  const std::u16string bullets = u"\u25CF\u25C6\u2751\u2756\u2731\u2713\u203B\u27A2\u2726\u2605\u271C\u25BA\u273D\u27AA\u2718";
  TFrame_BulletSelector picker(nullptr);
  EXPECT_EQ(picker.BulletTextOf(0), u"");
  // Id 0 stands for no bullet: its text is empty and its button stays hidden, while ids start at 1
  // for real bullets.
  EXPECT_FALSE(picker.ButtonOf(0)->Visible());
  for (int id = 1; id <= 15; ++id) EXPECT_EQ(picker.BulletTextOf(id), bullets.substr(size_t(id - 1), 1)) << id;
  EXPECT_EQ(picker.BulletTextOf(16), u"");
  int chosen = -1;
  std::u16string text = u"?";
  picker.OnSelect = [&](ThxComponent*, int ID, const std::u16string& Text) { chosen = ID, text = Text; };
  picker.ButtonOf(10)->Click();
  EXPECT_EQ(chosen, 10);
  EXPECT_EQ(text, u"\u2605");

  // Five kinds of numeral in three forms each: (id - 1) / 3 picks the kind and (id - 1) % 3 the
  // form. Id 14 gives 4 and 1, so a small letter with a closing bracket, "a)".
  const std::vector<std::u16string> styles = {u"1.", u"1)", u"(1)", u"I.", u"I)", u"(I)", u"i.", u"i)",
                                              u"(i)", u"A.", u"A)", u"(A)", u"a.", u"a)", u"(a)"};
  for (int id = 1; id <= 15; ++id) EXPECT_EQ(NumberingStyle(id), styles[size_t(id - 1)]) << id;
  EXPECT_EQ(NumberingSample(6), u"(I) \u2014\u2014\u2014\n(II) \u2014\u2014\u2014\n(III) \u2014\u2014\u2014");
  EXPECT_EQ(NumberingSample(14), u"a) \u2014\u2014\u2014\nb) \u2014\u2014\u2014\nc) \u2014\u2014\u2014");
  TFrame_BulletNumberSelector numbers(nullptr);
  EXPECT_FALSE(numbers.ButtonOf(0)->Visible());
  numbers.OnSelect = [&](ThxComponent*, int ID) { chosen = ID; };
  // The variable still holds 10 from the bullet picker, so 7 can only come from this click.
  numbers.ButtonOf(7)->Click();
  EXPECT_EQ(chosen, 7);
}

TEST_F(InspectorPickersTest, HoverPreviewsEachButtonAndASecondAwayPreviewsNone) {
  TFrame_BulletNumberSelector picker(nullptr);
  std::vector<int> previews;
  picker.OnPreview = [&](ThxComponent*, int ID) { previews.push_back(ID); };
  picker.ButtonTracking(picker.ButtonOf(3), true);
  // Leaving the previewed button sends nothing yet; it starts the timer, and entering another
  // button in time stops it. Moving from 3 to 4 therefore shows no flash of the unpreviewed state.
  picker.ButtonTracking(picker.ButtonOf(3), false);
  EXPECT_TRUE(picker.ResetTrackingTimer()->Enabled());
  picker.ButtonTracking(picker.ButtonOf(4), true);
  EXPECT_FALSE(picker.ResetTrackingTimer()->Enabled());
  // Leaving a button that was not the last previewed one starts nothing.
  picker.ButtonTracking(picker.ButtonOf(3), false);
  EXPECT_FALSE(picker.ResetTrackingTimer()->Enabled());
  picker.ButtonTracking(picker.ButtonOf(4), false);
  EXPECT_EQ(picker.ResetTrackingTimer()->Interval(), 1000u);
  // Called by hand in place of the one second wait; it sends -1 for "no button" and switches the
  // timer off.
  picker.Timer_ResetTrackingTimer();
  EXPECT_EQ(previews, (std::vector<int>{3, 4, -1}));
  EXPECT_FALSE(picker.ResetTrackingTimer()->Enabled());
  // A selection without a listener still goes through.
  picker.ButtonOf(5)->Click();
}

TEST_F(InspectorPickersTest, TransitionNoneIsNilAndHeadersNeedA3DItem) {
  TFrame_TransitionSelector picker(nullptr);
  EXPECT_EQ(picker.GetTranItemFromID(0), nullptr);
  EXPECT_EQ(picker.GetTranItemFromID(-1), nullptr);
  bool has3D = false;
  // Ids count from 1 up to and including ItemCount. The expectation is worked out from the loaded
  // items, so the test holds with or without 3D transitions in the folder.
  for (int id = 1; id <= picker.ItemCount(); ++id) has3D |= picker.GetTranItemFromID(id)->TranType == dxt3D;
  EXPECT_EQ(picker.Label_3DEffects->Visible(), has3D);
  // The 2D heading also depends on a 3D item: with a single group there is nothing to tell apart.
  EXPECT_EQ(picker.Label_2DEffects->Visible(), has3D);
  int chosen = -1;
  picker.OnSelect = [&](ThxComponent*, int ID) { chosen = ID; };
  picker.Button_None->Click();
  EXPECT_EQ(chosen, 0);
}

TEST_F(InspectorPickersTest, RadioRowsKeepAtMostOneChecked) {
  ThxPanel parent(nullptr);
  auto* a = new TFrame_SizerRadioButtonHighlight(&parent);
  auto* b = new TFrame_SizerRadioButtonHighlight(&parent);
  a->SetParent(&parent);
  b->SetParent(&parent);
  int changes = 0;
  b->OnChange = [&](ThxComponent*) { ++changes; };
  a->SetChecked(true);
  EXPECT_TRUE(a->RadioButtonIcon->Visible());
  // Checking one row clears its sibling under the same parent, so both rows need that parent set
  // first.
  b->RadioButton2Click();
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
  EXPECT_FALSE(a->RadioButtonIcon->Visible());
  // The count is b's own: checking a before did not report on b, and the click reports once.
  EXPECT_EQ(changes, 1);
}

TEST_F(InspectorPickersTest, FontSizePopupModesAndResults) {
  TFrame_FontSizePopup popup(nullptr);
  EXPECT_EQ(popup.FontSize(), -1);
  EXPECT_FALSE(popup.UseDefault());
  EXPECT_FALSE(popup.ResetSize());
  EXPECT_FALSE(popup.Button_ResetSize->Visible());
  popup.SetAutoSizeText(tasText);
  // Fitting the text and fitting the element light the same row; tasNone moves the mark to the
  // other one.
  EXPECT_TRUE(popup.Frame_ResizeTextToFitElement->Checked());
  popup.SetAutoSizeText(tasElement);
  EXPECT_TRUE(popup.Frame_ResizeTextToFitElement->Checked());
  popup.SetAutoSizeText(tasNone);
  EXPECT_TRUE(popup.Frame_DoNotAutoSize->Checked());
  EXPECT_FALSE(popup.Frame_ResizeTextToFitElement->Checked());
  popup.ListBox_FontSize->SetItemIndex(7);
  popup.ClearListSelection();
  EXPECT_EQ(popup.ListBox_FontSize->ItemIndex(), -1);
  // A click with no row selected must leave the size at -1, meaning none chosen, instead of
  // reading a row at index -1.
  popup.ListBox_FontSizeClick();
  EXPECT_EQ(popup.FontSize(), -1);
  popup.ListBox_FontSize->SetItemIndex(7);
  popup.ListBox_FontSizeClick();
  EXPECT_EQ(popup.FontSize(), 24);

  popup.SetMode(fspmAutoSize);
  EXPECT_FALSE(popup.Panel_FontSize->Visible());
  EXPECT_TRUE(popup.Button_ResetSize->Visible());
  EXPECT_TRUE(popup.Button_ResetSize->Enabled());
  // In this mode the reset button is disabled, where fspmAutoSize leaves it usable.
  popup.SetMode(fspmAutoSizeRD);
  EXPECT_FALSE(popup.Button_ResetSize->Enabled());
  popup.Button_DefaultClick();
  EXPECT_TRUE(popup.UseDefault());
}

}  // namespace
}  // namespace zv
