/*
 * Tests the list that divides a paragraph's text into runs of equal formatting. A run is stored by
 * its 1-based start offset and reaches to the next run's start, so edits to the text show up as
 * shifted, dropped or merged starts. Most tests build a small list, apply one operation and
 * compare the starts, then check attributes where starts alone cannot tell which run survived. The
 * later tests cover span GUIDs, attribute objects shared through a pool, and the same run
 * operations driven through a separate probe program.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "HX.AdvEditAttributes.h"
#include "HX.Hash.h"
#include "HX.SysUtils.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Colours count up from 1 in the order of the starts, so ListAt({1, 5, 9}) has colours 1, 2 and 3
// and a colour tells which run is left after an edit. The attributes passed in die with each loop
// pass, so the list must not hold on to that pointer.
std::unique_ptr<TaeTextRunAttributeList> ListAt(std::initializer_list<int32_t> starts) {
  auto list = std::make_unique<TaeTextRunAttributeList>();
  TColor color = 1;
  for (int32_t s : starts) {
    TaeTextAttributes a;
    a.SetColor(color++);  // distinct, so that runs stay apart
    list->AddRunToEnd(s, &a);
  }
  return list;
}

// Gives the offsets only; two lists with equal starts may still differ in formatting.
std::vector<int32_t> Starts(const TaeTextRunAttributeList& list) {
  std::vector<int32_t> s;
  for (int i = 0; i < list.RunCount(); ++i) s.push_back(list.GetRunOffset(i));
  return s;
}

TEST(RunList, IndexAtOffset) {
  auto list = ListAt({1, 5, 9});
  struct {
    // Offset 4 still belongs to the run at 1, since the next begins at 5. Offsets past the last
    // start give the last run, and 0, before the text, gives the first.
    int32_t offset, index;
  } cases[] = {{1, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {100, 2}, {0, 0}};
  for (auto c : cases) EXPECT_EQ(list->GetRunIndexAtOffset(c.offset), c.index) << c.offset;
  // On an empty list the lookups by offset answer -1 or null, while calls that need an existing
  // run throw.
  TaeTextRunAttributeList empty;
  EXPECT_EQ(empty.GetRunIndexAtOffset(3), -1);
  EXPECT_EQ(empty.GetRunAtOffset(3), nullptr);
  EXPECT_THROW(empty.GetFirstRunAttributes(), EArgumentOutOfRangeException);
  EXPECT_THROW(list->GetRunPtr(3), EArgumentOutOfRangeException);
  float lo, hi;
  EXPECT_THROW(empty.GetScaleMinMax(lo, hi), EArgumentOutOfRangeException);
}

TEST(RunList, AddRunToEndAtSameStartReplacesAttributes) {
  TaeTextRunAttributeList list;
  TaeTextAttributes a, b;
  a.SetColor(1);
  b.SetColor(2);
  list.AddRunToEnd(5, &a);
  // A second run at offset 5 would leave the first with no text, so the list keeps one run with
  // the newer colour.
  list.AddRunToEnd(5, &b);
  ASSERT_EQ(list.RunCount(), 1);
  EXPECT_EQ(list.GetRunAttributes(0)->Color(), 2u);
  EXPECT_EQ(list.GetRunPtr(0)->ImmutableGUID, EmptyGUIDText());
}

TEST(RunList, InsertAndDelete) {
  // newLength is the text length after a deletion and is not used for inserts. Inserting 3 at 5
  // moves the run at 5 to 8, so the new text joins the run before it; at 6 it falls inside that
  // run and no start moves. In the last row characters 2 to 5 of 8 go: the run at 3 vanishes, the
  // run at 5 keeps its second character, now at 2, and the run at 7 moves to 3.
  struct Case {
    std::initializer_list<int32_t> before;
    char op;
    int32_t index, count, newLength;
    std::vector<int32_t> after;
  } cases[] = {
      {{1, 5}, 'i', 5, 3, 0, {1, 8}},
      {{1, 5}, 'i', 6, 3, 0, {1, 5}},
      {{1}, 'i', 2, 3, 0, {1}},
      {{1, 4}, 'd', 2, 3, 3, {1, 2}},  // "bcd" of "abcdef"
      {{1, 4}, 'd', 4, 3, 3, {1}},     // "def"
      {{1, 4}, 'd', 1, 3, 3, {1}},     // "abc"
      {{1, 3, 5, 7}, 'd', 2, 4, 4, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    auto list = ListAt(c.before);
    if (c.op == 'i')
      list->Insert(c.index, c.count);
    else
      list->Delete(c.index, c.count, c.newLength);
    EXPECT_EQ(Starts(*list), c.after) << c.op << c.index << "," << c.count;
  }
  // Deleting "abc" leaves the second run's attributes at 1.
  auto list = ListAt({1, 4});
  // The starts would be {1} whichever run was left, so the colour has to decide.
  list->Delete(1, 3, 3);
  EXPECT_EQ(list->GetRunAttributes(0)->Color(), 2u);
}

TEST(RunList, SplitExtractAppend) {
  auto list = ListAt({1});
  list->Split(1);
  EXPECT_EQ(Starts(*list), std::vector<int32_t>({1}));
  list->Split(0);  // before the text: nothing to split
  EXPECT_EQ(Starts(*list), std::vector<int32_t>({1}));
  // Only a split inside a run adds one, and both halves keep the same attributes.
  list->Split(3);
  EXPECT_EQ(Starts(*list), std::vector<int32_t>({1, 3}));
  EXPECT_TRUE(list->GetRunAttributes(0)->EqualTo(*list->GetRunAttributes(1)));

  auto three = ListAt({1, 6, 10});
  // The argument is a run index, not an offset. The runs at 6 and 10 move to the new list and are
  // counted from its own beginning, becoming 1 and 5.
  auto right = three->ExtractRight(1);
  EXPECT_EQ(Starts(*three), std::vector<int32_t>({1}));
  EXPECT_EQ(Starts(*right), std::vector<int32_t>({1, 5}));

  auto target = ListAt({1, 4});
  auto source = ListAt({1, 2});
  source->GetRunPtr(0)->ImmutableType = TaeTextRunImmutableType::itTagText;
  source->GetRunPtr(0)->WYSIWYGHidden = true;
  // Each source start is raised by 3, so 1 and 2 become 4 and 5. The first meets the target's own
  // run at 4 and takes its place, bringing its immutable type along but not its hidden flag.
  target->AppendRunList(3, *source);
  EXPECT_EQ(Starts(*target), std::vector<int32_t>({1, 4, 5}));
  EXPECT_EQ(target->GetRunPtr(1)->ImmutableType, TaeTextRunImmutableType::itTagText);
  EXPECT_FALSE(target->GetRunPtr(1)->WYSIWYGHidden);
}

TEST(RunList, CombineKeepsImmutableSpansApart) {
  TaeTextRunAttributeList list;
  for (int32_t s : {1, 3, 5}) list.AddRunToEnd(s, nullptr);
  list.CombineIdenticalAttribRuns();
  EXPECT_EQ(list.RunCount(), 1);

  TaeTextRunAttributeList spans;
  spans.AddRunToEnd(1, nullptr, TaeTextRunImmutableType::itTagText, GUIDText(true), u"t");
  // Type, text and attributes match the run before; only the fresh GUID differs, and that must be
  // enough to keep two spans from merging.
  spans.AddRunToEnd(3, nullptr, TaeTextRunImmutableType::itTagText, GUIDText(true), u"t");
  spans.CombineIdenticalAttribRuns();
  EXPECT_EQ(spans.RunCount(), 2);
}

TEST(RunList, ClearMisspellingsAndCopy) {
  TaeTextRunAttributeList list;
  for (int32_t mark : {-1, -2, 3}) {
    TaeTextAttributes a;
    a.SetMisspelled(mark);
    // RunCount is read before the run is added, which gives the starts 1, 3 and 5.
    list.AddRunToEnd(list.RunCount() * 2 + 1, &a);
  }
  TaeTextRunAttributeList copy(&list);
  uint32_t h1 = FNV1aInit(), h2 = FNV1aInit();
  list.UpdateFNVHash(h1);
  copy.UpdateFNVHash(h2);
  EXPECT_EQ(h1, h2);
  // The mark 3 becomes -1 while -2 stays. The result tells whether anything changed, so a second
  // call returns false.
  EXPECT_TRUE(list.ClearMisspellings());
  EXPECT_EQ(list.GetRunAttributes(1)->Misspelled(), -2);
  EXPECT_EQ(list.GetRunAttributes(2)->Misspelled(), -1);
  EXPECT_FALSE(list.ClearMisspellings());
  // The copy has attributes of its own, so clearing the original leaves its mark at 3.
  EXPECT_EQ(copy.GetRunAttributes(2)->Misspelled(), 3);
}

TEST(RunList, SizeQueries) {
  TaeTextRunAttributeList list;
  TaeTextAttributes a, b;
  a.SetSize(30);
  b.SetSize(30);
  // Both runs have size 30, but only the second has template style 2, which the baseline lookup
  // below asks for together with the size.
  b.SetTemplateStyle(2);
  list.AddRunToEnd(1, &a);
  list.AddRunToEnd(4, &b);
  float size = 0;
  EXPECT_TRUE(list.CanReAutoSize(size, 0));
  EXPECT_FLOAT_EQ(size, 30);
  EXPECT_TRUE(list.FontSizeBaseLineExists(30, 2));
  EXPECT_FALSE(list.FontSizeBaseLineExists(20, 2));
  float base = 0, factor = 0;
  EXPECT_TRUE(list.GetFontSizeBaseLine(0, base, factor));
  EXPECT_FLOAT_EQ(base, 30);
  EXPECT_FLOAT_EQ(factor, 20.0f / 30.0f);
  EXPECT_FLOAT_EQ(list.GetMaxRealFontSize(), 30);
}

TEST(RunList, GUIDTexts) {
  EXPECT_EQ(EmptyGUIDText(), u"{00000000-0000-0000-0000-000000000000}");
  std::u16string g = GUIDText(true);
  // 36 characters of GUID text plus the two braces.
  EXPECT_EQ(g.size(), 38u);
  EXPECT_EQ(g.front(), u'{');
  EXPECT_NE(g, GUIDText(true));
  EXPECT_EQ(GUIDText(false), EmptyGUIDText());
}

// A run's span GUID reads back as the text it was given: the empty-GUID
// text (kept without a buffer), an empty text and a real GUID stay apart.
TEST(RunList, SpanGUIDKeepsItsText) {
  // Held in a variable because another GUIDText(true) would give a different text.
  const std::u16string fresh = GUIDText(true);
  for (const std::u16string& text : {EmptyGUIDText(), std::u16string(), fresh}) {
    TaeSpanGUID g;
    g = text;
    EXPECT_EQ(g.Text(), text);
    EXPECT_TRUE(g == text);
    TaeSpanGUID copy = g;
    EXPECT_TRUE(copy == g);
  }
  EXPECT_EQ(TaeSpanGUID().Text(), EmptyGUIDText());
  TaeSpanGUID empty;
  empty = std::u16string();
  EXPECT_FALSE(empty == TaeSpanGUID());
}

// Holders of one shared attributes object: reading keeps it shared, the
// first access that may change it gives the holder its own exact copy.
TEST(RunList, SharedAttributesCopyOnChange) {
  TaeTextRunAttributeList list;
  TaeTextAttributes red;
  red.SetColor(0x0000FF);
  red.SetMisspelled(3);
  list.AddRunToEnd(1, &red);
  list.AddRunToEnd(4, &red);
  TaeAttributesPool pool;
  list.ShareAttributes(pool);
  // Comparing addresses shows that both runs hold one object. ReadRunAttributes is used for this
  // because GetRunAttributes would separate them.
  EXPECT_EQ(&list.ReadRunAttributes(0), &list.ReadRunAttributes(1));
  EXPECT_TRUE(list.GetRunPtr(1)->Attributes.Shared());

  // Run 1 gets its own object before italic is set; the colour and the mark 3 must come along, and
  // run 0 must not turn italic.
  list.GetRunAttributes(1)->SetItalicOn();
  EXPECT_NE(&list.ReadRunAttributes(0), &list.ReadRunAttributes(1));
  EXPECT_FALSE(list.ReadRunAttributes(0).IsItalic());
  EXPECT_TRUE(list.ReadRunAttributes(1).IsItalic());
  EXPECT_EQ(list.ReadRunAttributes(1).Color(), 0x0000FFu);
  EXPECT_EQ(list.ReadRunAttributes(1).Misspelled(), 3);

  // Objects of different fields are not joined, even with equal formatting.
  TaeTextRunAttributeList other;
  TaeTextAttributes marked;
  marked.SetColor(0x0000FF);
  other.AddRunToEnd(1, &marked);
  // The same pool is passed on purpose: the colour matches, but this object has no misspelling
  // mark set, so it must not be joined with the earlier one.
  other.ShareAttributes(pool);
  EXPECT_NE(&other.ReadRunAttributes(0), &list.ReadRunAttributes(0));
}

TEST(ModelProbe, RunScripts) {
  // The script's commands are parted by semicolons, and the second start replaces the runs left by
  // the first. Its runs at 1 and 4 become 1 and 2 after the deletion, as in the table above, and
  // then merge into one, so unlike those of ListAt they carry equal attributes.
  auto r = test::RunProbe("zvprobe-textengine",
                          {"runs", "start 1 6 10;extract-right 1;start 1 4;delete 2 3 3;combine"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("> extract-right 1\nextracted: [1, 5]\nruns: [1]\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("> delete 2 3 3\nruns: [1, 2]\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("> combine\nruns: [1]\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zv
