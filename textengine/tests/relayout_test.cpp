// A format after an edit makes the items of the paragraphs that did not
// change from the last format's; the layout must be the one a format from
// nothing gives. Random edits through the input manager, each compared
// with a new formatter's format of the same text.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "edit_support.h"
#include "format_support.h"

namespace zv {
namespace {

using namespace formattest;
using namespace platform;

// Every item (text, place in the text, line, bounds, width) and every line.
std::string Layout(TaeTextFormatterWin& f) {
  std::ostringstream out;
  auto items = [&](const char* kind, const TaeFormattedItemList& list) {
    for (const auto& item : list) {
      const ThxRectF b = item->GetLayoutBounds();
      out << kind << " \"" << U8(item->GetText()) << "\" at " << item->GetOffsetInText() << " par "
          << item->GetParagraphIndex() << " line " << item->GetLineIndex() << " [" << b.Left << "," << b.Top << ","
          << b.Right << "," << b.Bottom << "] first " << item->GetFirstInParagraph() << " last "
          << item->GetLastInParagraph() << " break " << item->Data()->CanBreak << "\n";
    }
  };
  items("item", f.FormattedEditItems());
  items("bullet", f.FormattedBulletItems());
  for (const TaeFormattedLineInfo& line : f.Lines())
    out << "line " << line.FirstItem << "-" << line.LastItem << " par " << line.ParagraphIndex << " ["
        << line.Bounds.Left << "," << line.Bounds.Top << "," << line.Bounds.Right << "," << line.Bounds.Bottom
        << "]\n";
  out << "height " << f.GetFormatHeight() << " width " << f.GetMaxLineWidth() << "\n";
  return out.str();
}

TEST(IncrementalRelayout, EqualsAFullFormatAfterRandomEdits) {
  auto text = PlainText(u"Amazing grace how sweet the sound\r\nthat saved a wretch like me\r\n\r\n"
                        u"I once was lost but now am found\r\nwas blind but now I see");
  // A bulleted paragraph, a centred one, a bold run.
  text->Paragraph(1).ParagraphAttributes().SetListBulletType(TaeListBulletType::lbtBullet);
  text->Paragraph(1).ParagraphAttributes().SetListLevel(0);
  text->Paragraph(3).ParagraphAttributes().SetAlignment(TaeParagraphAlignment::aepaCenter);
  for (TaeTextAttributes* run : text->AttributeModificationRunArray(9, 5)) run->SetBold(true);
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  TaeInputManager m;
  m.Attach(*text, *f, false);
  edittest::TaeUndoHost host(m);
  std::mt19937 random(2027);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  const std::u16string letters = u"abc de fghij ";
  for (int step = 0; step < 300; ++step) {
    switch (pick(9)) {
      case 0: m.SetSelection(1 + pick(text->TextDataLength()), 0); break;
      case 1: m.TypeLinefeed(pick(4) == 0); break;
      case 2: m.BackspaceByDecomposing(); break;
      case 3: m.Delete(); break;
      case 4: m.InsertText(false, u"one two\r\nthree", false); break;
      case 5:
        if (host.Stack().CanUndo()) host.Stack().Undo();
        break;
      default: m.InsertText(true, std::u16string(1, letters[size_t(pick(int(letters.size())))]), false); break;
    }
    auto fresh = NewFormatter();
    fresh->Format(*text, 300.0f);
    ASSERT_EQ(Layout(*f), Layout(*fresh)) << "step " << step;
  }
  EXPECT_GT(f->ParagraphsReused(), 300) << "unchanged paragraphs were not measured again";
  m.Detach();
}

TEST(IncrementalRelayout, NewSettingsMeasureEveryParagraphAgain) {
  auto text = PlainText(u"one two\r\nthree four");
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  f->Format(*text, 300.0f);
  EXPECT_EQ(f->ParagraphsReused(), 2);
  f->SetFontScale(2.0f);
  f->Format(*text, 300.0f);
  EXPECT_EQ(f->ParagraphsReused(), 2) << "the font scale changes every measurement";
  auto fresh = NewFormatter();
  fresh->SetFontScale(2.0f);
  fresh->Format(*text, 300.0f);
  EXPECT_EQ(Layout(*f), Layout(*fresh));
}

}  // namespace
}  // namespace zv
