// The library tree over a real "Collections.db": what it loads, the names
// new rows get, moves, duplicates, deletes and the reload after another
// process changed the table.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

#include <cstdlib>
#include <fstream>

#include "HX.DataSet.h"
#include "HX.DragDrop.DataObject.h"
#include "HX.MessageDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HX.SysUtils.h"
#include "HXctrl.LibrarySelector.VCL.h"
#include "ZV.DBSchemas.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Answers every message with one result and keeps the texts.
class TAnswerDlg : public IhxMessageDlg {
 public:
  // The answer stays the same for the life of the dialog; a test that needs another one puts a new
  // dialog in its place.
  explicit TAnswerDlg(TModalResult Answer) : FAnswer(Answer) {}
  TModalResult hxMessageDlgEx(const std::u16string&, const std::u16string& Msg, TMsgDlgType, const ThxDlgButtons&,
                              const ThxDlgButtons&, int32_t, TModalResult) override {
    // Every question is kept, so comparing the whole list also catches one asked twice.
    Messages.push_back(Utf16ToUtf8(Msg));
    return FAnswer;
  }
  std::vector<std::string> Messages;

 private:
  TModalResult FAnswer;
};

// The tree with its modal name edit written down instead.
class TTestLibrarySelector : public ThxLibrarySelector {
 public:
  using ThxLibrarySelector::ThxLibrarySelector;
  // The row index of each requested edit, in order.
  std::vector<int> Edits;

 protected:
  // Adding a row asks for its name at once, and a modal edit would wait here for input that no
  // test gives.
  void EditItemName(int Index) override { Edits.push_back(Index); }
};

// Two views of one file: the tree under test, and DB, a connection of the fixture's own. Tests
// fill the table through DB before Start and check it through DB afterwards, so what they see is
// what was written and not what the tree remembers. Rows changed through DB after Start need a
// refresh of the tree.
class LibraryTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    ASSERT_TRUE(TzvDatabase::CreateDB(ldbCollections, File(), u""));
    DB = std::make_unique<ThxSQLDB>(File(), u"");
    Dialog = std::make_shared<TAnswerDlg>(mrYes);
    // The lambda reads the Dialog member on each call, so a test can swap the dialog later without
    // registering again.
    ThxMessageDlg::RegisterDefaultCreateMethod([this] { return Dialog; });
  }
  void TearDown() override {
    // The tree goes first, while its dialogs can still be made. The registration must then be
    // dropped, because its lambda holds a pointer to this fixture, which is about to be destroyed.
    Selector.reset();
    ThxMessageDlg::RegisterDefaultCreateMethod(nullptr);
  }

  std::string File() const { return Dir.file(DatabaseFileName(ldbCollections)); }
  void Exec(const std::u16string& Sql) { DB->ExecSQL(Sql); }
  int64_t Int(const std::u16string& Sql) { return DB->ExecSQLResultInt(Sql); }
  // Where goes into the statement as it stands, so "1" selects every row. Ordering by rowid keeps
  // the result comparable.
  std::string Names(const std::u16string& Where) {
    std::string text;
    auto rows = DB->ExecSQLResultTable(u"SELECT name FROM collection WHERE " + Where + u" ORDER BY rowid");
    for (bool more = rows->First(); more; more = rows->Next())
      text += (text.empty() ? "" : ", ") + Utf16ToUtf8(rows->GetField(0)->AsString());
    return text;
  }
  // The whole table, to compare before and after a refused write.
  std::string Dump() {
    std::string text;
    auto rows = DB->ExecSQLResultTable(u"SELECT rowid, parent_id, collection_type, user_id, name FROM collection");
    for (bool more = rows->First(); more; more = rows->Next()) {
      for (int i = 0; i < rows->FieldCount(); ++i) text += Utf16ToUtf8(rows->GetField(i)->AsString()) + "|";
      text += "\n";
    }
    return text;
  }

  // User 0 means that there is no user. The resource type, user and library items are set before
  // the data path, since that starts the load.
  void Start(int64_t User = 0) {
    Selector = std::make_unique<TTestLibrarySelector>(nullptr);
    Selector->SetBounds(0, 0, 200, 400);
    Selector->SetResourceType(lrtSongs);
    Selector->SetUserID(User);
    // The last argument is the tag by which SetLibrarySelection and LibrarySelection name the
    // item.
    Selector->AddLibraryItem(u"All Songs", u"songs", 0);
    Selector->AddLibraryItem(u"Recent", u"recent", 1);
    Selector->HandleNeeded();
    Selector->SetDataPath(Dir.path());
    Drain();
  }
  void Drain() { test::DrainSelector(*Selector); }
  void ExpandAll() {
    Selector->DataSource()->ExpandCollapseAllItems(false);
    Drain();
  }
  // The visible rows as "name" lines indented by depth.
  std::string Tree() {
    // Expanding first makes every loaded row visible, so the text covers the whole tree and not
    // just its open part.
    ExpandAll();
    std::string text;
    for (int i = 1; i <= Selector->Count(); ++i) {
      ThxDataSet data;
      if (!Selector->DataSource()->PrepareRowData(i, {u"name"}, data)) continue;
      // Two spaces a level: titles have depth 0, a folder in a collections node depth 1, and a
      // collection in that folder depth 2, so four spaces.
      text += std::string(size_t(2 * Selector->DataSource()->GetNodeAtIndex(i)->Depth()), ' ') +
              Utf16ToUtf8(data.FieldByName(u"name")->AsString()) + "\n";
    }
    return text;
  }
  // Expands everything first, because a row under a closed node has no index to select.
  void Select(int64_t RowID) {
    ExpandAll();
    const int index = Selector->DataSource()->GetIndex(RowID);
    ASSERT_GT(index, 0) << RowID;
    Selector->SetSelectedIndex(index);
  }
  // Searches the loaded nodes and not the visible rows. The pointer belongs to the tree, so tests
  // look a node up afresh for each call and do not keep it across a reload.
  ThxSelectorNode* Node(int64_t RowID) { return Selector->DataSource()->Data()->RootNode()->FindNode(RowID); }

  // Worked out from the resource type alone, so the IDs are known without a tree. The SQL texts
  // below write two of them as numbers: -1001 is the shared collections node and -1002 the user's
  // own.
  const ThxLibrarySelectorRowIDConsts Ids = LibrarySelectorRowIDConsts(lrtSongs);
  // Members are destroyed in reverse order, so the folder, declared first, goes last, after the
  // connection to the file in it is closed.
  test::TempDir Dir;
  std::unique_ptr<ThxSQLDB> DB;
  std::shared_ptr<TAnswerDlg> Dialog;
  std::unique_ptr<TTestLibrarySelector> Selector;
};

// "Folder 10" comes first both by row ID and by plain text comparison. It must still follow
// "Folder 2", because the numbers in the names are compared as numbers.
TEST_F(LibraryTreeTest, LoadsFixedRowsThenFoldersInNaturalNameOrder) {
  Exec(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (1, -1001, 0, 'Folder 10'), "
       u"(2, -1001, 0, 'Folder 2'), (3, 2, 1, 'Hymns'), (4, -1002, 1, 'Mine')");
  // The owner has to be the user the tree is started with, or the row would not appear under the
  // user's node.
  Exec(u"UPDATE collection SET user_id = 7 WHERE rowid = 4");
  Start(7);
  EXPECT_EQ(Tree(),
            "LIBRARY\n  All Songs\n  Recent\nCOLLECTIONS\n  Folder 2\n    Hymns\n  Folder 10\nMY COLLECTIONS\n  "
            "Mine\n");
  // The library node and the collection nodes cannot be selected; the first
  // library item is selected at the start.
  EXPECT_EQ(Selector->LibrarySelection(), 0);
  EXPECT_FALSE(Selector->DataSource()->CanSelect(1));
  EXPECT_FALSE(Selector->DataSource()->CanSelect(Selector->DataSource()->GetIndex(Ids.RowIDCollections)));
  // The record types are 2 for a title, 0 for a library item and 1 for a row of the table, here
  // "Hymns".
  EXPECT_EQ(Selector->DataSource()->GetRecType(1), 2);
  EXPECT_EQ(Selector->DataSource()->GetRecType(2), 0);
  EXPECT_EQ(Selector->DataSource()->GetRecType(Selector->DataSource()->GetIndex(3)), 1);
}

TEST_F(LibraryTreeTest, WithoutAUserThereIsNoUsersNodeAndMyFoldersGoToTheSharedOnes) {
  Start(0);
  EXPECT_EQ(Tree(), "LIBRARY\n  All Songs\n  Recent\nCOLLECTIONS\n");
  // With no user there is no node to put the folder under, so it goes to the shared one and its
  // owner is stored as NULL, not as 0.
  const int64_t id = Selector->AddMyFolder();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Int(FormatSQL(u"SELECT parent_id FROM collection WHERE rowid=%d", id)), Ids.RowIDCollections);
  EXPECT_EQ(Int(FormatSQL(u"SELECT user_id IS NULL FROM collection WHERE rowid=%d", id)), 1);
}

TEST_F(LibraryTreeTest, NewNamesTakeTheSmallestFreeNumberPerParentTypeAndOwner) {
  Start(5);
  Selector->AddFolder();
  Drain();
  // The new folder is selected now, so the next would go into it.
  Selector->SetLibrarySelection(0);
  Selector->AddFolder();
  Drain();
  EXPECT_EQ(Names(u"collection_type = 0"), "Folder, Folder (2)");
  // These statements bypass the tree, which still holds the old rows until the refresh below.
  Exec(u"DELETE FROM collection");
  // The plain "Folder" takes number 1 and "Folder (3)" takes 3. "(x)" is not a number, and "Folder
  // (2)" is a collection, which does not count for folders. So 2 is the smallest free number.
  Exec(u"INSERT INTO collection (parent_id, collection_type, name) VALUES (-1001, 0, 'Folder'), (-1001, 0, "
       u"'Folder (3)'), (-1001, 0, 'Folder (x)'), (-1001, 1, 'Folder (2)')");
  Selector->RefreshData();
  Drain();
  Selector->SetLibrarySelection(0);
  const int64_t id = Selector->AddFolder();
  EXPECT_EQ(Names(FormatSQL(u"rowid = %d", id)), "Folder (2)");
  // Another owner's names do not count; a collection is numbered apart.
  const int64_t mine = Selector->AddMyFolder();
  EXPECT_EQ(Names(FormatSQL(u"rowid = %d", mine)), "Folder");
  EXPECT_EQ(Names(FormatSQL(u"rowid = %d", Selector->AddCollection())), "Collection");
}

TEST_F(LibraryTreeTest, ANewRowIsShownSelectedAndGoesUnderTheSelectedFolder) {
  Exec(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (1, -1001, 0, 'F'), (2, 1, 1, 'C')");
  Start(0);
  // The selected row is a collection, not a folder, so the new one becomes its sibling in folder 1
  // instead of its child.
  Select(2);
  const int64_t id = Selector->AddCollection();
  Drain();
  EXPECT_EQ(Int(FormatSQL(u"SELECT parent_id FROM collection WHERE rowid=%d", id)), 1) << "a collection's folder";
  EXPECT_EQ(Selector->SelectedCollection(), id);
  // Exactly one edit is expected, on the row that is selected after the reload.
  EXPECT_EQ(Selector->Edits, std::vector<int>{Selector->SelectedIndex()}) << "its name is edited at once";
  // A collection comes with one detail row, which holds its rules; the duplicate test below relies
  // on the same pair.
  EXPECT_EQ(Int(FormatSQL(u"SELECT count(*) FROM detail WHERE collection_id=%d", id)), 1);
}

TEST_F(LibraryTreeTest, AMoveIntoItsOwnSubtreeIsRefusedAndWritesNothing) {
  Exec(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (1, -1001, 0, 'A'), (2, 1, 0, "
       u"'B'), (3, 2, 0, 'C'), (4, -1001, 0, 'D')");
  Start(0);
  ExpandAll();
  const std::string before = Dump();
  // C lies under B, which lies under A. With A moved into C the three would form a ring that no
  // longer hangs from the collections node, and all of them would drop out of the tree.
  EXPECT_FALSE(Selector->MoveCollection(Node(1), Node(3)));
  EXPECT_FALSE(Selector->MoveCollection(Node(1), Node(1)));
  // The table is compared before the drain and the tree after it, so neither the file nor the
  // display may have changed.
  EXPECT_EQ(Dump(), before);
  Drain();
  EXPECT_EQ(Tree(), "LIBRARY\n  All Songs\n  Recent\nCOLLECTIONS\n  A\n    B\n      C\n  D\n");
  // A sound move takes the subtree along.
  EXPECT_TRUE(Selector->MoveCollection(Node(1), Node(4)));
  Drain();
  EXPECT_EQ(Tree(), "LIBRARY\n  All Songs\n  Recent\nCOLLECTIONS\n  D\n    A\n      B\n        C\n");
}

TEST_F(LibraryTreeTest, AMoveUnderTheUsersNodeGivesTheWholeSubtreeToTheUser) {
  Exec(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (1, -1001, 0, 'A'), (2, 1, 1, 'B')");
  Start(9);
  ExpandAll();
  ASSERT_TRUE(Selector->MoveCollection(Node(1), Node(Ids.RowIDMyCollections)));
  // B is counted as well: the new owner is written to every row below the moved one, while B's
  // parent stays A.
  EXPECT_EQ(Int(u"SELECT count(*) FROM collection WHERE user_id = 9"), 2);
  EXPECT_EQ(Int(u"SELECT parent_id FROM collection WHERE rowid = 2"), 1);
}

// B and C name each other as parent and "Self" names itself, so no path leads from them up to a
// fixed node. The load has to leave them out and still come to an end.
TEST_F(LibraryTreeTest, RowsWhoseParentsLoopAreNeverLoaded) {
  Exec(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (1, -1001, 0, 'A'), (2, 3, 0, "
       u"'B'), (3, 2, 0, 'C'), (5, 5, 0, 'Self')");
  Start(0);
  EXPECT_EQ(Tree(), "LIBRARY\n  All Songs\n  Recent\nCOLLECTIONS\n  A\n");
}

TEST_F(LibraryTreeTest, DeletingAFolderLeavesNoOrphans) {
  // The chain is three levels deep below A, and D hangs from a collection instead of a folder, so
  // deleting the direct children alone would leave rows behind.
  Exec(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (1, -1001, 0, 'A'), (2, 1, 0, "
       u"'B'), (3, 2, 1, 'C'), (4, 3, 1, 'D'), (9, -1001, 0, 'Keep')");
  Start(0);
  Select(1);
  ASSERT_TRUE(Selector->DoDeleteSelected());
  // One question covers the whole subtree; the rows below the folder are not asked about one by
  // one.
  EXPECT_EQ(Dialog->Messages, std::vector<std::string>{"Are you sure you want to delete this folder and all it's "
                                                       "collections?"});
  EXPECT_EQ(Names(u"1"), "Keep");
}

TEST_F(LibraryTreeTest, DeletingAsksAndOnlyDatabaseRowsOfADeletingSelector) {
  Exec(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (1, -1001, 1, 'C')");
  Start(0);
  // The registered method returns whatever Dialog holds at the time, so this answer applies from
  // here on.
  Dialog = std::make_shared<TAnswerDlg>(mrNo);
  Select(1);
  EXPECT_FALSE(Selector->DoDeleteSelected());
  EXPECT_EQ(Dialog->Messages, std::vector<std::string>{"Are you sure you want to delete this collection?"});
  // A fresh dialog has no messages, so the empty list below proves that a tree that does not allow
  // deleting refuses before it asks.
  Dialog = std::make_shared<TAnswerDlg>(mrYes);
  Selector->SetAllowsDelete(false);
  EXPECT_FALSE(Selector->DoDeleteSelected());
  EXPECT_TRUE(Dialog->Messages.empty());
  Selector->SetAllowsDelete(true);
  // Deleting is allowed again, so the refusal now comes from the kind of row: a library item has
  // no row in the table.
  Selector->SetLibrarySelection(1);
  EXPECT_FALSE(Selector->CanDelete()) << "library items cannot be deleted";
  EXPECT_FALSE(Selector->DoDeleteSelected());
  EXPECT_EQ(Names(u"1"), "C");
}

TEST_F(LibraryTreeTest, ADuplicateCopiesTheRulesOrIsNotMadeAtAll) {
  Exec(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (1, -1001, 1, 'Collection')");
  // The rules are spread over two tables: this detail row belongs to collection 1, and the
  // conditions below belong to detail row 10.
  Exec(u"INSERT INTO detail (rowid, collection_id, use_rules, match_type, inclusions, condition_results_ver) "
       u"VALUES (10, 1, 1, 1, X'0700000000000000', 4)");
  Exec(u"INSERT INTO condition (detail_id, field, condition, value1) VALUES (10, 'title', 9, 'grace'), (10, "
       u"'author', 0, 'Watts')");
  Start(0);
  Select(1);
  const int64_t copy = Selector->DuplicateSelectedItem();
  ASSERT_GT(copy, 0);
  // The copy is named by the same numbering as a new row: "Collection" is taken, so it becomes
  // "Collection (2)".
  EXPECT_EQ(Names(FormatSQL(u"rowid = %d", copy)), "Collection (2)");
  // Packs three columns into one number, a digit for each: 1 * 100 + 1 * 10 + 4 = 114, so a wrong
  // digit tells which column was not copied.
  EXPECT_EQ(Int(FormatSQL(u"SELECT match_type * 100 + use_rules * 10 + condition_results_ver FROM detail WHERE "
                          u"collection_id = %d",
                          copy)),
            114);
  // The blob is compared as hex text inside the statement, since the helper can return just an
  // integer.
  EXPECT_EQ(Int(FormatSQL(u"SELECT hex(inclusions) = '0700000000000000' FROM detail WHERE collection_id = %d", copy)),
            1);
  // The join goes through the copy's own detail row, so conditions that still point to row 10
  // would not be counted.
  EXPECT_EQ(Int(FormatSQL(u"SELECT count(*) FROM condition JOIN detail ON detail.rowid = condition.detail_id "
                          u"WHERE detail.collection_id = %d",
                          copy)),
            2);
  // A copy that fails half-way leaves nothing behind.
  Exec(u"CREATE TRIGGER refuse BEFORE INSERT ON condition BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const int64_t rows = Int(u"SELECT count(*) FROM collection");
  EXPECT_EQ(Selector->DuplicateSelectedItem(), -1);
  EXPECT_EQ(Int(u"SELECT count(*) FROM collection"), rows);
  // The two left are the original's detail row and that of the first, successful copy.
  EXPECT_EQ(Int(u"SELECT count(*) FROM detail"), 2);
}

TEST_F(LibraryTreeTest, AnotherProcessesRevisionBumpReloads) {
  Start(0);
  ASSERT_EQ(Tree(), "LIBRARY\n  All Songs\n  Recent\nCOLLECTIONS\n");
  // Another process adds a folder through its own tree.
  test::WriteFile(Dir.file("other.txt"), "select shared\nadd-folder\n");
  const test::ProcessResult other =
      test::RunProbe("zvprobe-libraries", {"librarytree", Dir.path(), Dir.file("other.txt")});
  ASSERT_EQ(other.exit_code, 0) << other.err;
  // The monitor notices the file change on its own thread; wait for the
  // reload it asks for, bounded by a count of quiet drains.
  for (int round = 0; round < 200 && Selector->Count() == 4; ++round) {
    Drain();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  EXPECT_EQ(Tree(), "LIBRARY\n  All Songs\n  Recent\nCOLLECTIONS\n  Folder\n");
}

TEST_F(LibraryTreeTest, IndexInfoGivesTitleAndPathDownFromTheTopFolder) {
  Exec(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (1, -1001, 0, 'A'), (2, 1, 1, 'B')");
  Start(0);
  ExpandAll();
  std::u16string image, collection, title, path;
  // The last visible row is B. Its path starts at folder A and leaves out the title of the
  // collections node.
  ASSERT_TRUE(Selector->GetIndexInfo(Selector->Count(), nullptr, image, collection, title, path));
  EXPECT_EQ(Utf16ToUtf8(title), "B");
  EXPECT_EQ(Utf16ToUtf8(path), "A/B");
  EXPECT_EQ(Utf16ToUtf8(image), "collection");
  ASSERT_TRUE(Selector->GetIndexInfo(2, nullptr, image, collection, title, path));
  EXPECT_EQ(Utf16ToUtf8(title), "All Songs");
  // An index past the last row is answered with false, not with an exception.
  EXPECT_FALSE(Selector->GetIndexInfo(Selector->Count() + 1, nullptr, image, collection, title, path));
}

TEST_F(LibraryTreeTest, AFolderHoveredByADragExpandsWhenTheTimerFires) {
  Exec(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (1, -1001, 0, 'A'), (2, 1, 1, "
       u"'B'), (3, -1001, 0, 'C'), (4, 3, 1, 'D')");
  Start(0);
  const int shared = Selector->DataSource()->GetIndex(Ids.RowIDCollections);
  // Opens just the shared node, so that A and C are visible but still closed; ExpandAll would
  // leave nothing for the drag to expand.
  Selector->DataSource()->ExpandCollapseItem(shared);
  Drain();
  const int a = Selector->DataSource()->GetIndex(1), c = Selector->DataSource()->GetIndex(3);
  ASSERT_GT(a, 0);
  ASSERT_FALSE(Selector->DataSource()->IsExpanded(a));
  // The tree is its own drag source here, and the point is the middle of the row, so the row under
  // it is not in doubt.
  auto hover = [&](int Index) {
    const TRect r = Selector->GetItemRect(Index);
    bool accept = false;
    Selector->DragOver(Selector.get(), r.Left + 40, (r.Top + r.Bottom) / 2, 2, accept);
  };
  hover(c);
  EXPECT_TRUE(Selector->DragOverTimerActive());
  hover(a);  // moving on first cancels C's
  EXPECT_EQ(Selector->DragOverIndex(), a);
  // Called directly, so the test does not depend on real time passing.
  Selector->DragOverTimerFired();
  EXPECT_TRUE(Selector->DataSource()->IsExpanded(a));
  // C is looked up again because opening A puts B above it, so the index in c now belongs to
  // another row.
  EXPECT_FALSE(Selector->DataSource()->IsExpanded(Selector->DataSource()->GetIndex(3)));
  EXPECT_FALSE(Selector->DragOverTimerActive());
}

// A drag from another program: accepted without an effect, the folder it
// moves over opens on the right (is selected) and waits to expand; leaving
// forgets the expansion.
TEST_F(LibraryTreeTest, ADragFromAnotherProgramSelectsTheFolderItMovesOver) {
  Exec(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (1, -1001, 0, 'A'), (2, 1, 1, "
       u"'B')");
  Start(0);
  const int shared = Selector->DataSource()->GetIndex(Ids.RowIDCollections);
  // A has to be visible to have a rectangle, but closed, so that the last check can tell whether
  // it was expanded.
  Selector->DataSource()->ExpandCollapseItem(shared);
  Drain();
  const int a = Selector->DataSource()->GetIndex(1);
  ASSERT_GT(a, 0);
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile("/tmp/x.txt")});
  std::shared_ptr<IhxDataObject> data = CreateQtDataObject(&mime);
  int32_t effect = DropEffectCopy;
  bool allow = false;
  const TPoint origin = Selector->ClientOrigin();
  Selector->DoOleDragEnter(*data, 0, origin, effect, allow);
  EXPECT_TRUE(allow);
  EXPECT_EQ(effect, DropEffectNone);
  const TRect r = Selector->GetItemRect(a);
  // Set back to a copy, so that the "none" below is the answer to this move and not left over from
  // the enter.
  effect = DropEffectCopy;
  Selector->DoOleDragOver(0, TPoint(origin.X + r.Left + 40, origin.Y + (r.Top + r.Bottom) / 2), effect);
  EXPECT_EQ(effect, DropEffectNone);
  EXPECT_EQ(Selector->SelectedIndex(), a);
  EXPECT_EQ(Selector->DragOverIndex(), a);
  EXPECT_TRUE(Selector->DragOverTimerActive());
  Selector->DoOleDragLeave();
  EXPECT_EQ(Selector->DragOverIndex(), 0);
  EXPECT_FALSE(Selector->DragOverTimerActive());
  // The folder stays selected but closed, since the timer was stopped before it fired.
  EXPECT_FALSE(Selector->DataSource()->IsExpanded(a));
}

TEST_F(LibraryTreeTest, AnUnbalancedEndUpdateRaises) {
  // No update was begun on this tree, so the single EndUpdate has no partner and must raise an
  // exception instead of passing silently.
  Start(0);
  EXPECT_THROW(Selector->EndUpdate(), EInvalidOperation);
}

// The probe's script over a fresh folder, as the command line shows it.
TEST(LibraryTreeProbe, NamesMovesAndDeletesOverTheTable) {
  test::TempDir dir;
  // Selecting the shared node again puts the second folder beside the first, so it becomes "Folder
  // (2)". The third goes into row 1, where no name is taken yet, so it is plain "Folder" again.
  test::WriteFile(dir.file("a.txt"),
                  "select shared\nadd-folder\nselect shared\nadd-folder\nselect 1\nadd-folder\n");
  test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"librarytree", dir.path(), dir.file("a.txt")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("COLLECTIONS [-1001]\n  Folder [1]\n    Folder [3] *\n  Folder (2) [2]\n"), std::string::npos)
      << r.out;
  // A move into its own child is refused and the file stays as it was.
  auto table = [&] {
    return test::RunProcess({"/usr/bin/sqlite3", dir.file(DatabaseFileName(ldbCollections)),
                             "SELECT rowid, parent_id, collection_type, user_id, name FROM collection"})
        .out;
  };
  const std::string before = table();
  // Also makes sure that the command gave output at all; two empty texts would otherwise compare
  // as equal further down.
  ASSERT_NE(before.find("3|1|0||Folder"), std::string::npos) << before;
  test::WriteFile(dir.file("b.txt"), "move 1 3\n");
  r = test::RunProbe("zvprobe-libraries", {"librarytree", dir.path(), dir.file("b.txt")});
  // A refused move is not an error of the program: it still exits with 0 and tells the refusal in
  // its output.
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("moved: 0"), std::string::npos) << r.out;
  EXPECT_EQ(table(), before);
  // Deleting the folder takes its child along: no orphan stays.
  test::WriteFile(dir.file("c.txt"), "delete 1\n");
  // Each run is a new process over the same folder, so it starts from what the runs before it left
  // in the file.
  r = test::RunProbe("zvprobe-libraries", {"librarytree", dir.path(), dir.file("c.txt")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("deleted: 1"), std::string::npos) << r.out;
  // Row 3 is gone together with its parent. The remaining folder keeps the name "Folder (2)": a
  // freed number does not rename existing rows.
  EXPECT_EQ(table(), "2|-1001|0||Folder (2)\n");
}

}  // namespace
}  // namespace zv
