// The editor aggregate (events, reformatting, undo identity) and the drop
// handler over a data object of the tests.
#include <gtest/gtest.h>

#include <map>

#include "HX.AdvEditEditor.h"
#include "HX.UndoStack.h"
#include "format_support.h"

namespace zv {
namespace {

using namespace formattest;

// A drop offering the given formats, from the given source id (0 for none).
struct TDropData : IaeDropData {
  // Formats on offer; a key being present is what HasFormat reports, whatever its text.
  std::map<TFormat, std::u16string> formats;
  uint64_t source = 0;
  bool HasFormat(TFormat f) override { return formats.count(f) > 0; }
  // The count check comes first because formats[f] on a missing key would insert an empty entry,
  // and HasFormat would then report a format that was not offered.
  std::u16string GetAsString(TFormat f) override { return formats.count(f) ? formats[f] : u""; }
  // The test for 0 keeps a drop without a source from matching an id of 0.
  bool IsMyData(uint64_t id) override { return source != 0 && id == source; }
};

// Fixture whose editor writes its callbacks into log by name, so a test can check which of them
// ran and, by comparing the whole vector, in what order.
struct Editor : ::testing::Test {
  TaeEditor editor;
  std::vector<std::string> log;
  void SetUp() override {
    editor.OnFormatted = [&](TaeEditor&) { log.push_back("formatted"); };
    editor.OnChanged = [&](TaeEditor&) { log.push_back("changed"); };
    // The flag of the callback is kept in the entry: "spell+" for a changed text, "spell" for a
    // restart without a change.
    editor.OnResetSpellTimer = [&](TaeEditor&, bool changed) { log.push_back(changed ? "spell+" : "spell"); };
  }
  // The returned text still ends in its paragraph mark, which is why callers compare a prefix of
  // it.
  std::string Text() const { return U8(editor.TextData().Paragraph(0).TextNoObjs()); }
};

TEST_F(Editor, StartsWithOneEmptyParagraphAndFormatsFullyTheFirstTime) {
  ASSERT_EQ(editor.TextData().ParagraphCount(), 1);
  EXPECT_TRUE(editor.TextData().Paragraph(0).EmptyParagraph());
  EXPECT_EQ(editor.FormatWidth(), 300);
  EXPECT_FALSE(editor.TextFormatter().Formatted());
  int32_t asked = 0;
  // The hook receives the current width by reference and may replace it: 300 comes in, 200 goes
  // out, and FormatWidth() gives 200 afterwards.
  editor.OnGetFormatWidth = [&](TaeEditor&, int32_t& width) {
    asked = width;
    width = 200;
  };
  editor.Reformat(false);
  EXPECT_TRUE(editor.TextFormatter().Formatted()) << "nothing formatted yet: a full format";
  EXPECT_EQ(asked, 300);
  EXPECT_EQ(editor.FormatWidth(), 200);
  // Comparing the whole log also shows that formatting alone reports no change and restarts no
  // spell timer.
  EXPECT_EQ(log, (std::vector<std::string>{"formatted"}));
}

TEST_F(Editor, ALockedReformatOnlyRecordsTheRequest) {
  editor.LockReformat();
  editor.Reformat(true);
  EXPECT_TRUE(editor.WantReformat());
  EXPECT_FALSE(editor.TextFormatter().Formatted());
  // Releasing the lock carries out the recorded request at once and clears it; no second Reformat
  // call is needed.
  editor.UnlockReformat();
  EXPECT_FALSE(editor.WantReformat());
  EXPECT_TRUE(editor.TextFormatter().Formatted());
}

TEST_F(Editor, TypingReportsTheChangeAndRestartsTheSpellTimer) {
  editor.Reformat(true);
  // The Reformat above has already logged "formatted"; clearing leaves just what the typing
  // causes.
  log.clear();
  editor.InputManager().InsertText(true, u"Amen", false);
  EXPECT_EQ(Text().substr(0, 4), "Amen");
  // Searched for rather than compared, since typing may log other entries too and their order is
  // not part of this test.
  EXPECT_NE(std::find(log.begin(), log.end(), "changed"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "spell+"), log.end());
}

TEST_F(Editor, UndoIdentityAndActions) {
  IhxUndoAwareObject* found = nullptr;
  // A fresh GUID matches nothing, and the out parameter must stay null on failure.
  EXPECT_FALSE(editor.FindUndoObject(NewGUID(), found));
  EXPECT_EQ(found, nullptr);
  EXPECT_TRUE(editor.FindUndoObject(editor.UndoObjectID(), found));
  EXPECT_EQ(found, &editor);
  // The action carries the editor's own object ID but the name "Other", so the ID alone does not
  // make the editor accept it; both directions answer false.
  auto foreign = NewUndoActionPropSet(editor.UndoObjectID(), u"Other");
  EXPECT_FALSE(editor.UndoAction(foreign));
  EXPECT_FALSE(editor.RedoAction(foreign));

  auto stack = ThxUndoStack::Create(&editor);
  editor.InitUndoStackInfo(stack);
  editor.Reformat(true);
  editor.InputManager().InsertText(true, u"Amen", false);
  // Ends the running word before the undo. The single Undo below then takes back all four letters
  // and leaves the paragraph empty.
  editor.InputManager().EndWordTyping();
  ASSERT_TRUE(stack->CanUndo());
  EXPECT_TRUE(stack->Undo());
  EXPECT_TRUE(editor.TextData().Paragraph(0).EmptyParagraph());
  stack->SetOwner(nullptr);
}

// Fixture with a formatted text, a manager attached to it and the handler under test. Members are
// destroyed in reverse order, so the handler goes before the manager it was built on, and the
// manager before the formatter and the text it is attached to.
struct Drop : ::testing::Test {
  std::unique_ptr<TaeTextData> text = PlainText(u"alpha beta");
  std::unique_ptr<TaeTextFormatterWin> f = NewFormatter();
  TaeInputManager m;
  TaeDropHandler handler{m};
  TDropData data;
  void SetUp() override {
    f->Format(*text, 400.0f);
    m.Attach(*text, *f, false);
  }
  std::string Text() const { return U8(text->Paragraph(0).TextNoObjs()); }
  // A point near the right edge of the 400 wide line, past the end of "alpha beta", so a drop here
  // lands behind the text.
  ThxPointF End() const { return {390.0f, 5.0f}; }
};

TEST_F(Drop, OtherDataIsCopiedAndRTFIsPreferred) {
  struct Case {
    std::map<IaeDropData::TFormat, std::u16string> formats;
    std::string expected;
  };
  const Case cases[] = {
      {{{IaeDropData::dfRTF, u"{\\rtf1 rich}"}, {IaeDropData::dfUnicodeText, u"plain"}}, "rich"},
      {{{IaeDropData::dfUnicodeText, u"wide"}, {IaeDropData::dfText, u"narrow"}}, "wide"},
      {{{IaeDropData::dfText, u"narrow"}}, "narrow"},
  };
  for (const auto& c : cases) {
    // The manager lets go of the old text before the assignment below destroys it; the new one is
    // formatted before it is attached.
    m.Detach();
    text = PlainText(u"alpha beta");
    f->Format(*text, 400.0f);
    m.Attach(*text, *f, false);
    data.formats = c.formats;
    // Starts as Link, a value the handler must replace, so that Copy below can only come from
    // DragOver.
    TaeDragOperation op = TaeDragOperation::Link;
    EXPECT_TRUE(handler.DragEnter(data, End()));
    EXPECT_TRUE(handler.DragOver(data, End(), op));
    EXPECT_EQ(op, TaeDragOperation::Copy);
    EXPECT_TRUE(handler.DragDrop(data, End()));
    EXPECT_NE(Text().find(c.expected), std::string::npos) << Text();
    EXPECT_FALSE(m.DropPointValid()) << "the drop point is cleared after the drop";
  }
}

TEST_F(Drop, DataOfTheSameManagerIsAMove) {
  data.formats = {{IaeDropData::dfUnicodeText, u"alpha"}};
  data.source = m.SourceID();
  // With an id of 0 IsMyData would answer false and the drop would count as foreign data.
  ASSERT_NE(data.source, 0u);
  TaeDragOperation op = TaeDragOperation::None;
  // There is no DragEnter in this test: DragOver sets the drop point too, and DragDrop relies on
  // it.
  EXPECT_TRUE(handler.DragOver(data, End(), op));
  EXPECT_EQ(op, TaeDragOperation::Move);
  // Positions count from 1, so this is characters 1 to 6. Without them "beta" is left, and the
  // moved word follows it: "betaalpha".
  m.SetSelection(1, 6);  // "alpha "
  EXPECT_TRUE(handler.DragDrop(data, End()));
  EXPECT_EQ(Text().substr(0, 9), "betaalpha") << "moved, not copied";
}

TEST_F(Drop, AReadOnlyTextTakesTheDropPointButRefusesTheData) {
  m.SetReadOnly(true);
  data.formats = {{IaeDropData::dfUnicodeText, u"x"}};
  // Entering succeeds and sets the drop point even here; the refusal comes from DragOver and
  // DragDrop.
  EXPECT_TRUE(handler.DragEnter(data, End()));
  EXPECT_TRUE(m.DropPointValid());
  TaeDragOperation op = TaeDragOperation::Copy;
  EXPECT_FALSE(handler.DragOver(data, End(), op));
  EXPECT_EQ(op, TaeDragOperation::None);
  EXPECT_FALSE(handler.DragDrop(data, End()));
  EXPECT_EQ(Text().substr(0, 10), "alpha beta");
}

TEST_F(Drop, WithoutAValidDropPointNothingIsInserted) {
  data.formats = {{IaeDropData::dfUnicodeText, u"x"}};
  // Leaving clears the drop point. DragDrop does not derive one from the point it is given, so it
  // refuses although the format is fine.
  handler.DragLeave();
  EXPECT_FALSE(handler.DragDrop(data, End()));
  EXPECT_EQ(Text().substr(0, 10), "alpha beta");
  TDropData empty;
  // Preset to Copy to show that DragOver writes None when it refuses, and does not just leave the
  // value alone.
  TaeDragOperation op = TaeDragOperation::Copy;
  EXPECT_FALSE(handler.DragOver(empty, End(), op)) << "no format this text takes";
  EXPECT_EQ(op, TaeDragOperation::None);
}

}  // namespace
}  // namespace zv
