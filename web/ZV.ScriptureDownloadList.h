// What the scripture download selector shows: the translations the web
// offers ("bibles.txt") next to the installed ones, one row per translation
// with the state of its action cell ("Downloading", an error with "Click to
// Retry", "Free", "Download", "Update", "Installed"). The selector's data
// source builds the rows on its refresh thread with BuildScriptureDownloadRows;
// nothing here touches a window or a file.
//
// Safety of the web list (a line of "bibles.txt" names the file the helper
// program writes): a line whose translation id is outside 1 to 65535 (see
// IsValidBibleTranslationID), or whose abbreviation is no plain file name
// (IsValidBibleAbbreviation), is skipped. The list is a map by id, so a
// large id costs one entry, not a slot per smaller id.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zv {

// One line of "bibles.txt".
struct TzvWebBibleTranslation {
  int64_t Translation = 0;
  int32_t FreeFlag = 0;  // 0: a free translation
  std::u16string Name, Abbreviation, LangCode;
  int32_t Version = 0;
  std::u16string Price;
  bool Purchasable = false;
  std::u16string DisplayAbbreviation;  // the abbreviation when the line has no ninth field
};
using TzvWebBibleList = std::map<int64_t, TzvWebBibleTranslation>;

// The lines of "bibles.txt" (each split strictly at ","; lines without a
// field, with too few fields or with the faults above are skipped).
TzvWebBibleList ParseBiblesList(const std::u16string& Text);

// An installed translation as the rows need it.
struct TzvInstalledBible {
  int64_t Translation = 0;
  int32_t Version = 0;
  std::u16string Name, AbbrevName, LangCode;
  bool Visible = true;
};

// One row: its fields in the data source's order.
struct TzvScriptureDownloadRow {
  int64_t RowID = 0;  // the translation id
  std::u16string Visible, Name, Abbreviation, Language, Available;
  bool AvailableEnabled = false;
  bool Installed = false;
  bool Updatable = false;
};

// The action cell's captions (translatable texts).
extern const char16_t* const sScriptureDownloading;  // "Downloading"
extern const char16_t* const sScriptureClickToRetry; // "Click to Retry"
extern const char16_t* const sScriptureFree;         // "Free"
extern const char16_t* const sScriptureDownload;     // "Download"
extern const char16_t* const sScriptureUpdate;       // "Update"
extern const char16_t* const sScriptureInstalled;    // "Installed"
// "✔", the visible cell of a visible installed translation.
extern const char16_t* const sScriptureVisibleMark;

struct TzvScriptureDownloadQuery {
  std::u16string SortField = u"name";
  bool Ascending = true;
  std::u16string SearchText;
  int32_t SearchFlag = 3;  // 1: the name, 2: the abbreviation
};

// The request states by translation id (error_no; 0 pending).
using TzvBibleRequestStates = std::map<int64_t, int32_t>;

// Sets the action cell of Row from its request state and its kind.
void SetScriptureDownloadAction(TzvScriptureDownloadRow& Row, const TzvBibleRequestStates& Requests, int32_t FreeFlag);

// Web-only rows first, then the installed ones; sorted by the query's
// field (with "name" second), then narrowed by its search.
std::vector<TzvScriptureDownloadRow> BuildScriptureDownloadRows(const TzvWebBibleList& Web,
                                                                const std::vector<TzvInstalledBible>& Installed,
                                                                const TzvBibleRequestStates& Requests,
                                                                const TzvScriptureDownloadQuery& Query);

}  // namespace zv
