// The verse list of the scripture library: one row per verse of the chosen
// Bible translation, or of a scripture collection that may span
// translations, with the columns Translation, Reference and Scripture. The
// operator searches the verses (the translation's word table narrows the
// candidates before any text is read), types a reference into the locator
// (book, chapter, verse, through-verse), selects contiguous passages, copies
// them to the clipboard and removes them from collections; switching to
// another translation keeps the same verses selected.
//
// ThxDataSourceScripture loads the verse ids on the selector's refresh
// thread into its own set of open translations, and is the
// IhxScriptureVerses the scripture builders and the display control read.
// Row heights come from the cached word-width codes of each translation, so
// no verse text is measured for them.
//
// Guarantees:
// - The refresh thread reads only what the main thread handed it under
//   FSnapshotLock (the shown buffer's base ids, search ids and translations)
//   and the font under FFontLock; it opens translations into the source's
//   own connections, whose slots are locked and shared, so the main thread's
//   trimming after an applied buffer never frees a connection being read.
// - The source's destructor ends the refresh thread before it frees its
//   connections; a translation-list disconnect restarts the thread, so no
//   load reads a file while the files are replaced. The translation list
//   calls back outside its own lock, so waiting for the thread here cannot
//   deadlock with a load that opens a translation.
// - Search patterns reach SQL only as quoted literals with their wild cards
//   escaped (ThxBibleConnection::SearchWords).
// - Rows are deleted only from a collection view and only when the operator
//   confirms.
//
// Lock order: FSnapshotLock and FFontLock are leaves (nothing is taken
// while either is held); the translations' locks follow HX.Bibles.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.Bibles.h"
#include "HX.Canvas.h"
#include "HXctrl.BaseSelector.h"
#include "ZV.PresentationsLoader.h"

namespace zv {

class ThxPresentation;
class ThxScriptureSelector;
class ThxScriptureSearchData;

// Translatable texts.
extern const char16_t* const sCopyScriptureToClipboard;  // "Copy Scripture to Clipboard"
extern const char16_t* const sRemoveFromCollection;      // "Remove from Collection"

// The extra data of every buffer of the scripture source.
class ThxDataSourceScriptureExData : public ThxObject {
 public:
  ThxInt32List TranslationList;
};

class ThxDataSourceScripture : public ThxDataSourceSelector, public IhxScriptureVerses {
 public:
  ThxDataSourceScripture(ThxScriptureSelector* ParentSelector);
  // Ends the refresh thread, then closes every translation.
  ~ThxDataSourceScripture() override;

  ThxScriptureSelector* ScriptureSelector() const { return FScriptureSelector; }
  ThxBibleConnections& BibleConnections() { return *FBibleConnections; }
  const std::string& DataPath() const { return FDataPath; }
  const ThxBibleIDRec& LookupBibleIDRec() const { return FLookupBibleIDRec; }
  // The translations of a buffer (empty without extra data).
  static const ThxInt32List* TranslationListOf(const ThxDataSourceData* Data);

  // The verse of the 1-based row widened to its selected passage: rows of
  // the same chapter, selected, with verse numbers one apart. SelStart and
  // SelCount give the passage's rows; ThruVerse is the last row's verse (0
  // for a passage of one row). All zero beyond the rows.
  ThxBibleIDRec GetBibleIDRecFromIndex(int Index, int& SelStart, int& SelCount);
  // Takes the shown buffer's ids for the next load; the main thread calls
  // it after every applied buffer.
  void SnapshotShownData();

  // IhxScriptureVerses.
  int Count() override;
  bool Selected(int Index) override;
  ThxScriptureRun RunAt(int Index) override;
  bool TranslationAbbreviation(int Translation, std::u16string& Abbreviation) override;
  std::u16string BookName(const ThxScriptureRun& Run, bool Alternative) override;
  std::u16string VerseText(int Index) override;

  // Overrides.
  void RequestRefresh(ThxSelectorRefreshOptions Options, bool Synchronous) override;
  void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                  int32_t SearchFlag, const std::u16string& SearchText) override;
  void GetWordWrapData(int Index, std::vector<uint8_t>& Data) override;
  bool DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames, ThxDataSet& Data) override;
  bool LookUpValue(int Cell, std::u16string& Text, int& NewCaretPosition) override;
  void ValidateData(std::u16string& Text, std::u16string& FormatMap, int& CaretPosition) override;
  void UpdateLocatorValue() override;
  void GroupNavigate(ThxLookupGroupNavOp NavOp) override;
  void IncludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID) override;
  void ExcludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID) override;

  // Selects the rows of a position (verse, or verse to ThruVerse).
  void SelectBibleIDRec(const ThxBibleIDRec& Rec);

 private:
  // The verse ids of one translation's candidates that match the search.
  void SearchTranslation(int Translation, const ThxScriptureSearchData& Search, const ThxInt64List& Candidates,
                         ThxInt64List& Result, ThxThread* Thread);
  void Search(ThxThread* Thread, ThxDataSourceData& NewData, const ThxInt32List& Translations,
              const std::u16string& SearchText, ThxInt64List& Result);
  void LoadCollectionRules(ThxThread* Thread, ThxDataSourceData& Data, ThxDataSet& Details, ThxDataSet& Rules,
                           ThxInt64List& Results);
  bool OpenWithWordWidths(int Translation);
  int FindRowOf(const ThxBibleIDRec& Rec, int Verse) const;

  ThxScriptureSelector* FScriptureSelector;
  std::string FDataPath;
  ThxBibleIDRec FLookupBibleIDRec;
  std::unique_ptr<ThxBibleConnections> FBibleConnections;
  // The selector's font as the refresh thread measures with it.
  std::mutex FFontLock;
  std::u16string FFontName;
  double FFontSize = 0;
  // What the shown buffer holds, for loads that keep it.
  struct TShown {
    std::vector<uint64_t> BaseIDs, SearchIDs;
    std::vector<uint32_t> TranslationList;
  };
  std::mutex FSnapshotLock;
  TShown FShown;
};

class ThxScriptureSelector : public ThxBaseSelector {
 public:
  explicit ThxScriptureSelector(ThxComponent* AOwner);
  // Removes the translation-list registration, then ends and frees the data
  // source.
  ~ThxScriptureSelector() override;

  ThxDataSourceScripture* DataSourceScripture() const { return FDataSourceScripture.get(); }
  const std::string& DataPath() const { return FDataPath; }
  void SetDataPath(const std::string& Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  ThxNotifyEvent OnWordWrapChange;
  const std::vector<uint64_t>& OverflowSelections() const { return FOverflowSelections; }

  // Shows and selects a passage given as a range id; the translation
  // number, or -1 (not installed, or no data source yet: then applied after
  // the next refresh).
  int SetScriptureRangeID(uint64_t RangeID);
  std::u16string SelectedScriptureText();
  void CopyScriptureToClipboard();
  // Inserts the selected passages as scripture slides at Index (moved past
  // them).
  void AddSelectedToPresentationAtIndex(ThxPresentation* DstPresentation, int& Index, ThxPresentation* GlobalTheme,
                                        const TRect& OutputSize);
  // The "Remove from Collection" question; Yes answers true. Tests and
  // probes put an answer in its place.
  std::function<bool(const std::u16string& Caption, const std::u16string& Text)> OnConfirmRemove;

  // Overrides.
  void InitSelector() override;
  void UpdateLayouts() override;
  void InitLocator() override;
  void PrepareSharedState(ThxDataSourceData* Data, ThxSelectorState& State) override;
  void WriteExtraLayoutSettings(ThxXMLDocument& Doc, pugi::xml_node Root) override;
  void ReadExtraLayoutSettings(ThxXMLDocument& Doc, pugi::xml_node Root) override;
  void ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) override;
  void SelectIndex(int Index, TShiftState Shift, bool KeyEvent) override;
  bool DoDeleteSelected() override;
  bool CanDelete() override;
  void DoThemeChanged() override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void ChangeScale(int M, int D) override;

 private:
  void BibleCallBack(ThxBibleCallBackReasonType Reason);
  void ApplyThemeColors();

  std::unique_ptr<ThxDataSourceScripture> FDataSourceScripture;
  std::string FDataPath;
  bool FWordWrap = true;
  int FBibleCallBackHandle = 0;
  std::vector<uint64_t> FOverflowSelections;
  uint64_t FSetScriptureRangeID = 0;
};

}  // namespace zv
