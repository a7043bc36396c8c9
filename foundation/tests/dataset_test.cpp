/*
 * Exercises the in-memory data set, its sorting and searching, change marks, blob lists and
 * copying between sets. A field object has no row of its own: it reads and writes the record the
 * cursor stands on, so the tests move the cursor and ask the same field again. Records are
 * numbered from 1, and 0 means there is none. AddRow fills test rows and Column reads a whole
 * column back as text.
 */
#include <gtest/gtest.h>

#include "HX.DataSet.h"
#include "HX.IntLists.h"
#include "HX.Streams.h"

namespace zv {
namespace {

// Walks the whole set and puts the cursor back afterwards, so a check doesn't disturb the test's
// position. The field must exist, as the lookup result is used unchecked. Integers come back as
// text too.
std::vector<std::u16string> Column(ThxDataSet& ds, const std::u16string& name) {
  std::vector<std::u16string> out;
  const int saved = ds.RecNo();
  for (bool ok = ds.First(); ok; ok = ds.Next()) out.push_back(ds.FindField(name)->AsString());
  ds.SetRecNo(saved);
  return out;
}

// AddRecord moves the cursor to the new record, which is why the setters after it fill that one.
// The set needs the fields "name" and "n" beforehand.
void AddRow(ThxDataSet& ds, const std::u16string& name, int n) {
  ds.AddRecord();
  ds.FindField(u"name")->SetAsString(name);
  ds.FindField(u"n")->SetAsInteger(n);
}

// With no records the cursor is at both ends at once, and First returns false, so a loop started
// on it runs zero times.
TEST(DataSet, EmptyCursor) {
  ThxDataSet ds;
  EXPECT_TRUE(ds.BOF());
  EXPECT_TRUE(ds.Eof());
  EXPECT_TRUE(ds.Empty());
  EXPECT_FALSE(ds.First());
  EXPECT_EQ(ds.RecNo(), 0);
  EXPECT_FALSE(ds.Last());
}

TEST(DataSet, FieldsHoldValuesPerRecordAndModifiedClearsOnMove) {
  ThxDataSet ds;
  ThxField* n = ds.AddField(u"n", dtInt);
  ds.AddRecord();
  EXPECT_TRUE(n->IsNull());
  n->SetAsInteger(5);
  EXPECT_EQ(n->AsInteger(), 5);
  EXPECT_TRUE(n->Modified());
  ds.AddRecord();
  // The same field object now shows the new, unfilled record; the 5 is still in record 1 and is
  // read again below.
  EXPECT_TRUE(n->IsNull());
  EXPECT_FALSE(n->Modified());
  ds.SetRecNo(1);
  EXPECT_EQ(n->AsInteger(), 5);
  EXPECT_EQ(ds.AddField(u"N", dtStr), n) << "an existing name in other case keeps its field and type";
  EXPECT_EQ(n->FieldType(), dtInt);
}

TEST(DataSet, FieldAddedLaterReadsNullInOlderRows) {
  ThxDataSet ds;
  ds.AddField(u"a", dtInt);
  ds.AddRecord();
  ds.AddRecord();
  // Two records exist already and the cursor is on the second, so the write below fills that one
  // while record 1 stays null.
  ThxField* b = ds.AddField(u"b", dtStr);
  EXPECT_TRUE(b->IsNull());
  b->SetAsString(u"x");
  EXPECT_EQ(b->AsString(), u"x");
  ds.SetRecNo(1);
  EXPECT_TRUE(b->IsNull());
}

TEST(DataSet, DelRecordKeepsACursor) {
  ThxDataSet ds;
  ds.AddField(u"name", dtStr);
  ds.AddField(u"n", dtInt);
  AddRow(ds, u"a", 1);
  AddRow(ds, u"b", 2);
  AddRow(ds, u"c", 3);
  ds.Last();
  EXPECT_TRUE(ds.DelRecord());
  // Deleting the last of three moves the cursor back to the new last record, 2. Once the set is
  // empty it rests at 0, and a further delete reports false.
  EXPECT_EQ(ds.RecNo(), 2);
  ds.DelRecord();
  ds.DelRecord();
  EXPECT_EQ(ds.RecNo(), 0);
  EXPECT_TRUE(ds.Empty());
  EXPECT_FALSE(ds.DelRecord());
}

TEST(DataSet, LocateLeavesTheLastRecordWhenNothingMatches) {
  ThxDataSet ds;
  ds.AddField(u"name", dtStr);
  ds.AddField(u"n", dtInt);
  AddRow(ds, u"Abc", 10);
  AddRow(ds, u"def", 20);
  AddRow(ds, u"ghi", 30);
  EXPECT_TRUE(ds.LocateFieldData(u"n", int64_t(20)));
  EXPECT_EQ(ds.RecNo(), 2);
  // The cursor stands on record 2 and the match is in record 1, so the search covers the set from
  // its start. Text is matched without regard to case.
  EXPECT_TRUE(ds.LocateFieldData(u"name", u"ABC"));
  EXPECT_EQ(ds.RecNo(), 1);
  // A failed search has still moved the cursor, so a caller that needs its old position must save
  // RecNo first.
  EXPECT_FALSE(ds.LocateFieldData(u"n", int64_t(99)));
  EXPECT_EQ(ds.RecNo(), 3);
}

TEST(DataSet, SortLogicalOrdinalAndAlternative) {
  ThxDataSet ds;
  ds.AddField(u"name", dtStr);
  ds.AddField(u"n", dtInt);
  AddRow(ds, u"a10", 3);
  AddRow(ds, u"a9", 1);
  AddRow(ds, u"A1", 2);
  // The last argument turns on comparing digit runs as numbers, which puts a9 before a10. Without
  // it the text is compared character by character, and a10 comes first because '1' is below '9'.
  ds.Sort(u"name", true, true);
  EXPECT_EQ(Column(ds, u"name"), (std::vector<std::u16string>{u"A1", u"a9", u"a10"}));
  ds.Sort(u"name", true, false);
  EXPECT_EQ(Column(ds, u"name"), (std::vector<std::u16string>{u"A1", u"a10", u"a9"}));
  ds.Sort(u"n", false, false);
  EXPECT_EQ(Column(ds, u"n"), (std::vector<std::u16string>{u"3", u"2", u"1"}));

  ThxDataSet two;
  two.AddField(u"name", dtStr);
  two.AddField(u"n", dtInt);
  AddRow(two, u"x", 2);
  AddRow(two, u"y", 9);
  AddRow(two, u"x", 1);
  AddRow(two, u"y", 3);
  two.Sort(u"name", false, false, u"n", false);
  EXPECT_EQ(Column(two, u"name"), (std::vector<std::u16string>{u"y", u"y", u"x", u"x"}));
  EXPECT_EQ(Column(two, u"n"), (std::vector<std::u16string>{u"3", u"9", u"1", u"2"}))
      << "ties sorted ascending by the alternative even when descending";
}

TEST(DataSet, ClearDataKeepsDefaultFields) {
  ThxDataSet ds;
  ds.AddDefaultField(u"keep", dtInt, false);
  ds.AddField(u"query", dtStr);
  ds.AddRecord();
  ds.FindField(u"keep")->SetAsInteger(1);
  // Drops the records along with the fields made by AddField; those made by AddDefaultField stay.
  ds.ClearData();
  EXPECT_NE(ds.FindField(u"keep"), nullptr);
  EXPECT_EQ(ds.FindField(u"query"), nullptr);
  EXPECT_EQ(ds.RecNo(), 0);
  ds.AddField(u"query", dtStr);
  // After this, ClearData treats the field names present as fixed, so "query" survives this time.
  ds.LockFieldNames();
  ds.AddRecord();
  ds.ClearData();
  EXPECT_NE(ds.FindField(u"query"), nullptr);
}

TEST(DataSet, FieldChangeFiresOnceAndNotWhileLoading) {
  ThxDataSet ds;
  ThxField* f = ds.AddField(u"n", dtInt);
  int changes = 0;
  ds.OnFieldChange = [&](ThxBaseDataSet&, ThxField&) { ++changes; };
  ds.AddRecord();
  f->SetAsInteger(1);
  f->SetAsInteger(2);
  // The second write finds the field already marked as modified and stays silent: the event
  // reports the first change in a record, not each write.
  EXPECT_EQ(changes, 1);
  // A new record clears the mark, so the silence checked below comes from LoadingData and not from
  // a mark left over.
  ds.AddRecord();
  ds.LoadingData = true;
  f->SetAsInteger(3);
  EXPECT_FALSE(f->Modified());
  EXPECT_EQ(changes, 1);
}

TEST(DataSet, OwnedObjectsAndIdLists) {
  ThxDataSet ds;
  ThxField* blob = ds.AddField(u"data", dtBlob);
  ThxField* id = ds.AddField(u"rowid", dtInt64);
  for (int64_t v : {5, 3, 5, 1}) {
    ds.AddRecord();
    id->SetAsInt64(v);
    blob->GetBlobStream()->WriteBuffer("xy", 2);
  }
  EXPECT_EQ(blob->AsString(), u"xy");
  ThxInt64List list;
  list.Add(9);
  ds.AssignToInt64List(u"rowid", list, true);
  // The 9 already in the list is kept, the repeated 5 goes in once, and the result is in ascending
  // order.
  EXPECT_EQ(list.ToVector(), (std::vector<uint64_t>{1, 3, 5, 9}));
  ThxBlobList blobs;
  EXPECT_TRUE(blobs.AddField(*blob));
  // An integer field is refused and takes no place in the list, so the integer array added next
  // becomes item 1.
  EXPECT_FALSE(blobs.AddField(*id));
  ThxInt32List ints{1, 2};
  blobs.AddBlob(&ints, dtInt32a);
  blobs.AddBlob(nullptr, dtBlob);
  blobs.Prepare();
  // The very same stream, not a copy: the item borrows it from the field, so the field's data must
  // stay in place while the list is in use.
  EXPECT_EQ(blobs.Item(0).Stream(), blob->GetBlobStream());
  ASSERT_NE(blobs.Item(1).Stream(), nullptr);
  // Two 32-bit integers at 4 bytes each.
  EXPECT_EQ(blobs.Item(1).Stream()->Size(), 8);
  // A null blob still takes its place, which keeps the later positions in step, and simply has no
  // stream.
  EXPECT_EQ(blobs.Item(2).Stream(), nullptr);
  ds.ClearModified();
  ds.SetModified();
  EXPECT_TRUE(blob->Modified());
  EXPECT_FALSE(id->Modified()) << "rowid is never marked";
}

// Fields are paired by name without regard to case, and the values go into the record b stands on.
// A target field with no counterpart in the source is left as it was, here null.
TEST(DataSet, AssignCopiesByName) {
  ThxDataSet a, b;
  a.AddField(u"Title", dtStr);
  a.AddField(u"Flag", dtBoolean);
  a.AddRecord();
  a.FindField(u"title")->SetAsString(u"Song");
  a.FindField(u"flag")->SetAsBoolean(true);
  b.AddField(u"title", dtStr);
  b.AddField(u"flag", dtBoolean);
  b.AddField(u"other", dtInt);
  b.AddRecord();
  b.Assign(a);
  EXPECT_EQ(b.FindField(u"title")->AsString(), u"Song");
  EXPECT_TRUE(b.FindField(u"flag")->AsBoolean());
  EXPECT_TRUE(b.FindField(u"other")->IsNull());
}

// A picture lives in an object the field owns, not in a plain value, so copying it must still set
// the mark and fire the event. The list of names shows that this happened exactly once.
TEST(DataSet, AssignedPictureReportsItsChangeLikeEveryOtherField) {
  static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
  ThxDataSet a, b;
  a.AddField(u"pic", dtPNG);
  a.AddRecord();
  a.FindField(u"pic")->GetBitmap()->LoadFromBytes(kPng, sizeof kPng);
  ThxField* pic = b.AddField(u"pic", dtPNG);
  b.AddRecord();
  std::vector<std::u16string> changed;
  b.OnFieldChange = [&](ThxBaseDataSet&, ThxField& f) { changed.push_back(f.FieldName()); };
  b.Assign(a);
  EXPECT_FALSE(pic->GetBitmap()->IsEmpty());
  EXPECT_TRUE(pic->Modified());
  EXPECT_EQ(changed, (std::vector<std::u16string>{u"pic"}));
  // Starts from a cleared mark, so the check below tests loading alone.
  b.AddRecord();
  b.LoadingData = true;
  b.Assign(a);
  EXPECT_FALSE(pic->Modified()) << "nothing is marked while loading";
}

}  // namespace
}  // namespace zv
