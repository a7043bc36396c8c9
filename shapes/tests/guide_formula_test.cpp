#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.DrawingML.ValueCache.h"
#include "HX.Shape.DrawingML.h"
#include "shapes_test_util.h"

namespace zv {
namespace {

using test::CustomGeometry;
using test::Gd;

// An engine of extent 1000 x 500 whose guide "g" has the formula.
float EvalGuide(const std::string& formula, const std::string& more_guides = "") {
  ThxShapeDrawingML engine(CustomGeometry("", more_guides + Gd("g", formula)));
  return engine.CalcValue("g", pugi::xml_node());
}

template <typename E>
std::string ErrorOf(const std::string& formula, const std::string& more_guides = "") {
  try {
    EvalGuide(formula, more_guides);
  } catch (const E& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(GuideFormula, Operators) {
  struct Case {
    const char* formula;
    float expected;
  };
  const Case cases[] = {
      {"*/ 6 7 2", 21},          {"*/ 6 7 0", 0},         {"+- 1 2 4", -1},
      {"+/ 1 2 3", 1},           {"+/ 1 2 0", 0},         {"?: 1 5 6", 5},
      {"?: 0 5 6", 6},           {"?: -1 5 6", 6},        {"abs -7", 7},
      {"at2 0 -5", 16200000},    {"at2 0 5", 5400000},    {"at2 0 0", 0},
      {"at2 1 -1", -2700000},    {"at2 -1 0", 10800000},  {"cat2 10 7 0", 10},
      {"cos 10 5400000", 0},     {"cos 10 0", 10},        {"max 3 4", 4},
      {"max 4 3", 4},            {"min 3 4", 3},          {"min 4 3", 3},
      {"mod 3 4 12", 13},        {"pin 10 5 20", 10},     {"pin 0 30 20", 20},
      {"pin 0 15 20", 15},       {"sat2 10 0 7", 10},     {"sin 10 5400000", 10},
      {"sqrt 16", 4},            {"tan 10 2700000", 10},  {"val 12.5", 12.5},
      {"val  3", 3},  // a run of spaces counts as one
      {"*/ w 1 4", 250},         {"+- hc vc 0", 750},     {"val ls", 1000},
      {"val ss", 500},           {"val hd7", 500.0f / 7}, {"val wd10", 100},
      {"val hd2.5", 200},        {"val ssd4", 125},       {"val 3cd4", 16200000},
      {"val 7cd8", 18900000},    {"+- r b t", 1500},
  };
  for (const Case& c : cases) EXPECT_NEAR(EvalGuide(c.formula), c.expected, 1e-3) << c.formula;
}

TEST(GuideFormula, ResultsAreSingles) {
  // 16777217 is not a Single; the result of each operation is rounded to one.
  EXPECT_EQ(EvalGuide("+- 16777216 1 0"), 16777216.0f);
  EXPECT_EQ(EvalGuide("*/ 1 1 3"), 1.0f / 3.0f);
}

TEST(GuideFormula, SyntaxErrors) {
  EXPECT_EQ(ErrorOf<EhxDrawingMLFmlaException>(" val 3"), "Unknown formula ");
  EXPECT_EQ(ErrorOf<EhxDrawingMLFmlaException>("val 3 "), "Invalid argument count in formula val 3 ");
  EXPECT_EQ(ErrorOf<EhxDrawingMLFmlaException>("+-  1 2"), "Invalid argument count in formula +- 1 2");
  EXPECT_EQ(ErrorOf<EhxDrawingMLFmlaException>("val"), "Invalid formula");
  EXPECT_EQ(ErrorOf<EhxDrawingMLFmlaException>("VAL 3"), "Unknown formula VAL");
  EXPECT_EQ(ErrorOf<EhxDrawingMLValException>("val "), "Value expected");
  EXPECT_EQ(ErrorOf<EhxDrawingMLValException>("val g"), "Node references self");
  EXPECT_EQ(ErrorOf<EhxDrawingMLValException>("val nope"), "Guide \"nope\" not found");

  ThxShapeDrawingML engine(CustomGeometry("", "<a:gd name=\"nofmla\"/>"));
  try {
    engine.CalcValue("nofmla", pugi::xml_node());
    FAIL();
  } catch (const EhxDrawingMLFmlaException& e) {
    EXPECT_STREQ(e.what(), "Node does not have fmla attribute");
  }
}

TEST(GuideFormula, NumbersAreReadInTheCLocale) {
  EXPECT_EQ(EvalGuide("val 1.5e2"), 150.0f);
  EXPECT_EQ(EvalGuide("val -.5"), -0.5f);
  EXPECT_EQ(EvalGuide("val +2"), 2.0f);
  // A decimal comma, hex and words are names, not numbers.
  EXPECT_EQ(ErrorOf<EhxDrawingMLValException>("val 1,5"), "Guide \"1,5\" not found");
  EXPECT_EQ(ErrorOf<EhxDrawingMLValException>("val 0x10"), "Guide \"0x10\" not found");
  EXPECT_EQ(ErrorOf<EhxDrawingMLValException>("val inf"), "Guide \"inf\" not found");
  double value = 0;
  EXPECT_TRUE(TryParseNumber("1e-400", value));
  EXPECT_EQ(value, 0.0);
  EXPECT_FALSE(TryParseNumber("1e", value));
  EXPECT_FALSE(TryParseNumber(".", value));
  EXPECT_FALSE(TryParseNumber(" 1", value));
}

TEST(GuideFormula, NonFiniteResultsAreRejected) {
  EXPECT_EQ(ErrorOf<EhxDrawingMLFmlaException>("sqrt -4"), "Formula \"sqrt -4\" does not give a finite number");
  EXPECT_EQ(ErrorOf<EhxDrawingMLValException>("val hd0"), "Value of \"hd0\" is not a finite number");
  EXPECT_EQ(ErrorOf<EhxDrawingMLValException>("val 1e39"), "Value of \"1e39\" is not a finite number");
  EXPECT_EQ(ErrorOf<EhxDrawingMLFmlaException>("*/ 1e30 1e30 1"),
            "Formula \"*/ 1e30 1e30 1\" does not give a finite number");
  ThxShapeDrawingML engine(CustomGeometry("", Gd("bad", "sqrt -1")));
  EXPECT_FALSE(engine.GuideValueExists("bad", nullptr));
}

TEST(GuideFormula, SearchOrderAndBuiltIns) {
  // A guide sees the adjust values and the guides before it, never the later ones.
  ThxShapeDrawingML engine(CustomGeometry(Gd("adj", "val 7"),
                                          Gd("early", "val late") + Gd("uses", "+- adj 1 0") + Gd("late", "val 3") +
                                              Gd("w", "val 1") + Gd("hd2", "val 2")));
  EXPECT_EQ(engine.CalcValue("uses", pugi::xml_node()), 8.0f);
  try {
    engine.CalcValue("early", pugi::xml_node());
    FAIL();
  } catch (const EhxDrawingMLValException& e) {
    EXPECT_STREQ(e.what(), "Guide \"late\" not found");
  }
  // Once "late" is cached, the earlier guide finds it.
  EXPECT_EQ(engine.CalcValue("late", pugi::xml_node()), 3.0f);
  EXPECT_EQ(engine.CalcValue("early", pugi::xml_node()), 3.0f);
  // Built-in names hide guides of the same name.
  EXPECT_EQ(engine.CalcValue("w", pugi::xml_node()), 1000.0f);
  EXPECT_EQ(engine.CalcValue("hd2", pugi::xml_node()), 250.0f);
  float value = 0;
  EXPECT_TRUE(engine.GuideValueExists("adj", &value));
  EXPECT_EQ(value, 7.0f);
  EXPECT_FALSE(engine.GuideValueExists("missing", &value));
  EXPECT_TRUE(IsBuiltInGuideName("wd7") && IsBuiltInGuideName("ssd2.5") && IsBuiltInGuideName("cd4"));
  EXPECT_FALSE(IsBuiltInGuideName("wd") || IsBuiltInGuideName("hdx") || IsBuiltInGuideName("adj"));
}

TEST(GuideFormula, CacheEvaluatesOnceAndDropsDependents) {
  ThxShapeDrawingML engine(CustomGeometry(
      "", Gd("half", "*/ w 1 2") + Gd("quarter", "*/ half 1 2") + Gd("tall", "*/ h 1 1") + Gd("mix", "+- wd2 hd2 0")));
  for (const char* name : {"quarter", "tall", "mix"}) engine.CalcValue(name, pugi::xml_node());
  ICachedMLValuePtr cached;
  ASSERT_TRUE(engine.CachedValues().TryGetValue("quarter", cached));
  EXPECT_EQ(cached->GetValue(), 250.0f);
  EXPECT_EQ(cached->GetDependencies(), (TCacheDependencyList{"half", "1", "2"}));

  // Evaluating again reads the cache: a changed formula is not seen.
  pugi::xml_node guide;
  ASSERT_TRUE(engine.FindGuideNode("quarter", pugi::xml_node(), guide, false));
  guide.attribute("fmla").set_value("val 1");
  EXPECT_EQ(engine.CalcValue("quarter", pugi::xml_node()), 250.0f);
  guide.attribute("fmla").set_value("*/ half 1 2");

  // A new width drops the width names and what follows from them, no more.
  engine.SetEmuExtent(2000, 0);
  for (const char* dropped : {"w", "half", "quarter", "wd2", "mix"})
    EXPECT_FALSE(engine.CachedValues().TryGetValue(dropped, cached)) << dropped;
  for (const char* kept : {"tall", "h", "hd2", "2"})
    EXPECT_TRUE(engine.CachedValues().TryGetValue(kept, cached)) << kept;
  EXPECT_EQ(engine.CalcValue("quarter", pugi::xml_node()), 500.0f);
  EXPECT_EQ(engine.GetEmuExtent(), (TSizeF{2000, 500}));
}

TEST(GuideFormula, ValueCacheRemovalCascades) {
  TMLValueCache cache;
  cache.Add("a", 1, {});
  cache.Add("b", 2, {"a"});
  cache.Add("c", 3, {"b", "x"});
  cache.Add("d", 4, {"x"});
  EXPECT_THROW(cache.Add("a", 5, {}), EListError);
  cache.Remove({""});
  EXPECT_EQ(cache.GetNames().size(), 4u);
  cache.Remove({"a"});
  ICachedMLValuePtr value;
  EXPECT_FALSE(cache.TryGetValue("b", value) || cache.TryGetValue("c", value));
  EXPECT_TRUE(cache.TryGetValue("d", value));
  cache.Clear();
  EXPECT_TRUE(cache.GetNames().empty());
}

TEST(GuideFormula, NestingIsBounded) {
  // A chain of guides each building on the one before: evaluated from its end
  // it nests once per guide. Long chains stop with an error, not a crash.
  auto chain = [](int length) {
    std::string guides = Gd("g0", "val 1");
    for (int i = 1; i < length; ++i)
      guides += Gd("g" + std::to_string(i), "+- g" + std::to_string(i - 1) + " 1 0");
    return guides;
  };
  ThxShapeDrawingML fits(CustomGeometry("", chain(500)));
  EXPECT_EQ(fits.CalcValue("g499", pugi::xml_node()), 500.0f);
  ThxShapeDrawingML deep(CustomGeometry("", chain(1500)));
  try {
    deep.CalcValue("g1499", pugi::xml_node());
    FAIL();
  } catch (const EhxDrawingMLValException& e) {
    EXPECT_STREQ(e.what(), "Guide formulas are nested too deeply");
  }
  // Evaluated in order, every step is cached and the chain is fine.
  for (int i = 0; i < 1500; ++i) deep.CalcValue("g" + std::to_string(i), pugi::xml_node());
  EXPECT_EQ(deep.CalcValue("g1499", pugi::xml_node()), 1500.0f);
}

// Names are found through an index that answers as the walk over the two
// lists did: a repeated name replaces its earlier node, an adjust value
// answers before any guide of its name, a guide sees only the guides before
// it, and a node moved into the own adjust values keeps its place.
TEST(GuideFormula, TheNameIndexKeepsTheSearchOrder) {
  ThxShapeDrawingML engine(CustomGeometry(Gd("pa", "val 1") + Gd("pb", "val 2") + Gd("pa", "val 3"),
                                          Gd("g", "val 4") + Gd("pb", "val 5") + Gd("g", "val 6") +
                                              Gd("sees", "+- g 0 0") + Gd("blind", "+- later 0 0") +
                                              Gd("later", "val 7")));
  ASSERT_EQ(engine.AdjustValueNodes().size(), 2u);  // "pb", then the second "pa"
  EXPECT_EQ(engine.CalcValue("pa", pugi::xml_node()), 3.0f);
  EXPECT_EQ(engine.CalcValue("pb", pugi::xml_node()), 2.0f);  // the adjust value, not the guide
  EXPECT_EQ(engine.CalcValue("g", pugi::xml_node()), 6.0f);
  EXPECT_EQ(engine.CalcValue("sees", pugi::xml_node()), 6.0f);
  EXPECT_THROW(engine.CalcValue("blind", pugi::xml_node()), EhxDrawingMLValException);
  // Searching from an adjust value sees no guide at all.
  pugi::xml_node from, found;
  ASSERT_TRUE(engine.FindGuideNode("pb", pugi::xml_node(), from, true));
  EXPECT_FALSE(engine.FindGuideNode("g", from, found, false));
  EXPECT_TRUE(engine.FindGuideNode("pa", from, found, false) == false);  // "pa" comes after "pb"
  EXPECT_TRUE(engine.FindGuideNode("pb", from, found, false));
  EXPECT_EQ(found, from);
  ASSERT_TRUE(engine.FindGuideNode("later", pugi::xml_node(), from, false));
  EXPECT_TRUE(engine.FindGuideNode("g", from, found, false));
  EXPECT_FALSE(engine.FindGuideNode("later", from, found, false));
}

// Tens of thousands of guides (a traced picture's editable copy) load and
// evaluate with one lookup per name.
TEST(GuideFormula, ManyGuidesAreFoundByName) {
  std::string guides;
  const int count = 40000;
  for (int i = 0; i < count; ++i) guides += Gd("p" + std::to_string(i), "val " + std::to_string(i));
  ThxShapeDrawingML engine(CustomGeometry("", guides));
  ASSERT_EQ(engine.GuideNodes().size(), size_t(count));
  double sum = 0;
  for (int i = 0; i < count; i += 97) sum += engine.CalcValue("p" + std::to_string(i), pugi::xml_node());
  double expected = 0;
  for (int i = 0; i < count; i += 97) expected += i;
  EXPECT_EQ(sum, expected);
}

}  // namespace
}  // namespace zv
