#include "ZV.ScriptureDownloadList.h"

#include <algorithm>
#include <memory>

#include "HX.HttpGetFile.h"
#include "HX.SearchUtils.h"
#include "HX.Strings.h"
#include "ZV.BibleDownloadHelper.h"
#include "ZV.CloudHelper.h"

namespace zv {

const char16_t* const sScriptureDownloading = u"Downloading";
const char16_t* const sScriptureClickToRetry = u"Click to Retry";
const char16_t* const sScriptureFree = u"Free";
const char16_t* const sScriptureDownload = u"Download";
const char16_t* const sScriptureUpdate = u"Update";
const char16_t* const sScriptureInstalled = u"Installed";
const char16_t* const sScriptureVisibleMark = u"\u2714";

namespace {

constexpr size_t kMinimumFields = 8;

std::vector<std::u16string> SplitFields(const std::u16string& Line) {
  std::vector<std::u16string> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = Line.find(u',', start);
    fields.push_back(Line.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
    if (end == std::u16string::npos) return fields;
    start = end + 1;
  }
}

int32_t IntField(const std::u16string& Text) {
  int64_t v = 0;
  return TryParseInt64(Trim(Text), v) && v >= INT32_MIN && v <= INT32_MAX ? int32_t(v) : 0;
}

bool BoolField(const std::u16string& Text) {
  const std::u16string t = FoldCase(Trim(Text));
  if (t == u"true") return true;
  int64_t v = 0;
  return TryParseInt64(t, v) && v != 0;
}

// Sort keys of a row: the chosen field's folded text, then the name's.
struct TKeyed {
  std::u16string Key, Name;
  size_t Index;
};

const std::u16string& FieldOf(const TzvScriptureDownloadRow& Row, const std::u16string& Field) {
  if (Field == u"visible") return Row.Visible;
  if (Field == u"abbreviation") return Row.Abbreviation;
  if (Field == u"language") return Row.Language;
  if (Field == u"available") return Row.Available;
  return Row.Name;
}

// Every search word and every quoted phrase of Search in Text.
bool MatchesSearch(const std::u16string& Text, const ThxSearchData& Search) {
  return Search.SearchListExists(FoldCase(Text), nullptr) && TextMatchesSearch(Text, Search, nullptr);
}

}  // namespace

TzvWebBibleList ParseBiblesList(const std::u16string& Text) {
  TzvWebBibleList list;
  for (std::u16string line : SplitLines(Text)) {
    if (line.empty()) continue;
    const std::vector<std::u16string> f = SplitFields(line);
    if (f.size() < kMinimumFields) continue;
    int64_t id = 0;
    if (!TryParseInt64(Trim(f[0]), id) || !IsValidBibleTranslationID(id)) continue;
    TzvWebBibleTranslation t;
    t.Translation = id;
    t.FreeFlag = IntField(f[1]);
    t.Name = f[2];
    t.Abbreviation = Trim(f[3]);
    if (!IsValidBibleAbbreviation(t.Abbreviation)) continue;
    t.LangCode = f[4];
    t.Version = IntField(f[5]);
    t.Price = f[6];
    t.Purchasable = BoolField(f[7]);
    t.DisplayAbbreviation = f.size() > 8 && !Trim(f[8]).empty() ? f[8] : t.Abbreviation;
    list[id] = std::move(t);
  }
  return list;
}

void SetScriptureDownloadAction(TzvScriptureDownloadRow& Row, const TzvBibleRequestStates& Requests, int32_t FreeFlag) {
  const auto request = Requests.find(Row.RowID);
  if (request != Requests.end() && request->second == 0) {
    Row.Available = sScriptureDownloading;
    Row.AvailableEnabled = false;
  } else if (request != Requests.end() && request->second > 0) {
    Row.Available = Utf8ToUtf16(ThxHttpGetFile::ErorrNoToStr(uint32_t(request->second))) + u" " + sScriptureClickToRetry;
    Row.AvailableEnabled = true;
  } else if (!Row.Installed) {
    Row.Available = FreeFlag == 0 ? sScriptureFree : sScriptureDownload;
    Row.AvailableEnabled = true;
  } else {
    Row.Available = Row.Updatable ? sScriptureUpdate : sScriptureInstalled;
    Row.AvailableEnabled = Row.Updatable;
  }
}

std::vector<TzvScriptureDownloadRow> BuildScriptureDownloadRows(const TzvWebBibleList& Web,
                                                                const std::vector<TzvInstalledBible>& Installed,
                                                                const TzvBibleRequestStates& Requests,
                                                                const TzvScriptureDownloadQuery& Query) {
  std::vector<TzvScriptureDownloadRow> rows;
  rows.reserve(Web.size() + Installed.size());
  std::map<int64_t, const TzvInstalledBible*> installed;
  for (const TzvInstalledBible& b : Installed) installed[b.Translation] = &b;
  for (const auto& [id, w] : Web) {
    if (installed.count(id)) continue;
    TzvScriptureDownloadRow row;
    row.RowID = id;
    row.Name = w.Name;
    row.Abbreviation = w.DisplayAbbreviation;
    row.Language = w.LangCode;
    SetScriptureDownloadAction(row, Requests, w.FreeFlag);
    rows.push_back(std::move(row));
  }
  for (const TzvInstalledBible& b : Installed) {
    const auto web = Web.find(b.Translation);
    const TzvWebBibleTranslation* w = web == Web.end() ? nullptr : &web->second;
    TzvScriptureDownloadRow row;
    row.RowID = b.Translation;
    row.Visible = b.Visible ? sScriptureVisibleMark : u"";
    row.Name = b.Name;
    row.Abbreviation = w && !w->DisplayAbbreviation.empty() ? w->DisplayAbbreviation : b.AbbrevName;
    row.Language = b.LangCode;
    row.Installed = true;
    row.Updatable = w && w->Version > b.Version;
    SetScriptureDownloadAction(row, Requests, w ? w->FreeFlag : 1);
    rows.push_back(std::move(row));
  }

  std::vector<TKeyed> keyed;
  keyed.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i)
    keyed.push_back({FoldCase(FieldOf(rows[i], Query.SortField)), FoldCase(rows[i].Name), i});
  std::stable_sort(keyed.begin(), keyed.end(), [&Query](const TKeyed& A, const TKeyed& B) {
    if (A.Key != B.Key) return Query.Ascending ? A.Key < B.Key : B.Key < A.Key;
    return A.Name < B.Name;
  });

  std::unique_ptr<ThxSearchData> search;
  if (!Trim(Query.SearchText).empty()) search = std::make_unique<ThxSearchData>(Query.SearchText, Query.SearchFlag);
  std::vector<TzvScriptureDownloadRow> sorted;
  sorted.reserve(rows.size());
  for (const TKeyed& k : keyed) {
    TzvScriptureDownloadRow& row = rows[k.Index];
    if (search && !((Query.SearchFlag & 1) && MatchesSearch(row.Name, *search)) &&
        !((Query.SearchFlag & 2) && MatchesSearch(row.Abbreviation, *search)))
      continue;
    sorted.push_back(std::move(row));
  }
  return sorted;
}

}  // namespace zv
