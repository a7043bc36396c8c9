// Drags over the outline: the drop zones as one table (what the host
// accepts, the slide and the point in it, and the drag index, the kind of
// drop, the highlighted slide and the insertion line that follow), the
// selector as the source the host hears; then the drops the hosts run:
// moving the selection, songs from the song library with undo and redo,
// several songs onto one slide, a theme from the theme library onto one
// slide, an image from the media library between slides and onto one, a
// passage from the scripture selector with undo, and the insertions
// without a presentation.
#include <gtest/gtest.h>

#include "HXctrl.PopupContainer.VCL.h"
#include "outline_drop_support.h"
#include "outline_song_library.h"
#include "outline_view_support.h"
#include "ZV.PresentationTestItems.h"
#include "../../libraries/tests/bible_writer.h"
#include "ZV.PresentationsScripture.h"
#include "ZV.ProfileDB.h"
#include "ZV.RebuildKeys.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using outlinetest::TViewHost;

// The verse headings split this into two slides, which is why dropping it on the four-slide song
// gives six. It stands second in the list given to MakeSongLibrary and is dropped as row "2".
constexpr const char* kSecondRTF = "{\\rtf1 Verse 1\\par Be thou my vision\\par\\par Verse 2\\par Be thou my wisdom\\par}";

// The library folder is made once and shared by the tests of the suite, so rows that a test stores
// in it, such as a theme or an image, stay there for later tests. FOwner is new for each test.
class OutlineDrag : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    outlinetest::TServices::Get();
    Library = new test::TempDir;
    outlinetest::MakeSongLibrary(*Library, {outlinetest::kFourSlideSongRTF, kSecondRTF});
  }
  static void TearDownTestSuite() {
    delete Library;
    Library = nullptr;
  }
  // Loads song row 1, the one with four slides, into FOwner's presentation list and binds it to a
  // new host. The tests keep the host as a local, so it goes before the fixture's FOwner does.
  std::unique_ptr<TViewHost> Song(bool Selector) {
    auto host = std::make_unique<TViewHost>(Selector, 360, 400);
    host->Bind(outlinetest::LoadFixture(FOwner.PresentationList(), "song", "1", Library->file("data")));
    host->Paint();
    return host;
  }
  // Gives one string per slide, in slide order, so two calls compared show whether slides moved,
  // came in or went. A slide without text gives an empty string and keeps the later indexes in
  // step.
  static std::vector<std::string> FirstLines(ThxOutlineEdit& Edit) {
    std::vector<std::string> lines;
    for (int i = 0; i < Edit.SlideCount(); ++i) {
      int first = 0, last = 0;
      Edit.GetSlideParaRange(i, first, last);
      // The first line with text: a continued slide's title is empty.
      std::string text;
      // The paragraph range includes its last index, and the loop ends at the first paragraph that
      // has text.
      for (int p = first; p <= last && text.empty(); ++p) text = outlinetest::ParagraphText(Edit.TextData().Paragraph(p));
      lines.push_back(text);
    }
    return lines;
  }

  static test::TempDir* Library;
  ThxShowController FOwner;
};
test::TempDir* OutlineDrag::Library = nullptr;

// The fifths and the middle are used where the host accepts drops onto a slide; the halves are
// used where it accepts only new slides.
enum TWhere { TopFifth, Middle, BottomFifth, UpperHalf, LowerHalf };

TEST_F(OutlineDrag, TheZonesOfASlideDecideTheDropAndItsMark) {
  auto host = Song(false);
  ThxOutlineEdit& e = host->Edit();
  ASSERT_EQ(e.SlideCount(), 4);
  nlohmann::json rows = {{"collections", {{"1", {{{"rowid", 11}, {"title", "A"}}}}}}};
  test::TTestSelector source(nullptr, rows);
  const int f = FontHeightToPoints(e.Font(), e.Font().Height);
  // New and Over are what the host's handler answers, Slide and Where place the pointer, and the
  // remaining fields are the expected result.
  struct Case {
    bool New, Over;
    int Slide;
    TWhere Where;
    int DragIndex;
    bool DropNew;
    int Highlight;
    // The line's top: 'b' above DragIndex's first line, 'a' below the
    // last slide's last line, '-' none.
    char Line;
  };
  // With both kinds accepted, the outer fifths insert and the middle drops onto the slide: the
  // bottom of slide 0 gives index 1, before slide 1. With only new slides accepted, the halves
  // decide between the slide's own index and the next. With only drops onto a slide accepted, even
  // the edges keep that slide's index and draw no line. Index 4 equals the slide count, so it
  // means after the last slide.
  const Case cases[] = {
      {true, true, 0, TopFifth, 0, true, -1, 'b'},     {true, true, 0, Middle, 0, false, 0, '-'},
      {true, true, 0, BottomFifth, 1, true, -1, 'b'},  {true, true, 2, TopFifth, 2, true, -1, 'b'},
      {true, true, 2, Middle, 2, false, 2, '-'},       {true, true, 3, BottomFifth, 4, true, -1, 'a'},
      {true, false, 1, UpperHalf, 1, true, -1, 'b'},   {true, false, 1, LowerHalf, 2, true, -1, 'b'},
      {true, false, 3, LowerHalf, 4, true, -1, 'a'},   {false, true, 1, TopFifth, 1, false, 1, '-'},
      {false, true, 3, BottomFifth, 3, false, 3, '-'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slide " << c.Slide << " where " << c.Where << " new " << c.New << " over "
                                    << c.Over);
    int first = 0, last = 0, lastPara = 0;
    e.GetSlideLineRange(c.Slide, first, last, lastPara);
    const int h = last - first;
    // The points lie just inside a zone, clear of its borders. For a slide from 100 to 200 they
    // are 101, 150, 199, 148 and 152.
    const int y = c.Where == TopFifth      ? first + 1
                  : c.Where == Middle      ? first + h / 2
                  : c.Where == BottomFifth ? last - 1
                  : c.Where == UpperHalf   ? first + h / 2 - 2
                                           : first + h / 2 + 2;
    ThxComponent* heard = nullptr;
    int heardIndex = -2;
    // The handler plays the host: it records what it was told and answers through the two
    // reference parameters.
    e.OnDragOverEx = [&](ThxOutlineEdit*, ThxComponent* Source, int, int, int Index, TDragState, bool& New,
                         bool& Over) {
      heard = Source;
      heardIndex = Index;
      New = c.New;
      Over = c.Over;
    };
    // Starts false, so a true afterwards can only have come from DragOver.
    bool accept = false;
    e.DragOver(&source, 20, y, TDragState::dsDragMove, accept);
    EXPECT_TRUE(accept);
    EXPECT_EQ(heard, &source);
    // The host hears the slide under the pointer, not the insertion index. At the bottom of slide
    // 0 it hears 0, while DragIndex becomes 1.
    EXPECT_EQ(heardIndex, c.Slide);
    EXPECT_EQ(e.DragIndex(), c.DragIndex);
    EXPECT_EQ(e.DropNew(), c.DropNew);
    EXPECT_EQ(e.DropOver(), !c.DropNew);
    EXPECT_EQ(e.DragHightlightIndex(), c.Highlight);
    int wantLine = -1;
    if (c.Line == 'b') {
      int f0 = 0, l0 = 0, p0 = 0;
      e.GetSlideLineRange(c.DragIndex, f0, l0, p0);
      // Between slides the line lies half a font height above the slide that will follow the drop;
      // before slide 0 it lies a full font height above. With a font height of 16 and a first line
      // at 100, index 2 expects 92.
      wantLine = c.DragIndex > 0 ? f0 - f / 2 : f0 - f;
      // A line computed at 0 is expected at 1 instead.
      if (wantLine == 0) wantLine = 1;
    } else if (c.Line == 'a') {
      // Index 4 has no slide whose range could be asked for, so the line is measured from the
      // bottom of the slide under the pointer, which is the last one in these rows.
      wantLine = last + f / 2;
    }
    EXPECT_EQ(e.DragLineTop(), wantLine);
    // Takes the marks away so that the next row starts without those of this one.
    e.ClearDragStuff();
  }
  // Over slide 0 the line lies a full font height above its first line.
  int first = 0, last = 0, lastPara = 0;
  e.GetSlideLineRange(0, first, last, lastPara);
  e.OnDragOverEx = [](ThxOutlineEdit*, ThxComponent*, int, int, int, TDragState, bool& New, bool& Over) {
    New = Over = true;
  };
  bool accept = false;
  e.DragOver(&source, 20, first + 1, TDragState::dsDragMove, accept);
  EXPECT_EQ(e.DragLineTop(), std::max(1, first - f));
}

TEST_F(OutlineDrag, AHostThatTakesNothingLeavesAcceptAndShowsNoMark) {
  auto host = Song(false);
  ThxOutlineEdit& e = host->Edit();
  host->DragOver(nullptr, 20, 60, true, false);
  // A line must be showing first, or the check below that it is gone would prove nothing.
  ASSERT_NE(e.DragLineTop(), -1);
  bool accept = false;
  // Without a handler nobody accepts the drag, so accept must keep the false it came in with and
  // the earlier marks must go.
  e.OnDragOverEx = nullptr;
  e.DragOver(nullptr, 20, 60, TDragState::dsDragMove, accept);
  EXPECT_FALSE(accept);
  EXPECT_EQ(e.DragLineTop(), -1);
  EXPECT_EQ(e.DragHightlightIndex(), -1);
  EXPECT_FALSE(e.DropNew());
}

TEST_F(OutlineDrag, TheInsertionLineAndTheDropTargetArePainted) {
  auto host = Song(false);
  ThxOutlineEdit& e = host->Edit();
  int first = 0, last = 0, lastPara = 0;
  e.GetSlideLineRange(2, first, last, lastPara);
  host->DragOver(nullptr, 20, first + 1, true, true);
  const int top = e.DragLineTop();
  // The row is used to read pixels below, and -1, which stands for no line, would lie outside the
  // picture.
  ASSERT_GT(top, 0);
  const QImage picture = host->Paint();
  const QColor line = QColor(ThemeColors().ActiveColorItem()->DragLine & 0xFFFFFF);
  // One sample in the text and one in the middle of the gutter show that the line runs across
  // both.
  EXPECT_EQ(picture.pixelColor(host->Gutter().Width() + 100, top).rgb(), line.rgb());
  EXPECT_EQ(picture.pixelColor(host->Gutter().Width() / 2, top).rgb(), line.rgb());
}

// ---- drops ---------------------------------------------------------------------------------

TEST_F(OutlineDrag, MovingTheSelectionInsideItselfKeepsTheOrderAndTheActiveSlide) {
  auto host = Song(true);
  ThxOutlineEdit& e = host->Edit();
  const std::vector<std::string> before = FirstLines(e);
  outlinetest::SelectSlides(e, {1, 2});
  ASSERT_EQ(e.ActiveSlideIndex(), 1);
  // Index 2 lies between the two selected slides, 1 and 2, so taking them out and putting them
  // back there gives the same order.
  e.MoveSelectedItems(2);
  EXPECT_EQ(FirstLines(e), before);
  EXPECT_EQ(e.ActiveSlideIndex(), 1);
  EXPECT_TRUE(e.Selected(1));
  EXPECT_TRUE(e.Selected(2));
  // Below the last slide: both move to the end in their order, the active
  // one with them.
  e.MoveSelectedItems(4);
  // The order 0, 1, 2, 3 becomes 0, 3, 1, 2. The active slide was at 1 and now stands at 2, with
  // the other selected slide at 3.
  EXPECT_EQ(FirstLines(e), (std::vector<std::string>{before[0], before[3], before[1], before[2]}));
  EXPECT_EQ(e.ActiveSlideIndex(), 2);
  EXPECT_TRUE(e.Selected(2) && e.Selected(3));
  EXPECT_EQ(host->Manager.UndoStack()->UndoCaption(), u"Move");
  // One undo is enough to return to the first order, because the earlier move left that order as
  // it was.
  ASSERT_TRUE(host->Manager.UndoStack()->Undo());
  // The host rebuilds the outline when the presentation changed.
  e.RefreshData(false);
  EXPECT_EQ(FirstLines(e), before);
}

TEST_F(OutlineDrag, SongsDroppedInSelectorModeComeInSelectedAndUndoRestoresTheActiveSlide) {
  auto host = Song(true);
  ThxOutlineEdit& e = host->Edit();
  e.SetMultiSelect(true);
  e.SetActiveSlideIndex(1);
  const std::vector<std::string> before = FirstLines(e);
  int first = 0, last = 0, lastPara = 0;
  // One pixel into slide 2 is its top zone, so the drop inserts at index 2, before that slide.
  e.GetSlideLineRange(2, first, last, lastPara);
  host->DragOver(nullptr, 20, first + 1, true, true);
  ASSERT_TRUE(e.DropNew());
  ASSERT_EQ(e.DragIndex(), 2);
  outlinetest::TDropSources sources(Library->file("data"));
  sources.Drop(e, "song", "2");
  e.ClearDragStuff();
  // Four slides and the two of the second song. The check is fatal because the lines below read
  // slides 2 and 3 by index.
  ASSERT_EQ(e.SlideCount(), 6);
  const std::vector<std::string> after = FirstLines(e);
  EXPECT_EQ(FirstLines(e)[2], "Verse 1");
  EXPECT_EQ(FirstLines(e)[3], "Verse 2");
  EXPECT_EQ(e.ActiveSlideIndex(), 2);
  // Only the dropped slides are selected; slide 1, active before the drop, is no longer among
  // them.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(e.Selected(i), i == 2 || i == 3) << i;
  EXPECT_EQ(host->Manager.UndoStack()->UndoCaption(), u"Add Songs");
  ASSERT_TRUE(host->Manager.UndoStack()->Undo());
  // Undo takes exactly the dropped slides out, in the model and in the
  // outline, and makes the earlier slide active again; redo brings the
  // slides back where they were dropped.
  EXPECT_EQ(e.Presentation()->SlideList().Count(), 4);
  EXPECT_EQ(FirstLines(e), before);
  EXPECT_EQ(e.ActiveSlideIndex(), 1);
  ASSERT_TRUE(host->Manager.UndoStack()->Redo());
  EXPECT_EQ(e.Presentation()->SlideList().Count(), 6);
  EXPECT_EQ(FirstLines(e), after);
}

TEST_F(OutlineDrag, SeveralSongsOntoOneSlideChangeNothing) {
  auto host = Song(true);
  ThxOutlineEdit& e = host->Edit();
  host->DragOver(nullptr, 20, 60, false, true);
  ASSERT_FALSE(e.DropNew());
  outlinetest::TDropSources sources(Library->file("data"));
  const std::string before = outlinetest::Dump(e);
  // The caption is compared as well as the outline, so a refused drop that still left an undo step
  // with another caption would be noticed.
  const std::u16string caption = host->Manager.UndoStack()->UndoCaption();
  sources.Drop(e, "song", "1,2");
  EXPECT_EQ(outlinetest::Dump(e), before);
  EXPECT_EQ(host->Manager.UndoStack()->UndoCaption(), caption);
}

TEST_F(OutlineDrag, AThemeDroppedOntoSlideTwoChangesOnlySlideTwo) {
  auto host = Song(false);
  ThxOutlineEdit& e = host->Edit();
  // The theme goes into the shared library, and the drop finds it by the row id returned here.
  const int64_t themeRow = test::StoreLibraryPresentation(Library->file("data"), ptTheme, u"Blue");
  int first = 0, last = 0, lastPara = 0;
  e.GetSlideLineRange(2, first, last, lastPara);
  // The middle of the slide makes this a drop onto it. That matters because TDropSources passes
  // AddTheme the slide's index only then, and -1 for a drop between slides.
  host->DragOver(nullptr, 20, (first + last) / 2, true, true);
  ASSERT_TRUE(e.DropOver());
  ASSERT_EQ(e.DragIndex(), 2);
  ThxPresentation& p = *e.Presentation();
  std::vector<ThxPresentation*> before;
  // The theme pointers are kept so that the slides other than 2 can be shown to hold the very same
  // theme object afterwards, not merely an equal one.
  for (int i = 0; i < p.SlideList().Count(); ++i) before.push_back(p.SlideList().Items(i)->Theme());
  outlinetest::TDropSources sources(Library->file("data"));
  sources.Drop(e, "theme", std::to_string(themeRow));
  e.ClearDragStuff();
  ASSERT_EQ(p.SlideList().Count(), static_cast<int>(before.size()));
  for (int i = 0; i < p.SlideList().Count(); ++i) {
    ThxPresentation* theme = p.SlideList().Items(i)->Theme();
    if (i == 2) {
      ASSERT_NE(theme, nullptr);
      EXPECT_NE(theme, before[i]);
      EXPECT_EQ(theme->Title(), u"Blue");
    } else {
      EXPECT_EQ(theme, before[i]) << i;
    }
  }
}

// An image made by ffmpeg here, in the media library as a ready row.
int64_t StoreImage(const std::string& DataDir, const std::string& Folder) {
  const std::string file = Folder + "/red.png";
  // Writes a single frame of plain red, 64 by 48, so the test needs no image file of its own. A
  // failed run throws and ends the test with ffmpeg's error text.
  const test::ProcessResult made = test::RunProcess({"/usr/bin/env", "ffmpeg", "-nostdin", "-v", "error", "-y", "-f",
                                                     "lavfi", "-i", "color=c=red:s=64x48", "-frames:v", "1", file});
  if (made.exit_code != 0) throw std::runtime_error("ffmpeg: " + made.err);
  std::u16string table, uid;
  // The image is stored in the database opened for ptVideo; the media_type column, set to mtImage
  // below, tells it apart.
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(DataDir, ptVideo, false, table, uid);
  // The file's place is split over two columns, so path must end with a slash for the file name to
  // follow it.
  db->ExecSQL(FormatSQL(u"INSERT INTO media (media_uid, media_type, title, filename, path, folder, ready, "
                        u"usage_type, aspect_type, revision, vendor_id) VALUES ('red-uid', %d, 'Red', 'red.png', %s, "
                        u"'m', 1, 0, 0, 1, 7)",
                        int64_t(mtImage), SingleQuoted(Utf8ToUtf16(Folder + "/"))));
  // The row just inserted has the highest rowid, as nothing else writes to the table in between.
  const int64_t row = db->ExecSQLResultInt(u"SELECT max(rowid) FROM media");
  // Closes this connection before the keys are rebuilt over the same data folder.
  db.reset();
  ThxRebuildKeys::RebuildMediaKeys(DataDir, {});
  return row;
}

TEST_F(OutlineDrag, AMediaDropMakesANewSlideOrChangesTheSlideItLandsOn) {
  auto host = Song(false);
  ThxOutlineEdit& e = host->Edit();
  test::TempDir media;
  const int64_t row = StoreImage(Library->file("data"), media.path());
  outlinetest::TDropSources sources(Library->file("data"));
  ThxPresentation& p = *e.Presentation();
  // Between slides 1 and 2: a new slide showing the image.
  int first = 0, last = 0, lastPara = 0;
  e.GetSlideLineRange(2, first, last, lastPara);
  host->DragOver(nullptr, 20, first + 1, true, true);
  ASSERT_TRUE(e.DropNew());
  sources.Drop(e, "media", std::to_string(row));
  e.ClearDragStuff();
  ASSERT_EQ(p.SlideList().Count(), 5);
  // Counts the slide's image elements; each comparison adds 1 or 0.
  auto images = [&](int Slide) {
    int n = 0;
    ThxSlide* slide = p.SlideList().Items(Slide);
    for (int i = 0; i < slide->ElementCount(); ++i) n += slide->Elements(i)->ElementType() == etImage;
    return n;
  };
  EXPECT_EQ(images(2), 1);
  // Onto slide 0: the image joins it, no slide comes in.
  const int before = images(0);
  e.GetSlideLineRange(0, first, last, lastPara);
  host->DragOver(nullptr, 20, (first + last) / 2, true, true);
  ASSERT_TRUE(e.DropOver());
  sources.Drop(e, "media", std::to_string(row));
  e.ClearDragStuff();
  EXPECT_EQ(p.SlideList().Count(), 5);
  EXPECT_EQ(images(0), before + 1);
}

TEST_F(OutlineDrag, AScripturePassageDroppedBetweenSlidesComesInAsNewSlidesAndUndoTakesThemOut) {
  test::TempDir bibles;
  test::WriteBible(bibles.file("a.zvb"), test::SmallBible(1, "ABC"));
  CreateBibleTranslations(bibles.path(), bibles.file("s/Bible.ini"), bibles.file("local"), false);
  // The verses flow into slides as the program's start-up registers it.
  RegisterScriptureFlow(std::make_shared<ThxScriptureFlow>());
  // A local object undoes the global registrations even when a fatal check leaves the test early.
  // It is declared before the host and the selectors, so it is destroyed after them, while the
  // bibles folder still exists.
  struct TFree {
    ~TFree() {
      RegisterScriptureFlow(nullptr);
      FreeBibleTranslations();
    }
  } freeBibles;
  auto host = Song(false);
  ThxOutlineEdit& e = host->Edit();
  ThxPresentation& p = *e.Presentation();
  int first = 0, last = 0, lastPara = 0;
  e.GetSlideLineRange(2, first, last, lastPara);
  host->DragOver(nullptr, 20, first + 1, true, true);
  ASSERT_TRUE(e.DropNew());
  const std::vector<std::string> before = FirstLines(e);
  outlinetest::TDropSources sources(bibles.path());
  // The range covers verses 16 and 17 of chapter 3, which the two headings checked below show.
  const uint64_t range = ThxBibleConnections::ParseBibleIDRangeRec(test::Position(1, 2, 3, 16, 17));
  // Drop reads its rows as signed numbers and casts them back to unsigned for scripture, so the id
  // is written signed here. An id with its top bit set goes through as a negative number and comes
  // back unchanged.
  sources.Drop(e, "scripture", std::to_string(static_cast<int64_t>(range)));
  e.ClearDragStuff();
  ASSERT_GT(p.SlideList().Count(), 4);
  // The number of new slides is worked out, not assumed. They fill indexes 2 to 1 + added: with
  // two added, verse 17 is at 3 and the old slide 2 at 4.
  const int added = p.SlideList().Count() - 4;
  // The passage's references head its slides.
  EXPECT_EQ(FirstLines(e)[2], "John 3:16 (ABC)");
  EXPECT_EQ(FirstLines(e)[1 + added], "John 3:17 (ABC)");
  // The passage's slides stand between slides 1 and 2, slide 2 after them.
  EXPECT_EQ(FirstLines(e)[2 + added], before[2]);
  EXPECT_EQ(FirstLines(e).front(), before.front());
  ASSERT_TRUE(host->Manager.UndoStack()->Undo());
  EXPECT_EQ(p.SlideList().Count(), 4);
  EXPECT_EQ(FirstLines(e), before);
}

TEST_F(OutlineDrag, WithoutAPresentationTheInsertionsDoNothing) {
  TViewHost host(false, 300, 200);
  ThxOutlineEdit& e = host.Edit();
  // The selectors are null and no presentation is bound, so each call has to return before it uses
  // either.
  e.AddSongsFromSelector(nullptr, 0);
  e.MoveSelectedItems(0);
  e.AddTheme(nullptr, 0);
  EXPECT_EQ(e.SlideCount(), 0);
}

TEST_F(OutlineDrag, ASlideDragImageHoldsTheGutterAndTheText) {
  auto host = Song(false);
  ThxOutlineEdit& e = host->Edit();
  // A press in the gutter in edit mode: no slide selected, one copy.
  int first = 0, last = 0, lastPara = 0;
  e.GetSlideLineRange(1, first, last, lastPara);
  e.SetCanDrag(true);
  host->Gutter().Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(5, first + 2));
  ASSERT_EQ(e.ActiveSlideIndex(), 1);
  bool began = false;
  e.OnBeginSlideDrag = [&](ThxOutlineEdit*) { began = true; };
  // The pointer moves 38 pixels from the press with the button still down, which is enough to
  // begin the drag.
  host->Gutter().Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParamPoint(5, first + 40));
  EXPECT_TRUE(began);
  ASSERT_NE(e.GetDragImages(), nullptr);
  const int s = FontHeightToPoints(host->Gutter().Font(), host->Gutter().Font().Height) / 2;
  EXPECT_EQ(e.GetDragImages()->Height(), last - first + 2 * s);
  EXPECT_GE(e.GetDragImages()->Width(), host->Gutter().ClientWidth() + e.RealClientWidth());
  // Releases the button so that the press does not stay open when the host is destroyed.
  host->Gutter().Perform(WM_LBUTTONUP, 0, MakeLParamPoint(5, first + 40));
}

}  // namespace
}  // namespace zv
