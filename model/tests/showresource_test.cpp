// Show resources: the stored hash format, the cached hashes, the lock-both
// copy, library rows in and out, and leaving the element on destruction.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "HX.DataSet.h"
#include "model_fixture.h"
#include "ZV.TestResources.h"

namespace zv::test {
namespace {

// One row of the golden table: the inputs of the resource hash and the value they must give. A
// change to Expected means that hashes already stored in library rows no longer match.
struct HashCase {
  std::u16string UID;
  ThxShowResourceType Type;
  std::u16string Title, Author, Copyright, Description, Tags;
  uint32_t Expected;
};

// The resource hash is written into library rows: these values pin the
// byte order and the bytes an empty text contributes.
TEST(ShowResourceHash, GoldenValues) {
  // The last two rows differ in Tags alone, which shows that the tags take part in the hash. The
  // first row has every text empty and so pins what empty texts contribute.
  const HashCase cases[] = {
      {u"", rtNone, u"", u"", u"", u"", u"", 0x306571FDu},
      {u"1-abc", rtImage, u"Title", u"", u"", u"", u"", 0xF576FF31u},
      {u"1-abc", rtImage, u"Title", u"", u"", u"", u"x", 0x97A0CD78u},
  };
  for (const HashCase& c : cases) {
    ThxTestStillResource resource(c.UID);
    // The test resource has a kind of its own, so it must be overridden for the rtNone row.
    resource.SetResourceTypeForTest(c.Type);
    resource.SetTitle(c.Title);
    resource.SetAuthor(c.Author);
    resource.SetCopyright(c.Copyright);
    resource.SetDescription(c.Description);
    resource.SetTags(c.Tags);
    EXPECT_EQ(resource.ResourceHash(), c.Expected) << U8(c.UID) << " " << U8(c.Tags);
  }
}

TEST(ShowResourceHash, BaseDataHashIsTheOffsetBasis) {
  ThxShowResource resource;
  // The base class adds no data of its own, so the hash comes back as its start value.
  EXPECT_EQ(resource.DataHash(), 0x811C9DC5u);
}

// Counts the hash passes, to see when the cache is used.
class CountingResource : public ThxTestStillResource {
 public:
  CountingResource() : ThxTestStillResource(u"uid") {}
  // This runs only when the hash is really computed; an answer from the cache leaves Passes as it
  // was.
  void HashResource(uint32_t& Hash) override {
    ++Passes;
    ThxTestStillResource::HashResource(Hash);
  }
  int Passes = 0;
};

TEST(ShowResourceHash, EqualTextKeepsTheCacheAndAChangeSpoilsOnlyTheResourceHash) {
  CountingResource resource;
  resource.SetTitle(u"Same");
  const uint32_t first = resource.ResourceHash();
  const uint32_t data = resource.DataHash();
  // Setting an equal title must not drop the cached hash, so Passes stays at 1. A different title
  // drops it, and the next question makes pass 2. The data hash is cached apart and does not
  // depend on the title.
  resource.SetTitle(u"Same");
  EXPECT_EQ(resource.ResourceHash(), first);
  EXPECT_EQ(resource.Passes, 1);
  resource.SetTitle(u"Other");
  EXPECT_NE(resource.ResourceHash(), first);
  EXPECT_EQ(resource.Passes, 2);
  EXPECT_EQ(resource.DataHash(), data);
}

TEST(ShowResourceAssign, CopiesTheCatalogueButNotUidOrKind) {
  ThxTestStillResource target(u"target");
  ThxTestTimedResource source(u"source");
  source.SetTitle(u"T");
  source.SetAuthor(u"A");
  source.SetCopyright(u"C");
  source.SetDescription(u"D");
  source.SetTags(u"x");
  source.SetVendorID(7);
  source.SetLayoutRev(8);
  source.SetRevision(9);
  source.SetPrepared(true);
  // Asking for the hash here fills the cache. The last check then also proves that Assign drops
  // it; a stale cache would still return this value.
  const uint32_t before = target.ResourceHash();
  target.Assign(nullptr);
  EXPECT_EQ(target.ResourceHash(), before);
  target.Assign(&source);
  EXPECT_EQ(U8(target.UID()), "target");
  EXPECT_EQ(target.ResourceType(), rtImage);
  // Each text has a different letter, so joining them shows at once if two fields were swapped or
  // one was left out.
  EXPECT_EQ(U8(target.Title() + target.Author() + target.Copyright() + target.Description() + target.Tags()),
            "TACDx");
  EXPECT_EQ(target.VendorID(), 7);
  EXPECT_EQ(target.LayoutRev(), 8);
  EXPECT_EQ(target.Revision(), 9);
  EXPECT_TRUE(target.Prepared());
  EXPECT_NE(target.ResourceHash(), before);
}

// Adds the fields first and then one record, so the row is ready for values. It returns the same
// object it was given, not a copy.
ThxDataSet& RowWith(ThxDataSet& Row, std::initializer_list<std::pair<const char16_t*, ThxFieldType>> Fields) {
  for (const auto& [name, type] : Fields) Row.AddField(name, type);
  Row.AddRecord();
  return Row;
}

TEST(ShowResourceRows, LoadsTheCatalogueAndClearsPrepared) {
  ThxDataSet row;
  RowWith(row, {{u"title", dtStr}, {u"author", dtStr}, {u"copyright", dtStr}, {u"description", dtStr},
                {u"tags", dtStr}, {u"vendor_id", dtInt64}, {u"layout_revision", dtInt64}, {u"revision", dtInt64}});
  row.FieldByName(u"title")->SetAsString(u"Song");
  row.FieldByName(u"tags")->SetAsString(u"praise");
  row.FieldByName(u"vendor_id")->SetAsInt64(42);
  ThxTestStillResource resource(u"r");
  // The flag is set beforehand so that clearing it can be seen. Loading from a row ends with an
  // unprepared resource, whereas copying from another resource takes over its flag.
  resource.SetPrepared(true);
  resource.Assign(nullptr, {&row}, true, nullptr, u"", u"");
  EXPECT_EQ(U8(resource.Title()), "Song");
  EXPECT_EQ(U8(resource.Tags()), "praise");
  EXPECT_EQ(resource.VendorID(), 42);
  EXPECT_FALSE(resource.Prepared());
}

// A renderer's prepare pass reads the flag while the main thread marks
// the resource changed (ThreadSanitizer shows a plain flag).
TEST(ShowResourcePrepared, IsReadOnOneThreadWhileAnotherSetsIt) {
  ThxTestStillResource resource(u"r");
  std::atomic<bool> done{false};
  std::thread reader([&] {
    int seen = 0;
    while (!done) seen += resource.Prepared() ? 1 : 0;
    // The sum starts at 0 and only grows, so this holds however the two threads interleave; the
    // exact number depends on timing.
    EXPECT_GE(seen, 0);
  });
  // The last pass is i = 9999, which is odd, so the flag ends false, as checked after the join.
  for (int i = 0; i < 10000; ++i) resource.SetPrepared(i % 2 == 0);
  done = true;
  reader.join();
  EXPECT_FALSE(resource.Prepared());
}

TEST(ShowResourceRows, AnEmptyListFailsBeforeAnyChange) {
  ThxTestStillResource resource(u"r");
  resource.SetTitle(u"kept");
  resource.SetPrepared(true);
  // The first row is needed before anything is written, so the exception must come before the
  // title or the prepared flag is touched. A caller that catches it still has the old resource.
  EXPECT_THROW(resource.Assign(nullptr, {}, false, nullptr, u"", u""), EArgumentOutOfRangeException);
  EXPECT_EQ(U8(resource.Title()), "kept");
  EXPECT_TRUE(resource.Prepared());
}

TEST(ShowResourceRows, WritesTheHashIntoResourceRowsAndTheKeyIntoMediaRows) {
  ThxTestStillResource resource(u"1-abc");
  resource.SetTitle(u"Title");
  ThxDataSet row;
  RowWith(row, {{u"resource_hash", dtInt64}, {u"resource_uid", dtStr}, {u"resource_type", dtInt}, {u"title", dtStr},
                {u"author", dtStr}, {u"copyright", dtStr}, {u"description", dtStr}, {u"tags", dtStr}});
  resource.AssignTo({&row}, false, nullptr, nullptr);
  // The inputs are those of the second golden row. The hash has its top bit set and must be stored
  // as a positive 64-bit number; widened as a signed 32-bit value it would come out negative.
  EXPECT_EQ(row.FieldByName(u"resource_hash")->AsInt64(), 0xF576FF31LL);
  EXPECT_EQ(U8(row.FieldByName(u"resource_uid")->AsString()), "1-abc");
  EXPECT_EQ(row.FieldByName(u"resource_type")->AsInteger(), int(rtImage));

  ThxDataSet media;
  RowWith(media, {{u"media_uid", dtStr}, {u"layout_revision", dtInt64}, {u"revision", dtInt64},
                  {u"media_type", dtInt}, {u"vendor_id", dtInt64}, {u"title", dtStr}, {u"author", dtStr},
                  {u"copyright", dtStr}, {u"description", dtStr}, {u"tags", dtStr}});
  resource.AssignTo({&media}, true, nullptr, nullptr);
  EXPECT_EQ(U8(media.FieldByName(u"media_uid")->AsString()), "1-abc");
  EXPECT_EQ(media.FieldByName(u"media_type")->AsInteger(), int(mtImage));
  // The media row was built without this field, so AssignTo has to add it before it can store the
  // key.
  ASSERT_NE(media.FieldByName(u"resource_uid"), nullptr);
  EXPECT_EQ(U8(media.FieldByName(u"resource_uid")->AsString()), "1-abc");
}

class ShowResourceElementTest : public ModelTest {
 protected:
  // The test kinds are registered in the constructor, so they are known before the test body
  // creates elements.
  ShowResourceElementTest() { RegisterTestResourceKinds(); }
};

TEST_F(ShowResourceElementTest, DestroyingAnAttachedResourceClearsItsPainterWithoutFreeingTwice) {
  ThxSlideElement* element = Slide->CreateElement(etImage, -1);
  auto* resource = new ThxTestStillResource(u"pic");
  element->ForegroundPainter()->SetResource(resource);
  ASSERT_EQ(resource->Element(), element);
  // The painter owns the resource, so the resource has to take itself out of the painter while it
  // is being destroyed. Otherwise the painter would free the same object again when the element
  // goes.
  delete resource;
  EXPECT_EQ(element->ForegroundPainter()->OwnResource(), nullptr);
}

}  // namespace
}  // namespace zv::test
