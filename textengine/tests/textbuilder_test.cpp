// The text builder: attributes set like a pen, paragraphs, list levels,
// RTF in and out, and the build probe.
#include <gtest/gtest.h>

#include "HX.AdvEditTextBuilder.h"
#include "HX.SysUtils.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The reference points into the builder's own text data, so read it before a further call changes
// that paragraph.
const TaeParagraphAttributes& Para(TaeTextBuilder& b, int32_t index) {
  return b.TextData().Paragraph(index).ReadParagraphAttributes();
}

// The builder never hands out a document without paragraphs. Settings made before any text still
// reach the one empty paragraph: alignment on the paragraph, size on its first run.
TEST(TextBuilder, NothingAddedGivesOneEmptyParagraphWithTheCurrentAttributes) {
  TaeTextBuilder b;
  b.Alignment(TaeParagraphAlignment::aepaRight);
  b.Size(33);
  ASSERT_EQ(b.TextData().ParagraphCount(), 1);
  EXPECT_TRUE(b.TextData().Paragraph(0).EmptyParagraph());
  EXPECT_EQ(Para(b, 0).Alignment(), TaeParagraphAlignment::aepaRight);
  EXPECT_EQ(b.TextData().Paragraph(0).GetFirstRunAttribute()->Size(), 33.0f);
}

TEST(TextBuilder, TextKeepsTheAttributesOfTheMomentItWasAdded) {
  TaeTextBuilder b;
  b.ItalicOn();
  b.AddText(u"a");
  b.ItalicOff();
  b.AddText(u"b");
  auto& p = b.TextData().Paragraph(0);
  ASSERT_EQ(b.TextData().ParagraphCount(), 1);
  ASSERT_EQ(p.RunCount(), 2);
  EXPECT_TRUE(p.GetRunAttributes(0)->IsItalic());
  EXPECT_FALSE(p.GetRunAttributes(1)->IsItalic());
  // The comparison stops after two characters because the paragraph's text also holds its closing
  // separator.
  EXPECT_EQ(p.Text().substr(0, 2), u"ab");
}

// Alignment acts on two things, the paragraph being built and the current set that NewLine hands
// to the next one. So paragraph 0 turns right after its text is in, and paragraph 1 starts out
// right.
TEST(TextBuilder, AParagraphAttributeGivenAfterTheTextAppliesToItsParagraph) {
  TaeTextBuilder b;
  b.AddText(u"Amen");
  b.Alignment(TaeParagraphAlignment::aepaRight);
  b.NewLine();
  b.AddText(u"next");
  EXPECT_EQ(Para(b, 0).Alignment(), TaeParagraphAlignment::aepaRight);
  EXPECT_EQ(Para(b, 1).Alignment(), TaeParagraphAlignment::aepaRight);  // the current set carries on
  // The reset reaches the current set and the last paragraph only; paragraph 0 is finished and
  // keeps its explicit alignment.
  b.AlignmentReset();
  EXPECT_TRUE(Para(b, 1).UsingDefaultAlignment());
  EXPECT_FALSE(Para(b, 0).UsingDefaultAlignment());
}

TEST(TextBuilder, ListLevelsNeverGoBelowZero) {
  // A level is held in two places, and each is checked by itself: current is the builder's current
  // set, last is the final paragraph of the text data.
  struct Case {
    const char* name;
    void (*run)(TaeTextBuilder&);
    int32_t current, last;
  };
  const Case cases[] = {
      {"dec at level 0", [](TaeTextBuilder& b) { b.ListLevelDec(); }, 0, 0},
      {"current 1, last 0",
       [](TaeTextBuilder& b) {
         // The last paragraph is put back to 0 behind the builder's back while the current set
         // stays at 1. The decrement must then take 1 to 0 in the set and leave the paragraph at
         // 0, not carry it to -1.
         b.ListLevel(1);
         b.NewLine();
         b.TextData().Paragraph(b.TextData().ParagraphCount() - 1).ParagraphAttributes().SetListLevel(0);
         b.ListLevelDec();
       },
       0, 0},
      {"inc inc dec",
       [](TaeTextBuilder& b) {
         b.ListLevelInc();
         b.ListLevelInc();
         b.ListLevelDec();
       },
       1, 1},
  };
  for (const auto& c : cases) {
    TaeTextBuilder b;
    b.AddText(u"item");
    c.run(b);
    EXPECT_EQ(b.CurrentParagraphAttributes().ListLevel(), c.current) << c.name;
    auto& data = b.TextData();
    EXPECT_EQ(data.Paragraph(data.ParagraphCount() - 1).ReadParagraphAttributes().ListLevel(), c.last) << c.name;
  }
}

// One call writes the style number to three places: the current text set, the current paragraph
// set, and the paragraph that already exists.
TEST(TextBuilder, TemplateStyleGoesOnTextParagraphAndLastParagraph) {
  TaeTextBuilder b;
  b.AddText(u"x");
  b.TemplateStyleNo(3);
  EXPECT_EQ(b.CurrentTextAttributes().TemplateStyle(), 3);
  EXPECT_EQ(b.CurrentParagraphAttributes().TemplateStyle(), 3);
  EXPECT_EQ(Para(b, 0).TemplateStyle(), 3);
}

// The round trip is checked by writing RTF again from the loaded data and comparing it with the
// first output, so a property lost on loading shows up if the writer had put it out.
TEST(TextBuilder, RTFRoundTripsAndTextThatIsNotRTFEmptiesTheData) {
  TaeTextBuilder b;
  b.ItalicOn();
  b.AddText(u"Holy");
  std::u16string rtf = b.RTF();
  TaeTextBuilder other;
  other.SetRTF(rtf);
  EXPECT_EQ(other.RTF(), rtf);
  EXPECT_EQ(other.Text(), b.Text());
  // The builder still holds Holy when the first bad string arrives, so an empty result means the
  // old text was removed, not merely that nothing was added. The last string has the opening brace
  // of RTF but no header word.
  for (const char16_t* bad : {u"not rtf", u"", u"{not rtf}"}) {
    other.SetRTF(bad);
    EXPECT_EQ(other.Text(), u"") << Utf16ToUtf8(bad);
  }
}

// Clear resets the pen as well as the text. If italic stayed on, text added next would silently
// inherit it.
TEST(TextBuilder, ClearStartsAgainWithTheDefaults) {
  TaeTextBuilder b;
  b.ItalicOn();
  b.AddText(u"a");
  b.Clear();
  EXPECT_TRUE(b.CurrentTextAttributes().UsingDefItalic());
  EXPECT_EQ(b.TextData().ParagraphCount(), 1);
  EXPECT_TRUE(b.TextData().Paragraph(0).EmptyParagraph());
}

TEST(BuildProbe, PrintsTheRTFAndThePlainText) {
  test::TempDir dir;
  // The script holds one builder step a line, and a line starting with # is skipped. Alignment
  // comes last on purpose, since it must still reach the paragraph that holds Amen.
  test::WriteFile(dir.file("script.txt"),
                  "# two runs, then a paragraph aligned after its text\n"
                  "ItalicOn\nAddText a\nItalicOff\nAddText b\nNewLine\nAddText Amen\nAlignment right\n");
  auto r = test::RunProbe("zvprobe-textengine", {"build", dir.file("script.txt")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\\i a\\i0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\\qr"), std::string::npos) << r.out;
  // The probe prints the plain text on one line with its line breaks escaped, so the needle holds
  // a literal backslash r and backslash n. Amen is searched from this offset because the RTF above
  // contains it too.
  const size_t text = r.out.find("\ntext: ab\\r\\n");
  ASSERT_NE(text, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Amen", text), std::string::npos) << r.out;

  // An unknown step ends the probe with exit code 1, and the message repeats the offending line.
  // The exact comparison also proves that nothing else goes to the error stream.
  test::WriteFile(dir.file("bad.txt"), "NoSuchStep\n");
  auto bad = test::RunProbe("zvprobe-textengine", {"build", dir.file("bad.txt")});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.err, "error: unknown builder line: NoSuchStep\n");
}

}  // namespace
}  // namespace zv
