// The slide list of one schedule item, as the contiguous schedule strip
// shows it under each item's header: rows, quick infos and thumbnails all
// come from the schedule list's data source and item cache; the list holds
// no presentation of its own.
//
// Rows are the schedule list's row ids of the item's slide rows (bit 63
// set), or the item row itself when it has none. The rows are read from
// the schedule list's node tree on the main thread only; a refresh that
// runs on the refresh thread keeps the rows it had and touches nothing of
// the schedule list (the main thread may free it meanwhile). Refresh with
// the same row id and hash does not reload. When the schedule list's
// database closes (its connection message), the list's thumbnail handle is
// reset with saving (what is still wanted is dropped) and the rows are read
// again on the main thread: none while no schedule is open. Main thread, except
// DoThreadBuildImage (the builder's thread, delegated to the schedule's
// data source, which guards its own data).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZVctrl.SlideSelector.VCL.h"

namespace zv {

class ThxScheduleItemCache;
class ThxSlideSelectorSchedule;

class ThxDataSourceSlideSchedule : public ThxDataSourceSlideBase {
 public:
  ThxDataSourceSlideSchedule(ThxSlideSelectorSchedule* ParentSelector, ThxSlideThumbnailBuilder* Builder);
  ~ThxDataSourceSlideSchedule() override;

  void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                  int32_t SearchFlag, const std::u16string& SearchText) override;
  std::unique_ptr<ThxPresentationsQuickInfo> GetSlideInfo(int Index) override;
  void LoadThumbnail(int Index, int Width, ThxDataSet& DataSet, int Height) override;
  void DoThreadBuildImage(ThxSlideThumbnailInfo& Info) override;

 private:
  ThxSlideSelectorSchedule* FSlideSelector;
};

class ThxSlideSelectorSchedule : public ThxSlideSelectorBase {
 public:
  explicit ThxSlideSelectorSchedule(ThxComponent* AOwner);
  ~ThxSlideSelectorSchedule() override;

  // The schedule list's item cache (the list control itself in the
  // program); not owned.
  ThxScheduleItemCache* ScheduleSelector() const { return FScheduleSelector; }
  // Another list stops the refresh, moves the connection (when it is the
  // list control) and forgets the item; the same list keeps it.
  void SetScheduleSelector(ThxScheduleItemCache* Value);
  // The schedule is open.
  bool ScheduleActive() const;
  int64_t PresRowID() const { return FPresRowID; }
  const std::u16string& Hash() const { return FHash; }
  // Takes the schedule list's output size; reloads only for a new row id
  // or hash.
  void Refresh(int64_t PresRowID, const std::u16string& Hash);
  // The schedule database row id of the slide shown as item Index; 0 for
  // an item row or without a schedule list.
  int64_t SlideNumToRowID(int Index) const;
  // The rows the last main-thread load found (kept for refresh-thread passes).
  const std::vector<int64_t>& KnownRows() const { return FKnownRows; }
  void SetKnownRows(std::vector<int64_t> Rows) { FKnownRows = std::move(Rows); }

  std::unique_ptr<ThxDataSourceSlideBase> CreateDataSource() override;
  void Notification(ThxComponent* AComponent, TOperation Operation) override;
  void HandleSelectorMsg(const IhxMsgHandleMsgPtr& Msg) override;

 private:
  ThxDataSourceSlideSchedule* FDataSourceSlideSchedule = nullptr;
  ThxScheduleItemCache* FScheduleSelector = nullptr;
  int64_t FPresRowID = 0;
  std::u16string FHash;
  std::vector<int64_t> FKnownRows;
};

}  // namespace zv
