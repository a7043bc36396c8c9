// What the library lists (songs, presentations, themes) do alike: the
// question a deletion asks, removing items from a collection by what the
// collection shows, the read-only revision check that arms the monitor
// after a load, and the quick locate with its locator cell.
//
// The revision check only reads: a deferred transaction, always rolled
// back, pins one state of the table without taking the write lock other
// machines may hold; a failure goes to the log, never to the caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HX.Collections.h"
#include "HX.LibraryConsts.h"
#include "HX.WordKeysTypes.h"
#include "HXctrl.BaseSelector.h"

namespace zv {

class ThxSQLDB;
class ThxSQLiteDB;
class ThxThread;

ThxInt64List ToInt64List(const std::vector<int64_t>& Ids);

// The question for deleting Count items of a library (permanently) or of a
// collection (from it, its inclusions or its exclusions); One and Many name
// the items ("song", "songs"). OfferDelete tells whether the remove dialog
// offers its "Permanently delete from Library" box (only for a collection's
// results).
std::u16string LibraryDeleteQuestion(const ThxBaseSelector& Selector, int Count, const char16_t* One,
                                     const char16_t* Many, bool& OfferDelete);

// The items leave the shown collection: excluded from its results, or
// taken from its inclusions or exclusions list. All holds every row id of
// the library.
void RemoveFromShownCollection(const ThxBaseSelector& Selector, const ThxInt64List& Ids, const ThxInt64List* All,
                               const std::string& DataPath);

// Reads Table's revision; equal to LastRevision, the monitor is armed for
// the selector's handle and the result is false; different, the caller
// must load again (true). ListName opens the log line of a failure.
bool CheckLibraryRevision(ThxSQLDB& DB, const std::u16string& Table, int64_t LastRevision,
                          const ThxBaseSelector& Selector, const std::u16string& ListName);

// The collection and search steps of a load, after the base ids: for a
// collection (library id -1) the visible ids are narrowed to its results
// (loaded again when data or collection must be, else copied from Current),
// then, with a search text, to the rows whose keys match (searched again
// when data, collection or search must be). Table is the library's own table
// as the search statements name it ("song", "file_item").
void NarrowLibraryRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                         const ThxDataSourceData* Current, ThxSQLiteDB& DB, const std::u16string& Table,
                         const ThxWordKeyFlagsArray& Fields, const std::string& DataPath, int32_t SearchFlag,
                         const std::u16string& SearchText);

// The quick-locate edit of a library list: partial selection, format "A".
void ConfigureLibraryLocator(ThxBaseSelector& Selector);

// Runs the locate statement (row id, sort value), selects the first row it
// gives that is shown and puts its sort value into Text.
bool LocateFirstShown(ThxDataSourceSelector& Source, ThxSQLDB& DB, const std::u16string& SQL, std::u16string& Text);
// The selected row's sort value into the locator's cell, in group mode for
// two or more selected items.
void UpdateLibraryLocator(ThxBaseSelector& Selector, const std::u16string& SortField);

}  // namespace zv
