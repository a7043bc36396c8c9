// The presentation editor offscreen, opened as the main window opens it
// over a song library made by zvprobe-storage, with the scripted message
// boxes: unsaved changes and the close question, the theme combo, the title warning, the
// zoom snap, a minimise and restore, the two-save history of a new song,
// and the undo markers' own rules.
#include <gtest/gtest.h>

#include "HX.PropertySet.h"
#include "HX.SQLiteDB.h"
#include "ZV.DBSchemas.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.PresentationEditorUndo.h"
#include "ZVform.Inspector.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "editor_window_support.h"
#include "outline_song_library.h"

namespace zv {
namespace {

// Each test drives one editor session by script and checks the text it prints. Run opens a row of
// the library made in SetUp and returns the whole transcript, After cuts out the block that one
// script line printed, and Has looks for a fact in that block. Count goes past the transcript and
// asks the database files what was really stored.
class EditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    outlinetest::MakeSongLibrary(FDir, {outlinetest::kFourSlideSongRTF});
  }
  // An Open that fails is recorded with EXPECT, so the script still runs; tests that must stop
  // there build their own session and use ASSERT_TRUE.
  std::string Run(const std::string& Row, const std::vector<std::string>& Script) {
    editortest::TEditorSession session(FDir.file("data"), "song", Row);
    EXPECT_TRUE(session.Open());
    return session.Run(Script);
  }
  // The block printed after the script line Line (or "final").
  static std::string After(const std::string& Out, const std::string& Line) {
    // The newline closes the header, so "zoom 95" does not match the line "> zoom 95 --mouse". A
    // script line that occurs twice yields its first block only.
    const std::string head = Line == "final" ? "final\n" : "> " + Line + "\n";
    const size_t at = Out.find(head);
    if (at == std::string::npos) return "";
    const size_t end = Out.find("\n> ", at + head.size());
    const size_t fin = Out.find("\nfinal\n", at + head.size());
    // npos is the largest size_t, so min picks whichever end was found; with neither found, substr
    // runs to the end of the output.
    return Out.substr(at, std::min(end, fin) - at);
  }
  static bool Has(const std::string& Block, const std::string& Fact) {
    // The added newline makes the value match to its end: "modal_result: 8" does not match
    // "modal_result: 80", and "question: " matches only when no text follows it.
    return Block.find(Fact + "\n") != std::string::npos;
  }
  static int64_t Count(const std::string& File, const std::u16string& SQL) {
    ThxSQLDB db(File, u"", false);
    return db.ExecSQLResultInt(SQL);
  }
  // googletest builds a new fixture object for every test, so what one test saves is not seen by
  // the next.
  test::TempDir FDir;
};

TEST_F(EditorWindow, SelectingAnotherSlideAndClosingAsksNothing) {
  // The answer "yes" is there to be left unused: had a question been asked, it would have shown in
  // the block, and did_save has to stay 0.
  const std::string out = Run("1", {"select-slide 2", "close yes"});
  EXPECT_TRUE(Has(After(out, "select-slide 2"), "unsaved: 0")) << out;
  const std::string closed = After(out, "close yes");
  EXPECT_TRUE(Has(closed, "question: ")) << out;
  EXPECT_TRUE(Has(closed, "modal_result: 8")) << out;
  EXPECT_TRUE(Has(closed, "did_save: 0")) << out;
}

TEST_F(EditorWindow, UndoingASavedChangeEnablesApplyAndClosingAsks) {
  // The save comes before the undo, so the document differs from the stored one although the undo
  // history has moved backwards, and that must count as unsaved.
  const std::string out = Run("1", {"type 1:0 Oh ", "apply", "undo", "close cancel"});
  EXPECT_TRUE(Has(After(out, "apply"), "apply_enabled: 0")) << out;
  EXPECT_TRUE(Has(After(out, "apply"), "did_save: 1")) << out;
  EXPECT_TRUE(Has(After(out, "undo"), "apply_enabled: 1")) << out;
  const std::string closed = After(out, "close cancel");
  EXPECT_TRUE(Has(closed, "question: You have unsaved changes. Would you like to save changes before closing?"))
      << out;
  EXPECT_TRUE(Has(closed, "modal_result: 0")) << "Cancel keeps the window open\n" << out;
}

TEST_F(EditorWindow, ClosingRightAfterTypingCountsTheOwedChange) {
  // No step stands between typing and closing, so the change has to be counted by the close
  // itself.
  const std::string out = Run("1", {"type 1:0 Oh ", "close cancel"});
  EXPECT_TRUE(Has(After(out, "close cancel"),
                  "question: You have unsaved changes. Would you like to save changes before closing?"))
      << out;
}

// The master tab's combo lists presentation 0's themes, the song's own
// first; clicking the second makes it the master tab's theme.
TEST_F(EditorWindow, TheThemeComboListsTheThemesAndAClickAppliesOne) {
  const std::string out = Run("1", {"tab masters", "add-theme Evening", "theme-pick 2", "close no"});
  const std::string masters = After(out, "tab masters");
  ASSERT_TRUE(Has(masters, "tab: masters")) << out;
  const size_t at = masters.find("theme_combo: Theme - ");
  ASSERT_NE(at, std::string::npos) << out;
  // 21 is the length of "theme_combo: Theme - ", so a line "theme_combo: Theme - Blank" gives
  // "Blank". Reading the name here keeps the test free of the song's actual theme name.
  const std::string first = masters.substr(at + 21, masters.find('\n', at) - at - 21);
  const std::string picked = After(out, "theme-pick 2");
  EXPECT_TRUE(Has(picked, "theme_list: " + first + " Evening")) << out;
  EXPECT_TRUE(Has(picked, "theme_combo: Theme - Evening")) << out;
  EXPECT_TRUE(Has(picked, "tab: masters")) << out;
}

TEST_F(EditorWindow, SavingAnExistingSongWithTheThumbnailCacheGiven) {
  // Declared before the session, which holds a pointer to it, so that it is destroyed after the
  // session.
  ThxSlideThumbnailBuilder thumbnails;
  editortest::TEditorSession session(FDir.file("data"), "song", "1");
  session.Thumbnails = &thumbnails;
  ASSERT_TRUE(session.Open());
  const std::string out = session.Run({"type 1:0 Oh ", "apply"});
  EXPECT_TRUE(Has(After(out, "apply"), "did_save: 1")) << out;
  // The row id stays that of the opened song: the save updates the row instead of adding one.
  EXPECT_TRUE(Has(After(out, "apply"), "row_id: 1")) << out;
}

TEST_F(EditorWindow, ATitleOfSpacesIsRefused) {
  const std::string out = Run("1", {"title    ", "apply"});
  const std::string applied = After(out, "apply");
  EXPECT_TRUE(Has(applied, "question: Please enter a valid title.")) << out;
  EXPECT_TRUE(Has(applied, "did_save: 0")) << out;
}

TEST_F(EditorWindow, TheMouseSnapsTheZoomTo100AndTheKeyboardDoesNot) {
  // The mouse step goes first and leaves 100%, so the 95% after the second step shows a real
  // change and not a leftover value.
  const std::string out = Run("1", {"zoom 95 --mouse", "zoom 95"});
  EXPECT_TRUE(Has(After(out, "zoom 95 --mouse"), "zoom: 100%")) << out;
  EXPECT_TRUE(Has(After(out, "zoom 95"), "zoom: 95%")) << out;
}

TEST_F(EditorWindow, MinimisingAndRestoringKeepsTheEdit) {
  // The title is not applied, so it exists only in the open editor; loading the song again on
  // restore would lose it.
  const std::string out = Run("1", {"title Kept Title", "minimise-restore"});
  const std::string restored = After(out, "minimise-restore");
  EXPECT_TRUE(Has(restored, "title: Kept Title")) << out;
}

TEST_F(EditorWindow, ANewSongSavedTwiceIsOneRowWithOneCopyUse) {
  // After finds the first "apply" only, so the second save is checked through the databases. The
  // typing between the two gives the second one something to save; if it inserted again, the title
  // would be counted twice.
  const std::string out = Run("new", {"title Brand New", "apply", "type 0:0 x", "apply"});
  EXPECT_TRUE(Has(After(out, "apply"), "did_save: 1")) << out;
  const std::string data = FDir.file("data");
  EXPECT_EQ(Count(data + "/" + DatabaseFileName(ldbSongs), u"SELECT count(*) FROM song WHERE title='Brand New'"), 1)
      << out;
  EXPECT_EQ(Count(data + "/" + DatabaseFileName(ldbSongHistory), u"SELECT count(*) FROM action WHERE action_type=0"),
            1)
      << out;
}

TEST_F(EditorWindow, AScheduleItemIsSavedIntoTheScheduleWithoutTheApplyToScheduleBox) {
  const std::string data = FDir.file("data");
  // The schedule file has to exist before the session opens row 1 of it, so a failed fixture ends
  // the test here.
  ASSERT_EQ(test::RunProbe("zvprobe-libraries", {"schedule-fixture", data + "/schedule.db"}).exit_code, 0);
  editortest::TEditorSession session(data, "schedule", "1");
  ASSERT_TRUE(session.Open());
  const std::string out = session.Run({"title Changed Song", "apply"});
  const std::string applied = After(out, "apply");
  EXPECT_TRUE(Has(applied, "did_save: 1")) << out;
  EXPECT_TRUE(Has(applied, "apply_to_schedule_shown: 0")) << out;
  EXPECT_EQ(Count(data + "/schedule.db", u"SELECT count(*) FROM presentation WHERE title='Changed Song'"), 1) << out;
}

// A size typed in the inspector's size combo, the combo still holding the
// keyboard, is taken by Apply and by OK before they save (a click on the
// editor leaves the combo only after the click's command ran).
TEST_F(EditorWindow, ApplyAndOKTakeTheSizeTypedInTheInspectorFirst) {
  // Each command saves, so each round gets a library and session of its own.
  for (const std::string command : {"apply", "ok"}) {
    SCOPED_TRACE(command);
    test::TempDir dir;
    outlinetest::MakeSongLibrary(dir, {outlinetest::kFourSlideSongRTF});
    editortest::TEditorSession session(dir.file("data"), "song", "1");
    // Starts at 0, so a save that never runs its callback fails the comparison with 61.
    float savedSize = 0;
    session.ExtraStep = [&session, &savedSize](const std::string& Cmd, const std::string& Rest, std::ostream&) {
      // Returning false marks the line as not handled by this step.
      if (Cmd != "inspector-size") return false;
      TForm_PresentationEditor& e = *session.Editor;
      // A size of its own: the text is sized automatically until then.
      e.SetSelectedSectionValue(u"Text_Format", u"Auto_Size", dtByte, ThxVariant::Byte(0), true);
      e.ShowInspector();
      e.UpdateInspectors();
      TForm_Inspector& inspector = *e.FormInspector();
      inspector.SendFocusedOption(12);  // the Font page
      inspector.ComboBox_TextSize->SetFocus();
      // The step only leaves the text in the focused combo; the command that follows has to take
      // it over.
      inspector.ComboBox_TextSize->SetTextNoChange(Utf8ToUtf16(Rest));
      // The size is read at the save, because after "ok" the window has closed.
      e.AfterSaveCallback = [&e, &savedSize] { savedSize = e.SelTextAttrib().Size(); };
      return true;
    };
    ASSERT_TRUE(session.Open());
    const std::string out = session.Run({"focus outline", "type 1:0 Oh ", "inspector-size 61", command});
    const std::string done = After(out, command);
    EXPECT_TRUE(Has(done, "did_save: 1")) << out;
    EXPECT_FLOAT_EQ(savedSize, 61.0f) << out;
    if (command == "apply") {
      EXPECT_TRUE(Has(done, "undo: Font Size")) << out;
      EXPECT_TRUE(Has(done, "unsaved: 0")) << out;
    } else {
      EXPECT_TRUE(Has(done, "modal_result: 8")) << out;
    }
  }
}

TEST(EditorUndoMarkers, OnlyTheEditorsMarkCounts) {
  const TGUID id = NewGUID();
  EXPECT_TRUE(IsActionFromEditor(NewEditorUndoAction(id, u"(log control focus)")));
  EXPECT_FALSE(IsActionFromEditor(NewUndoActionPropSet(id, u"plain")));
  EXPECT_FALSE(IsActionFromEditor(nullptr));
}

TEST(EditorUndoMarkers, SelectionOnlySequencesArePassedOver) {
  ThxUndoManager manager;
  std::shared_ptr<IhxUndoStack> stack = manager.UndoStack();
  // 0 stands for no edit, both for an empty stack and for a null one.
  EXPECT_EQ(LastEditRevID(stack.get()), 0);
  const TGUID id = NewGUID();
  auto sequence = [&](const std::u16string& Tag) {
    stack->BeginEventSequence(id, Tag, Tag);
    stack->Push(NewEditorUndoAction(id, Tag));
    stack->EndEventSequence();
  };
  sequence(u"pe-font-bold");
  const int64_t edit = LastEditRevID(stack.get());
  // Without this, the comparisons below would also pass if every call returned 0.
  EXPECT_NE(edit, 0);
  for (const char16_t* tag : {u"ua-generic-selection", u"pe-focus-control", u"im-caret-wsel"}) {
    // Keeps each tag in a sequence of its own. They pile up, so by the third round three selection
    // sequences lie above the bold edit and all must be passed over.
    stack->SetForceNewSequenceNext();
    sequence(tag);
    EXPECT_EQ(LastEditRevID(stack.get()), edit) << Utf16ToUtf8(tag);
  }
  EXPECT_EQ(LastEditRevID(nullptr), 0);
}

}  // namespace
}  // namespace zv
