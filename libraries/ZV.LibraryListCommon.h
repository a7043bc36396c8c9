// What the library lists (songs, presentations, themes) do alike: the
// question a deletion asks, removing items from a collection by what the
// collection shows, the read-only revision check that arms the monitor
// after a load, the quick locate with its locator cell, and the render of
// a list thumbnail that retries once after the render device was reset.
//
// The revision check only reads: a deferred transaction, always rolled
// back, pins one state of the table without taking the write lock other
// machines may hold; a failure goes to the log, never to the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.Collections.h"
#include "HX.LibraryConsts.h"
#include "HX.WordKeysTypes.h"
#include "HXctrl.BaseSelector.h"

namespace zv {

class ThxPanel;
class ThxPresentationWin;
class ThxShowController;
class ThxWinControl;
struct TRect;
class ThxSlideThumbnailBuilderHandle;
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

// One thumbnail rendered on a builder thread: Render paints it once (taking
// the controller's lock itself) and answers false when there is nothing to
// paint; Good tells whether the render device drew it. A bad result resets
// the device and paints once more; a device that fails again is left alone
// (the row keeps an empty picture and a later paint queues it again), so
// a device that always resets never keeps the thread rendering. The reset
// runs without the controller's lock: it waits for the main thread, which
// may be waiting for that lock. True when a good picture was made.
bool RenderThumbnailWithReset(ThxShowController* Controller, const std::function<bool(bool& Good)>& Render);

// A list's builder handle closed: its queue dropped (pictures made are
// still stored), its thread stopped and the handle freed, without telling
// the list (OnDestroy is cleared first). The list has already forgotten it.
void CloseThumbnailHandle(ThxSlideThumbnailBuilderHandle* Handle);

// The hidden display control a list renders its thumbnails with: a Size x
// Size square of Parent just off its top left corner, in thumbnail mode
// with simple output, initialised as the main display, its feed icon
// hidden. Raises when it cannot be made (no render device).
std::unique_ptr<ThxPresentationWin> CreateThumbnailDisplay(ThxWinControl* Parent, int Size, const TRect& OutputSize,
                                                           const TRect& TargetSize);

// A panel of a library frame: owned by Owner, named, in Parent, aligned.
ThxPanel* MakeFramePanel(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, TAlign Align);

}  // namespace zv
