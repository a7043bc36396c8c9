/*
 * Checks reading RTF into a TaeTextData and writing it back, from both ends: RTF strings are read
 * and the paragraph texts and attributes compared, and documents built in code are written and the
 * RTF searched for exact fragments. The round-trip tests chain the two, since a writer fault often
 * shows only when its output is read again. Some tests start a separate probe program on fixture
 * files and judge its output and exit code. The last test pushes pseudo-random token sequences
 * through read, write, read and write. The tests build their own documents and share only
 * constants and small helpers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditRTF.h"
#include "HX.AdvEditTextData.h"
#include "HX.SysUtils.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using Strings = std::vector<std::u16string>;

// A failed parse is recorded but does not stop the test, which goes on with the document as it
// stands. An exception from the parser passes through. References into the result are valid only
// while the returned pointer is held.
std::unique_ptr<TaeTextData> Read(const std::u16string& rtf) {
  auto d = std::make_unique<TaeTextData>();
  TaeRTFParser parser;
  EXPECT_TRUE(parser.RTFToTextData(rtf, d.get(), nullptr, nullptr));
  return d;
}

// The texts keep their U+2029 marks, so a comparison also shows whether the last paragraph was
// closed: "a" with a mark and "a" without one differ.
Strings Texts(const TaeTextData& d) {
  Strings t;
  for (int32_t i = 0; i < d.ParagraphCount(); ++i) t.push_back(d.Paragraph(i).Text());
  return t;
}

std::u16string Write(const TaeTextData& d) { return TaeRTFParser().TextDataToRTF(d); }

// The start of the output for a document with the default font and no colours. The empty first
// entry of the colour table is index 0, the automatic colour, so real colours count from 1.
const std::u16string kHeader = u"{\\rtf1\\ansi\\deff0\\hxzevarinthal2\r\n{\\fonttbl{\\f0 Tahoma;}}\r\n{\\colortbl ;}";

// Opening minus closing braces, escaped ones not counted; -1 when a group closes that was never opened.
int GroupDepthAtEnd(const std::u16string& rtf) {
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    // The character after a backslash is skipped, so in "{a\}}" the first closing brace is text
    // and the second brings the depth back to 0. For a control word this skips just its first
    // letter, which changes nothing.
    if (rtf[i] == u'\\') {
      ++i;
      continue;
    }
    if (rtf[i] == u'{') ++depth;
    // Returns at once, as "}{" would otherwise end at 0 and pass for balanced.
    if (rtf[i] == u'}' && --depth < 0) return -1;
  }
  return depth;
}

TEST(RTFReader, LenientStructure) {
  // Empty input still gives one paragraph, holding only its mark. A null document, in contrast, is
  // refused with false.
  auto empty = Read(u"");
  EXPECT_EQ(Texts(*empty), (Strings{u"\u2029"}));
  EXPECT_FALSE(TaeRTFParser().RTFToTextData(u"{\\rtf1 x}", nullptr, nullptr, nullptr));

  // Without \par the paragraph gets no mark, and without the dialect's header word the version
  // stays 0.
  auto hello = Read(u"{\\rtf1 Hello}");
  EXPECT_EQ(Texts(*hello), (Strings{u"Hello"}));
  EXPECT_EQ(hello->Version(), 0);

  auto stray = Read(u"}{\\rtf1 a\\par b}");
  EXPECT_EQ(Texts(*stray), (Strings{u"a\u2029", u"b"}));
  auto closed = Read(u"{\\rtf1 a\\par b\\par}");
  EXPECT_EQ(Texts(*closed), (Strings{u"a\u2029", u"b\u2029"}));

  auto dests = Read(u"{\\rtf1{\\*\\unknown hidden}{\\unknownplain shown}\\u8233? x}");
  EXPECT_EQ(Texts(*dests), (Strings{u"shown x"}));
  // A backslash before a line break acts as \par, \line becomes U+2028 within the paragraph, and
  // \tab reads as a space.
  auto breaks = Read(u"{\\rtf1 one\\\r\ntwo\\line three\\tab four}");
  EXPECT_EQ(Texts(*breaks), (Strings{u"one\u2029", u"two\u2028three four"}));
}

TEST(RTFReader, CodePagesAndUnicode) {
  // The same byte E9 is read through the code page of the current font: U+00E9 in \f0, the
  // Cyrillic U+0439 in \f1 with charset 204, and U+00E9 again after switching back.
  auto cp = Read(u"{\\rtf1\\ansi{\\fonttbl{\\f0 A;}{\\f1\\fcharset204 B;}}\\'e9\\f1\\'e9\\f0\\'e9}");
  EXPECT_EQ(Texts(*cp), (Strings{u"\u00E9\u0439\u00E9"}));
  auto doc = Read(u"{\\rtf1\\ansi\\ansicpg1251 \\'c0}");
  EXPECT_EQ(Texts(*doc), (Strings{u"\u0410"}));

  auto fallback = Read(u"{\\rtf1 it\\u8217\\'92s \\u8217\\'92\\'93x \\uc2\\u8220 ab!}");
  EXPECT_EQ(Texts(*fallback), (Strings{u"it\u2019s \u2019x \u201C!"}));
  auto unknownPage = Read(u"{\\rtf1\\ansicpg99999 \\'41\\'e9}");
  EXPECT_EQ(Texts(*unknownPage), (Strings{u"A\u00E9"}));
  // The parameter is a signed 16-bit number: -4 + 65536 = 65532, which is U+FFFC.
  auto negative = Read(u"{\\rtf1 \\u-4?}");
  EXPECT_EQ(Texts(*negative), (Strings{u"\uFFFC"}));
}

TEST(RTFReader, ToggleAndSizeSemantics) {
  // \b0 after \b returns to the default, but straight after \plain it is an explicit off. This
  // gives three runs, of which only the middle one uses the default. Of the two spaces before
  // "off" the first ends the control word and the second is text.
  auto d = Read(u"{\\rtf1\\b on \\b0 back\\plain\\b0  off}");
  const auto& p = d->Paragraph(0);
  ASSERT_EQ(p.RunCount(), 3);
  EXPECT_FALSE(p.GetRunAttributes(0)->UsingDefBold());
  EXPECT_TRUE(p.GetRunAttributes(1)->UsingDefBold());
  EXPECT_FALSE(p.GetRunAttributes(2)->IsBold());
  EXPECT_FALSE(p.GetRunAttributes(2)->UsingDefBold());
  // The explicit off is written as off plus the dialect's own word.
  EXPECT_NE(Write(*d).find(u"\\b0\\hxnotbold  off"), std::u16string::npos);

  auto size = Read(u"{\\rtf1{\\pard a{\\*\\hxfsreal 36.5}b\\par}}");
  // GetAttributesAtPos counts characters from 1, GetRunAttributes counts runs from 0. The size
  // applies from where it stands, so "b" has 36.5 and "a" keeps the default 20.
  EXPECT_FLOAT_EQ(size->Paragraph(0).GetAttributesAtPos(2)->SizeRaw(), 36.5f);
  EXPECT_FLOAT_EQ(size->Paragraph(0).GetAttributesAtPos(1)->SizeRaw(), 20);
}

// Numbers that the attributes cannot hold count as absent, like text that does not parse.
TEST(RTFReader, OutOfRangeNumbersAreAbsent) {
  // 1e39 is above the largest float, about 3.4e38, and would turn into infinity when narrowed; the
  // text "inf" must not reach the output either.
  auto huge = Read(u"{\\rtf1 a{\\*\\hxfsreal 1e39}b{\\*\\hxstrokewidthf -1e300}c}");
  const auto& p = huge->Paragraph(0);
  EXPECT_FLOAT_EQ(p.GetAttributesAtPos(2)->SizeRaw(), 20);
  EXPECT_TRUE(p.GetAttributesAtPos(3)->UsingDefStrokeWidth());
  EXPECT_EQ(Write(*huge).find(u"inf"), std::u16string::npos);

  // A parameter beyond 32 bits is not taken modulo 2^32 (4294967297 would be colour 1).
  auto wide = Read(u"{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf4294967297 x\\cf1 y}");
  EXPECT_TRUE(wide->Paragraph(0).GetAttributesAtPos(1)->UsingDefColor());
  // The colour value holds red in its lowest byte, so \red255 reads as 0x0000FF.
  EXPECT_EQ(wide->Paragraph(0).GetAttributesAtPos(2)->Color(), 0x0000FFu);
}

// Groups nest up to a bound; past it the reader raises a clear error instead
// of keeping a state per brace (a megabyte of "{" took hundreds of megabytes).
TEST(RTFReader, GroupDepthIsBounded) {
  const auto nested = [](int depth) {
    return std::u16string(static_cast<size_t>(depth), u'{') + u"\\rtf1 x" + std::u16string(static_cast<size_t>(depth), u'}');
  };
  // A depth of exactly the bound must still read; one more is the first that fails.
  EXPECT_EQ(Texts(*Read(nested(kRTFMaxGroupDepth))), (Strings{u"x"}));
  TaeTextData d;
  for (const std::u16string& rtf : {nested(kRTFMaxGroupDepth + 1), std::u16string(1 << 20, u'{')}) {
    try {
      TaeRTFParser().RTFToTextData(rtf, &d, nullptr, nullptr);
      ADD_FAILURE() << "no error at " << rtf.size() << " characters";
    } catch (const Exception& e) {
      // The number is spelled out here while the inputs follow kRTFMaxGroupDepth, so a changed
      // bound has to be checked against this text.
      EXPECT_STREQ(e.what(), "The RTF text nests groups more than 1000 deep.");
    }
  }
}

// Paragraphs and runs read with the same attributes share one object each,
// so a long text of few styles stays small; changing one gives it its own.
TEST(RTFReader, EqualAttributesAreShared) {
  const auto d = Read(u"{\\rtf1 one\\par two {\\b bold}\\par three\\par\\qr four}");
  ASSERT_EQ(d->ParagraphCount(), 4);
  const auto& p0 = d->Paragraph(0);
  const auto& p1 = d->Paragraph(1);
  const auto& p2 = d->Paragraph(2);
  // Compares addresses, not values, and goes through the Read accessors, because the ones meant
  // for writing may give the paragraph its own object and so end the sharing under test.
  EXPECT_EQ(&p0.ReadParagraphAttributes(), &p1.ReadParagraphAttributes());
  EXPECT_EQ(&p0.ReadParagraphAttributes(), &p2.ReadParagraphAttributes());
  EXPECT_NE(&p0.ReadParagraphAttributes(), &d->Paragraph(3).ReadParagraphAttributes());
  EXPECT_EQ(&p0.RunAttributeList().ReadRunAttributes(0), &p1.RunAttributeList().ReadRunAttributes(0));
  EXPECT_EQ(&p0.RunAttributeList().ReadRunAttributes(0), &p2.RunAttributeList().ReadRunAttributes(0));
  ASSERT_EQ(p1.RunCount(), 2);
  EXPECT_NE(&p1.RunAttributeList().ReadRunAttributes(0), &p1.RunAttributeList().ReadRunAttributes(1));

  // Taken before the changes. Once they are set back to default, the output must match it even if
  // the second paragraph now has objects of its own.
  const std::u16string before = Write(*d);
  p1.ParagraphAttributes().SetAlignment(TaeParagraphAlignment::aepaRight);
  p1.GetRunAttributes(0)->SetItalicOn();
  EXPECT_EQ(p0.ReadParagraphAttributes().Alignment(), p2.ReadParagraphAttributes().Alignment());
  EXPECT_NE(p0.ReadParagraphAttributes().Alignment(), TaeParagraphAlignment::aepaRight);
  EXPECT_FALSE(p0.RunAttributeList().ReadRunAttributes(0).IsItalic());
  EXPECT_FALSE(p2.RunAttributeList().ReadRunAttributes(0).IsItalic());
  EXPECT_TRUE(p1.RunAttributeList().ReadRunAttributes(0).IsItalic());
  p1.ParagraphAttributes().SetAlignmentDefault();
  p1.GetRunAttributes(0)->SetItalicDefault();
  EXPECT_EQ(Write(*d), before);
}

// A NUL in the ignore-all-words text, in each of its three spellings, ends a
// word; the reader returns. The first input is the fuzzer's, kept as a fixture.
TEST(RTFReader, NulInIgnoreWordsEndsAWord) {
  // The fixture yields no words at all. The other two put a NUL between "a" and "b", once as a hex
  // escape and once raw; the raw one is appended as a one-character string, since a plain literal
  // would end at it.
  const struct {
    std::u16string rtf;
    Strings words;
  } cases[] = {
      {Utf8ToUtf16(test::ReadFile(test::TestData("rtf/nul-in-ignore-words.rtf"))), {}},
      {u"{\\rtf1{\\hxspellignoreallwords a\\'00b}x}", {u"a", u"b"}},
      {u"{\\rtf1{\\hxspellignoreallwords a" + std::u16string(1, u'\0') + u"b}x}", {u"a", u"b"}},
  };
  for (const auto& c : cases) {
    auto d = Read(c.rtf);
    EXPECT_EQ(Texts(*d), (Strings{u"x"})) << Utf16ToUtf8(c.rtf);
    Strings words;
    for (const auto& item : d->SpellIgnoreAllWords().Items()) words.push_back(item.Text);
    EXPECT_EQ(words, c.words) << Utf16ToUtf8(c.rtf);
  }
}

TEST(RTFReader, TagsGetPlaceholders) {
  // The tag's start and end words each become a U+FFFC in the text. The second GUID group stands
  // after the end word, so it belongs to no tag and run 1 keeps an empty TagGUID.
  auto d = Read(u"{\\rtf1{\\pard\\hxzvtexttag{\\*\\hxzvtagguid clock}12:00\\hxzvtexttag0  x"
                u"{\\*\\hxzvtagguid stray}\\par}}");
  EXPECT_EQ(Texts(*d), (Strings{u"\uFFFC12:00\uFFFC x\u2029"}));
  auto* tag = d->Paragraph(0).GetRunPtr(0);
  EXPECT_EQ(tag->ImmutableType, TaeTextRunImmutableType::itTagText);
  EXPECT_EQ(tag->TagGUID, u"clock");
  EXPECT_EQ(d->Paragraph(0).GetRunPtr(1)->TagGUID, u"");
  // Written again: the tag words, no placeholders.
  std::u16string rtf = Write(*d);
  EXPECT_NE(rtf.find(u"{\\pard\\qc\\qdef\\hxzvtexttag{\\*\\hxzvtagguid clock}\\plain"), std::u16string::npos);
  EXPECT_NE(rtf.find(u"\\hxfsauto 12:00\\hxzvtexttag0  x\\par}"), std::u16string::npos);
}

TEST(RTFWriter, ExactForms) {
  // A document with no text set writes the header and the closing brace, with no paragraph group.
  TaeTextData empty;
  EXPECT_EQ(Write(empty), kHeader + u"\r\n}");

  TaeTextData hi;
  hi.SetText(u"Hi");
  // \fs counts in half points, so size 20 becomes \fs40, with the real size beside it. SetText
  // closes the paragraph with a mark, hence the \par.
  EXPECT_EQ(Write(hi), kHeader +
                           u"\r\n{\\pard\\qc\\qdef\\plain\\fs40{\\*\\hxfsreal 20}{\\*\\hxfsdef 20}\\hxfsauto Hi\\par}"
                           u"\r\n}");

  TaeTextData runs;
  runs.SetText(u"ab\u00E9");
  // SplitRun(2) starts a new run at the second character, leaving "a" and the rest. Only the
  // colour differs between the runs, so only \cf1 is written there.
  runs.Paragraph(0).SplitRun(2);
  runs.Paragraph(0).GetRunAttributes(1)->SetColor(0x0000FF);
  std::u16string rtf = Write(runs);
  EXPECT_NE(rtf.find(u"\\hxfsauto a\\cf1 b\\u233?\\par}"), std::u16string::npos) << Utf16ToUtf8(rtf);
  EXPECT_NE(rtf.find(u"{\\colortbl ;\\red255\\green0\\blue0;}"), std::u16string::npos);

  TaeTextData styles;
  styles.SetText(u"ab");
  styles.Paragraph(0).SplitRun(2);
  // A change of template style makes the writer start over with \plain and state the size again,
  // unlike a change of colour alone.
  styles.Paragraph(0).GetRunAttributes(1)->SetTemplateStyle(4);
  rtf = Write(styles);
  EXPECT_NE(rtf.find(u"a\\plain\\hxzvtemplatestyle4\\fs40"), std::u16string::npos) << Utf16ToUtf8(rtf);

  EXPECT_EQ(EscapeRTFText(u"a\\{}\u2019\uFFFC"), u"a\\\\\\{\\}\\u8217?\\u-4?");
  EXPECT_EQ(RTFFloatText(0.1f), u"0.1");
  EXPECT_EQ(RTFFloatText(24.5), u"24.5");
  EXPECT_EQ(RTFFloatText(100), u"100");
}

// An explicit "no colour" is written as RTF's auto colour 0 and reads back as
// no colour; real colours keep their table entries, white included.
TEST(RTFRoundTrip, NoColourIsTheAutoColour) {
  TaeTextData d;
  d.SetText(u"abc");
  auto& p = d.Paragraph(0);
  // The two splits give three runs of one character each: "a" untouched, "b" with no colour at
  // all, "c" on white. White is the only table entry, so it gets index 1.
  p.SplitRun(2);
  p.SplitRun(3);
  p.GetRunAttributes(1)->SetBGColor(clNone);
  p.GetRunAttributes(1)->SetColor(clNone);
  p.GetRunAttributes(2)->SetBGColor(0xFFFFFF);
  std::u16string rtf = Write(d);
  EXPECT_NE(rtf.find(u"{\\colortbl ;\\red255\\green255\\blue255;}"), std::u16string::npos) << Utf16ToUtf8(rtf);
  EXPECT_NE(rtf.find(u"\\hxfsauto a\\cf0\\cb0 b\\cf0\\cb1 c\\par}"), std::u16string::npos) << Utf16ToUtf8(rtf);
  auto back = Read(rtf);
  EXPECT_EQ(back->Paragraph(0).GetAttributesAtPos(2)->BGColor(), clNone);
  EXPECT_EQ(back->Paragraph(0).GetAttributesAtPos(3)->BGColor(), TColor(0xFFFFFF));
}

TEST(RTFWriter, RangeOfPartialParagraph) {
  TaeTextData d;
  d.SetText(u"hello world");
  TaeRTFWriter w;
  // The range is 1-based and includes both ends, so 7 to 11 is "world". The mark after it is
  // outside the range, and no \par is written.
  w.AddTextData(d, 7, 11, false);
  std::u16string rtf = w.RTF();
  EXPECT_EQ(rtf.find(u"{\\pard"), std::u16string::npos);
  EXPECT_NE(rtf.find(u"\\hxfsauto world \r\n}"), std::u16string::npos) << Utf16ToUtf8(rtf);
}

// A paragraph left open ends with the pending space after a closing control
// word, then the brace that closes its group.
TEST(RTFWriter, OpenParagraphEndsWithPendingSpace) {
  auto d = Read(u"{\\rtf1 a\\par b\\line}");
  EXPECT_NE(Write(*d).find(u"\\hxfsauto b\\line }\r\n}"), std::u16string::npos) << Utf16ToUtf8(Write(*d));
  // After a tag that the range leaves open, its brace closes the group and no space follows.
  auto tag = Read(u"{\\rtf1 a\\par\\hxzvtexttag{\\*\\hxzvtagguid c}T\\line}");
  // Reading this back must also give the same placeholders, although the tag was never ended by
  // its own word.
  std::u16string rtf = Write(*tag);
  EXPECT_NE(rtf.find(u"T\\line}\r\n}"), std::u16string::npos) << Utf16ToUtf8(rtf);
  EXPECT_EQ(Texts(*Read(rtf)), Texts(*tag));
}

// A copied range that starts inside a paragraph opens no group, so a tag it
// leaves open ends with its word, not with a brace; the braces stay balanced.
TEST(RTFWriter, RangeEndingInsideATagIsBalanced) {
  auto d = Read(u"{\\rtf1 ab\\hxzvtexttag{\\*\\hxzvtagguid c}TAG\\hxzvtexttag0 z\\par}");
  ASSERT_EQ(Texts(*d), (Strings{u"ab\uFFFCTAG\uFFFCz\u2029"}));
  const struct {
    int32_t first, last;
    Strings texts;
  } ranges[] = {{2, 5, {u"b\uFFFCTA\uFFFC"}}, {1, 5, {u"ab\uFFFCTA\uFFFC"}}, {4, 4, {u"\uFFFCT\uFFFC"}}};
  // In the text "a" is 1, the first placeholder 3, "TAG" 4 to 6 and the second placeholder 7, so
  // each range stops inside the tag. The range 4 to 4 holds just "T", yet both placeholders come
  // back: the tag is opened in the output even when the range starts behind its first placeholder.
  for (const auto& r : ranges) {
    TaeRTFWriter w;
    w.AddTextData(*d, r.first, r.last, false);
    std::u16string rtf = w.RTF();
    EXPECT_EQ(GroupDepthAtEnd(rtf), 0) << Utf16ToUtf8(rtf);
    EXPECT_EQ(Texts(*Read(rtf)), r.texts) << Utf16ToUtf8(rtf);
  }
}

// Superscript and subscript share "\\nosupersub", and "\\super" ends subscript:
// each run of every pairing still reads back with its own two states.
TEST(RTFRoundTrip, SuperscriptAndSubscriptNeighbours) {
  using T = TaeTextAttributes;
  // An explicit off is not the same as a state left at its default, so both appear. Seven lists
  // give 49 ordered pairs, including each one followed by itself.
  const std::vector<std::vector<void (T::*)()>> styles = {
      {},
      {&T::SetSuperscriptOn},
      {&T::SetSuperscriptOff},
      {&T::SetSubscriptOn},
      {&T::SetSubscriptOff},
      {&T::SetSuperscriptOff, &T::SetSubscriptOn},
      {&T::SetSuperscriptOff, &T::SetSubscriptOff},
  };
  for (size_t a = 0; a < styles.size(); ++a) {
    for (size_t b = 0; b < styles.size(); ++b) {
      TaeTextData d;
      d.SetText(u"xy");
      d.Paragraph(0).SplitRun(2);
      for (auto set : styles[a]) (d.Paragraph(0).GetRunAttributes(0)->*set)();
      for (auto set : styles[b]) (d.Paragraph(0).GetRunAttributes(1)->*set)();
      auto back = Read(Write(d));
      // Compares by character and not by run, as two neighbours of equal style may come back as a
      // single run.
      for (int32_t pos : {1, 2}) {
        EXPECT_EQ(back->Paragraph(0).GetAttributesAtPos(pos)->Style(), d.Paragraph(0).GetAttributesAtPos(pos)->Style())
            << "styles " << a << " then " << b << ", character " << pos << ": " << Utf16ToUtf8(Write(d));
      }
    }
  }
}

// Margins written in twips read back as the same pixels, at a fixed 96 dpi.
TEST(RTFRoundTrip, MarginsSurvive) {
  TaeTextData d;
  d.SetText(u"x");
  auto& pa = d.Paragraph(0).ParagraphAttributes();
  pa.SetMarginLeftRaw(10);
  pa.SetMarginTopRaw(4);
  pa.SetMarginBottomRaw(96);
  std::u16string rtf = Write(d);
  // At 96 dpi a pixel is 1440 / 96 = 15 twips, so 10, 4 and 96 pixels become 150, 60 and 1440. The
  // right margin was never set, so it writes nothing and still reads as default.
  EXPECT_NE(rtf.find(u"{\\pard\\li150\\sb60\\sa1440\\qc"), std::u16string::npos) << Utf16ToUtf8(rtf);
  auto back = Read(rtf);
  const auto& b = back->Paragraph(0).ParagraphAttributes();
  EXPECT_FLOAT_EQ(b.MarginLeftRaw(), 10);
  EXPECT_FLOAT_EQ(b.MarginTopRaw(), 4);
  EXPECT_TRUE(b.UsingDefaultMarginRight());
  EXPECT_FLOAT_EQ(b.MarginBottomRaw(), 96);
}

// A last paragraph without separator still closes its group.
TEST(RTFRoundTrip, OpenLastParagraphIsBalanced) {
  auto d = Read(u"{\\rtf1 one\\par two}");
  std::u16string rtf = Write(*d);
  EXPECT_EQ(GroupDepthAtEnd(rtf), 0) << Utf16ToUtf8(rtf);
  // The group closes straight after the text: a \par here would give the paragraph a mark that it
  // did not have.
  EXPECT_NE(rtf.find(u"two}\r\n}"), std::u16string::npos);
  auto back = Read(rtf);
  EXPECT_EQ(Texts(*back), (Strings{u"one\u2029", u"two"}));
  // The version now comes from the header word in our own output; the input string had none.
  EXPECT_EQ(back->Version(), 2);
  EXPECT_FALSE(back->ExternalFormattedTextSource());
}

TEST(RTFRoundTrip, AttributesAndAutoSize) {
  TaeTextData d;
  d.SetText(u"ab\ncd");
  auto& a = *d.Paragraph(0).GetRunAttributes(0);
  a.SetStrokeOn();
  a.SetStrokeWidthFactor(0.25f);
  // An explicit off, which must not come back as a mere default.
  a.SetShadowOff();
  a.SetFont(u"Arial");
  a.SetSize(30);
  d.Paragraph(1).SetAutoSizeFactor(0.5f, 40, 2);
  d.Paragraph(1).ParagraphAttributes().SetListLevel(1);
  d.Paragraph(1).ParagraphAttributes().SetListBulletType(TaeListBulletType::lbtRomanUpperParen);
  d.Paragraph(1).ParagraphAttributes().SetBulletText(u"\u2022");
  d.SpellIgnoreAllWords().Add(u"Zev");
  auto back = Read(Write(d));
  EXPECT_TRUE(back->Paragraph(0).GetRunAttributes(0)->EqualTo(a));
  const auto& p1 = back->Paragraph(1).ParagraphAttributes();
  EXPECT_FLOAT_EQ(p1.AutoSizeFactor(), 0.5f);
  EXPECT_FLOAT_EQ(p1.AutoSizeBaseLine(), 40);
  EXPECT_EQ(p1.AutoSizeTextStyle(), 2);
  EXPECT_EQ(p1.ListLevel(), 1);
  EXPECT_EQ(p1.ListBulletType(), TaeListBulletType::lbtRomanUpperParen);
  EXPECT_EQ(p1.BulletText(), u"\u2022");
  EXPECT_EQ(back->SpellIgnoreAllWords().CommaText(), u"Zev");
  // Catches losses in anything the single checks above do not look at, provided it is written at
  // all.
  EXPECT_EQ(Write(*back), Write(d));
}

TEST(RTFHelpers, PlainTextForms) {
  // The line break is written as two escaped characters and not as \par, so the text reads back as
  // one paragraph.
  std::u16string rtf = PlainTextToRTF(u"a{b}\r\nc");
  EXPECT_EQ(rtf, u"{\\rtf\r\na\\{b\\}\\u13?\\u10?c\\par\r\n}");
  auto d = Read(rtf);
  EXPECT_EQ(d->ParagraphCount(), 1);

  TaeRTFParser parser;
  // With true the paragraphs are joined by a space, so the empty middle one shows as a mark
  // between two spaces. With false each paragraph is followed by CR LF, the last one too.
  EXPECT_EQ(parser.RTFToPlainText(u"{\\rtf1 a\\par\\par b}", true), u"a\u2029 \u2029 b");
  EXPECT_EQ(parser.RTFToPlainText(u"{\\rtf1 a\\par b}", false), u"a\u2029\r\nb\r\n");
  TaeSortedStringList words(true);
  EXPECT_TRUE(parser.RTFToWordList(u"{\\rtf1 Amazing grace\\par amazing}", words, 2));
  // Three words give two entries, as "Amazing" and "amazing" count as the same.
  EXPECT_EQ(words.Count(), 2);

  TaeTextData viaProperty;
  viaProperty.SetRTF(u"{\\rtf1\\hxzevarinthal2 {\\pard x\\par}}");
  EXPECT_EQ(viaProperty.Version(), 2);
  EXPECT_EQ(Texts(viaProperty), (Strings{u"x\u2029"}));
}

// --- fixtures through the probe

std::string Probe(const std::vector<std::string>& args) {
  // A non-zero exit is reported together with the probe's error output, and the output so far is
  // still returned, so the caller's own comparison runs too.
  auto r = test::RunProbe("zvprobe-textengine", args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

TEST(RTFProbe, FixturesRoundTrip) {
  test::TempDir tmp;
  for (const char* name : {"ours", "cp1251", "unicode", "braces", "libreoffice-export"}) {
    std::string out = Probe({"rtf-roundtrip", test::TestData(std::string("rtf/") + name + ".rtf"),
                             tmp.file(std::string(name) + ".rtf")});
    EXPECT_EQ(out, "identical: yes\n") << name;
  }
  std::string dump = Probe({"rtf-dump", test::TestData("rtf/ours.rtf")});
  EXPECT_NE(dump.find("paragraph 2: Time: \u00A412:00\u00A4 end\u00B6"), std::string::npos) << dump;
  EXPECT_NE(dump.find("itTagText tag=clock"), std::string::npos);
  EXPECT_NE(dump.find("attributes: MarginLeft=10 MarginTop=5"), std::string::npos);
  dump = Probe({"rtf-dump", test::TestData("rtf/cp1251.rtf")});
  EXPECT_NE(dump.find("paragraph 0: \u041F\u0440\u0438\u0432\u0435\u0442 caf\u00E9\u00B6"), std::string::npos)
      << dump;
}

TEST(RTFProbe, PlainTextAndConversion) {
  test::TempDir tmp;
  test::WriteFile(tmp.file("two.rtf"), "{\\rtf1 a\\par b}");
  EXPECT_EQ(Probe({"rtf-plain", tmp.file("two.rtf")}), "a\r\n  b\n");

  test::WriteFile(tmp.file("in.txt"), "caf\xC3\xA9 {x}");
  Probe({"rtf-from-text", tmp.file("in.txt"), tmp.file("out.rtf")});
  EXPECT_EQ(test::ReadFile(tmp.file("out.rtf")), "{\\rtf\r\ncaf\\u233? \\{x\\}\\par\r\n}");

  // Calls RunProbe directly, because Probe would count the expected exit code 1 as a failure.
  auto bad = test::RunProbe("zvprobe-textengine", {"rtf-dump", tmp.file("missing.rtf")});
  EXPECT_EQ(bad.exit_code, 1);
}

// A word processor's export reads to the plain text that program exports.
TEST(RTFProbe, WordProcessorExportMatchesItsText) {
  TaeTextData d;
  TaeRTFParser().RTFToTextData(Utf8ToUtf16(test::ReadFile(test::TestData("rtf/libreoffice-export.rtf"))), &d,
                               nullptr, nullptr);
  std::string expected = test::ReadFile(test::TestData("rtf/libreoffice-export.txt"));
  // Drops the three bytes of a UTF-8 byte order mark, which would otherwise stick to the first
  // line.
  if (expected.rfind("\xEF\xBB\xBF", 0) == 0) expected.erase(0, 3);
  std::vector<std::u16string> lines;
  std::u16string all = Utf8ToUtf16(expected);
  size_t start = 0;
  // Empty lines in the middle are kept, while a final line break adds no line after it: "a", CR
  // LF, CR LF, "b", LF gives "a", "" and "b". A last line without a break is taken up to the end.
  while (start < all.size()) {
    size_t end = all.find(u'\n', start);
    if (end == std::u16string::npos) end = all.size();
    std::u16string line = all.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  std::vector<std::u16string> ours;
  d.SaveToStringList(ours);
  // Our lines end in the paragraph mark, which the text file does not have.
  for (auto& l : ours) l = RemoveTrailingParaSeparator(l);
  EXPECT_EQ(ours, lines);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Whatever the reader makes of arbitrary input, our own output of it reads
// back to the same document: writing is stable after one round.
TEST(RTFRoundTrip, TokenSoupIsStableAfterOneRound) {
  // Some pieces end in a space and some do not, so neighbours can fuse into new words: "\i" before
  // "text" reads as the unknown word "\itext". Braces come unbalanced as well.
  const char16_t* pieces[] = {u"{", u"}", u"\\par ", u"\\pard", u"\\b ", u"\\b0 ", u"\\i", u"\\plain ", u"\\fs30 ",
                              u"\\cf1 ", u"\\cf9 ", u"\\ul ", u"\\ulnone ", u"\\super ", u"\\sub ", u"\\nosupersub ",
                              u"\\'e9", u"\\u8217?", u"\\uc2 ", u"\\*", u"\\hxzvtexttag ", u"\\hxzvtexttag0 ",
                              u"{\\*\\hxzvtagguid t1}", u"{\\*\\hxfsreal 31.5}", u"{\\*\\hxasfactor 0.75}",
                              u"{\\*\\hxasfactor 0}", u"\\qr ", u"\\li300 ", u"\\hxlistlevel2 ", u"\\line ",
                              u"\\tab ", u"text", u" more ", u"\\\\", u"\\{", u"\r\n", u"{\\colortbl;\\red9;}",
                              u"{\\fonttbl{\\f1 Arial;}}", u"\\f1 ", u"\\hxstroke ", u"\\shad0 ", u"\\hxnotbold "};
  uint32_t seed = 12345;
  auto next = [&] {
    // A fixed seed makes the run repeatable, and unsigned arithmetic wraps by definition. The
    // result uses bits 16 to 30, as the low bits of such a generator repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 300; ++round) {
    std::u16string rtf = u"{\\rtf1 ";
    // Gives 5 to 44 pieces. The opening group is not closed on purpose by anything after them.
    int count = 5 + next() % 40;
    for (int k = 0; k < count; ++k) rtf += pieces[next() % (sizeof(pieces) / sizeof(pieces[0]))];
    auto first = Read(rtf);
    std::u16string once = Write(*first);
    auto second = Read(once);
    // The soup itself is never compared with the output, because the reader may drop parts of it.
    // What must hold is that the first output reads back to the same texts, writes the same RTF
    // again and has balanced braces.
    EXPECT_EQ(Texts(*second), Texts(*first)) << Utf16ToUtf8(rtf);
    EXPECT_EQ(Write(*second), once) << Utf16ToUtf8(rtf);
    EXPECT_EQ(GroupDepthAtEnd(once), 0) << Utf16ToUtf8(once);
  }
}

}  // namespace
}  // namespace zv
