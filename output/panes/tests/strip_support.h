// The contiguous strip's tests, probe and bench share this rig: a real
// schedule list over a package database in a folder of the caller's,
// items written by the package writer, and the strip shown over it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HX.Strings.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsFile.h"
#include "ZV.ScheduleTestList.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SlideSelectorSchedule.VCL.h"
#include "ZVframe.ContiguousSelector.VCL.h"

namespace zv::test {

// The schedule services a suite of the strip needs, made and ended with
// the suite (the model start-up may exist once at a time, and the
// transport tests keep theirs to the program's end: the strip's suites run
// before them). No settings conversion in tests.
inline std::unique_ptr<TScheduleListServices>& StripServices() {
  static std::unique_ptr<TScheduleListServices> services;
  return services;
}
inline void StartStripServices() {
  RegisterConvertSettings([](TzvFileMgr&) {});
  StripServices() = std::make_unique<TScheduleListServices>();
}
inline void EndStripServices() {
  StripServices().reset();
  RegisterConvertSettings(nullptr);
}

// Writes a schedule database of items (title, type, slide count) at
// FileName; their row ids in order.
inline std::vector<int64_t> WriteStripSchedule(const std::string& FileName,
                                               const std::vector<std::pair<std::u16string, int>>& Items,
                                               ThxPresentationType Type = ptSong) {
  std::unique_ptr<ThxSQLDB> db = ThxPresentationFile::CreateDBLow(FileName, true);
  std::vector<int64_t> ids;
  db->BeginTransaction();
  for (size_t i = 0; i < Items.size(); ++i)
    ids.push_back(WriteScheduleItem(*db, Type, Items[i].first, Items[i].second, int(i)));
  db->Commit();
  return ids;
}

class TStripRig {
 public:
  TStripRig() : List(nullptr), Strip(nullptr) {
    List.SetBounds(0, 0, 400, 600);
    List.HandleNeeded();
    DrainSelector(List);
    Strip.SetBounds(0, 0, 320, 480);
    Strip.HandleNeeded();
    Strip.SetScheduleSelector(&List);
  }
  ~TStripRig() {
    Strip.SetScheduleSelector(nullptr);
    List.CloseSchedule();
    DrainSelector(List);
  }
  bool Open(const std::string& FileName, const std::string& DataPath) {
    if (!List.OpenScheduleDatabase(FileName, DataPath)) return false;
    Strip.Show();
    Reload();
    return true;
  }
  // The schedule list reads the database again, then the strip follows.
  void Reload() {
    List.RefreshData();
    DrainSelector(List);
    List.ExpandAllItems();
    DrainSelector(List);
    Update();
  }
  void Update() {
    Strip.UpdateList();
    for (int i = 0; i < Strip.ItemCount(); ++i) DrainSelector(*Strip.Items(i)->SlideSelectorSchedule);
    Strip.UpdateList();
  }
  ThxSQLDB& DB() { return *List.DataSourceSchedule()->DB(); }
  std::string Titles() {
    std::string out;
    std::unique_ptr<ThxDataSet> rows =
        DB().ExecSQLResultTable(u"SELECT title FROM presentation WHERE group_level=0 ORDER BY order_index");
    for (bool more = rows->First(); more; more = rows->Next())
      out += (out.empty() ? "" : ",") + Utf16ToUtf8(rows->GetField(0)->AsString());
    return out;
  }

  ThxScheduleSelector List;
  TFrame_ContiguousSelector Strip;
};

}  // namespace zv::test
