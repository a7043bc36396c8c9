// The outline editor on real presentations and a real undo manager: the
// mapping of slides to paragraphs, the queries, the rebuild, writing slides
// back and the outline's undo actions.
#include <gtest/gtest.h>

#include <regex>

#include "HX.AdvEditFormat.h"
#include "ZV.OutlineUndoMarker.h"
#include "outline_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using outlinetest::TOutlineHost;
using test::ProcessResult;
using test::RunProbe;
using test::SourceRoot;
using test::TempDir;
using test::WriteFile;

// What the mapping tests compare of a paragraph. The UIDs and revisions are left out, because they
// differ between runs and could not stand in an expected text.
struct TLine {
  int32_t Style;
  int32_t Level;
  bool Title;
  bool Hidden;
  std::string Text;
};

std::vector<TLine> Lines(ThxOutlineEdit& Edit) {
  std::vector<TLine> lines;
  const TaeTextData& data = Edit.TextData();
  for (int i = 0; i < data.ParagraphCount(); ++i) {
    const TaeRawParagraph& p = data.Paragraph(i);
    lines.push_back({p.ReadParagraphAttributes().TemplateStyle(), p.ReadParagraphAttributes().ListLevel(),
                     p.TitleFlag(), p.OutlineHidden(), outlinetest::ParagraphText(p)});
  }
  return lines;
}

// Writes each paragraph as style/level/flags:text with a space after it. A visible title "Head" of
// style 300 and level -1 gives "300/-1/T-:Head ", and a hidden one has H in place of the second
// dash.
std::string Show(const std::vector<TLine>& Lines) {
  std::string out;
  for (const TLine& l : Lines)
    out += std::to_string(l.Style) + "/" + std::to_string(l.Level) + "/" + (l.Title ? "T" : "-") +
           (l.Hidden ? "H" : "-") + ":" + l.Text + " ";
  return out;
}

// A presentation of the type with one slide built by Fill.
struct TCase {
  const char* Name;
  ThxPresentationType Type;
  std::function<void(ThxSlide*)> Fill;
  bool Selector;
  std::string Expected;
};

// Sets the template styles by hand, as the song loader is not involved here: 102 for a first
// paragraph that is a label, 101 for lyrics. "Verse 1" and "one" with Label set get 102 and 101;
// without Label both get 101.
void SongText(ThxSlide* Slide, const std::u16string& Text, bool Label) {
  ThxSlideElement* e = outlinetest::AddTextElement(Slide, u"CONTENT_SONG", Text);
  TaeTextData& data = e->TextResource()->LockTextData();
  for (int i = 0; i < data.ParagraphCount(); ++i)
    data.Paragraph(i).ParagraphAttributes().SetTemplateStyle(Label && i == 0 ? 102 : 101);
  e->TextResource()->UnLockTextData();
}

TEST(OutlineMapping, SlidesBecomeParagraphsByKindElementAndMode) {
  // A song slide without a label still gets an empty title paragraph, hidden only in selector
  // mode, and one without its element also gets an empty lyric line. In the selector a slide with
  // only a title gains an empty line of style 0.
  const std::vector<TCase> cases = {
      {"song without label", ptSong, [](ThxSlide* s) { SongText(s, u"one\r\ntwo", false); }, false,
       "102/-1/T-: 101/0/--:one 101/0/--:two "},
      {"song without label, selector", ptSong, [](ThxSlide* s) { SongText(s, u"one\r\ntwo", false); }, true,
       "102/-1/TH: 101/0/--:one 101/0/--:two "},
      {"song with label", ptSong, [](ThxSlide* s) { SongText(s, u"Verse 1\r\none", true); }, false,
       "102/-1/T-:Verse 1 101/0/--:one "},
      {"song without its element", ptSong, [](ThxSlide*) {}, false, "102/-1/T-: 101/0/--: "},
      {"presentation with all three", ptPresentation,
       [](ThxSlide* s) {
         outlinetest::AddTextElement(s, u"TITLE", u"Head");
         outlinetest::AddTextElement(s, u"SUBTITLE", u"Sub");
         outlinetest::AddTextElement(s, u"CONTENT_PRESENTATION", u"a\r\nb");
       },
       false, "300/-1/T-:Head 301/0/--:Sub 302/0/--:a 302/0/--:b "},
      {"title only", ptPresentation, [](ThxSlide* s) { outlinetest::AddTextElement(s, u"TITLE", u"Head"); },
       false, "300/-1/T-:Head "},
      {"title only, selector", ptPresentation,
       [](ThxSlide* s) { outlinetest::AddTextElement(s, u"TITLE", u"Head"); }, true,
       "300/-1/T-:Head 0/0/--: "},
      {"presentation without text", ptPresentation, [](ThxSlide*) {}, false, "300/-1/T-: "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ThxShowController owner;
    TOutlineHost host(c.Selector);
    ThxPresentation* p = owner.PresentationList().CreatePresentation(c.Type);
    // The slide is filled before Bind, because binding is what turns slides into paragraphs.
    c.Fill(p->CreateSlide());
    host.Bind(p);
    EXPECT_EQ(Show(Lines(*host.Edit)), c.Expected);
    EXPECT_EQ(host.Edit->SlideCount(), 1);
  }
}

TEST(OutlineMapping, PresentationWithoutSlidesLeavesOneEmptyParagraph) {
  // The text keeps one paragraph even with nothing to show, so code that reads paragraph 0 of an
  // empty outline has one to read, while the slide count stays 0.
  for (bool selector : {false, true}) {
    ThxShowController owner;
    TOutlineHost host(selector);
    host.Bind(owner.PresentationList().CreatePresentation(ptPresentation));
    EXPECT_EQ(host.Edit->TextData().ParagraphCount(), 1);
    EXPECT_EQ(host.Edit->SlideCount(), 0);
  }
}

class OutlineDemo : public ::testing::Test {
 protected:
  void Bind(bool Selector) {
    Host = std::make_unique<TOutlineHost>(Selector);
    Pres = Owner.PresentationList().CreatePresentation(ptPresentation);
    outlinetest::FillDemoPresentation(*Pres);
    Host->Bind(Pres);
  }
  std::string Dump() { return outlinetest::Dump(*Host->Edit); }
  // Owner is declared before Host so that it is destroyed after it: the host's destructor still
  // takes the presentation, which Owner's list holds, off the undo manager.
  ThxShowController Owner;
  ThxPresentation* Pres = nullptr;
  std::unique_ptr<TOutlineHost> Host;
};

TEST_F(OutlineDemo, QueriesAnswerFromTheParagraphs) {
  Bind(false);
  ThxOutlineEdit& e = *Host->Edit;
  EXPECT_EQ(e.SlideCount(), 2);
  // Paragraphs 0 to 3 are Welcome, Morning service, Notices and Coffee after, and 4 is the second
  // slide's title. So slide 1 starts at 4, and slide 2, which does not exist, gives -1.
  EXPECT_EQ(e.GetSlideParaIndex(1), 4);
  EXPECT_EQ(e.GetSlideParaIndex(2), -1);
  EXPECT_EQ(e.GetSlideIndex(Pres->SlideList().Items(1)->UID()), 1);
  EXPECT_EQ(e.GetSlideIndex(u"missing"), -1);
  EXPECT_EQ(e.GetSlideUID(0), Pres->SlideList().Items(0)->UID());
  EXPECT_EQ(e.GetSlideUID(5), u"");
  EXPECT_EQ(e.SlideIndexOfParagraph(3), 0);
  EXPECT_EQ(e.SlideIndexOfParagraph(4), 1);
  EXPECT_EQ(e.SlideIndexOfParagraph(-1), -1);
  int first = 0, last = 0;
  EXPECT_TRUE(e.GetSlideParaRange(0, first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3);
  // A failed query also writes its results: first is -1 afterwards and does not keep the 0 of the
  // call before.
  EXPECT_FALSE(e.GetSlideParaRangeFromParaIndex(-1, first, last));
  EXPECT_EQ(first, -1);
  // Paragraphs 2 and 3 both come from the content element, and only the first of them opens its
  // type.
  EXPECT_TRUE(e.IsFirstLineOfType(2));
  EXPECT_FALSE(e.IsFirstLineOfType(3));
  EXPECT_TRUE(e.IsTitleLevel(0));
  EXPECT_FALSE(e.IsTitleLevel(-1));
  EXPECT_FALSE(e.IsEmptyTitle(0));
  EXPECT_TRUE(e.IsEmptyTitle(1));
  EXPECT_FALSE(e.IsLabelContinued(0));
  EXPECT_FALSE(e.IsLabelContinued(1));
}

TEST_F(OutlineDemo, RefreshWithoutChangeKeepsParagraphsRevsAndCaret) {
  Bind(false);
  ThxOutlineEdit& e = *Host->Edit;
  e.InputManager().SetCaretParagraphIndex(3);
  // Addresses are kept, not only texts, so that paragraphs thrown away and made again with the
  // same content would be noticed.
  std::vector<const TaeRawParagraph*> before;
  for (int i = 0; i < e.TextData().ParagraphCount(); ++i) before.push_back(&e.TextData().Paragraph(i));
  const std::string dump = Dump();
  // The second round shows that the first rebuild left the outline in a state the next one again
  // finds unchanged.
  for (int round = 0; round < 2; ++round) {
    Pres->SpoilThumbnail();  // a new presentation revision: the rebuild runs
    e.RefreshData(false);
    EXPECT_EQ(Dump(), dump);
    EXPECT_EQ(e.ActiveParaIndex(), 3);
    for (int i = 0; i < e.TextData().ParagraphCount(); ++i)
      EXPECT_EQ(&e.TextData().Paragraph(i), before[size_t(i)]);
  }
}

TEST_F(OutlineDemo, AMovedSlideAloneIsRebuilt) {
  Bind(false);
  ThxOutlineEdit& e = *Host->Edit;
  // The four paragraphs of the first slide are expected to keep their objects and only move from 0
  // to 3 down to 1 to 4, while the title that was at 4 is made anew at 0.
  std::vector<const TaeRawParagraph*> first;
  for (int i = 0; i < 4; ++i) first.push_back(&e.TextData().Paragraph(i));
  const TaeRawParagraph* title = &e.TextData().Paragraph(4);
  std::vector<int64_t> revs;
  for (int i = 0; i < 5; ++i) revs.push_back(e.TextData().Paragraph(i).Rev());
  Pres->MoveSlide(1, 0);
  e.RefreshData(false);
  ASSERT_EQ(e.TextData().ParagraphCount(), 5);
  EXPECT_EQ(e.GetSlideUID(0), Pres->SlideList().Items(0)->UID());
  EXPECT_NE(&e.TextData().Paragraph(0), title);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(&e.TextData().Paragraph(i + 1), first[size_t(i)]);
  // The moved slide's paragraph has a new revision, its slide's; no other does.
  EXPECT_NE(e.TextData().Paragraph(0).Rev(), revs[4]);
  // Equal to the slide's layout revision, by which a later rebuild can tell that the paragraph is
  // up to date.
  EXPECT_EQ(e.TextData().Paragraph(0).Rev(), Pres->SlideList().Items(0)->LayoutRev());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(e.TextData().Paragraph(i + 1).Rev(), revs[size_t(i)]);
  // A later rebuild keeps the moved slide's paragraphs.
  const std::string moved = Dump();
  const TaeRawParagraph* rebuilt = &e.TextData().Paragraph(0);
  Pres->SpoilThumbnail();
  e.RefreshData(false);
  EXPECT_EQ(Dump(), moved);
  EXPECT_EQ(&e.TextData().Paragraph(0), rebuilt);
}

// Revisions are numbered per process, and the reader fits the slides to the
// default theme's layout, which may hide an element; everything else of a
// dump must match.
std::string WithoutRevs(const std::string& Dump) {
  // " rev=17" becomes " rev=*", a negative number as well, and "TITLE (hidden):" becomes "TITLE:".
  // The slide UIDs stay in the text, so the comparison also shows that the package keeps them.
  return std::regex_replace(std::regex_replace(Dump, std::regex(" rev=-?[0-9]+"), " rev=*"),
                            std::regex(" \\(hidden\\):"), ":");
}

// The demo presentation written into a package by the package writer reads
// back through the probe's package source into the same outline.
TEST_F(OutlineDemo, APackagedPresentationBindsAsItsSource) {
  test::IsolatedHome home;
  TempDir dir;
  const std::string file = dir.path() + "/demo.zvpx";
  Bind(false);
  {
    // The block ends before the probe starts, so the writing package and its working folder are
    // closed by the time another process reads the file.
    outlinetest::TPackageSource source;
    ThxPresentationFile package;
    package.SetCleanUpOnClose(true);
    {
      // The database is closed at the end of this inner block, before SaveAs packs the folder it
      // lies in.
      std::unique_ptr<ThxSQLDB> db = package.CreateDB(&source.FileMgr());
      ThxPresentationsLoader::PresentationToDB(&source.FileMgr(), *db, Pres, 0, 0, false, true);
    }
    ASSERT_TRUE(package.SaveAs(&source.FileMgr(), file, nullptr));
  }
  for (const char* mode : {"edit", "selector"}) {
    // The expected dump comes from a new host in this process, bound to the presentation still in
    // memory, and is set against what the probe reads from the file in the same mode.
    TOutlineHost host(std::string(mode) == "selector");
    host.Bind(Pres);
    const ProcessResult r = RunProbe("zv_editor_testhost", {"outline", "pkg", file, "--mode", mode});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(WithoutRevs(r.out), WithoutRevs(outlinetest::Dump(*host.Edit))) << mode;
  }
  const std::string plain = dir.path() + "/plain.zvpx";
  // The name has the right ending and only the content is wrong, so it is the validity check of
  // the package source that has to refuse it.
  WriteFile(plain, "not a zip archive");
  const ProcessResult bad = RunProbe("zv_editor_testhost", {"outline", "pkg", plain, "--mode", "edit"});
  EXPECT_NE(bad.exit_code, 0);
  EXPECT_NE(bad.err.find("not a presentation package: " + plain), std::string::npos) << bad.err;
}

// A rebuild after one slide changed formats through the text engine's
// keeping path: the paragraphs of the slides before it keep their layout.
TEST_F(OutlineDemo, ARebuildKeepsTheLayoutOfTheSlidesBeforeTheChangedOne) {
  Bind(false);
  // A second filling makes four slides of 4, 1, 4 and 1 paragraphs, ten in all. The last slide,
  // index 3, is then paragraph 9, with nine paragraphs before it.
  outlinetest::FillDemoPresentation(*Pres);
  ThxOutlineEdit& e = *Host->Edit;
  e.RefreshData(false);
  ASSERT_EQ(e.TextData().ParagraphCount(), 10);
  TaeTextFormatterWin& formatter = e.TextFormatter();
  // The counter runs on over the formatter's life, so only its growth from here is compared.
  const int64_t kept = formatter.ParagraphsKept();
  outlinetest::SetElementText(Pres->SlideList().Items(3)->FindElementByUID(u"TITLE"), u"Changed");
  // SetElementText does not announce the change; this call does, so that the refresh finds the
  // slide altered.
  Pres->SlideList().Items(3)->FindElementByUID(u"TITLE")->Changed();
  e.RefreshData(false);
  EXPECT_EQ(outlinetest::ParagraphText(e.TextData().Paragraph(9)), "Changed");
  EXPECT_GE(formatter.ParagraphsKept() - kept, 9);
}

TEST_F(OutlineDemo, LinesLeftOverOnATitleOnlySlideGoIntoTitle) {
  Bind(false);
  // The inserted paragraph takes the UID of paragraph 4 above it and so belongs to slide 1, whose
  // only element is TITLE. The write has no other place for the second line.
  Host->Run("insert 5");
  Host->Run("set-text 5 More");
  Host->Run("write-slide 1");
  EXPECT_NE(Dump().find("TITLE: [300] \"Only a title\" [300] \"More\""), std::string::npos) << Dump();
  const TaeRawParagraph& p = Host->Edit->TextData().Paragraph(5);
  // The write also brings the outline's own paragraph into line with the element it went to, not
  // just the slide.
  EXPECT_EQ(p.UID2(), u"TITLE");
  EXPECT_TRUE(p.TitleFlag());
}

TEST_F(OutlineDemo, UndoAndRedoOfAWrittenSlideRepeatTheSameStates) {
  Bind(false);
  Host->Run("insert 5");
  Host->Run("set-text 5 More");
  Host->Run("write-slide 1");
  const std::string after = Dump();
  // write-slide joined the sequence of set-text, so this one undo takes back both. The insertion
  // was a sequence of its own and stays.
  Host->Run("undo");
  const std::string undone = Dump();
  EXPECT_NE(after, undone);
  // Going back and forth several times would show an undo or redo that adds or loses something at
  // each pass, which a single round could miss.
  for (int i = 0; i < 3; ++i) {
    Host->Run("redo");
    EXPECT_EQ(Dump(), after);
    Host->Run("undo");
    EXPECT_EQ(Dump(), undone);
  }
}

TEST_F(OutlineDemo, AnEmptiedElementKeepsOneParagraphOfItsDefaultStyle) {
  Bind(false);
  // The text after the number is only the dividing space, so the paragraph is emptied but keeps
  // its separator, if it had one.
  Host->Run("set-text 4 ");
  Host->Run("write-slide 1");
  // The line break in the searched text matters: it shows that the empty paragraph is the only one
  // in the element.
  EXPECT_NE(Dump().find("TITLE: [300] \"\"\n"), std::string::npos) << Dump();
}

TEST_F(OutlineDemo, AnotherObjectsActionIsRefused) {
  Bind(false);
  EXPECT_EQ(Host->Run("undo-foreign"), "Incorrect undo object\n");
  // The outline's own marker on another object's id is refused too.
  EXPECT_THROW(Host->Edit->UndoAction(NewOutlineUndoAction(NewGUID(), u"x")), Exception);
}

TEST_F(OutlineDemo, SnapshotIsLoggedOnceAfterAnOutlineAction) {
  Bind(false);
  // Needed only once an outline action has been logged: false on the new outline, true after the
  // insertion, and false again when the snapshot has been taken.
  EXPECT_FALSE(Host->Edit->LogTextDataStateNeeded());
  Host->Run("insert 5");
  EXPECT_TRUE(Host->Edit->LogTextDataStateNeeded());
  Host->Run("snapshot");
  EXPECT_FALSE(Host->Edit->LogTextDataStateNeeded());
  Host->Run("delete 5");
  const std::string deleted = Dump();
  // The deletion follows the snapshot, so undo and redo have to work across it and arrive at the
  // same dump.
  Host->Run("undo");
  Host->Run("redo");
  EXPECT_EQ(Dump(), deleted);
}

TEST(OutlineMapping, ARebuildRecordsNothingOnTheSharedStack) {
  ThxShowController owner;
  TOutlineHost host(false);
  ThxPresentation* p = owner.PresentationList().CreatePresentation(ptSong);
  p->CreateSlide();
  // The presentation is put on the manager before it is bound, so that an action logged while
  // binding would land on the shared stack and change the count.
  host.Manager.AddUndoObject(p);
  const int before = host.Manager.UndoStack()->ActionCount();
  host.Bind(p);  // makes the slide's CONTENT_SONG
  // Shows that binding did add an element to the slide; without this the equal counts below would
  // prove little.
  EXPECT_NE(p->SlideList().Items(0)->FindElementByUID(u"CONTENT_SONG"), nullptr);
  EXPECT_EQ(host.Manager.UndoStack()->ActionCount(), before);
}

TEST(OutlineSong, SlidesWithAnEmptyLabelContinueTheLabelAbove) {
  ThxShowController owner;
  TOutlineHost host(false);
  ThxPresentation* p = owner.PresentationList().CreatePresentation(ptSong);
  SongText(p->CreateSlide(), u"Verse 1\r\none", true);
  SongText(p->CreateSlide(), u"two", false);
  SongText(p->CreateSlide(), u"Chorus\r\nthree", true);
  host.Bind(p);
  EXPECT_FALSE(host.Edit->IsLabelContinued(0));
  // Slide 1 has no label of its own and goes on under Verse 1. Slides 0 and 2 have one, and index
  // 3 lies past the last slide, which gives false and no error.
  EXPECT_TRUE(host.Edit->IsLabelContinued(1));
  EXPECT_FALSE(host.Edit->IsLabelContinued(2));
  EXPECT_FALSE(host.Edit->IsLabelContinued(3));
}

TEST(OutlineSelector, KeepsItsOwnCopyUpToDate) {
  ThxShowController owner;
  TOutlineHost host(true);
  ThxPresentation* source = owner.PresentationList().CreatePresentation(ptPresentation);
  outlinetest::FillDemoPresentation(*source);
  host.Bind(source);
  ThxPresentation* first = host.Bound;
  // The selector shows a copy, so edits to the source reach it only through UpdatePresentation.
  ASSERT_NE(first, source);
  // Loading again makes a new copy before the old one goes.
  host.Manager.RemoveUndoObject(first);
  ThxPresentation* second = host.Edit->LoadFromPresentation(source, true);
  // The host has to know the new copy, because its destructor takes Bound off the manager.
  host.Bound = second;
  host.Manager.AddUndoObject(second);
  ASSERT_NE(second, nullptr);
  ThxSlideElement* title = source->SlideList().Items(1)->FindElementByUID(u"TITLE");
  outlinetest::SetElementText(title, u"Renamed");
  title->Changed();
  // The same pointer comes back: the copy is brought up to date in place, so what is registered on
  // the undo manager stays valid.
  EXPECT_EQ(host.Edit->UpdatePresentation(source, true), second);
  EXPECT_EQ(outlinetest::ParagraphText(host.Edit->TextData().Paragraph(4)), "Renamed");
  // The setter of edit mode is ignored in selector mode.
  host.Edit->SetPresentation(source);
  EXPECT_EQ(host.Edit->Presentation(), second);
}

TEST_F(OutlineDemo, AnEndClosesOnlyWhatItsBeginOpened) {
  Bind(false);
  ThxOutlineEdit& e = *Host->Edit;
  // Neither pair below may leave a trace: the number of actions at the end has to be the one
  // counted here.
  const int actions = Host->Manager.UndoStack()->ActionCount();
  e.JoinLastSequence();  // nothing to join on an empty stack
  EXPECT_NO_THROW(e.EndOutlineSequence());
  e.OutlineLogState().DisableUndoLog();
  // With logging off the begin reports false and opens nothing. The end after it is still called,
  // with logging on again, and must not try to close a sequence that was not opened.
  EXPECT_FALSE(e.BeginOutlineSequence(false, u"oe-delete", u"Delete"));
  e.OutlineLogState().EnableUndoLog();
  EXPECT_NO_THROW(e.EndOutlineSequence());
  EXPECT_EQ(Host->Manager.UndoStack()->ActionCount(), actions);
  std::shared_ptr<IhxUndoActionPropSet> action;
  EXPECT_FALSE(e.LogOutlineAction(u"oe-force-reformat", u"x", action));  // no sequence open
}

TEST_F(OutlineDemo, BookmarkRestoreClampsIntoTheText) {
  Bind(false);
  ThxCaretBookMark mark;
  mark.SlideUID = Pres->SlideList().Items(1)->UID();
  mark.SlideLineOffset = 0;
  mark.OrgParaIndex = mark.ActiveParaIndex = 4;
  mark.SaveSelPos.Valid = true;
  mark.SaveSelPos.Selecting = true;
  // Both ends lie outside the text, the caret far behind it and the anchor before it. The restore
  // has to bring them inside, and the check asks only for a valid paragraph.
  mark.SaveSelPos.Caret.TextPos = 100000;
  mark.SaveSelPos.Anchor.TextPos = -50;
  Host->Edit->RestoreCaretBookMark(mark, true);
  EXPECT_GE(Host->Edit->ActiveParaIndex(), 0);
  // Without a valid selection the restore goes by paragraph numbers, and 999 is brought down to
  // the last paragraph, 4.
  mark.SaveSelPos.Valid = false;
  mark.OrgParaIndex = 0;
  mark.ActiveParaIndex = 999;
  Host->Edit->RestoreCaretBookMark(mark, false);
  EXPECT_EQ(Host->Edit->ActiveParaIndex(), 4);
}

TEST(OutlineCreation, TheLabelStripScalesWithTheControl) {
  outlinetest::TServices::Get();
  // Made without the host, so it has no presentation and no size set. The checks at the end show
  // what such an outline answers: one paragraph, no slides and no active slide.
  ThxOutlineEdit edit(nullptr);
  const int strip = edit.RightLineBorder();
  const int border = edit.RightBorder();
  EXPECT_GT(strip, 0);
  EXPECT_GT(border, strip);
  // The arguments are a multiplier and a divisor, so 2 and 1 double the strip.
  edit.ChangeScale(2, 1);
  EXPECT_EQ(edit.RightLineBorder(), strip * 2);
  EXPECT_EQ(edit.TextData().ParagraphCount(), 1);
  EXPECT_EQ(edit.SlideCount(), 0);
  EXPECT_EQ(edit.ActiveSlideIndex(), -1);
}

TEST(OutlineUndoMarker, MarksOnlyItsOwnActions) {
  const TGUID id = NewGUID();
  EXPECT_TRUE(IsOutlineUndoAction(NewOutlineUndoAction(id, u"a")));
  EXPECT_FALSE(IsOutlineUndoAction(NewUndoActionPropSet(id, u"a")));
  EXPECT_FALSE(IsOutlineUndoAction(nullptr));
  auto unmarked = NewOutlineUndoAction(id, u"a");
  // The marker counts by its value and not by its presence: an action that has the property set to
  // false is no outline action.
  unmarked->PropSet().SetPropertyValue(kOutlineActionMarker, dtBoolean, ThxVariant::Bool(false));
  EXPECT_FALSE(IsOutlineUndoAction(unmarked));
}

TEST(EditorStartup, OwnsOneSuperfontList) {
  outlinetest::TServices::Get();
  ThxAdvSuperfontList& list = GlobalSuperfontList();
  EXPECT_EQ(list.Count(), 0);
  // The services already hold a started editor, so a second start-up object in the same process
  // has to raise.
  EXPECT_THROW(ThxEditorStartup(), Exception);
}

// The song fixture of the storage probe, through the editor probe.
class OutlineSongProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    Library = Dir.path() + "/library";
    // The song added next is the first of a new library, which is why the tests ask for row id 1.
    // If an assertion fails here, googletest does not run the test body.
    ASSERT_EQ(RunProbe("zvprobe-storage", {"createdb", Library, "en-US"}).exit_code, 0);
    ASSERT_EQ(RunProbe("zvprobe-storage", {"addsong", Library, "Harbour", "Ann Author",
                                           SourceRoot() + "/render/tests/data/second-song.rtf"})
                  .exit_code,
              0);
  }
  std::string Script(const std::string& Text) {
    const std::string file = Dir.path() + "/script.txt";
    WriteFile(file, Text);
    return file;
  }
  TempDir Dir;
  std::string Library;
};

TEST_F(OutlineSongProbe, SongSlidesGetAnEmptyLabelThatTheSelectorHides) {
  const ProcessResult edit = RunProbe("zv_editor_testhost", {"outline", Library, "song", "1", "--mode", "edit"});
  ASSERT_EQ(edit.exit_code, 0) << edit.err;
  EXPECT_NE(edit.out.find("0 uid="), std::string::npos);
  // The empty label is checked by its flags: style 102, title 1 and not hidden in edit mode. The
  // selector run below expects the same paragraph with ohidden=1.
  EXPECT_NE(edit.out.find("uid2=CONTENT_SONG style=102 level=-1 title=1 ohidden=0"), std::string::npos)
      << edit.out;
  const ProcessResult sel =
      RunProbe("zv_editor_testhost", {"outline", Library, "song", "1", "--mode", "selector"});
  ASSERT_EQ(sel.exit_code, 0) << sel.err;
  EXPECT_NE(sel.out.find("style=102 level=-1 title=1 ohidden=1"), std::string::npos) << sel.out;
  EXPECT_NE(sel.out.find("slides: 3"), std::string::npos);
}

TEST_F(OutlineSongProbe, AnElementTheOutlineCreatedIsGoneAfterUndo) {
  const ProcessResult r =
      RunProbe("zv_editor_testhost", {"outline", Library, "song", "1", "--mode", "edit",
                                  Script("drop-element 1 CONTENT_SONG\nwrite-slide 1\nundo\n")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The probe prints each step after "> ", so these positions divide the output into the state
  // after the write and the state after the undo. The element has to appear in the first and be
  // absent from the second.
  const size_t written = r.out.find("> write-slide 1");
  const size_t undone = r.out.find("> undo");
  ASSERT_NE(undone, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("CONTENT_SONG (hidden)", written), std::string::npos);
  EXPECT_EQ(r.out.find("CONTENT_SONG (hidden)", undone), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zv
