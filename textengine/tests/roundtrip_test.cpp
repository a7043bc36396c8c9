// Undo and redo give back the exact document: every row starts from a
// document, runs editing actions on the input manager, and checks that
// undoing everything gives the starting RTF byte for byte, redoing
// everything gives the RTF after the actions, and that every paragraph
// keeps exactly one mark throughout. A randomized run of mixed actions with
// undo and redo in between checks the same.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "edit_support.h"
#include "format_support.h"

namespace zv {
namespace {

using namespace formattest;
using namespace platform;

// The text with "/" for every paragraph mark.
std::string Marked(const TaeTextData& text) {
  // The paragraph texts already carry their marks, so they are joined without a separator. A "/"
  // in the text itself would look like a mark; none of the inputs here holds one.
  std::u16string all;
  for (const auto& p : text.Paragraphs()) all += p->TextNoObjs();
  for (char16_t& c : all)
    if (c == u'\u2029') c = u'/';
  return U8(all);
}

// Each paragraph ends with its mark and holds no other.
::testing::AssertionResult MarksKept(const TaeTextData& text) {
  // A document without paragraphs passes, as the loop then finds nothing to reject.
  for (int32_t i = 0; i < text.ParagraphCount(); ++i) {
    const std::u16string& t = text.Paragraph(i).Text();
    // The empty check comes first because back() needs at least one character. The first mark
    // found must also be the last character: "ab" plus mark gives 2 + 1 == 3 and passes, while a
    // mark at index 1 of a four-character text gives 2 != 4 and fails.
    if (t.empty() || t.back() != kParaSeparator || t.find(kParaSeparator) + 1 != t.size())
      return ::testing::AssertionFailure() << "paragraph " << i << " of \"" << Marked(text) << "\"";
  }
  return ::testing::AssertionSuccess();
}

// "one two/three/four/" with a centred first paragraph, a bold "two" and a
// right-aligned, italic last paragraph, so that attributes lost on the way
// show in the RTF.
std::unique_ptr<TaeTextData> StyledDocument() {
  auto text = PlainText(u"one two\r\nthree\r\nfour");
  text->Paragraph(0).ParagraphAttributes().SetAlignment(TaeParagraphAlignment::aepaCenter);
  text->Paragraph(2).ParagraphAttributes().SetAlignment(TaeParagraphAlignment::aepaRight);
  // Positions are 1-based over the whole text with marks counted, so 5 with length 3 is "two" and
  // 15 with length 4 is "four". The call can return several runs, and each has to be set.
  for (TaeTextAttributes* run : text->AttributeModificationRunArray(5, 3)) run->SetBold(true);
  for (TaeTextAttributes* run : text->AttributeModificationRunArray(15, 4)) run->SetItalic(true);
  return text;
}

// One document wired up for editing. Members are destroyed in reverse order, so the undo host goes
// before the input manager it was built on, and the manager before the formatter and the text it
// is attached to; keep the declaration order.
struct RoundTrip {
  std::unique_ptr<TaeTextData> text;
  std::unique_ptr<TaeTextFormatterWin> f = NewFormatter();
  TaeInputManager m;
  std::unique_ptr<edittest::TaeUndoHost> host;

  // The text is formatted before the manager is attached to it, and the host is made last because
  // it takes the attached manager.
  explicit RoundTrip(std::unique_ptr<TaeTextData> document) : text(std::move(document)) {
    f->Format(*text, 400.0f);
    m.Attach(*text, *f, false);
    host = std::make_unique<edittest::TaeUndoHost>(m);
  }
  ~RoundTrip() { host.reset(); }
  IhxUndoStack& Stack() { return host->Stack(); }
  void Press(uint16_t key, TShiftState shift = 0) {
    uint16_t k = key;
    m.KeyDown(k, shift);
  }
  // Ends only because each Undo moves one step nearer to an empty undo side; RedoAll relies on the
  // same for redo.
  void UndoAll() {
    while (Stack().CanUndo()) Stack().Undo();
  }
  void RedoAll() {
    while (Stack().CanRedo()) Stack().Redo();
  }
};

using TAction = std::function<void(RoundTrip&)>;

// The action makers capture their arguments by value, because a row is put together before the
// RoundTrip it will run on exists.
TAction Select(int32_t start, int32_t length) {
  return [=](RoundTrip& r) { r.m.SetSelection(start, length); };
}
TAction Key(uint16_t key, TShiftState shift = 0) {
  return [=](RoundTrip& r) { r.Press(key, shift); };
}
// All presses form a single action, so CheckRowLow looks at the marks after the last press, not
// between them.
TAction Keys(uint16_t key, int times, TShiftState shift = 0) {
  return [=](RoundTrip& r) {
    for (int i = 0; i < times; ++i) r.Press(key, shift);
  };
}
// One InsertText call for each UTF-16 unit with the first argument true, as for keystrokes; Insert
// passes the whole string in one call with false.
TAction Type(std::u16string chars) {
  return [=](RoundTrip& r) {
    for (char16_t c : chars) r.m.InsertText(true, std::u16string(1, c), false);
  };
}
TAction Insert(std::u16string chars) {
  return [=](RoundTrip& r) { r.m.InsertText(false, chars, false); };
}
TAction PasteRTF(std::u16string rtf) {
  return [=](RoundTrip& r) { r.m.PasteRTF(rtf, TaePasteFlag::pfInternal, false); };
}

// The start is a function, not a document, so that running a row builds a fresh text. With a null
// "after" the resulting text is not compared, and only the undo and redo checks count.
struct TRow {
  std::string name;
  std::function<std::unique_ptr<TaeTextData>()> start;
  std::vector<TAction> actions;
  const char* after = nullptr;  // the text after the actions, when the row pins it
};

std::unique_ptr<TaeTextData> Plain(const char16_t* text) { return PlainText(text); }

// Kept apart from CheckRow and returning void because a failed ASSERT leaves just this function;
// the caller then goes on to its next row.
void CheckRowLow(const TRow& row) {
  RoundTrip r(row.start());
  const std::u16string startRTF = r.text->RTF();
  const std::string startText = Marked(*r.text);
  // Checks the start document itself, so that a bad start is not blamed on the first action.
  ASSERT_TRUE(MarksKept(*r.text));
  for (const TAction& action : row.actions) {
    action(r);
    ASSERT_TRUE(MarksKept(*r.text));
  }
  const std::u16string afterRTF = r.text->RTF();
  const std::string afterText = Marked(*r.text);
  if (row.after) EXPECT_EQ(afterText, row.after);
  // The second round undoes a state that was rebuilt by redo. It catches a redo that restores the
  // right RTF but leaves entries that can no longer be undone correctly.
  for (int round = 0; round < 2; ++round) {
    r.UndoAll();
    EXPECT_TRUE(MarksKept(*r.text));
    EXPECT_EQ(U8(r.text->RTF()), U8(startRTF))
        << "undo-all, round " << round << ": \"" << Marked(*r.text) << "\" for \"" << startText << "\"";
    r.RedoAll();
    EXPECT_TRUE(MarksKept(*r.text));
    EXPECT_EQ(U8(r.text->RTF()), U8(afterRTF))
        << "redo-all, round " << round << ": \"" << Marked(*r.text) << "\" for \"" << afterText << "\"";
  }
}

// An exception from the engine becomes a failure of this row, so the rows after it still run.
void CheckRow(const TRow& row) {
  SCOPED_TRACE(row.name);
  try {
    CheckRowLow(row);
  } catch (const std::exception& e) {
    ADD_FAILURE() << row.name << ": " << e.what();
  }
}

// --- the faults found, each at its smallest ------------------------------------------------------

TEST(UndoRoundTrip, TheFaultsFoundInReview) {
  // The expected texts follow from the positions. In "abc/def/" Select(2, 3) covers "bc/", and the
  // inserted text brings its own final break, which gives "aX/Y/def/". In the styled document of
  // 19 characters Select(2, 17) covers 2 to 18, leaving the first letter and the last mark, "o/".
  // Six Backspaces take the five letters of "three" and the space before it.
  const std::vector<TRow> rows = {
      {"CR LF typed in", [] { return Plain(u"abc"); }, {Select(3, 0), Insert(u"X\r\nY")}, "abX/Yc/"},
      {"CR LF over a selection ending on a mark",
       [] { return Plain(u"abc\r\ndef"); },
       {Select(2, 3), Insert(u"X\r\nY\r\n")},
       "aX/Y/def/"},
      {"RTF over everything",
       StyledDocument,
       {Key(VK_HOME, ssCtrl), Key(VK_END, ssCtrl | ssShift), PasteRTF(u"{\\rtf1{\\b bold}\\par{\\i it}}")},
       "bold/it/"},
      {"RTF into an empty text", [] { return Plain(u""); }, {PasteRTF(u"{\\rtf1{\\b bold}\\par{\\i it}}")},
       "bold/it/"},
      {"six merged Backspaces", [] { return Plain(u"one two three"); }, {Key(VK_END, ssCtrl), Keys(VK_BACK, 6)},
       "one two/"},
      {"two Ctrl+Backspaces", [] { return Plain(u"one two three"); },
       {Key(VK_END, ssCtrl), Keys(VK_BACK, 2, ssCtrl)}, "one /"},
      {"across paragraphs to just before a mark",
       StyledDocument,
       {Key(VK_HOME, ssCtrl), Key(VK_RIGHT), Key(VK_DOWN, ssShift), Key(VK_END, ssShift), Key(VK_LEFT, ssShift),
        Key(VK_DELETE)}},
      {"to the character before the last mark", StyledDocument, {Select(2, 17), Key(VK_DELETE)}, "o/"},
      {"surrogate halves typed one by one",
       [] { return Plain(u"ab"); },
       {Select(2, 0), [](RoundTrip& r) {
          // This character takes two UTF-16 units, so the first call inserts half a pair that is
          // no valid character until the second call completes it. The expected literal is split
          // before "b", which would otherwise be read as another hex digit of the last escape.
          const std::u16string pair = u"\U0001F600";
          r.m.InsertText(true, pair.substr(0, 1), false);
          r.m.InsertText(true, pair.substr(1, 1), false);
        }},
       "a\xF0\x9F\x98\x80" "b/"},
  };
  for (const TRow& row : rows) CheckRow(row);
}

// --- deletions and typing over selections ----------------------------------------------------------

TEST(UndoRoundTrip, EditsOverSelectionsOfOneToThreeParagraphs) {
  // Positions in "one two/three/four/": "one two/" 1-8, "three/" 9-14, "four/" 15-19.
  struct TSelection {
    const char* where;
    int32_t start, length;
  };
  // The last two entries turn on a mark at the edge: 8 with length 5 starts on the first mark and
  // takes "/thre", while 5 with length 9 takes "two/three" and stops just before the second mark.
  const TSelection selections[] = {
      {"one paragraph, start", 1, 3},       {"one paragraph, middle", 10, 3},
      {"one paragraph, end", 15, 4},        {"the last mark too", 15, 5},
      {"a whole paragraph", 9, 6},          {"the first paragraph whole", 1, 8},
      {"two paragraphs, start", 1, 10},     {"two paragraphs, middle", 6, 6},
      {"two paragraphs, to the end", 12, 7}, {"two paragraphs, with the last mark", 12, 8},
      {"three paragraphs", 3, 14},          {"three paragraphs, to the end", 7, 12},
      {"everything but the last mark", 1, 18}, {"everything", 1, 19},
      {"from a mark", 8, 5},                {"to a mark", 5, 9},
  };
  struct TEdit {
    const char* what;
    TAction action;
  };
  const TEdit edits[] = {
      {"Backspace", Key(VK_BACK)},
      {"Delete", Key(VK_DELETE)},
      {"typing", Type(u"xy")},
      {"Enter", Key(VK_RETURN)},
      {"text with breaks", Insert(u"p\r\nq\nr")},
      {"RTF", PasteRTF(u"{\\rtf1{\\b bold}\\par{\\i it}}")},
      {"RTF ending with a mark", PasteRTF(u"{\\rtf1 one\\par two\\par}")},
  };
  // 16 selections by 7 edits make 112 rows, each on its own styled document. No resulting text is
  // pinned, only the way back and forth.
  for (const TSelection& s : selections)
    for (const TEdit& e : edits)
      CheckRow({std::string(e.what) + " over " + s.where, StyledDocument, {Select(s.start, s.length), e.action}});
}

TEST(UndoRoundTrip, EditsInAnEmptyText) {
  // Backspace and Delete have nothing to remove here. If one still changed the document without
  // leaving an undo entry, undo-all would miss the starting RTF.
  const std::vector<TAction> edits = {
      Type(u"ab"),      Key(VK_BACK), Key(VK_DELETE), Key(VK_RETURN), Insert(u"a\r\nb"),
      PasteRTF(u"{\\rtf1 one\\par two\\par}"), PasteRTF(u"{\\rtf1{\\b bold}\\par{\\i it}}"),
  };
  for (size_t i = 0; i < edits.size(); ++i)
    CheckRow({"empty text, edit " + std::to_string(i), [] { return Plain(u""); }, {edits[i]}});
}

TEST(UndoRoundTrip, EditsAtTheStartMiddleAndEnd) {
  // A caret at n stands before character n. Backspace at 9 and Delete at 8 therefore hit the mark
  // between the first two paragraphs, Backspace at 1 has nothing before it, and three Deletes at
  // 18 run past the "r" into the last mark, which has to stay.
  const int32_t places[] = {1, 6, 8, 9, 14, 18};
  const std::vector<TAction> edits = {
      Keys(VK_BACK, 3), Keys(VK_DELETE, 3), Type(u"a b"), Keys(VK_BACK, 2, ssCtrl), Keys(VK_DELETE, 2, ssCtrl),
      Key(VK_RETURN),   Key(VK_RETURN, ssShift),
  };
  for (int32_t at : places)
    for (size_t i = 0; i < edits.size(); ++i)
      CheckRow({"at " + std::to_string(at) + ", edit " + std::to_string(i), StyledDocument, {Select(at, 0), edits[i]}});
}

// --- a randomized run -------------------------------------------------------------------------------

// Mixed editing with undo and redo in between. Each epoch starts a fresh
// stack (it keeps a bounded number of entries); at its end undoing
// everything must give the epoch's starting RTF and redoing everything the
// newest state. An undo followed by a redo must change nothing.
TEST(UndoRoundTrip, RandomizedEditingKeepsUndoAndRedoExact) {
  const std::u16string letters = u"ab cd\u00e9 ";
  for (uint32_t seed : {1u, 7u, 42u, 2027u}) {
    std::mt19937 random(seed);
    // Gives 0 to n - 1, and n must be above zero. The plain remainder is used with mt19937, whose
    // sequence the standard fixes, whereas the results of the library's distributions may differ
    // between implementations.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    std::unique_ptr<TaeTextData> document = StyledDocument();
    for (int epoch = 0; epoch < 25; ++epoch) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", epoch " + std::to_string(epoch));
      // The text moves from epoch to epoch with all its edits, while the manager and the undo
      // stack are new.
      RoundTrip r(std::move(document));
      const std::u16string startRTF = r.text->RTF();
      for (int step = 0; step < 30; ++step) {
        const int length = r.text->TextDataLength();
        switch (pick(12)) {
          case 0: r.m.SetSelection(1 + pick(length), 0); break;
          case 1: {
            const int start = 1 + pick(length);
            // The selection may reach the end but not pass it: with length 19 and start 15,
            // pick(6) gives 0 to 5, so the furthest character is 19.
            r.m.SetSelection(start, pick(length - start + 2));
            break;
          }
          case 2: Type(std::u16string(1, letters[size_t(pick(int(letters.size())))]))(r); break;
          case 3: r.Press(VK_BACK, pick(4) == 0 ? ssCtrl : 0); break;
          case 4: r.Press(VK_DELETE, pick(4) == 0 ? ssCtrl : 0); break;
          case 5: r.Press(VK_RETURN, pick(3) == 0 ? ssShift : 0); break;
          case 6: Insert(pick(2) ? u"x\r\ny" : u"z\r\n")(r); break;
          case 7: PasteRTF(pick(2) ? u"{\\rtf1{\\b B}\\par{\\i i}}" : u"{\\rtf1 p\\par}")(r); break;
          case 8: r.Press(pick(2) ? VK_LEFT : VK_DOWN, pick(2) ? ssShift : 0); break;
          case 9:
          // Two of the twelve cases lead here. When the redo is not drawn, the undone entry stays
          // open for the default case, or for an edit made on top of it.
          case 10: {
            const std::u16string before = r.text->RTF();
            // Leaves the switch, not the loop, so the marks are still checked for this step.
            if (!r.Stack().CanUndo()) break;
            r.Stack().Undo();
            ASSERT_TRUE(MarksKept(*r.text)) << "step " << step;
            if (pick(2)) {
              r.Stack().Redo();
              ASSERT_EQ(U8(r.text->RTF()), U8(before)) << "undo and redo, step " << step;
            }
            break;
          }
          default:
            if (r.Stack().CanRedo()) r.Stack().Redo();
            break;
        }
        ASSERT_TRUE(MarksKept(*r.text)) << "step " << step;
      }
      // The steps may stop with entries undone; redoing them first makes topRTF the newest state,
      // which the final redo-all must reach again.
      r.RedoAll();
      const std::u16string topRTF = r.text->RTF();
      r.UndoAll();
      ASSERT_EQ(U8(r.text->RTF()), U8(startRTF)) << "undo-all";
      r.RedoAll();
      ASSERT_EQ(U8(r.text->RTF()), U8(topRTF)) << "redo-all";
      ASSERT_TRUE(MarksKept(*r.text));
      // The manager has to let go of the text before it moves out, because r and its manager die
      // at the end of this pass while the text lives on in the next. The destructor then resets a
      // host that is already null, which does nothing.
      r.m.Detach();
      r.host.reset();
      document = std::move(r.text);
    }
  }
}

}  // namespace
}  // namespace zv
