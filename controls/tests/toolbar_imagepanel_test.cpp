// Tool bars (background by gradient, picture or colour; redraw flags by the
// gradient's bands; the schemes; the tab bar's side-by-side tabs) and image
// panels (the picture of each state, hover tracking, theme parent, the
// state change), with the probe pictures against their goldens.
#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.Bitmap.VCL.h"
#include "HX.Bitmap.h"
#include "HX.ThemeColors.h"
#include "HX.WinBufferedPaint.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Goes on searching behind the inserted text, so a To that contains From cannot loop for ever.
// From must not be empty, as an empty string is found everywhere.
void Replace(std::string& S, const std::string& From, const std::string& To) {
  for (size_t at = S.find(From); at != std::string::npos; at = S.find(From, at + To.size()))
    S.replace(at, From.size(), To);
}

// Each line of the case file is a picture name followed by the probe's arguments. @OUT becomes the
// path of the picture to write and @DATA/ the test data directory; the result is then compared
// with the golden picture of the same name.
TEST(ToolBarProbe, EverySchemeAndPanelStateMatchesItsGoldenPicture) {
  test::EnsureApp();
  const std::string data = test::TestData("");
  std::ifstream cases(data + "toolbar/cases.txt");
  ASSERT_TRUE(cases) << data;
  test::TempDir dir;
  std::string line;
  int checked = 0;
  while (std::getline(cases, line)) {
    std::istringstream in(line);
    std::string name, word;
    in >> name;
    const std::string out = dir.file(name + ".png");
    std::vector<std::string> args;
    while (in >> word) {
      Replace(word, "@OUT", out);
      Replace(word, "@DATA/", data);
      args.push_back(word);
    }
    auto r = test::RunProbe("zvprobe-controls", args);
    ASSERT_EQ(r.exit_code, 0) << line << r.err;
    QImage got(QString::fromStdString(out)), want(QString::fromStdString(data + "toolbar/" + name + ".png"));
    // Two pictures that failed to load would compare as equal, so a missing golden picture has to
    // stop the test here.
    ASSERT_FALSE(want.isNull()) << name;
    // Both go to one format first, so only the pixels count and not how a PNG happened to be
    // stored.
    EXPECT_EQ(got.convertToFormat(QImage::Format_ARGB32), want.convertToFormat(QImage::Format_ARGB32)) << name;
    ++checked;
  }
  // Catches a case file that was cut short. A line added to or taken from it must change this
  // number too.
  EXPECT_EQ(checked, 34);
}

// Each tab starts at the end of the one before, less 8: 60 - 8 = 52, then 52 + 50 - 8 = 94. A
// panel with just a normal picture reports no hover tracking and shows that picture even when hot.
// A scheme the probe does not know ends with exit code 1 and a message on the error stream.
TEST(ToolBarProbe, TabsOverlapByANegativeIndentAndPanelsSayWhatTheyShow) {
  test::TempDir dir;
  auto r = test::RunProbe("zvprobe-controls",
                          {"toolbar", "tab", "300", "28", dir.file("t.png"), "--tabs", "60,50,40", "--indent", "-8"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "tab: 0 0 60 28\ntab: 52 0 50 28\ntab: 94 0 40 28\n");
  const std::string normal = test::TestData("imagepanel/normal.png");
  r = test::RunProbe("zvprobe-controls", {"imagepanel", "40", "20", dir.file("p.png"), "--normal", normal,
                                          "--state", "hot"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "tracks_hover: no\npicture: normal\n");
  r = test::RunProbe("zvprobe-controls", {"toolbar", "round", "10", "10", dir.file("t.png")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("unknown scheme: round"), std::string::npos) << r.err;
}

// Supplies a host of 400 x 100 as owner of the controls under test. The image panel tests build on
// this fixture as well.
class ToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    FHost = std::make_unique<ThxWinControl>(nullptr);
    FHost->SetBounds(0, 0, 400, 100);
  }
  // A paint pass: afterwards no invalidation is pending.
  void PaintPass(ThxCustomControl& Control) {
    // At least one pixel each way, since a QImage of zero size is a null image that cannot be
    // painted on.
    QImage image(std::max(Control.Width(), 1), std::max(Control.Height(), 1), QImage::Format_ARGB32_Premultiplied);
    ThxCanvas canvas(image);
    // The canvas travels as a pointer in the message's WPARAM; Perform has to finish before the
    // canvas goes out of scope.
    Control.Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas));
  }
  std::unique_ptr<ThxWinControl> FHost;
};

// Horizontal bands give flag 1, vertical ones 2, and a diagonal gives both. The flags are combined
// as bits, so two horizontal bands still give 1, while one of each kind gives 1 | 2 = 3.
TEST_F(ToolBarTest, RedrawFlagsFollowTheGradientsBands) {
  auto* bar = new ThxToolBar(FHost.get());
  bar->SetParent(FHost.get());
  bar->SetBounds(0, 0, 200, 30);
  struct Case {
    std::vector<ThxGradientType> Types;
    uint16_t Want;
  } cases[] = {{{}, 0},
               {{ThxGradientType::gtHorizontal}, 1},
               {{ThxGradientType::gtHorizontal, ThxGradientType::gtHorizontal}, 1},
               {{ThxGradientType::gtVertical}, 2},
               {{ThxGradientType::gtHorizontal, ThxGradientType::gtVertical}, 3},
               {{ThxGradientType::gtDiagonalUp}, 3}};
  for (const Case& c : cases) {
    // One bar serves all the rows, so the bands of the previous row must go first.
    bar->Gradient().Clear();
    for (ThxGradientType t : c.Types) bar->Gradient().AddGradientBar(t, 0x0000FF, 0xFF0000);
    PaintPass(*bar);
    EXPECT_EQ(bar->GetRedrawFlags(), c.Want) << c.Types.size();
  }
}

TEST_F(ToolBarTest, HorizontalBandsRepaintOnAHeightChangeOnly) {
  auto* bar = new ThxToolBar(FHost.get());
  bar->SetParent(FHost.get());
  bar->SetBounds(0, 0, 200, 30);
  bar->Gradient().AddGradientBar(ThxGradientType::gtHorizontal, 0x0000FF, 0xFF0000);
  // Clears what setting up the bar has left pending, so that WantInvalidate afterwards speaks for
  // the size changes alone.
  PaintPass(*bar);
  bar->SetBounds(0, 0, 250, 30);
  EXPECT_FALSE(bar->WantInvalidate()) << "a wider bar keeps its pixels";
  bar->SetBounds(0, 0, 250, 40);
  EXPECT_TRUE(bar->WantInvalidate()) << "a taller one repaints everything";
}

TEST_F(ToolBarTest, AWidePictureStretchesOverTheFullWidth) {
  auto* bar = new ThxToolBar(FHost.get());
  bar->SetParent(FHost.get());
  bar->SetBounds(0, 0, 200, 30);
  // Red on the left half, blue on the right. Scaled from 400 to 200 pixels the border falls at x =
  // 100, so 95 is red and 105 blue; at its original size the picture would be red at both.
  QImage strip(400, 40, QImage::Format_ARGB32);
  for (int x = 0; x < 400; ++x)
    for (int y = 0; y < 40; ++y) strip.setPixel(x, y, x < 200 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  auto picture = std::make_unique<TVCLBitmap>();
  picture->Assign(strip);
  // Hands the picture over to the bar; the local pointer is empty from here on.
  bar->SetBackground(std::move(picture));
  QImage image(200, 30, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  {
    ThxCanvas canvas(image);
    canvas.IntersectClipRect(TRect(90, 0, 110, 30));  // only the middle needs painting
    bar->Paint(canvas);
  }
  EXPECT_EQ(image.pixel(95, 15), qRgb(255, 0, 0)) << "the picture's left half ends at the bar's middle";
  EXPECT_EQ(image.pixel(105, 15), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(50, 15), qRgb(0, 0, 0)) << "outside the clip nothing is drawn";
}

TEST_F(ToolBarTest, WithoutGradientOrPictureTheColourFills) {
  auto* bar = new ThxToolBar(FHost.get());
  bar->SetBounds(0, 0, 20, 10);
  bar->SetColor(0x00FF00);
  QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  ThxCanvas canvas(image);
  bar->Paint(canvas);
  EXPECT_EQ(image.pixel(10, 5), qRgb(0, 255, 0));
}

// Covers four kinds of bar. The button bar's child takes its colour and border from the theme, the
// web bar keeps the colour it was given and gets no gradient, and the main bar gets a gradient.
// The main and plain bars share one counter, so the 0 below says two things: the main bar fired
// nothing even when loaded, and the plain one nothing before it was.
TEST_F(ToolBarTest, SchemesTakeTheirThemeColoursAndOnlyThePlainBarFiresThemeChanged) {
  auto* child = new ThxButtonBarChild(FHost.get());
  child->SetBounds(0, 0, 200, 30);
  child->DoThemeChanged();
  const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
  EXPECT_EQ(child->Color(), AlphaColorToColorOrNone(item.ButtonFace)) << "the main button bar's scheme";
  EXPECT_EQ(child->BorderStyleEx(), sbsSingle);
  auto* web = new ThxWebBar(FHost.get());
  web->SetColor(0x123456);
  web->DoThemeChanged();
  EXPECT_EQ(web->Color(), 0x123456);
  EXPECT_EQ(web->Gradient().Count(), 0);
  auto* main = new ThxToolBarMain(FHost.get());
  main->SetBounds(0, 0, 200, 30);
  int fired = 0;
  main->OnThemeChanged = [&](ThxCustomControl*) { ++fired; };
  main->Loaded();
  main->DoThemeChanged();
  EXPECT_GT(main->Gradient().Count(), 0);
  auto* plain = new ThxToolBar(FHost.get());
  plain->OnThemeChanged = [&](ThxCustomControl*) { ++fired; };
  plain->DoThemeChanged();
  EXPECT_EQ(fired, 0) << "not before it is loaded";
  plain->Loaded();
  plain->DoThemeChanged();
  EXPECT_EQ(fired, 1);
}

TEST_F(ToolBarTest, TabsGoSideBySideFromThePaddingInTheirLeftOrder) {
  auto* bar = new ThxTabBar(FHost.get());
  bar->SetParent(FHost.get());
  bar->SetBounds(0, 0, 300, 28);
  bar->Padding().SetBounds(5, 2, 0, 1);
  bar->SetTabbedIndent(-8);
  std::vector<ThxControl*> tabs;
  // Holds the layout back until all tabs are in. Otherwise a tab could be moved as soon as it was
  // added, and the left positions that decide the order would be lost.
  bar->DisableAlign();
  for (int left : {200, 10, 100}) {  // added out of order
    auto* tab = new ThxPanel(bar);
    tab->SetParent(bar);
    tab->SetBounds(left, 0, 50, 10);
    tab->SetAlign(alCustom);
    tabs.push_back(tab);
  }
  bar->EnableAlign();
  // The tab added second has the smallest left, so it comes first. Its height is the bar's 28 less
  // the paddings: from 2 to 28 - 1 = 27. The next ones start at 5 + 50 - 8 = 47 and 47 + 50 - 8 =
  // 89.
  EXPECT_EQ(tabs[1]->BoundsRect(), TRect(5, 2, 55, 27)) << "the first at the left padding, full height";
  EXPECT_EQ(tabs[2]->Left(), 47) << "8 pixels over the first";
  EXPECT_EQ(tabs[0]->Left(), 89);
  // Lays the tabs out again without a further call: 5 + 50 + 4 = 59 and 59 + 50 + 4 = 113.
  bar->SetTabbedIndent(4);
  EXPECT_EQ(tabs[2]->Left(), 59);
  EXPECT_EQ(tabs[0]->Left(), 113);
}

// ---------------------------------------------------------------------------
// Image panels

void SetPicture(ThxPictureHelper& Picture, TAlphaColor Color) {
  // One colour throughout, so stretching the picture over a larger panel does not change the pixel
  // that is read. This colour is ARGB, unlike a TColor: 0xFF0000FF is blue here.
  ThxBitmap bitmap(20, 10);
  bitmap.ClearColor(Color);
  Picture.Image().SetBitmap(&bitmap);
}

class TPosedImagePanel : public ThxImagePanel {
 public:
  using ThxImagePanel::ThxImagePanel;
  // Puts the panel straight into a state, without mouse or focus events.
  void Pose(const ThxThemeState& State) { FCurState = State; }
};

class ImagePanelTest : public ToolBarTest {
 protected:
  void SetUp() override {
    // Must come first, because it makes the host that owns the panel.
    ToolBarTest::SetUp();
    FPanel = new TPosedImagePanel(FHost.get());
    FPanel->SetParent(FHost.get());
    FPanel->SetBounds(0, 0, 40, 20);
    // Without the bevel no border is drawn around the picture.
    FPanel->SetBevelOuter(bvNone);
  }
  // Paints the panel in the given state and returns the pixel at the centre of its 40 x 20 area.
  QRgb Middle(const ThxThemeState& State) {
    FPanel->Pose(State);
    return PaintControlToBitmap(FPanel)->Image().pixel(20, 10);
  }
  TPosedImagePanel* FPanel = nullptr;
};

ThxThemeState State(bool Enabled, bool Over, bool Selected = false) {
  ThxThemeState s;
  s.Enabled = Enabled;
  s.MouseOver = Over;
  s.Selected = Selected;
  return s;
}

TEST(PanelPicturesTest, AssignCopiesEveryPictureWithOneReport) {
  test::EnsureApp();
  ThxPanelPictures source, dest;
  SetPicture(source.Normal(), 0xFF0000FF);
  SetPicture(source.Selected(), 0xFFFF8000);
  int reports = 0;
  dest.OnChange = [&](ThxPersistent*) { ++reports; };
  // Two pictures are copied, yet the set reports a single change. The attempt to assign the wrong
  // kind of set below throws and adds no report.
  dest.Assign(source);
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(dest.Normal().Valid());
  EXPECT_TRUE(dest.Selected().Valid());
  EXPECT_FALSE(dest.Disabled().Valid());
  ThxButtonPictures other;
  EXPECT_ANY_THROW(dest.Assign(other)) << "another kind of set";
  SetPicture(dest.Disabled(), 0xFF808080);
  EXPECT_EQ(reports, 2) << "a picture's own change reaches the set";
}

TEST_F(ImagePanelTest, OnlyANormalPictureShowsInEveryStateWithoutHoverTracking) {
  SetPicture(FPanel->Pictures().Normal(), 0xFF0000FF);
  EXPECT_FALSE(FPanel->IsEditBorder());
  for (const ThxThemeState& s : {State(true, false), State(true, true), State(false, false), State(true, false, true)})
    EXPECT_EQ(Middle(s), qRgb(0, 0, 255));
}

// The Selected picture does two jobs, for hovered and for selected, and its presence is what turns
// hover tracking on. Disabled comes before both: a disabled panel under the mouse shows Normal
// until it has a Disabled picture.
TEST_F(ImagePanelTest, WithASelectedPictureItShowsItWhileHoveredOrSelected) {
  SetPicture(FPanel->Pictures().Normal(), 0xFF0000FF);
  SetPicture(FPanel->Pictures().Selected(), 0xFFFF8000);
  EXPECT_TRUE(FPanel->IsEditBorder()) << "hover is tracked now";
  EXPECT_EQ(Middle(State(true, false)), qRgb(0, 0, 255));
  EXPECT_EQ(Middle(State(true, true)), qRgb(255, 128, 0));
  EXPECT_EQ(Middle(State(true, false, true)), qRgb(255, 128, 0));
  EXPECT_EQ(Middle(State(false, true)), qRgb(0, 0, 255)) << "disabled without a Disabled picture: Normal";
  SetPicture(FPanel->Pictures().Disabled(), 0xFF808080);
  EXPECT_EQ(Middle(State(false, true)), qRgb(128, 128, 128));
}

TEST_F(ImagePanelTest, WithoutPicturesTheParentShowsThroughAndAThemeParentIsFreeNotified) {
  FHost->SetColor(0x00FF00);
  EXPECT_EQ(Middle(State(true, false)), qRgb(0, 255, 0));
  // Made without an owner so that the test can delete it while the panel still refers to it.
  auto* themeParent = new ThxWinControl(nullptr);
  themeParent->SetBounds(0, 0, 40, 20);
  themeParent->SetColor(0xFF0000);
  FPanel->SetThemeParent(themeParent);
  EXPECT_EQ(Middle(State(true, false)), qRgb(0, 0, 255)) << "the theme parent paints behind";
  // The panel must drop its reference by itself; the next paint then falls back to the host's
  // green.
  delete themeParent;
  EXPECT_EQ(FPanel->ThemeParent(), nullptr);
  EXPECT_EQ(Middle(State(true, false)), qRgb(0, 255, 0));
}

TEST_F(ImagePanelTest, TheTileRepeatsTheNormalPicture) {
  ThxBitmap bitmap(4, 4);
  bitmap.ClearColor(0xFFFF0000);
  // The 4 x 4 picture goes 10 times across and 5 times down in the panel, and (38, 18) lies in the
  // last tile.
  FPanel->Pictures().Normal().Image().SetBitmap(&bitmap);
  FPanel->SetBackgroundTile(true);
  const QImage image = PaintControlToBitmap(FPanel)->Image();
  EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(38, 18), qRgb(255, 0, 0)) << "tiled over the whole panel, not stretched";
}

TEST_F(ImagePanelTest, AStateChangeShowsAtOnceWithoutATransitionTime) {
  // Applies beyond this test, so it is taken back at the end. It makes the outcome independent of
  // the system's own animation setting.
  SetAnimationsEnabledOverride(true);
  SetPicture(FPanel->Pictures().Normal(), 0xFF0000FF);
  SetPicture(FPanel->Pictures().Selected(), 0xFFFF8000);
  FPanel->Loaded();
  EXPECT_TRUE(FPanel->DoubleBuffered());
  // The first paint matters beyond its colour: double buffering is still on before it and off
  // after it.
  EXPECT_EQ(Middle(State(true, false)), qRgb(0, 0, 255));
  EXPECT_FALSE(FPanel->DoubleBuffered()) << "no double buffering while it may animate";
  EXPECT_EQ(Middle(State(true, true)), qRgb(255, 128, 0));
  EXPECT_TRUE(FPanel->Animating());
  // The panel counts as animating, yet with no transition time nothing runs: the new picture is
  // there in full on the first paint, and LastState already holds the new state.
  EXPECT_FALSE(AnimationRunning(FPanel));
  EXPECT_EQ(FPanel->LastState(), State(true, true));
  SetAnimationsEnabledOverride(std::nullopt);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// A transparent tool button on a plain bar shows the bar's colour behind
// its caption: the bar painted for the button left out the button's own
// rectangle as one of its windows, so the button's buffer stayed empty
// (the editor's tool bars and tabs were black, their captions unreadable).
TEST(ToolBarOnScreen, ATransparentButtonShowsTheBarsColourBehindIt) {
  test::EnsureApp();
  ThxWinControl host(nullptr);
  host.SetBounds(0, 0, 200, 60);
  auto* bar = new ThxToolBar(&host);
  bar->SetParent(&host);
  bar->SetBounds(0, 0, 200, 30);
  bar->SetColor(0x00FF00);
  auto* button = new ThxSpeedButton(&host);
  button->SetParent(bar);
  button->SetAlign(alLeft);
  button->SetCaption(u"Text");
  button->SetBounds(0, 0, 64, 25);
  QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
  // Red appears in neither control, so a spot that nothing painted would stand out.
  image.fill(Qt::red);
  // Rendering the host's widget draws its children too, so the button is painted over the bar as
  // on screen.
  host.Widget()->render(&image);
  EXPECT_EQ(QColor(image.pixel(100, 15)), QColor(0, 255, 0));
  // Inside the button, which starts at 0, 0, but in the corner, away from the caption. The point
  // checked before it, at x = 100, is the bare bar beyond the button's 64 pixels.
  EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(0, 255, 0));
}

}  // namespace
}  // namespace zv
