// A data source that serves rows from a JSON document, and a selector
// control over it that writes down what happens, in order, for the tests
// and the probe.
//
// The document: {"collections": {"1": [{"rowid": 11, "title": "A"}, ...],
// "2": [...]}}. A load gives the rows of the buffer's collection id; every
// other member of a row is a field (numbers as 64-bit integers, strings,
// booleans). A row made unreadable fails every read of its data, as a row
// deleted under the selector does.
//
// With "outline": true the rows are an outline tree in document order: a
// row with "$parent": ID hangs under that earlier row (0 or none: at the
// top), "$expanded": true opens it. With "wordwrap": FIELD a load measures
// the word-width codes of that field of every row with the selector's font
// (flat lists only), and GetWordWrapData answers from the buffer, as a data
// source that measures its own rows does. With "varrows": true
// GetVarRowData serves a row's fields; otherwise it has none.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "HX.Canvas.h"
#include "HXctrl.BaseSelector.h"

class QMenu;

namespace zv::test {

class TJsonRowsSource : public ThxDataSourceSelector {
 public:
  TJsonRowsSource(IhxBaseSelector* Host, nlohmann::json Document);
  ~TJsonRowsSource() override;

  void SetUnreadable(int64_t RowID, bool Value);
  // One line per request: "request: data|sort sync=0".
  std::function<void(const std::string&)> OnRequest;
  int ReadFailures() const;
  // Takes the rows out of the document (the next load no longer has them).
  void DeleteRows(const std::vector<int64_t>& RowIDs);
  // When set, answers every bookmark lookup (a data source whose lookups
  // fall outside the items).
  std::function<int()> BookMarkAnswer;

  void RequestRefresh(ThxSelectorRefreshOptions Options, bool Synchronous) override;
  bool DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames, ThxDataSet& Data) override;
  int GetRecType(int Index) override;
  bool GetVarRowData(int Index, ThxDataSet& Data) override;
  void GetWordWrapData(int Index, std::vector<uint8_t>& Data) override;
  // Writes the edited text fields into the row, "save: rowid=N FIELD=TEXT
  // ok|failed" to OnRequest; the next FailSaves saves fail.
  bool SaveEditedRow(ThxDataSet& Data, int64_t RowID) override;
  int FailSaves = 0;
  // The font the loads measure with ("wordwrap").
  void SetWordWrapFont(const TFont& Font);
  int FindBookMarkIndex(const ThxSelectorBookMark& M, const ThxDataSourceData* Old,
                        const ThxDataSourceData& New) override;

 protected:
  void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                  int32_t SearchFlag, const std::u16string& SearchText) override;

 private:
  const nlohmann::json* FindRow(int64_t RowID) const;
  void LoadTree(const nlohmann::json& Rows, ThxDataSourceData& NewData) const;

  mutable std::mutex FLock;
  nlohmann::json FDocument;
  std::set<int64_t> FUnreadable;
  int FReadFailures = 0;
  TFont FWordWrapFont;
  // Row id to its row in the document (the first of that id), under FLock.
  mutable std::unordered_map<int64_t, const nlohmann::json*> FRowIndex;
  mutable bool FRowIndexValid = false;
};

// The selector the tests and the probe drive. Events: "request: …",
// "applied: ids=…", "repaint", "selchange: index=N selected=N",
// "overlay" (a paint went through every visible item).
class TTestSelector : public ThxBaseSelector {
 public:
  TTestSelector(ThxComponent* AOwner, nlohmann::json Document);
  ~TTestSelector() override;

  std::vector<std::string> Events;
  // Adds layouts to a selector being initialised (none without).
  std::function<void(TTestSelector&)> OnAddLayouts;
  TJsonRowsSource* Source() const { return FSource.get(); }
  int InitCount() const { return FInitCount; }

  void InitSelector() override;
  void Invalidate() override;
  void DoSelChange() override;
  void ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) override;
  void PaintOverlay(ThxCanvas& Canvas) override;

  // A key or a character as the window delivers it, with the given keys held.
  void PressKey(uint16_t Key, TShiftState Shift) { KeyDown(Key, Shift); }
  void TypeChar(char16_t Key) { KeyPress(Key); }
  // With DeletesRows set, deleting takes the selected rows out of the
  // document; "delete: ids=…" is written down either way.
  bool DeletesRows = false;
  bool DoDeleteSelected() override;
  // Quick locate: "lookup: TEXT"; accepted when a title starts with it
  // (ignoring case), and that row is selected.
  bool LookUpValue(int Cell, std::u16string& Text, int& Caret) override;
  // Single items repainted (a whole repaint is the "repaint" event).
  int ItemRepaints = 0;
  void InvalidateItemArea(const TRect& R) override;

 private:
  nlohmann::json FDocument;
  std::unique_ptr<TJsonRowsSource> FSource;
  int FInitCount = 0;
};

// A list layout of one title column with rows 20 pixels high.
void AddTestListLayout(TTestSelector& Selector);
// The layouts of the settings cases: "details", a list with the columns
// "a", "b" and "c" (only "c" may be hidden), 100, 80 and 60 pixels wide with
// a minimum of 20; and "icons", without columns.
void AddTestSettingsLayouts(TTestSelector& Selector);
// Initialises the selector (with the list layout unless OnAddLayouts says
// otherwise) and shows the collection, with
// the events of the start left out.
void ShowTestCollection(TTestSelector& Selector, int64_t Collection);

// What a probe command that drives a selector needs: the foundation's
// services and an offscreen Qt application with the controls' start-up,
// made in that order and freed in reverse.
class TSelectorProbeApp {
 public:
  TSelectorProbeApp();
  ~TSelectorProbeApp();
  TSelectorProbeApp(const TSelectorProbeApp&) = delete;
  TSelectorProbeApp& operator=(const TSelectorProbeApp&) = delete;

 private:
  struct TParts;
  std::unique_ptr<TParts> FParts;
};

// Runs the main thread's queues (synchronised calls, the message handler,
// posted window messages) until the data source is idle and nothing more
// arrives for a moment.
void DrainSelector(ThxBaseSelector& Selector);
std::string SelectionText(const ThxBaseSelector& Selector);
// A menu's items on one line: separators "-", a checked item with "*", a
// sub-menu's items in brackets after its caption.
std::string MenuOutline(const QMenu& Menu);

}  // namespace zv::test
