// Shared text defaults: equal sets are stored once, a collision keeps its
// own set, the table forgets a set when its last holder lets go, and the
// elements' dictionaries keep their table alive.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ZV.PresentationsTextDefaults.h"

namespace zv {
namespace {

// Leaving Hash false skips BuildHash, so the set keeps hash 0 whatever its values are, which is
// how a test can make two different sets collide.
ThxTextDefaultPropertySetPtr MakeSet(const std::u16string& Font, double Size, bool Hash = true) {
  auto set = ThxTextDefaultItems::CreatePropSet();
  set->SetPropertyValue(u"Font_Name", dtStr, ThxVariant::Text(Font));
  set->SetPropertyValue(u"Font_Size", dtNumeric, ThxVariant::Double(Size));
  if (Hash) set->BuildHash();
  return set;
}

TEST(TextDefaultsTest, HashCoversTheDefiningPropertiesOnly) {
  auto a = MakeSet(u"Tahoma", 0.09);
  auto b = MakeSet(u"Tahoma", 0.09);
  EXPECT_EQ(a->Hash(), b->Hash());
  b->SetPropertyValue(u"Font_Relative_Size", dtNumeric, ThxVariant::Double(2));
  // The hash is built again before comparing; otherwise an unchanged hash could simply date from
  // before the new property was set.
  b->BuildHash();
  EXPECT_EQ(a->Hash(), b->Hash()) << "not a defining property";
  b->SetPropertyValue(u"Bottom_Margin", dtNumeric, ThxVariant::Double(0.1));
  b->BuildHash();
  EXPECT_NE(a->Hash(), b->Hash());
  // Pins two positions of the property table, so an entry inserted or moved ahead of them is
  // noticed here.
  EXPECT_EQ(std::u16string(TextDefaultProperty(23).Name), u"Text_Alignment");
  EXPECT_EQ(std::u16string(TextDefaultProperty(30).Name), u"Bottom_Margin");
}

TEST(TextDefaultsTest, ElementsWithEqualValuesShareOneSet) {
  auto table = std::make_shared<ThxTextDefaultHashTable>();
  ThxTextDefaultItems first(table), second(table);
  auto a = MakeSet(u"Tahoma", 0.09);
  auto b = MakeSet(u"Tahoma", 0.09);
  // AddPropSet takes the pointer by reference: the first call stores a, the second finds an equal
  // set in the table and points b at that one. The middle argument is the key for later lookups,
  // and the last is a revision that each ThxTextDefaultItems keeps for itself, even when the set
  // is shared.
  first.AddPropSet(a, 101, 3);
  second.AddPropSet(b, 101, 5);
  EXPECT_EQ(first.GetPropSet(101), second.GetPropSet(101));
  EXPECT_EQ(b, a) << "the caller's set became the table's";
  EXPECT_EQ(table->Count(), 1u);
  EXPECT_EQ(second.GetRevision(101), 5);
  EXPECT_EQ(first.GetRevision(300), 0);
  EXPECT_EQ(first.GetPropSet(300), nullptr);
}

TEST(TextDefaultsTest, CollidingHashesKeepTheirOwnSets) {
  auto table = std::make_shared<ThxTextDefaultHashTable>();
  ThxTextDefaultItems first(table), second(table);
  // Neither set is hashed, so both carry hash 0 with different values.
  auto a = MakeSet(u"Tahoma", 0.09, false);
  auto b = MakeSet(u"Arial", 0.04, false);
  ASSERT_EQ(a->Hash(), b->Hash());
  first.AddPropSet(a, 0, 1);
  second.AddPropSet(b, 0, 1);
  EXPECT_NE(first.GetPropSet(0), second.GetPropSet(0));
  EXPECT_EQ(second.GetPropSet(0)->GetPropertyValue(u"Font_Name", ThxVariant()).ToString(), u"Arial");
  EXPECT_EQ(table->Count(), 2u);
}

TEST(TextDefaultsTest, ReplacingASetReleasesItOnlyWhenNoOneElseHoldsIt) {
  auto table = std::make_shared<ThxTextDefaultHashTable>();
  ThxTextDefaultItems first(table), second(table);
  auto a = MakeSet(u"Tahoma", 0.09);
  auto b = MakeSet(u"Tahoma", 0.09);
  first.AddPropSet(a, 101, 1);
  second.AddPropSet(b, 101, 1);
  std::weak_ptr<ThxTextDefaultPropertySet> shared = first.GetPropSet(101);
  // Both pointers refer to the shared set by now, so they must let go or they would keep it alive
  // and hide what the elements do.
  a.reset();
  b.reset();

  auto c = MakeSet(u"Arial", 0.09);
  first.AddPropSet(c, 101, 2);
  c.reset();
  EXPECT_FALSE(shared.expired()) << "the second element still holds it";
  EXPECT_EQ(table->Count(), 2u);

  auto d = MakeSet(u"Arial", 0.09);
  // This set equals the Arial one that first already holds, so second joins it and drops the last
  // hold on Tahoma. The count goes from two to one.
  second.AddPropSet(d, 101, 2);
  d.reset();
  EXPECT_TRUE(shared.expired());
  EXPECT_EQ(table->Count(), 1u);
  EXPECT_EQ(first.GetPropSet(101), second.GetPropSet(101));
}

TEST(TextDefaultsTest, ItemsKeepTheirTableAliveAfterItsOwnerLetsGo) {
  auto table = std::make_shared<ThxTextDefaultHashTable>();
  std::weak_ptr<ThxTextDefaultHashTable> watch = table;
  auto items = std::make_unique<ThxTextDefaultItems>(table);
  auto a = MakeSet(u"Tahoma", 0.09);
  items->AddPropSet(a, 0, 1);
  table.reset();  // the owning controller or presentation is gone
  EXPECT_FALSE(watch.expired());
  items.reset();  // the items release their sets from the table first
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(a.use_count(), 1) << "only the caller holds the set now";
}

TEST(TextDefaultsTest, ThreadsInternConcurrently) {
  auto table = std::make_shared<ThxTextDefaultHashTable>();
  std::vector<std::thread> threads;
  std::vector<ThxTextDefaultPropertySetPtr> results(8);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        ThxTextDefaultItems items(table);
        // The sizes cycle through three values, so sets are added and released while other threads
        // do the same. At i = 199 the remainder is 1, so every thread ends on size 0.09 and the
        // results must be one and the same set.
        auto set = MakeSet(u"Tahoma", 0.09 * (i % 3));
        items.AddPropSet(set, 0, i);
        // Each thread writes only its own slot of the presized vector, so no lock is needed. The
        // slot also keeps the set in use after items is destroyed, which is why the table still
        // counts one set at the end.
        if (i == 199) results[size_t(t)] = items.GetPropSet(0);
      }
    });
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, results[0]);
  EXPECT_EQ(table->Count(), 1u);
}

}  // namespace
}  // namespace zv
