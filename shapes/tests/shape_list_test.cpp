// The shape library database mirrored from the shape-list files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HX.DataSet.h"
#include "HX.Shape.List.h"
#include "HX.Strings.h"
#include "shapes_test_util.h"

namespace zv {
namespace {

// Name, tags and content are pasted in unescaped, so they must already be valid XML text. The
// default content is a plain rectangle, enough for an item to be imported.
std::string Item(const std::string& name, const std::string& tags = "",
                 const std::string& content = "<spPr><prstGeom prst=\"rect\"/></spPr>") {
  return "<item name=\"" + name + "\" tags=\"" + tags + "\">" + content + "</item>";
}

std::string ListFile(const std::string& categories) {
  return "<?xml version=\"1.0\"?>\n<shapes><shapelist>" + categories + "</shapelist></shapes>";
}

std::string Category(const std::string& name, const std::string& items) {
  return "<category name=\"" + name + "\">" + items + "</category>";
}

void Write(const std::string& file, const std::string& text) {
  // The stream closes at the end of the statement, so the file is complete before a list is opened
  // on it.
  std::ofstream(file, std::ios::binary) << text;
}

// Moves the file's time stamp on, as an edit would.
void Touch(const std::string& file) {
  // Ten seconds are more than any coarse file clock rounds away, however quickly the test rewrites
  // the file.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
}

// Tests declare the Library before any list they keep, so an open list is destroyed first and
// never outlives its folder.
struct Library {
  test::TempDir dir;
  std::string Main() const { return dir.file("HX.ShapesList.xml"); }
  // Init does the synchronizing. A test that drops the result closes the list at once, which
  // leaves the database ready for the next start.
  std::unique_ptr<ThxShapeList> Open() {
    auto list = std::make_unique<ThxShapeList>(Main());
    EXPECT_TRUE(list->Init());
    return list;
  }
};

int64_t Int(ThxShapeList& list, const std::u16string& query) {
  return list.Database()->ExecSQLResultInt(query);
}

std::vector<std::string> Categories(ThxShapeList& list) {
  std::vector<std::u16string> names;
  // Despite its name, SetCategories fills the vector it is given.
  list.SetCategories(names);
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(Utf16ToUtf8(n));
  return out;
}

TEST(ShapeList, FirstStartImportsMainFileFirstAndSecondStartChangesNothing) {
  Library lib;
  // Written before the main file, yet it must get row 2: the main file comes first whatever the
  // order of creation.
  Write(lib.dir.file("extra.xml"), ListFile(Category("Extra", Item("E1"))));
  Write(lib.Main(), ListFile(Category("Basic", Item("Square") + Item("Box"))));
  {
    auto list = lib.Open();
    EXPECT_TRUE(list->SyncChanged());
    EXPECT_TRUE(std::filesystem::exists(lib.dir.file("shapes.1.db")));
    EXPECT_EQ(Int(*list, u"SELECT rowid FROM file WHERE filename='HX.ShapesList.xml'"), 1);
    EXPECT_EQ(Int(*list, u"SELECT rowid FROM file WHERE filename='extra.xml'"), 2);
    EXPECT_EQ(Categories(*list), (std::vector<std::string>{"Basic", "Extra"}));
    ThxInt64List all;
    // Category 0 stands for the whole library: two items from the main file and one from the
    // other.
    list->LoadCategoryArray(0, all);
    EXPECT_EQ(all.Count(), 3);
  }
  // Taken after the first list has gone out of scope, so a late write on closing cannot be
  // mistaken for one by the second start.
  const auto stamp = std::filesystem::last_write_time(lib.dir.file("shapes.1.db"));
  const auto size = std::filesystem::file_size(lib.dir.file("shapes.1.db"));
  auto again = lib.Open();
  EXPECT_FALSE(again->SyncChanged());
  EXPECT_EQ(std::filesystem::last_write_time(lib.dir.file("shapes.1.db")), stamp);
  EXPECT_EQ(std::filesystem::file_size(lib.dir.file("shapes.1.db")), size);
  EXPECT_EQ(again->CategoryCount(), 2);
}

TEST(ShapeList, SecondaryFilesAreReimportedUnderTheirRowOrRemoved) {
  Library lib;
  Write(lib.Main(), ListFile(Category("Basic", Item("Square"))));
  Write(lib.dir.file("a.xml"), ListFile(Category("Alpha", Item("A1", "first"))));
  Write(lib.dir.file("b.xml"), ListFile(Category("Beta", Item("B1", "lonely"))));
  lib.Open();
  Write(lib.dir.file("a.xml"), ListFile(Category("Alpha", Item("A1", "first") + Item("A2"))));
  Touch(lib.dir.file("a.xml"));
  std::filesystem::remove(lib.dir.file("b.xml"));
  auto list = lib.Open();
  EXPECT_TRUE(list->SyncChanged());
  // The changed file keeps row 2, which it got before b.xml, so its place in the category order
  // stays the same.
  EXPECT_EQ(Int(*list, u"SELECT rowid FROM file WHERE filename='a.xml'"), 2);
  EXPECT_EQ(Int(*list, u"SELECT count(*) FROM file"), 2);
  EXPECT_EQ(Int(*list, u"SELECT count(*) FROM category WHERE name='Beta'"), 0);
  // Words go together with the last item that used them, while a word still in use is stored once
  // and not doubled by the second import.
  EXPECT_EQ(Int(*list, u"SELECT count(*) FROM word_list WHERE word='lonely'"), 0);
  EXPECT_EQ(Int(*list, u"SELECT count(*) FROM word_list WHERE word='first'"), 1);
  EXPECT_EQ(Categories(*list), (std::vector<std::string>{"Basic", "Alpha"}));
}

TEST(ShapeList, MainFileWithoutShapesLeavesTheDatabaseAlone) {
  Library lib;
  Write(lib.Main(), ListFile(Category("Basic", Item("Square"))));
  lib.Open();
  Write(lib.Main(), "<?xml version=\"1.0\"?>\n<shapes><nothing/></shapes>");
  Touch(lib.Main());
  auto list = lib.Open();
  // The file did change, but without a shapelist it is not imported, and the item from the first
  // run survives.
  EXPECT_FALSE(list->SyncChanged());
  EXPECT_EQ(Int(*list, u"SELECT count(*) FROM shape_item"), 1);
}

TEST(ShapeList, UnusableItemsTakeNoOrderNumber) {
  Library lib;
  Write(lib.Main(),
        ListFile(Category("Basic", Item("Square") + Item("", "", "<spPr/>") + Item("Odd", "", "<picture/>") +
                                       Item("Svg", "", "<SVG/>") + Item("Round")) +
                 Category("Empty", Item("Nameless", "", ""))));
  auto list = lib.Open();
  EXPECT_EQ(Int(*list, u"SELECT count(*) FROM shape_item"), 3);
  // The unnamed item and the one with a picture are skipped without a gap: Square is 1, Svg 2 and
  // Round 3.
  EXPECT_EQ(Int(*list, u"SELECT order_index FROM shape_item WHERE name='Round'"), 3);
  EXPECT_EQ(Int(*list, u"SELECT type FROM shape_item WHERE name='Svg'"), 1);
  // The item without content is dropped, which leaves its category empty and keeps it out of the
  // list.
  EXPECT_EQ(Categories(*list), (std::vector<std::string>{"Basic"}));
}

TEST(ShapeList, CategoriesOfTheSameNameAreSharedAndListedOnce) {
  Library lib;
  Write(lib.Main(), ListFile(Category("Arrows", Item("Left")) + Category("Basic", Item("Square"))));
  Write(lib.dir.file("more.xml"), ListFile(Category("ARROWS", Item("Up") + Item("Down"))));
  auto list = lib.Open();
  // Names are compared without regard to case, and the spelling imported first is the one shown.
  EXPECT_EQ(Int(*list, u"SELECT count(*) FROM category"), 2);
  EXPECT_EQ(Categories(*list), (std::vector<std::string>{"Arrows", "Basic"}));
  ThxInt64List items;
  list->LoadCategoryArray(list->GetCategoryID(0), items);
  ASSERT_EQ(items.Count(), 3);
  EXPECT_EQ(Int(*list, u"SELECT rowid FROM shape_item WHERE name='Left'"), static_cast<int64_t>(items[0]));
  // The index counts from 0. Out of range gives ID 0 or an empty name, but LoadCategoryArray reads
  // ID 0 as all items, so check the index before passing the result on.
  EXPECT_EQ(list->GetCategoryID(5), 0);
  EXPECT_EQ(list->GetCategoryName(-1), u"");
}

TEST(ShapeList, TagWords) {
  // Words are lower-cased and repeats dropped. Both the straight and the curly apostrophe vanish
  // without splitting the word, digits count as words, and plurals stay apart from their singular.
  EXPECT_EQ(ShapeTagWords(u"Star STAR don't  Jesus\u2019 2 stars"),
            (std::vector<std::u16string>{u"star", u"dont", u"jesus", u"2", u"stars"}));
  Library lib;
  Write(lib.Main(), ListFile(Category("Basic", Item("Square", "Box box BOX square"))));
  auto list = lib.Open();
  // Four tag words fold into box and square, and the item's name adds no third word because it is
  // square too.
  EXPECT_EQ(Int(*list, u"SELECT count(*) FROM word_list"), 2);
  EXPECT_EQ(Int(*list, u"SELECT count(*) FROM word_key WHERE field_flag=1"), 2);
}

TEST(ShapeList, CommittedListFileAndProbe) {
  test::TempDir dir;
  // Needs ZV_SOURCE_ROOT in the environment. Working on a copy keeps the database out of the
  // source tree.
  std::filesystem::copy_file(std::string(std::getenv("ZV_SOURCE_ROOT")) + "/data/HX.ShapesList.xml",
                             dir.file("HX.ShapesList.xml"));
  const std::string db = dir.file("shapes.1.db");
  test::ProcessResult first = test::RunProbe("zvprobe-shapes", {"shapelib", "sync", dir.path(), db});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_NE(first.out.find("changed: yes"), std::string::npos);
  // The number after each colon is left unchecked, so shapes can be added to the list file without
  // touching this test.
  for (const char* category : {"Basic Shapes: ", "Arrows: ", "Stars and Banners: ", "Callouts: ",
                               "Flowchart: ", "Other: ", "Our Drawings: "})
    EXPECT_NE(first.out.find(category), std::string::npos) << category;
  const auto stamp = std::filesystem::last_write_time(db);
  test::ProcessResult second = test::RunProbe("zvprobe-shapes", {"shapelib", "sync", dir.path(), db});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_NE(second.out.find("changed: no"), std::string::npos);
  // The first lines differ in yes and no, so the comparison starts at the first line break;
  // everything after it must match.
  EXPECT_EQ(second.out.substr(second.out.find('\n')), first.out.substr(first.out.find('\n')));
  EXPECT_EQ(std::filesystem::last_write_time(db), stamp);
}

}  // namespace
}  // namespace zv
