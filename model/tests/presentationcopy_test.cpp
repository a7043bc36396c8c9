// Presentation copies: deep and selection copies, merging in the source's
// order, taking back the row ids of a saved copy, duplicating the selected
// slides, re-applying a theme under its followers, the theme list's copy,
// the loader's insertion, and the controller's copies of presentations of
// other outputs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementText.h"
#include "ZV.TestLiveOutput.h"
#include "ZV.TestResources.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// Comparing the whole list checks number, order and identity of the slides in one step.
std::vector<std::string> SlideUids(ThxPresentation& P) {
  std::vector<std::string> uids;
  for (int i = 0; i < P.SlideCount(); ++i) uids.push_back(U8(P.Slides(i)->UID()));
  return uids;
}

// Duplicated slides get new uids, so their titles are what shows which slide each was copied from.
std::vector<std::string> SlideTitles(ThxPresentation& P) {
  std::vector<std::string> titles;
  for (int i = 0; i < P.SlideCount(); ++i) titles.push_back(U8(P.Slides(i)->Title()));
  return titles;
}

// Counts the entries the process has under /proc/self/fd, so it works on Linux only. Iterating the
// directory itself holds a descriptor open, which adds the same one to each reading and drops out
// when two readings are subtracted.
int OpenDescriptors() {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++n;
  }
  return n;
}

// Source, with the slides one, two and three, lives on a controller of its own, so each copy into
// Presentation crosses from one controller to another. That also lets a test destroy the source's
// side and look at what is left.
class PresentationCopyTest : public ModelTest {
 protected:
  PresentationCopyTest() {
    ThxTextResource::RegisterResourceClass();
    RegisterColorResourceKind();
    Other = std::make_unique<ThxRecordingShowController>();
    Source = Other->PresentationList().CreatePresentation(ptPresentation);
    for (const char16_t* uid : {u"one", u"two", u"three"}) Named(*Source, uid);
  }
  // The loader hook is registered outside the fixture, and a test's lambda captures its locals by
  // reference. Left in place, it would be called later with dangling references, and the test that
  // expects a throw without a loader could fail.
  ~PresentationCopyTest() override { RegisterAddPresentationAtIndex(nullptr); }

  // Uid and title are tied together, so "one" is titled "title one" and either can be checked.
  static ThxSlide* Named(ThxPresentation& P, const std::u16string& UID) {
    ThxSlide* slide = AddSlide(P);
    slide->SetUID(UID);
    slide->SetTitle(u"title " + UID);
    return slide;
  }

  // Owns Source through its presentation list: after Other.reset() the Source pointer must not be
  // used.
  std::unique_ptr<ThxRecordingShowController> Other;
  ThxPresentation* Source = nullptr;
};

// A theme copied onto an output brings its clocks: the copy without a store
// of its own gets one with the source's tokens, by a deep copy and by a merge.
TEST_F(PresentationCopyTest, ACopyWithoutATokenStoreGetsOneWithTheSourcesTokens) {
  const std::shared_ptr<ThxTestLiveOutput> output = ThxTestLiveOutput::Register();
  // Unregisters when the scope ends, including when a failed ASSERT returns early from the test.
  struct TUnregister {
    ~TUnregister() { ThxTestLiveOutput::Unregister(); }
  } unregister;
  IhxTokenDataPtr store = output->CreateTokenData(ThxTokenEditMode::temEdit);
  output->SetPresentationTokenData(*Source, store);
  store->AddUpdate({u"CLOCK", u"Clock", ttClock, u"hh:mm"});
  for (const bool merge : {false, true}) {
    SCOPED_TRACE(merge ? "merge" : "deep copy");
    ThxPresentation* copy = Controller.PresentationList().CreatePresentation(ptPresentation);
    // A copy that already had a store would not show that the copying made one.
    ASSERT_EQ(TokenDataOf(copy), nullptr);
    if (merge)
      copy->Merge(Source);
    else
      copy->Assign(Source, true, false);
    const IhxTokenDataPtr copied = TokenDataOf(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, store) << "a store of its own";
    EXPECT_NE(copied->FindTokenItem(u"CLOCK"), nullptr);
  }
}

// The second argument of Assign asks for the slides and the third limits them to the selection.
// The uid, row id, notes and themes come along too, but slides and themes are new objects, never
// shared with the source.
TEST_F(PresentationCopyTest, ADeepCopyTakesTheMetadataThemesAndSlides) {
  Source->SetTitle(u"Sunday");
  Source->SetNotes(u"notes");
  Source->Setdbid(12);
  ThxPresentation* theme = Source->Themes().CreatePresentation(ptPresentationTheme);
  theme->SetUID(u"T");
  Named(*theme, u"LAYOUT");
  // Clears the source's modified flag, so the last check on the copy does not start from a
  // modified source.
  Source->UpdateRevision();
  Presentation->Assign(Source, true, false);
  EXPECT_EQ(U8(Presentation->Title()), "Sunday");
  EXPECT_EQ(U8(Presentation->Notes()), "notes");
  EXPECT_EQ(Presentation->dbid(), 12);
  EXPECT_EQ(Presentation->UID(), Source->UID());
  EXPECT_EQ(SlideUids(*Presentation), SlideUids(*Source));
  for (int i = 0; i < Presentation->SlideCount(); ++i) EXPECT_NE(Presentation->Slides(i), Source->Slides(i));
  ASSERT_EQ(Presentation->Themes().Count(), 1);
  EXPECT_NE(Presentation->Themes().Items(0), theme);
  EXPECT_EQ(SlideUids(*Presentation->Themes().Items(0)), std::vector<std::string>{"LAYOUT"});
  EXPECT_FALSE(Presentation->Modified()) << "a copy is no change";

  // A shallow copy leaves the slides alone.
  ThxPresentation* shallow = Controller.PresentationList().CreatePresentation(ptSong);
  // The type changes from ptSong to ptPresentation even though no slide is copied.
  shallow->Assign(Source, false, false);
  EXPECT_EQ(shallow->PresentationType(), ptPresentation);
  EXPECT_EQ(shallow->SlideCount(), 0);
}

// Slide one is marked and slide three is only current, yet both are copied and both are marked in
// the copy. Slide numbers start at 1: the current slide is number 3 in the source and number 2 in
// the copy, because "two" was left out.
TEST_F(PresentationCopyTest, ASelectionCopyTakesTheSelectedSlidesAndTheCurrentOne) {
  Source->SetCurrentSlideNumLow(3);
  Source->Slides(0)->SetSelectedMark(true);
  Presentation->Assign(Source, true, true);
  EXPECT_EQ(SlideUids(*Presentation), (std::vector<std::string>{"one", "three"}));
  EXPECT_EQ(Presentation->CurrentSlideNum(), 2);
  EXPECT_TRUE(Presentation->Slides(0)->SelectedMark());
  EXPECT_TRUE(Presentation->Slides(1)->SelectedMark());
}

// The target already has "three", so the merge adds only "one" and "two" and puts them before it,
// as in the source. The existing slide stays the same object, so pointers to it remain good.
TEST_F(PresentationCopyTest, MergeAddsTheMissingSlidesInTheSourcesOrder) {
  Slide->SetUID(u"three");
  ThxSlide* own = Slide;
  Presentation->Merge(Source);
  EXPECT_EQ(SlideUids(*Presentation), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(Presentation->FindSlideByUID(u"three"), own);
}

// After a save the row ids belong to the saved copy, and they may be taken back only if both sides
// still show the same layout revision. Otherwise an id could land on a slide whose content has
// moved on.
TEST_F(PresentationCopyTest, RowIdsComeBackOnlyFromACopyOfTheSameState) {
  Presentation->Assign(Source, true, false);
  for (int i = 0; i < Source->SlideCount(); ++i) Source->Slides(i)->SetRowID(100 + i);
  Source->Setdbid(77);
  Source->Slides(1)->SetSelectedMark(true);
  // Set after the row ids and the mark, so the two revisions match whatever those calls did to the
  // source's number.
  Source->SetLayoutRev(Presentation->LayoutRev());
  Presentation->UpdateRowIDsAndSelected(Source, true);
  EXPECT_EQ(Presentation->dbid(), 77);
  EXPECT_EQ(Presentation->Slides(2)->RowID(), 102);
  EXPECT_TRUE(Presentation->Slides(1)->SelectedMark());

  Source->Slides(0)->SetRowID(555);
  // A new number makes the source another state, so its 555 is ignored and the first slide keeps
  // the 100 it took before.
  Source->SetLayoutRev(NewRevisionNumber());
  Presentation->UpdateRowIDsAndSelected(Source, false);
  EXPECT_EQ(Presentation->Slides(0)->RowID(), 100) << "another layout revision is another state";
}

// With one and two marked out of three, the copies go in at indexes 2 and 3, after the last marked
// slide and before "three". The marks move from the originals to the copies, and the last copy,
// slide number 4, is returned and becomes current.
TEST_F(PresentationCopyTest, DuplicatingPutsCopiesAfterTheLastSelectedSlide) {
  Presentation->Assign(Source, true, false);
  Presentation->InitUndoStackInfo(Stack);
  Presentation->Slides(0)->SetSelectedMark(true);
  Presentation->Slides(1)->SetSelectedMark(true);
  ThxSlide* last = Presentation->DuplicateSelectedSlides();
  EXPECT_EQ(SlideTitles(*Presentation),
            (std::vector<std::string>{"title one", "title two", "title one", "title two", "title three"}));
  EXPECT_NE(Presentation->Slides(2)->UID(), Presentation->Slides(0)->UID()) << "a duplicate keeps a uid of its own";
  EXPECT_EQ(last, Presentation->Slides(3));
  EXPECT_EQ(Presentation->CurrentSlideNum(), 4);
  std::vector<bool> marks;
  for (int i = 0; i < Presentation->SlideCount(); ++i) marks.push_back(Presentation->Slides(i)->SelectedMark());
  EXPECT_EQ(marks, (std::vector<bool>{false, false, true, true, false}));
  EXPECT_NE(Presentation->Slides(2), Presentation->Slides(0));

  // The current slide can count as selected without a mark, so both the marks and the current
  // number are cleared before expecting null.
  for (int i = 0; i < Presentation->SlideCount(); ++i) Presentation->Slides(i)->SetSelectedMark(false);
  Presentation->SetCurrentSlideNumLow(0);
  EXPECT_EQ(Presentation->DuplicateSelectedSlides(), nullptr);
}

// AssignFrom replaces the list: the theme made here beforehand is gone, and only GLOBAL and T
// remain, in the source's order. Each keeps its current slide number.
TEST_F(PresentationCopyTest, TheThemeListCopiesEveryThemeAtItsCurrentSlide) {
  ThxPresentationList& themes = Source->Themes();
  for (const char16_t* uid : {u"GLOBAL", u"T"}) {
    ThxPresentation* theme = themes.CreatePresentation(ptPresentationTheme);
    theme->SetUID(uid);
    Named(*theme, u"A");
    Named(*theme, u"B");
    theme->SetCurrentSlideNumLow(2);
  }
  Presentation->Themes().CreatePresentation(ptTheme);
  Presentation->Themes().AssignFrom(&themes);
  ASSERT_EQ(Presentation->Themes().Count(), 2);
  EXPECT_EQ(U8(Presentation->Themes().Items(0)->UID()), "GLOBAL");
  EXPECT_EQ(U8(Presentation->Themes().Items(1)->UID()), "T");
  EXPECT_EQ(Presentation->Themes().Items(1)->CurrentSlideNum(), 2);
  EXPECT_EQ(SlideUids(*Presentation->Themes().Items(1)), (std::vector<std::string>{"A", "B"}));
}

// Slide points at its theme and, through it, at its master slide. Undo must therefore bring back
// the very same theme object, as an equal copy would leave those links pointing elsewhere.
TEST_F(PresentationCopyTest, UndoingADeepCopyFindsTheThemesItReplaced) {
  ThxPresentation* old = Presentation->Themes().CreatePresentation(ptPresentationTheme);
  old->InitUndoStackInfo(Stack);
  ThxSlide* layout = Named(*old, u"LAYOUT");
  Slide->SetThemeSlideUID(u"LAYOUT");
  Slide->SetTheme(old);
  ASSERT_EQ(Slide->MasterSlide(), layout);
  // Drops the steps recorded by the setup, so the undo loop takes back the copy and nothing before
  // it.
  Stack->Clear();
  Presentation->Assign(Source, true, false);
  EXPECT_EQ(Presentation->Themes().Count(), 0);
  while (Stack->CanUndo()) ASSERT_TRUE(Stack->Undo());
  ASSERT_EQ(Presentation->SlideCount(), 1);
  EXPECT_EQ(Presentation->Slides(0), Slide);
  EXPECT_EQ(Presentation->Themes().IndexOf(old), 0) << "the replaced theme is listed again, the same object";
  EXPECT_EQ(Slide->Theme(), old);
  EXPECT_EQ(Slide->MasterSlide(), layout);
}

// The theme object stays and its slides are replaced, so a follower's master link would point at a
// replaced slide. It is linked again through its theme slide uid, LAYOUT, to the new slide, which
// is the theme's own copy and not the slide of newer.
TEST_F(PresentationCopyTest, ReApplyKeepsTheFollowersOfOtherPresentations) {
  ThxPresentation* theme = Presentation->Themes().CreatePresentation(ptPresentationTheme);
  ThxSlide* layout = Named(*theme, u"LAYOUT");
  Slide->SetThemeSlideUID(u"LAYOUT");
  Slide->SetTheme(theme);
  ASSERT_EQ(Slide->MasterSlide(), layout);
  ThxPresentation* newer = Other->PresentationList().CreatePresentation(ptPresentationTheme);
  Named(*newer, u"LAYOUT");
  theme->ReApply(newer);
  ASSERT_EQ(theme->SlideCount(), 1);
  EXPECT_EQ(Slide->Theme(), theme);
  EXPECT_EQ(Slide->MasterSlide(), theme->Slides(0)) << "the follower re-links with the new slide";
  EXPECT_NE(theme->Slides(0), newer->Slides(0));
}

// Without a registered loader the call throws. With one, the index is passed by reference and
// moves past each inserted slide: from 1, three slides bring it to 4, and the count goes from 1 to
// 4. All insertions form a single undo step.
TEST_F(PresentationCopyTest, TheLoaderInsertsWithinOneUndoStepAndMustBeRegistered) {
  int index = 1;
  EXPECT_THROW(Presentation->AddPresentationAtIndex(Source, index, false), Exception);
  ThxPresentation* seenSrc = nullptr;
  RegisterAddPresentationAtIndex([&](ThxPresentation& Src, ThxPresentation& Dst, bool ReUse, int& Index) {
    seenSrc = &Src;
    EXPECT_TRUE(ReUse);
    for (int i = 0; i < Src.SlideCount(); ++i) Dst.CreateSlideAtIndex(Index++, false);
  });
  Stack->Clear();
  Presentation->AddPresentationAtIndex(Source, index, true);
  EXPECT_EQ(seenSrc, Source);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(Presentation->SlideCount(), 4);
  EXPECT_EQ(U8(Stack->UndoCaption()), "Add Presentation");
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Presentation->SlideCount(), 1) << "one step takes every inserted slide back";
}

// AddPresentation returns a copy that the receiving controller's list owns, with the current slide
// and aspect ratio kept.
TEST_F(PresentationCopyTest, TheControllerAddsAnIndependentCopyAtTheSameSlide) {
  Source->SetCurrentSlideNumLow(2);
  Source->SetAspectRatioStr(u"16:9");
  ThxPresentation* copy = Controller.AddPresentation(Source);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Owner(), &Controller.PresentationList());
  EXPECT_EQ(copy->CurrentSlideNum(), 2);
  EXPECT_EQ(U8(copy->AspectRatioStr()), "16:9");
  EXPECT_EQ(SlideUids(*copy), SlideUids(*Source));
  // Destroys Source with its controller, so the check after it reads the copy alone.
  Other.reset();
  EXPECT_EQ(copy->SlideCount(), 3) << "the copy outlives the source";
}

// For a fold-back output the copy is converted, not just taken over: the aspect ratio is emptied
// and the slides gain the FOLDBACK_TARGET and NEXT_SLIDE elements. AddPresentation above keeps the
// 16:9.
TEST_F(PresentationCopyTest, AQuickAddConvertsTheSlidesForTheOutput) {
  ThxRecordingShowController foldBack(dmEdit, dtFoldBack);
  ThxSlideElement* title = Source->Slides(0)->CreateElement(etText, -1);
  title->SetUID(u"TITLE");
  Source->SetAspectRatioStr(u"16:9");
  ThxPresentation* copy = foldBack.AddPresentationQuick(Source, nullptr, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Owner(), &foldBack.PresentationList());
  EXPECT_EQ(copy->SlideCount(), 3);
  EXPECT_EQ(U8(copy->AspectRatioStr()), "") << "the fold-back fills its own screen";
  EXPECT_NE(copy->Slides(0)->FindElementByUID(u"FOLDBACK_TARGET"), nullptr);
  EXPECT_NE(copy->Slides(0)->FindElementByUID(u"NEXT_SLIDE"), nullptr);
}

// An output takes a copy of every item sent to it: the copy's slides and
// the copy itself open no descriptor until an output prepares or paints
// them; the events made then are each one event, which a set reaches.
TEST_F(PresentationCopyTest, AnOutputsCopyOpensNoDescriptorUntilItsEventsAreAskedFor) {
  for (int i = 0; i < 50; ++i) AddSlide(*Source);
  ThxRecordingShowController output(dmEdit, dtAltOutput);
  // Read after the output exists, so descriptors opened by its controller are not counted against
  // the 53 slides.
  const int before = OpenDescriptors();
  ThxPresentation* copy = output.AddPresentationQuick(Source, nullptr, nullptr);
  ASSERT_EQ(copy->SlideCount(), 53);
  EXPECT_LE(OpenDescriptors() - before, 1) << "53 slides and their presentation";
  ThxSlide* slide = copy->Slides(7);
  const IhxEventObjPtr prepare = slide->PrepareEvent();
  ASSERT_NE(prepare, nullptr);
  // The first request makes the event and later ones return the same object; with a new one each
  // time, a set would never reach a waiting thread.
  EXPECT_EQ(slide->PrepareEvent(), prepare);
  // A timeout of 0 only polls, so the test does not block on an event that is not set.
  EXPECT_FALSE(slide->WaitForPrepareEvent(0));
  prepare->SetEvent();
  EXPECT_TRUE(slide->WaitForPrepareEvent(0));
  const IhxEventObjPtr paint = copy->PaintEvent();
  ASSERT_NE(paint, nullptr);
  EXPECT_NE(paint, prepare);
  EXPECT_EQ(copy->PaintEvent(), paint);
  paint->SetEvent();
  EXPECT_TRUE(copy->WaitForPaintEvent(0));
}

// The prepare thread, the frame and the main thread may each ask first for
// a slide's event: all of them get the same one.
TEST_F(PresentationCopyTest, ThreadsAskingASlidesEventAtOnceGetOneEvent) {
  for (int round = 0; round < 20; ++round) {
    // Only the first request for a slide's event can race, so each round needs a new slide.
    ThxSlide* slide = AddSlide(*Source);
    // Each thread writes its own element, so the vector needs no lock, and it is read only after
    // the joins.
    std::vector<IhxEventObj*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
      threads.emplace_back([&, t] { seen[t] = slide->PrepareEvent().get(); });
    for (std::thread& thread : threads) thread.join();
    for (IhxEventObj* event : seen) EXPECT_EQ(event, slide->PrepareEvent().get());
  }
}

// A controller that counts the releases of its lock.
class TCountedController : public ThxRecordingShowController {
 public:
  using ThxRecordingShowController::ThxRecordingShowController;
  // The count rises after the base has let go, so whoever sees the greater number knows the lock
  // was already released.
  void UnLockOwn() override {
    ThxRecordingShowController::UnLockOwn();
    Released.fetch_add(1);
  }
  std::atomic<int> Released{0};
};

// The output's frame holds its controller's lock while it paints: a copy
// for the output is made meanwhile, under the source's lock alone, and
// waits only to join the output's list.
TEST_F(PresentationCopyTest, AnOutputsCopyIsMadeWhileAFrameHoldsTheOutputsLock) {
  TCountedController source;
  ThxPresentation* item = source.PresentationList().CreatePresentation(ptPresentation);
  for (const char16_t* uid : {u"a", u"b", u"c"}) Named(*item, uid);
  ThxRecordingShowController output(dmEdit, dtAltOutput);
  std::atomic<ThxPresentation*> copy{nullptr};
  std::thread copier;
  bool copiedWhileHeld = false;
  {
    // Stands in for a frame being painted: the output's lock is held until the end of this block.
    ThxScopedModelLock<ThxShowController> frame(&output);
    const int before = source.Released.load();
    copier = std::thread([&] { copy = output.AddPresentationQuick(item, nullptr, nullptr); });
    // Bounds the wait, so a copy that does wait for the output's lock ends in a failed check and
    // not in a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (source.Released.load() == before && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    copiedWhileHeld = source.Released.load() > before;
    EXPECT_EQ(copy.load(), nullptr) << "joins the list only once the frame is done";
  }
  // Joining only after the block matters: the copier needs the output's lock to join the list, so
  // a join inside it would deadlock. The ASSERT comes later still, because returning with an
  // unjoined std::thread ends the process.
  copier.join();
  EXPECT_TRUE(copiedWhileHeld) << "the copy waited for the output's lock";
  ASSERT_NE(copy.load(), nullptr);
  EXPECT_EQ(copy.load()->Owner(), &output.PresentationList());
  EXPECT_EQ(SlideUids(*copy.load()), SlideUids(*item));
}

// Frames read the output's list under its lock while the main thread
// sends one item after another to it.
TEST_F(PresentationCopyTest, CopiesJoinAnOutputsListWhileFramesReadIt) {
  ThxRecordingShowController output(dmEdit, dtAltOutput);
  std::atomic<bool> done{false};
  std::atomic<int> frames{0};
  std::thread painter([&] {
    while (!done.load()) {
      ThxScopedModelLock<ThxShowController> frame(&output);
      int slides = 0;
      for (int i = 0; i < output.PresentationCount(); ++i) {
        ThxPresentation* shown = output.GetPresentation(i);
        for (int s = 0; s < shown->SlideCount(); ++s) slides += shown->Slides(s)->Title().empty() ? 0 : 1;
      }
      // Each copy has three titled slides, so a copy listed before its slides were complete would
      // break the sum.
      EXPECT_EQ(slides, 3 * output.PresentationCount());
      frames.fetch_add(1);
    }
  });
  while (frames.load() == 0) std::this_thread::yield();
  for (int i = 0; i < 30; ++i) EXPECT_NE(output.AddPresentationQuick(Source, nullptr, nullptr), nullptr);
  // Set only after the last copy is sent, so the painter keeps reading during all thirty
  // additions.
  done = true;
  painter.join();
  ThxScopedModelLock<ThxShowController> lock(&output);
  ASSERT_EQ(output.PresentationCount(), 30);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(SlideTitles(*output.GetPresentation(i)), SlideTitles(*Source));
}

}  // namespace
}  // namespace zv::test
