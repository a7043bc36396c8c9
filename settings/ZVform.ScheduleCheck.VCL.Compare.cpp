// The comparison of the schedule check that needs no window: reading the
// items, the repeats, the library look-ups and the reconciling of the
// occurrences of one library item.
#include <algorithm>
#include <unordered_map>

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "ZVform.ScheduleCheck.VCL.h"

namespace zv::TzvScheduleComparison {

namespace {

// A library database of the profile, read-only; null when the profile has
// no such file (its items are then all missing).
std::unique_ptr<ThxSQLDB> OpenLibrary(const std::string& DataPath, int Index, const std::u16string& Locale) {
  const std::string file = AddPathDelimiter(DataPath) + DatabaseFileName(Index);
  if (!FileExists(file)) return nullptr;
  return std::make_unique<ThxSQLDB>(file, Locale, true);
}

// Holds the library databases for the length of one comparison. They share the profile's locale,
// and a null pointer stands for a library file the profile does not have.
struct TLibraries {
  explicit TLibraries(const std::string& DataPath) {
    const std::u16string locale = TzvDatabase::GetLocaleName(DataPath);
    Songs = OpenLibrary(DataPath, ldbSongs, locale);
    Media = OpenLibrary(DataPath, ldbMedia, locale);
    Presentations = OpenLibrary(DataPath, ldbPresentations, locale);
    Layouts = OpenLibrary(DataPath, ldbPresentationLayouts, locale);
  }
  std::unique_ptr<ThxSQLDB> Songs, Media, Presentations, Layouts;
};

// An absent field and a NULL both read as 0, so a NULL layout revision compares equal to a
// revision of 0.
int64_t Int64(const ThxDataSet& Row, int Field) {
  const ThxField* f = Row.GetField(Field);
  return f && !f->IsNull() ? f->AsInt64() : 0;
}

// The library row and layout revision of Item; false when the library has
// no item with its uid.
bool LookUp(TLibraries& Libraries, const TzvScheduleCheckItem& Item, int64_t& RowID, int64_t& LayoutRevision) {
  // RowID and LayoutRevision are written only on the paths that return true; after false the
  // caller must not use them.
  const std::u16string uid = SingleQuoted(Item.PresentationUID);
  std::unique_ptr<ThxDataSet> row;
  if (IsMediaType(Item.PresentationType)) {
    if (!Libraries.Media) return false;
    row = Libraries.Media->ExecSQLResultTable(
        FormatSQL(u"SELECT rowid, layout_revision, path, filename FROM media WHERE media_uid=%s LIMIT 1", uid));
  } else if (Item.PresentationType == ptSong) {
    if (!Libraries.Songs) return false;
    row = Libraries.Songs->ExecSQLResultTable(
        FormatSQL(u"SELECT rowid, layout_revision FROM song WHERE song_item_uid=%s", uid));
  } else {
    if (!Libraries.Presentations) return false;
    std::unique_ptr<ThxDataSet> item = Libraries.Presentations->ExecSQLResultTable(FormatSQL(
        u"SELECT rowid, presentation_id, layout_revision FROM file_item WHERE file_item_uid=%s LIMIT 1", uid));
    if (!item->First() || item->Eof()) return false;
    RowID = Int64(*item, 0);
    // The revision of a presentation sits in the layouts database, under the presentation_id of
    // the file item. Without that database it counts as 0, so a schedule item with revision 5 is
    // reported as changed.
    LayoutRevision = 0;
    if (Libraries.Layouts)
      LayoutRevision = Libraries.Layouts->ExecSQLResultInt(
          FormatSQL(u"SELECT layout_revision FROM presentation WHERE rowid=%d", Int64(*item, 1)));
    return true;
  }
  if (!row->First() || row->Eof()) return false;
  RowID = Int64(*row, 0);
  LayoutRevision = Int64(*row, 1);
  return true;
}

// The layout revision is left out on purpose of the test: two revisions of one uid still compete
// for the same library row.
bool SameItem(const TzvScheduleCheckItem& A, const TzvScheduleCheckItem& B) {
  return A.PresentationType == B.PresentationType && A.PresentationUID == B.PresentationUID;
}

}  // namespace

bool IsMediaType(ThxPresentationType Type) {
  return Type == ptVideo || Type == ptImage || Type == ptFeed || Type == ptDVD || Type == ptAudio;
}

bool HasLibrary(ThxPresentationType Type) {
  return IsMediaType(Type) || Type == ptSong || Type == ptPresentation || Type == ptPowerPoint;
}

std::u16string ActionText(ThxScheduleCheckState State) {
  switch (State) {
    case scsChanged: return u"Replace in Resource";
    case scsMissing:
    case scsAddAsNew: return u"Add to Resource";
    case scsUpdateSchedule: return u"Update Schedule";
    default: return u"";
  }
}

bool StatesAgree(ThxScheduleCheckState A, ThxScheduleCheckState B) {
  // States that write to the library agree with each other even when they differ: changed and
  // missing agree, changed and update schedule do not. Not compared and same agree with nothing,
  // not even themselves.
  if (A == scsNotCompared || A == scsSame || B == scsNotCompared || B == scsSame) return false;
  return A == B || (A != scsUpdateSchedule && B != scsUpdateSchedule);
}

const char* StateName(ThxScheduleCheckState State) {
  static const char* const kNames[] = {"not compared", "same",     "changed", "missing",
                                       "add as new",   "update schedule", "repeat"};
  // The range test guards the array index; the names must stay in the order of the enum values.
  return State >= scsNotCompared && State <= scsRepeat ? kNames[State] : "?";
}

// Keeps two occurrences of one library item from both replacing it. With UserChoice the item at
// Index wins and the others turn into new items; without it the item at Index yields to the
// others. Example: the library has revision 5 and the schedule holds revisions 3 and 4. The first
// becomes changed; the second is found changed too and becomes add as new.
void Reconcile(TzvScheduleCheckItems& Items, size_t Index, bool UserChoice) {
  TzvScheduleCheckItem& current = Items[Index];
  for (size_t i = 0; i < Items.size(); ++i) {
    if (i == Index || !SameItem(Items[i], current)) continue;
    TzvScheduleCheckItem& other = Items[i];
    // One occurrence equal to the library means that replacing the library item would destroy that
    // version, so changed occurrences become new items instead.
    if (current.Flag == scsSame) {
      if (other.Flag == scsChanged) other.Flag = scsAddAsNew;
    } else if (current.Flag == scsChanged) {
      if (other.Flag == scsSame) {
        if (!UserChoice) current.Flag = scsAddAsNew;
      } else if (other.Flag == scsChanged) {
        if (UserChoice)
          other.Flag = scsAddAsNew;
        else
          current.Flag = scsAddAsNew;
      }
    }
  }
}

// Reads the top-level items in schedule order, drops those without slides, marks repeats, looks
// the rest up and keeps what needs a decision. The caller holds the read transaction and ends it.
TzvScheduleCheckItems CompareOpen(ThxSQLDB& ScheduleDB, const std::string& DataPath) {
  TzvScheduleCheckItems items;
  std::unique_ptr<ThxDataSet> rows = ScheduleDB.ExecSQLResultTable(
      u"SELECT rowid, rowid src_rowid, presentation_type, presentation_uid, presentation_rev_uid, "
      u"presentation_global_uid, layout_revision FROM presentation WHERE group_level=0 ORDER BY group_level, "
      u"order_index");
  for (bool ok = rows->First(); ok && !rows->Eof(); ok = rows->Next()) {
    TzvScheduleCheckItem item;
    // Both ids start as the schedule's row. RowID is later overwritten with the row in the check
    // list, while SrcRowID keeps pointing into the schedule.
    item.RowID = Int64(*rows, 0);
    item.SrcRowID = Int64(*rows, 1);
    item.PresentationType = ThxPresentationType(rows->GetField(2)->AsInteger());
    item.PresentationUID = rows->GetField(3)->AsString();
    item.PresentationRevUID = rows->GetField(4)->AsString();
    item.PresentationGlobalUID = rows->GetField(5)->AsString();
    item.LayoutRevision = Int64(*rows, 6);
    items.push_back(std::move(item));
  }
  // Items without slides show nothing and are not compared.
  for (size_t i = items.size(); i-- > 0;)
    if (ScheduleDB.ExecSQLResultInt(
            FormatSQL(u"SELECT count(rowid) FROM slide WHERE presentation_id=%d LIMIT 1", items[i].SrcRowID)) == 0)
      items.erase(items.begin() + std::ptrdiff_t(i));
  // Later identical occurrences: one uid with one layout revision is one
  // item (looked up in a map, so a long schedule stays linear).
  std::unordered_map<std::u16string, std::unordered_map<int64_t, size_t>> first;
  for (size_t i = 0; i < items.size(); ++i) {
    // try_emplace keeps the first index for a uid and revision. Revisions 3, 3 and 4 of one uid
    // give a normal item, a repeat and another normal item.
    auto [at, added] = first[items[i].PresentationUID].try_emplace(items[i].LayoutRevision, i);
    if (!added) {
      items[i].Flag = scsRepeat;
      // Row 0 means the item has no line of its own in the check list. Its SrcRowID stays valid,
      // so the import can still refresh the copy.
      items[i].RowID = 0;
    }
  }
  TLibraries libraries(DataPath);
  for (size_t i = 0; i < items.size(); ++i) {
    TzvScheduleCheckItem& item = items[i];
    // Skips repeats, items without a library, and items that an earlier failed look-up has already
    // marked missing.
    if (item.Flag != scsNotCompared || !HasLibrary(item.PresentationType)) continue;
    int64_t rowID = 0, revision = 0;
    // One failed look-up settles the still undecided occurrences of the item, this one included,
    // which saves repeating the query for them.
    if (!LookUp(libraries, item, rowID, revision)) {
      for (TzvScheduleCheckItem& other : items)
        if (other.Flag == scsNotCompared && SameItem(other, item)) {
          other.Flag = scsMissing;
          other.ResourceRowID = 0;
        }
      continue;
    }
    item.ResourceRowID = rowID;
    // Any difference counts as changed, whether the schedule or the library has the higher
    // revision.
    item.Flag = revision == item.LayoutRevision ? scsSame : scsChanged;
    Reconcile(items, i, false);
  }
  // Drops the items equal to the library and those never compared, such as types without a
  // library. Repeats stay, since the import searches them for copies to refresh.
  std::erase_if(items, [](const TzvScheduleCheckItem& item) {
    return item.Flag != scsChanged && item.Flag != scsMissing && item.Flag != scsAddAsNew && item.Flag != scsRepeat;
  });
  return items;
}

TzvScheduleCheckItems Compare(const std::string& ScheduleDB, const std::string& DataPath) {
  // Opening would make an empty database of a missing file.
  if (!FileExists(ScheduleDB)) throw Exception("The schedule database " + ScheduleDB + " does not exist.");
  ThxSQLDB db(ScheduleDB, u"", true);
  // A deferred read transaction: one consistent view, and no write lock.
  db.BeginTransaction();
  try {
    TzvScheduleCheckItems items = CompareOpen(db, DataPath);
    // Nothing was written, so a rollback is enough to end the read transaction; the error path
    // does the same before passing the exception on.
    db.Rollback();
    return items;
  } catch (...) {
    db.Rollback();
    throw;
  }
}

}  // namespace zv::TzvScheduleComparison
