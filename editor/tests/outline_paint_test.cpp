// The outline view's pictures at a pinned font with the fixture label
// table, in the light and dark themes: label colours and a continued
// label, hints in empty lines, the selection colours with and without the
// focus in both modes, and the printed outline; then the colour rules, the
// gutter's width and hit test, and the text height.
#include <gtest/gtest.h>

#include "../../libraries/tests/golden_pictures.h"
#include "outline_drop_support.h"
#include "outline_song_library.h"
#include "outline_view_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using outlinetest::TViewHost;

// The song library on disk is shared by the whole suite, while each test gets its own controller,
// output folder and list of picture names. The presentations belong to FOwner; the hosts are
// locals of the tests, so they go before the controller whose presentations they show.
class OutlinePaint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    outlinetest::TServices::Get();
    Library = new test::TempDir;
    outlinetest::MakeSongLibrary(*Library, {outlinetest::kFourSlideSongRTF});
  }
  static void TearDownTestSuite() {
    delete Library;
    Library = nullptr;
  }
  // The theme colours are global to the process. They are set to light before and after each test,
  // so that a test that switched to dark and ended early doesn't change the pictures of the next
  // one.
  void SetUp() override { ThemeColors().SetInterfaceColor(icLight); }
  void TearDown() override { ThemeColors().SetInterfaceColor(icLight); }

  // Loads the song afresh into FOwner on each call, so a test may build several hosts that don't
  // share a presentation. The default size of 360x300 is also the size the probe test passes on
  // its command line.
  std::unique_ptr<TViewHost> Song(bool Selector, int Width = 360, int Height = 300) {
    auto host = std::make_unique<TViewHost>(Selector, Width, Height);
    host->Bind(outlinetest::LoadFixture(FOwner.PresentationList(), "song", "1", Library->file("data")));
    return host;
  }
  // Slide 1 with an empty subtitle, slide 2 all empty.
  std::unique_ptr<TViewHost> Hinted() {
    ThxPresentation* p = FOwner.PresentationList().CreatePresentation(ptPresentation);
    ThxSlide* first = p->CreateSlide();
    outlinetest::AddTextElement(first, u"TITLE", u"Welcome");
    outlinetest::AddTextElement(first, u"SUBTITLE", u"");
    outlinetest::AddTextElement(first, u"CONTENT_PRESENTATION", u"Notices");
    ThxSlide* second = p->CreateSlide();
    outlinetest::AddTextElement(second, u"TITLE", u"");
    outlinetest::AddTextElement(second, u"CONTENT_PRESENTATION", u"");
    auto host = std::make_unique<TViewHost>(false, 360, 220);
    host->Bind(p);
    return host;
  }
  // The ASSERT leaves this helper but not the calling test. A picture that couldn't be written is
  // therefore reported here and its name is not added to FNames.
  void Save(const QImage& Image, const std::string& Name) {
    ASSERT_TRUE(Image.save(QString::fromStdString(FOut.file(Name)), "PNG"));
    FNames.push_back(Name);
  }
  // Compares just the pictures saved so far, so it has to come after the last Save of a test.
  void ExpectGoldens() { test::ExpectGoldenPictures(FOut.path(), "golden", FNames); }

  static test::TempDir* Library;
  ThxShowController FOwner;
  test::TempDir FOut;
  std::vector<std::string> FNames;
};
test::TempDir* OutlinePaint::Library = nullptr;

TEST_F(OutlinePaint, LabelColoursAndAContinuedLabelInBothThemes) {
  auto host = Song(false);
  // The same slide index and picture size are used by the probe test, which compares its output
  // with labels-light.png. A change here has to be made there too.
  host->Edit().SetActiveSlideIndex(3);
  Save(host->Paint(), "labels-light.png");
  ThemeColors().SetInterfaceColor(icDark);
  // Switching the global colours isn't enough for a frame that already exists: it is told about
  // the new theme before it paints again.
  host->Frame->ThemeChanged();
  Save(host->Paint(), "labels-dark.png");
  ExpectGoldens();
}

TEST_F(OutlinePaint, EmptyLinesShowTheirHintsButNotInsideTheSelection) {
  auto host = Hinted();
  // With slide 0 active, the picture holds an empty subtitle in the active slide and two empty
  // lines, title and content, in the other one.
  host->Edit().SetActiveSlideIndex(0);
  Save(host->Paint(), "hints.png");
  ExpectGoldens();
}

TEST_F(OutlinePaint, SelectionColoursWithAndWithoutFocusInBothModes) {
  for (const bool selector : {true, false}) {
    auto host = Song(selector);
    outlinetest::SelectSlides(host->Edit(), {1, 2});
    const std::string mode = selector ? "selector" : "edit";
    // The picture without focus has to be taken before Focus() is called on the same host. Four
    // files result, from selection-selector-nofocus.png to selection-edit-focus.png, and they are
    // compared together after the loop.
    Save(host->Paint(), "selection-" + mode + "-nofocus.png");
    host->Focus();
    ASSERT_TRUE(host->Edit().Focused());
    Save(host->Paint(), "selection-" + mode + "-focus.png");
  }
  ExpectGoldens();
}

TEST_F(OutlinePaint, APrintedOutlineIsBlack) {
  auto host = Song(false);
  Save(host->Paint(true), "printed.png");
  ExpectGoldens();
  // Printing leaves the screen colours as they were.
  EXPECT_EQ(host->Paint(false), [&] {
    // The reference is a second host that never printed, so any colour the printing pass left
    // behind in the first one shows up as a pixel difference.
    auto again = Song(false);
    return again->Paint(false);
  }());
}

TEST_F(OutlinePaint, TheProbePaintsTheGoldenPicture) {
  const std::string out = FOut.file("probe.png");
  const test::ProcessResult r = test::RunProbe(
      "zv_editor_testhost", {"outline-paint", Library->file("data"), "song", "1", "360x300", out, "--mode", "edit",
                         "--select", "3"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("gutter_width: "), std::string::npos);
  EXPECT_NE(r.out.find("slides: 4 active: 3"), std::string::npos) << r.out;
  // QImage's comparison also looks at the pixel format, so both files are converted to the same
  // one; otherwise equal pictures could count as different.
  EXPECT_EQ(QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_ARGB32),
            QImage(QString::fromStdString(test::TestData("golden/labels-light.png")))
                .convertToFormat(QImage::Format_ARGB32));
}

// ---- colour rules ------------------------------------------------------------------------

TEST_F(OutlinePaint, ALabelColoursItsSlideAndTheSlidesWithoutOneBelowIt) {
  auto host = Song(false);
  ThxOutlineEdit& e = host->Edit();
  ASSERT_EQ(e.SlideCount(), 4);
  struct Case {
    int Slide;
    bool Border;
    TColor Want;
  };
  // Slide 2's own (empty) title names no label: the "Slide" label.
  const Case cases[] = {{0, true, 0xF5E3C8}, {1, true, 0xC8E6FF}, {2, true, 0xC8E6FF},
                        {2, false, 0xE0E0E0}, {3, false, 0xD0F0D0}};
  // The Border flag decides whether a slide without a label takes over a colour. For slide 2 it
  // gives 0xC8E6FF, the colour of slide 1, when true and the neutral 0xE0E0E0 when false.
  for (const Case& c : cases) {
    TColor bk = 0, txt = 0;
    e.GetColors(bk, txt, c.Slide, false, true, c.Border);
    EXPECT_EQ(bk, c.Want) << c.Slide << " " << c.Border;
  }
  EXPECT_FALSE(e.IsLabelContinued(1));
  EXPECT_TRUE(e.IsLabelContinued(2));
}

TEST_F(OutlinePaint, SelectionColoursFollowTheModeAndTheFocus) {
  for (const bool selector : {true, false}) {
    auto host = Song(selector);
    ThxOutlineEdit& e = host->Edit();
    e.SetActiveSlideIndex(1);
    host->Paint();
    ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
    TColor bk = 0, txt = 0;
    e.GetColors(bk, txt, 1, false, false, false);
    // Slide 1 is the active one. In edit mode its background is the plain Selector colour, the
    // same as for slide 0 below and the same with focus; in selector mode it has a colour of its
    // own that changes with the focus.
    EXPECT_EQ(bk, AlphaColorToColorOrNone(selector ? item.SelectorSelectionInActive : item.Selector));
    // The fourth argument asks for the softened text: a blend of background and window text, with
    // a different weight in each mode.
    e.GetColors(bk, txt, 0, true, false, false);
    EXPECT_EQ(bk, AlphaColorToColorOrNone(item.Selector));
    EXPECT_EQ(txt, BlendColors(AlphaColorToColorOrNone(item.Selector), AlphaColorToColorOrNone(item.WindowText),
                               selector ? 128 : 63));
    host->Focus();
    e.GetColors(bk, txt, 1, false, false, false);
    EXPECT_EQ(bk, AlphaColorToColorOrNone(selector ? item.SelectorSelection : item.Selector));
    EXPECT_EQ(txt, AlphaColorToColorOrNone(selector ? item.SelectorSelectionTextColor : item.WindowText));
  }
}

TEST_F(OutlinePaint, TextHeightZeroMeansFifteenAndAChangeReformatsAtTheNewSize) {
  auto host = Song(false);
  ThxOutlineEdit& e = host->Edit();
  // No height has been set on this host, so this is the height that stands for zero.
  EXPECT_EQ(e.TextHeight(), 15);
  int first = 0, last = 0, lastPara = 0;
  e.GetSlideLineRange(1, first, last, lastPara);
  const int before = last - first;
  const int marginBefore = e.MarginY();
  e.SetTextHeight(30);
  EXPECT_EQ(e.TextHeight(), 30);
  e.GetSlideLineRange(1, first, last, lastPara);
  // The size doubles from 15 to 30, but the line height needn't double exactly, so the check asks
  // for more than one and a half times the old extent: a slide 60 high has to grow beyond 90.
  EXPECT_GT(last - first, before + before / 2);
  EXPECT_GT(e.MarginY(), marginBefore);
}

// ---- the gutter -------------------------------------------------------------------------

TEST_F(OutlinePaint, AGutterWithoutSlidesMeasuresANineAndHitsNothing) {
  TViewHost host(false, 300, 200);
  ThxOutlineEdit& e = host.Edit();
  ASSERT_EQ(e.SlideCount(), 0);
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  ThxCanvas canvas(scratch);
  // The expected widths are measured with the gutter's own font; with the canvas's default font
  // they wouldn't be comparable.
  canvas.Font = host.Gutter().Font();
  EXPECT_EQ(host.Gutter().MaxTextWidth(), canvas.TextWidth(u"9"));
  EXPECT_EQ(host.Gutter().Width(), 18 + canvas.TextWidth(u"9") + 14);
  EXPECT_EQ(host.Gutter().GetSlideIndexAtYPos(5, 10, true), -1);
  // Only the background is painted.
  const QImage picture = host.Paint();
  const QColor background = picture.pixelColor(2, 100);
  // Samples the middle column at 29 heights, from 0 to 196, against one background pixel near the
  // left edge.
  for (int y = 0; y < 200; y += 7) EXPECT_EQ(picture.pixelColor(host.Gutter().Width() / 2, y), background) << y;
}

TEST_F(OutlinePaint, BelowTheNumberRowTheRightQuarterOfTheGutterHitsOnlyInSelectorMode) {
  for (const bool selector : {false, true}) {
    auto host = Song(selector);
    host->Paint();
    ThxSlideGutter& g = host->Gutter();
    int first = 0, last = 0, lastPara = 0;
    host->Edit().GetSlideLineRange(0, first, last, lastPara);
    const int below = first + g.IconHeight() + 4;
    // The two ASSERTs check the test's own geometry: the point has to lie below the number row yet
    // still inside slide 0, and within the right quarter. Otherwise the results below would say
    // nothing about the rule.
    ASSERT_LT(below, last);
    const int right = g.Width() - 2;
    ASSERT_GT(right, 0.75 * g.Width());
    EXPECT_EQ(g.GetSlideIndexAtYPos(right, below, host->Edit().SelectorMode()), selector ? 0 : -1);
    EXPECT_EQ(g.GetSlideIndexAtYPos(2, below, host->Edit().SelectorMode()), 0);
    EXPECT_EQ(g.GetSlideIndexAtYPos(right, first + 1, host->Edit().SelectorMode()), 0);
  }
}

TEST_F(OutlinePaint, TheGutterWidthCountsTheSlides) {
  auto host = Song(false);
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  ThxCanvas canvas(scratch);
  canvas.Font = host->Gutter().Font();
  // Four slides measure the text "4", whereas the gutter without slides measures "9".
  EXPECT_EQ(host->Gutter().MaxTextWidth(), canvas.TextWidth(u"4"));
}

TEST_F(OutlinePaint, AssigningTheSelectedPictureLeavesTheNormalOne) {
  TViewHost host(false, 300, 200);
  ThxPictureHelper other;
  other.SetImageCollectionName(u"svg_buttons_small");
  other.SetImageName(u"button_hot");
  host.Gutter().SetSlidePictureSelected(other);
  EXPECT_EQ(host.Gutter().SlidePictureSelected().ImageName(), u"button_hot");
  // The normal picture was never set here, so "image" is the name it starts with; a setter writing
  // to the wrong picture would change it.
  EXPECT_EQ(host.Gutter().SlidePictureNormal().ImageName(), u"image");
}

TEST_F(OutlinePaint, AFreedEditorLeavesTheGutterWithoutOne) {
  TViewHost host(false, 300, 200);
  delete host.Frame->OutlineEdit;
  // The frame's pointer is cleared so that nothing reaches the freed editor through it. The gutter
  // has to have dropped its own pointer by itself, and the painting below has no expectation
  // beyond getting through without an editor.
  host.Frame->OutlineEdit = nullptr;
  EXPECT_EQ(host.Gutter().OutlineEdit(), nullptr);
  QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
  ThxCanvas canvas(image);
  host.Gutter().PaintToCanvas(canvas);
}

}  // namespace
}  // namespace zv
