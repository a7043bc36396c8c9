// The inspector's fill frame over a presentation with selected slides: the
// defaults a chosen style writes, the media popup's opening, and the
// choice of a media row (an image, a video, an audio row, a gone row and a
// feed without its device row).
#include <gtest/gtest.h>

#include <cstdlib>

#include "HX.PropertySet.h"
#include "HX.SQLiteDB.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.MediaListStartup.h"
#include "ZV.SlideElementColor.h"
#include "ZVform.Inspector.VCL.PageTables.h"
#include "ZVframe.InspectorFill.VCL.h"
#include "outline_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Runs a live fill frame against one property set and a demo presentation whose slides are all
// selected. UpdateUI hands the frame the presentation and a pointer to Style, so what Choose or
// MediaSelected writes can be read back through Has and Int, and the colour test also finds it on
// the slides. The frame's events feed Captions, Ends and Opened, which keep growing for the whole
// test. The media list services are registered before the frame exists and are dropped after it is
// gone.
class InspectorFill : public ::testing::Test {
 protected:
  void SetUp() override {
    outlinetest::TServices::Get();
    RegisterMediaListServices();
    Pres = Owner.PresentationList().CreatePresentation(ptPresentation);
    outlinetest::FillDemoPresentation(*Pres);
    for (int i = 0; i < Pres->SlideList().Count(); ++i) Pres->SlideList().Items(i)->SetSelected(true);
    Frame = std::make_unique<TFrame_InspectorFill>(nullptr);
    // The data folder is created before Init is given its path. If the probe fails, the assertion
    // ends SetUp and the test body is skipped, though TearDown still runs with the frame already
    // made.
    ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", Data(), "en_US"}).exit_code, 0);
    Frame->Init(fsBackground, TRect(0, 0, 640, 480), 0, Dir.file("resources"), Data() + "/", Dir.file("cache"));
    Frame->OnBeforePropertyChange = [this](ThxComponent*, const std::u16string& Caption) { Captions.push_back(Caption); };
    Frame->OnAfterPropertyChange = [this](ThxComponent*) { ++Ends; };
    Frame->OnOpenMediaPopup = [this](TFrame_InspectorFill* F) {
      ++Opened;
      EXPECT_TRUE(F->MediaSelectorShowing());
    };
    Frame->UpdateUI(Pres, &Style, true);
  }
  void TearDown() override {
    // Reset by hand, since a member would otherwise live until after TearDown and so outlast the
    // services.
    Frame.reset();
    UnregisterMediaListServices();
  }
  std::string Data() const { return Dir.file("data"); }
  std::u16string Section() const { return Frame->SectionName(); }
  bool Has(const std::u16string& Key) const { return StyleHas(Style, Section(), Key); }
  // A missing key reads as -1, so a test that expects 0 also proves that the key was written.
  int64_t Int(const std::u16string& Key) const {
    return StyleValue(Style, Section(), Key, ThxVariant::Int(-1)).ToInt64();
  }
  // The change handler is called directly, so choosing the item that is already set still runs it;
  // the second Choose(3) of the media popup test needs this.
  void Choose(int Index) {
    Frame->ComboBox_Fill->SetItemIndex(Index);
    Frame->ComboBox_FillChange();
  }
  // The media library: Media.db of a fresh data folder, with files added
  // by the storage probe.
  std::unique_ptr<ThxSQLDB> MediaLibrary(const std::vector<std::pair<std::string, std::string>>& Files) {
    const std::string data = Data();
    // One probe run per file, in list order; MediaRowsByType counts on the rows being numbered 1,
    // 2, 3 in that order.
    for (const auto& [folder, file] : Files)
      EXPECT_EQ(test::RunProbe("zvprobe-storage", {"scan", data, "--folder", folder, "--add", file}).exit_code, 0);
    return std::make_unique<ThxSQLDB>(data + "/Media.db", u"", false);
  }
  // Source is the lavfi input plus any output options after it, as in "sine=d=1" or
  // "color=red:s=32x24 -frames:v 1"; it goes to the shell unquoted so that the options become
  // separate arguments.
  std::string MakeFile(const std::string& Name, const std::string& Source) {
    const std::string file = Dir.file(Name);
    const std::string command = "ffmpeg -loglevel error -y -f lavfi -i " + Source + " " + file;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return file;
  }

  test::TempDir Dir;
  ThxShowController Owner;
  ThxPresentation* Pres = nullptr;
  ThxPropertySet Style;
  std::unique_ptr<TFrame_InspectorFill> Frame;
  std::vector<std::u16string> Captions;
  int Ends = 0;
  int Opened = 0;
};

TEST_F(InspectorFill, ColorFillWithoutAColourWritesBlueAndFullOpacity) {
  Choose(1);
  EXPECT_EQ(Int(u"Color"), 0x00FF0000);
  EXPECT_EQ(Int(u"Opacity"), 100);
  EXPECT_EQ(Captions, std::vector<std::u16string>{u"Fill:  Color Fill"});
  EXPECT_EQ(Ends, 1);
  // The style holding the colour is not enough: the background painter of each selected slide must
  // have its own colour resource with the same value.
  for (int i = 0; i < Pres->SlideList().Count(); ++i) {
    ThxSlideElement* background = Pres->SlideList().Items(i)->FindElementByUID(u"BACKGROUND");
    ASSERT_TRUE(background);
    auto* color = dynamic_cast<ThxColorResource*>(background->ForegroundPainter()->OwnResource());
    ASSERT_TRUE(color) << "slide " << i;
    EXPECT_EQ(color->Color(), TColor(0x00FF0000));
  }
}

TEST_F(InspectorFill, GradientFillWritesOnlyTheMissingKeys) {
  // One key is set beforehand to a value unlike the default, so an overwrite would show:
  // 0x00123456 has to survive while the missing start colour becomes 0x00FF0000.
  WriteStyleValue(Style, Section(), u"GradientToColor", dtInt, ThxVariant::Int(0x00123456));
  Choose(2);
  EXPECT_EQ(Int(u"GradientAngle"), 0);
  EXPECT_EQ(Int(u"GradientFromColor"), 0x00FF0000);
  EXPECT_EQ(Int(u"GradientToColor"), 0x00123456);
  EXPECT_TRUE(Has(u"GradientMirror"));
}

TEST_F(InspectorFill, MediaFillWithoutATitleOpensThePopupAndWithOneDoesNot) {
  Choose(3);
  EXPECT_EQ(Opened, 1);
  // The selector shows only while the popup handler runs, where SetUp's lambda checks it; by the
  // time Choose returns it is hidden again.
  EXPECT_FALSE(Frame->MediaSelectorShowing());
  EXPECT_EQ(Int(u"AspectRatio"), 0);
  WriteStyleValue(Style, Section(), u"Title", dtStr, ThxVariant::Text(u"clip"));
  Choose(3);
  EXPECT_EQ(Opened, 1);
}

TEST_F(InspectorFill, AMixedStyleShowsNoStyleAndHidesTheTabs) {
  WriteStyleValue(Style, Section(), u"FillType", dtInt, ThxVariant::Int(1));
  // The "$" twin of a key marks its value as differing within the selection, so the 1 stored above
  // must not be shown.
  WriteStyleValue(Style, Section(), u"$FillType", dtBoolean, ThxVariant::Bool(true));
  Frame->UpdateUI(Pres, &Style, true);
  EXPECT_EQ(Frame->ComboBox_Fill->ItemIndex(), -1);
  EXPECT_FALSE(Frame->TabPanel_Fill->Visible());
  // Without the mark the style is a plain 1 again, which leaves the false passed to UpdateUI as
  // the reason for the empty combo.
  Style.Remove(Section(), u"$FillType");
  Frame->UpdateUI(Pres, &Style, false);
  EXPECT_EQ(Frame->ComboBox_Fill->ItemIndex(), -1) << "a disabled frame shows no style";
}

TEST_F(InspectorFill, MediaRowsByType) {
  const std::string image = MakeFile("red.png", "color=red:s=32x24 -frames:v 1");
  const std::string video = MakeFile("clip.mp4", "testsrc=s=64x48:d=1 -pix_fmt yuv420p");
  const std::string audio = MakeFile("tone.wav", "sine=d=1");
  std::unique_ptr<ThxSQLDB> db = MediaLibrary({{"images", image}, {"videos", video}, {"audio", audio}});
  // A feed row without its device row.
  db->ExecSQL(u"INSERT INTO media (rowid, media_type, title, media_uid) VALUES (50, 3, 'Camera', 'feed-uid')");
  db->ExecSQL(u"INSERT INTO media_feed (media_id, feed_type) VALUES (50, 1)");

  Frame->MediaSelected(*db, 1);
  EXPECT_EQ(Int(u"FillType"), 3);
  EXPECT_EQ(StyleValue(Style, Section(), u"Title", {}).ToString(), u"red");
  EXPECT_NE(StyleValue(Style, Section(), u"FileName", {}).ToString().find(u"red.png"), std::u16string::npos);
  EXPECT_FALSE(Has(u"RepeatingType")) << "an image has no repeating";
  EXPECT_EQ(Captions.back(), u"Fill Media");

  // Style is not cleared here: the image has just been shown to leave RepeatingType out, so
  // finding it now means the video wrote it.
  Frame->MediaSelected(*db, 2);
  EXPECT_EQ(StyleValue(Style, Section(), u"Title", {}).ToString(), u"clip");
  EXPECT_TRUE(Has(u"RepeatingType"));
  EXPECT_TRUE(Has(u"duration"));

  // Cleared because the image and video have already stored a FillType, which would hide whether
  // the audio row writes one.
  Style.Clear();
  Frame->MediaSelected(*db, 3);
  EXPECT_EQ(StyleValue(Style, Section(), u"Title", {}).ToString(), u"tone") << "other types write the texts";
  EXPECT_FALSE(Has(u"FillType")) << "and change no fill";

  Style.Clear();
  const size_t before = Captions.size();
  Frame->MediaSelected(*db, 99);
  Frame->MediaSelected(*db, 50);
  EXPECT_EQ(Captions.size(), before) << "a gone row and a feed without its device write nothing";
  EXPECT_TRUE(Style.Values().empty());
}

}  // namespace
}  // namespace zv
