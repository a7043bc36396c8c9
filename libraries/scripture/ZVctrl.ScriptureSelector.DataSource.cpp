// The scripture selector's data source: loading verse ids on the refresh
// thread (a translation, a collection, the word search), the row fields, the
// passages around a row and the typed-reference locator.
#include <algorithm>
#include <cmath>

#include "HX.Collections.h"
#include "HX.Files.h"
#include "HX.DataSet.h"
#include "HX.SearchUtils.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HXctrl.IncEdit.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"

namespace zv {

using C = ThxBibleConnections;

namespace {

// Work without a thread object can't be aborted.
bool Aborted(const ThxThread* Thread) { return Thread && Thread->GetAbortThread(); }

// A text of decimal digits only, as a number; -1 otherwise.
int WholeNumber(const std::u16string& Text) {
  // Nine digits are the most that always fit an int; 999999999 is still below its limit.
  if (Text.empty() || Text.size() > 9) return -1;
  int n = 0;
  for (char16_t c : Text) {
    if (c < u'0' || c > u'9') return -1;
    n = n * 10 + (c - u'0');
  }
  return n;
}

// Translation, book and chapter (bits 42-63).
bool SameChapter(uint64_t A, uint64_t B) { return (A >> 42) == (B >> 42); }

}  // namespace

ThxDataSourceScripture::ThxDataSourceScripture(ThxScriptureSelector* ParentSelector)
    : ThxDataSourceSelector(ParentSelector, false),
      FScriptureSelector(ParentSelector),
      FDataPath(AddPathDelimiter(ParentSelector->DataPath())),
      FBibleConnections(std::make_unique<ThxBibleConnections>()) {
  const TFont& font = ParentSelector->Font();
  FFontName = font.Name;
  // The height may carry a sign; only its magnitude is used as the size.
  FFontSize = std::abs(font.Height);
}

ThxDataSourceScripture::~ThxDataSourceScripture() {
  // The loader reads the connections: it ends before they go.
  EndRefresh();
  FBibleConnections.reset();
}

// Null when there is no data or its extra data is of another type, so callers need only one check.
const ThxInt32List* ThxDataSourceScripture::TranslationListOf(const ThxDataSourceData* Data) {
  auto* ex = Data ? dynamic_cast<ThxDataSourceScriptureExData*>(Data->ExtraData) : nullptr;
  return ex ? &ex->TranslationList : nullptr;
}

// Copies the ids on display so that a load can reuse them without touching the shown data. The
// copies are made first, and the lock is held only while they are moved into place.
void ThxDataSourceScripture::SnapshotShownData() {
  TShown shown;
  if (const ThxDataSourceData* data = Data()) {
    shown.BaseIDs = data->BaseIDs()->ToVector();
    shown.SearchIDs = data->SearchIDs()->ToVector();
    if (const ThxInt32List* list = TranslationListOf(data)) shown.TranslationList = list->ToVector();
  }
  std::lock_guard lock(FSnapshotLock);
  FShown = std::move(shown);
}

// Font and shown ids are captured before the base class starts the load, because LoadRowIDs and
// OpenWithWordWidths work from these copies and not from the control. The inner block also
// releases the font lock by then, as the load takes it again.
void ThxDataSourceScripture::RequestRefresh(ThxSelectorRefreshOptions Options, bool Synchronous) {
  {
    const TFont& font = FScriptureSelector->Font();
    std::lock_guard lock(FFontLock);
    FFontName = font.Name;
    FFontSize = std::abs(font.Height);
  }
  SnapshotShownData();
  ThxDataSourceSelector::RequestRefresh(Options, Synchronous);
}

// Opens a translation together with the word widths for the current font. Returns false, with no
// widths loaded, when it can't be opened.
bool ThxDataSourceScripture::OpenWithWordWidths(int Translation) {
  if (!FBibleConnections->OpenBibleTranslation(Translation)) return false;
  std::u16string name;
  double size;
  {
    // Name and size are copied under one lock so they belong to the same font. The lock is gone
    // before the widths are loaded.
    std::lock_guard lock(FFontLock);
    name = FFontName;
    size = FFontSize;
  }
  FBibleConnections->LoadWordWrapListCache(Translation, name, size);
  return true;
}

// ---- Loading ---------------------------------------------------------------------------

void ThxDataSourceScripture::LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options,
                                        ThxDataSourceData& NewData, int32_t, const std::u16string& SearchText) {
  // Builds the rows in stages: the base ids, the search among them, then sorting and row
  // dimensions. The extra data is attached first because LoadCollectionRules looks it up through
  // the data object.
  auto* ex = new ThxDataSourceScriptureExData;
  NewData.ExtraData = ex;
  TShown shown;
  {
    std::lock_guard lock(FSnapshotLock);
    shown = FShown;
  }
  ThxInt64List& base = *NewData.BaseIDs();
  // Only a change of data or collection loads the base ids anew. Other refreshes, such as a
  // changed search or sort order, start from the snapshot of what is shown.
  if (Options & (sroData | sroCollection)) {
    // An id of -1 means none is chosen. The library goes before the collection, and with neither
    // the base list stays empty.
    if (NewData.LibraryID != -1) {
      ex->TranslationList.Add(uint32_t(NewData.LibraryID));
      if (OpenWithWordWidths(NewData.LibraryID))
        if (ThxBibleConnectionPtr c = FBibleConnections->Items(NewData.LibraryID)) base.Assign(c->BibleIDs());
    } else if (NewData.CollectionID != -1) {
      ThxCollectionLoader::LoadCollectionResults(
          Thread, FDataPath,
          [this](ThxThread* T, ThxDataSourceData& D, ThxDataSet& Details, ThxDataSet& Rules, ThxInt64List& R) {
            LoadCollectionRules(T, D, Details, Rules, R);
          },
          NewData);
      ThxInt64List& ids = *NewData.CollectionIDs();
      std::vector<uint64_t> kept = ids.ToVector();
      ex->TranslationList.Clear();
      // Remembers the outcome for each translation, so it is opened once and not for each verse.
      // With ids from translations 2, 2 and 5, where 5 does not open, there are two attempts, both
      // verses of 2 stay, and the list holds just 2.
      std::vector<int> tried(C::kSlots + 1, 0);  // 0 untried, 1 open, 2 not
      std::erase_if(kept, [&](uint64_t id) {
        const int t = C::ParseBibleIDTranslation(id);
        if (!tried[size_t(t)]) {
          tried[size_t(t)] = OpenWithWordWidths(t) ? 1 : 2;
          if (tried[size_t(t)] == 1) ex->TranslationList.Add(uint32_t(t));
        }
        return tried[size_t(t)] != 1;
      });
      base.Assign(std::span<const uint64_t>(kept), slaCopy);
    }
  } else {
    base.Assign(std::span<const uint64_t>(shown.BaseIDs), slaCopy);
    ex->TranslationList.Assign(std::span<const uint32_t>(shown.TranslationList), slaCopy);
  }
  // The collection's ids have served their purpose in filling the base list and are dropped.
  NewData.CollectionIDs()->Clear();
  if (Aborted(Thread)) return;
  ThxInt64List& visible = *NewData.VisibleIDs();
  if (!SearchText.empty() && base.Count() > 0) {
    // A refresh that changes neither ids nor search text takes the previous hits from the snapshot
    // instead of searching again.
    if (Options & (sroData | sroCollection | sroSearch)) {
      ThxInt32List translations;
      // A chosen library is searched alone; a collection is searched in the translations that its
      // verses come from.
      if (NewData.LibraryID != -1)
        translations.Add(uint32_t(NewData.LibraryID));
      else
        translations.Assign(ex->TranslationList);
      Search(Thread, NewData, translations, SearchText, *NewData.SearchIDs());
    } else {
      NewData.SearchIDs()->Assign(std::span<const uint64_t>(shown.SearchIDs), slaCopy);
    }
    visible.Assign(*NewData.SearchIDs());
  } else {
    visible.Assign(base);
  }
  // Sorting by id puts duplicates side by side, where unique can remove them, so each id makes
  // only one row.
  std::vector<uint64_t> ids = visible.ToVector();
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  visible.Assign(std::span<const uint64_t>(ids), slaCopy);
  // The dimensions are made for the rows in id order and then handed to the sort along with them.
  // Sorting the ids alone would pair rows with the dimensions of other verses.
  NewData.WordWrapList = FBibleConnections->UpdateVarDims(visible);
  C::SortBibles(visible, &NewData.WordWrapList, NewData.SortField, NewData.SortOrder);
}

void ThxDataSourceScripture::SearchTranslation(int Translation, const ThxScriptureSearchData& Search,
                                               const ThxInt64List& Candidates, ThxInt64List& Result,
                                               ThxThread* Thread) {
  Result.Clear();
  ThxBibleConnectionPtr c = FBibleConnections->Items(Translation);
  if (!c) return;
  // The candidates may come from several translations, while a connection is searched with the ids
  // of its own only.
  ThxInt64List own;
  for (uint64_t id : Candidates.Values())
    if (C::ParseBibleIDTranslation(id) == Translation) own.Add(id);
  c->SearchWords(Search, own, Result, Thread);
}

void ThxDataSourceScripture::Search(ThxThread* Thread, ThxDataSourceData& NewData, const ThxInt32List& Translations,
                                    const std::u16string& SearchText, ThxInt64List& Result) {
  Result.Clear();
  const ThxScriptureSearchData search(SearchText, 255);
  // A search text that yields no search words finds nothing; it does not fall back to showing all
  // verses.
  if (!search.SearchList || search.SearchList->empty()) return;
  ThxInt64List found;
  for (uint32_t t : Translations.Values()) {
    if (Aborted(Thread)) return;
    SearchTranslation(int(t), search, *NewData.BaseIDs(), found, Thread);
    // Each translation's hits are merged into the result, as found is emptied for the next one.
    Result.Assign(found, slaOr);
  }
}

void ThxDataSourceScripture::LoadCollectionRules(ThxThread* Thread, ThxDataSourceData& Data, ThxDataSet& Details,
                                                 ThxDataSet& Rules, ThxInt64List& Results) {
  // Turns a collection's rules into verse ids. A rule on the translation field names where to
  // look, and the others are word searches run in each of those translations. Results of different
  // translations are united.
  auto* ex = dynamic_cast<ThxDataSourceScriptureExData*>(Data.ExtraData);
  ThxField* matchField = Details.FieldByName(u"match_type");
  const int32_t matchType = matchField ? matchField->AsInteger() : 0;
  struct TRule {
    int32_t Condition;
    std::u16string Value1;
  };
  std::vector<TRule> rules;
  ThxInt32List translations;
  bool named = false;
  for (bool more = Rules.First(); more; more = Rules.Next()) {
    const std::u16string field = Rules.FieldByName(u"field")->AsString();
    const std::u16string value1 = Rules.FieldByName(u"value1")->AsString();
    if (field == u"translation") {
      // Only the first translation rule counts; later ones are passed over.
      if (named) continue;
      named = true;
      size_t start = 0;
      // Each line of the value describes one translation. A line break of two characters leaves an
      // empty piece between them, which WholeNumber turns down, as it does anything that is not
      // all digits.
      while (start <= value1.size()) {
        size_t end = value1.find_first_of(u"\r\n", start);
        if (end == std::u16string::npos) end = value1.size();
        const int n = WholeNumber(GetDelimitedField(value1.substr(start, end - start), 2, u','));
        if (n >= 0 && n < C::kSlots) translations.Add(uint32_t(n));
        // After the last line this moves start past the end of the text, which ends the loop.
        start = end + 1;
      }
      continue;
    }
    rules.push_back({Rules.FieldByName(u"condition")->AsInteger(), value1});
  }
  // Without a translation rule all visible translations are searched. A rule that names no usable
  // translation still counts as named, so then nothing is searched.
  if (!named)
    if (ThxBibleTranslations* list = BibleTranslations())
      for (int i = 0; i < list->Count(); ++i)
        if (ThxBibleTranslationPtr e = list->Items(i); e && e->Visible()) translations.Add(uint32_t(e->Translation));
  if (ex) ex->TranslationList.Assign(translations, slaOr);
  for (uint32_t t : translations.Values()) {
    if (Aborted(Thread)) return;
    if (!OpenWithWordWidths(int(t))) continue;
    ThxBibleConnectionPtr c = FBibleConnections->Items(int(t));
    if (!c) continue;
    ThxInt64List result;
    // Match type 0 narrows the result rule by rule, so it has to start from all verses; with no
    // word rules the whole translation stays. Match type 1 starts empty and collects.
    if (matchType == 0) result.Assign(c->BibleIDs());
    for (const TRule& rule : rules) {
      if (Aborted(Thread)) return;
      const ThxScriptureSearchData search(rule.Value1, 255);
      ThxInt64List found;
      c->SearchWords(search, c->BibleIDs(), found, Thread);
      // A condition other than ccContains is taken as its opposite, all verses but those found: of
      // verses 1 to 4 with a hit in 2, it keeps 1, 3 and 4.
      if (rule.Condition != ccContains) {
        ThxInt64List others;
        others.Assign(c->BibleIDs());
        others.Assign(found, slaSubSrc);
        found.Assign(others);
      }
      // Hits of 1, 2, 3 for one rule and 2, 3, 4 for another leave 2 and 3 under match type 0, and
      // 1 to 4 under match type 1.
      result.Assign(found, matchType == 1 ? slaOr : slaAnd);
      // Once nothing is left, further rules can't bring a verse back, so their searches are
      // spared.
      if (matchType == 0 && result.Count() == 0) break;
    }
    Results.Assign(result, slaOr);
  }
}

void ThxDataSourceScripture::IncludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID) {
  // The collection under the data path is changed first; the base class follows with the same ids.
  ThxCollectionLoader::IncludeCollectionIds(Ids, nullptr, lrtScriptures, FDataPath, CollectionID);
  ThxDataSourceSelector::IncludeIdsInCollection(Ids, CollectionID);
}

void ThxDataSourceScripture::ExcludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID) {
  ThxCollectionLoader::ExcludeCollectionIds(Ids, nullptr, lrtScriptures, FDataPath, CollectionID);
  ThxDataSourceSelector::ExcludeIdsInCollection(Ids, CollectionID);
}

// ---- Rows ------------------------------------------------------------------------------

void ThxDataSourceScripture::GetWordWrapData(int Index, std::vector<uint8_t>& Data) {
  // The parameter hides the method of the same name, hence the qualified call. An index outside
  // the list empties Data, so bytes of an earlier row never remain in it.
  const ThxDataSourceData* data = ThxDataSourceSelector::Data();
  if (data && Index >= 0 && size_t(Index) < data->WordWrapList.size())
    Data = data->WordWrapList[size_t(Index)];
  else
    Data.clear();
}

bool ThxDataSourceScripture::DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames,
                                              ThxDataSet& Data) {
  const uint64_t id = uint64_t(GetRowID(Index));
  // A row id of 0 means there is no such row, and the data set is left without fields or record.
  if (!id) return false;
  const ThxBibleIDRec rec = C::ParseBibleID(id);
  auto wanted = [&](const std::u16string& Name) {
    return FieldNames.empty() || std::find(FieldNames.begin(), FieldNames.end(), Name) != FieldNames.end();
  };
  // An empty name list asks for all fields except rowid, which has to be named.
  ThxField* rowid = wanted(u"rowid") && !FieldNames.empty() ? Data.AddField(u"rowid", dtInt64) : nullptr;
  ThxField* translation = wanted(u"translation") ? Data.AddField(u"translation", dtStr) : nullptr;
  ThxField* reference = wanted(u"reference") ? Data.AddField(u"reference", dtStr) : nullptr;
  ThxField* scripture = wanted(u"scripture") ? Data.AddField(u"scripture", dtStr) : nullptr;
  // The record is added after all the fields, and the values are set after that.
  Data.AddRecord();
  if (rowid) rowid->SetAsInt64(int64_t(id));
  if (translation) {
    std::u16string abbrev;
    TranslationAbbreviation(rec.Translation, abbrev);
    translation->SetAsString(abbrev);
  }
  if (reference)
    reference->SetAsString(Format(u"%s %d:%d", FBibleConnections->GetBookName(rec, false), int(rec.ChapterNo),
                                  int(rec.VerseNo)));
  if (scripture) scripture->SetAsString(FBibleConnections->GetScriptureText(id));
  return true;
}

// ---- Passages --------------------------------------------------------------------------

ThxBibleIDRec ThxDataSourceScripture::GetBibleIDRecFromIndex(int Index, int& SelStart, int& SelCount) {
  // Finds the passage around a row: the run of selected neighbours in the same chapter whose verse
  // numbers rise by one. With verses 16, 17 and 18 selected in rows 4 to 6, index 5 gives 16 to
  // 18, SelStart 4 and SelCount 3. A SelCount of 0 tells callers that the row does not exist. The
  // row itself need not be selected.
  SelStart = 0;
  SelCount = 0;
  const ThxDataSourceData* data = Data();
  if (!data || Index < 1 || Index > data->VisibleIDs()->Count()) return {};
  const ThxInt64List& ids = *data->VisibleIDs();
  IhxBaseSelector* s = Selector();
  // Takes a row number, which counts from 1, while the id list counts from 0.
  auto verse = [&](int i) { return C::ParseBibleIDVerseNo(ids[i - 1]); };
  int first = Index, last = Index;
  // Here ids[first - 2] is the row above and ids[first - 1] the current one. In descending order
  // the numbers fall from row to row, so the run stays at a single row.
  while (first > 1 && s->IsSelected(first - 1) && SameChapter(ids[first - 2], ids[first - 1]) &&
         verse(first - 1) + 1 == verse(first))
    --first;
  while (last < ids.Count() && s->IsSelected(last + 1) && SameChapter(ids[last], ids[last - 1]) &&
         verse(last + 1) == verse(last) + 1)
    ++last;
  ThxBibleIDRec rec = C::ParseBibleID(ids[first - 1]);
  // As elsewhere, a single verse is stored with a through-verse of 0.
  rec.ThruVerse = first == last ? 0 : uint8_t(verse(last));
  SelStart = first;
  SelCount = last - first + 1;
  return rec;
}

int ThxDataSourceScripture::Count() { return RecordCount(); }

bool ThxDataSourceScripture::Selected(int Index) { return Selector()->IsSelected(Index); }

ThxScriptureRun ThxDataSourceScripture::RunAt(int Index) {
  int start, count;
  const ThxBibleIDRec rec = GetBibleIDRecFromIndex(Index, start, count);
  // A row outside the list gives an empty run.
  if (!count) return {};
  return {rec.Translation, rec.BookNo, rec.ChapterNo, rec.VerseNo, rec.ThruVerse};
}

bool ThxDataSourceScripture::TranslationAbbreviation(int Translation, std::u16string& Abbreviation) {
  ThxBibleTranslations* list = BibleTranslations();
  ThxBibleTranslationPtr e = list ? list->Items(Translation) : nullptr;
  // On failure Abbreviation keeps what the caller put in it.
  if (!e) return false;
  Abbreviation = e->AbbrevName;
  return true;
}

std::u16string ThxDataSourceScripture::BookName(const ThxScriptureRun& Run, bool Alternative) {
  // The name is looked up by translation and book alone, so the other parts of the record stay at
  // their defaults.
  ThxBibleIDRec rec;
  rec.Translation = uint8_t(Run.Translation);
  rec.BookNo = uint8_t(Run.Book);
  return FBibleConnections->GetBookName(rec, Alternative);
}

std::u16string ThxDataSourceScripture::VerseText(int Index) {
  const uint64_t id = uint64_t(GetRowID(Index));
  return id ? FBibleConnections->GetScriptureText(id) : std::u16string();
}

// ---- Selecting a position --------------------------------------------------------------

// The row of Rec's translation, book and chapter whose entry covers Verse,
// found by bisection in the shown order; 0 when none.
int ThxDataSourceScripture::FindRowOf(const ThxBibleIDRec& Rec, int Verse) const {
  // The bisection relies on the rows being ordered by the current sort field and direction, and
  // compares them the same way. The number returned counts from 1, which leaves 0 free for "none".
  const ThxDataSourceData* data = Data();
  if (!data) return 0;
  const ThxInt64List& ids = *data->VisibleIDs();
  const bool byReference = SortField() == u"reference";
  const bool descending = SortOrder() == soDescending;
  ThxBibleIDRec sought = Rec;
  // The record may come with a through-verse or a text position; only the place of one verse
  // belongs in the key.
  sought.VerseNo = uint8_t(Verse);
  sought.ThruVerse = 0;
  sought.Offset = 0;
  sought.VerseLength = 0;
  const uint64_t key = C::ParseBibleIDRec(sought);
  // <0: the row lies before the sought position, 0: it holds it.
  auto compare = [&](uint64_t id) -> int {
    int r;
    if (byReference) {
      // The mask drops the translation and keeps book and chapter, which come first in reference
      // order; the verse decides only when they are equal.
      const uint32_t a = uint32_t(id >> 42) & 0x7FFF, b = uint32_t(key >> 42) & 0x7FFF;
      if (a != b) {
        r = a < b ? -1 : 1;
      } else {
        // An entry may cover several verses. Starting at 16 with a count of 2 it holds 16 to 18,
        // so 18 matches, while for 19 the row lies before the one sought.
        const int v = C::ParseBibleIDVerseNo(id), n = C::ParseBibleIDThruVerseCount(id);
        r = Verse < v ? 1 : Verse > v + n ? -1 : 0;
      }
    } else {
      // In the other orders the translation takes part as the highest bits. Verses are not
      // compared, so a match here only means the right chapter.
      const uint64_t a = id >> 42, b = key >> 42;
      r = a < b ? -1 : a > b ? 1 : 0;
    }
    // Descending rows run the other way, so turning the sign lets the same loop serve both
    // directions.
    return descending ? -r : r;
  };
  int lo = 0, hi = ids.Count() - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int r = compare(ids[mid]);
    if (r == 0) {
      if (!byReference) {
        // Several rows share the chapter: the one of the translation
        // covering the verse, on either side of the one found.
        auto covers = [&](int i) {
          const int v = C::ParseBibleIDVerseNo(ids[i]), n = C::ParseBibleIDThruVerseCount(ids[i]);
          return Verse >= v && Verse <= v + n && C::ParseBibleIDTranslation(ids[i]) == Rec.Translation;
        };
        // Both scans end where the chapter ends, so only rows of the chapter are looked at.
        for (int i = mid; i >= 0 && SameChapter(ids[i], key); --i)
          if (covers(i)) return i + 1;
        for (int i = mid + 1; i < ids.Count() && SameChapter(ids[i], key); ++i)
          if (covers(i)) return i + 1;
        return 0;
      }
      return mid + 1;
    }
    if (r < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return 0;
}

void ThxDataSourceScripture::SelectBibleIDRec(const ThxBibleIDRec& Rec) {
  ThxBaseSelector* s = FScriptureSelector;
  // When the first verse has no row, the selection is left as it was.
  const int first = FindRowOf(Rec, Rec.VerseNo);
  if (!first) return;
  if (Rec.ThruVerse == 0) {
    s->SetSelectedIndex(first);
    s->ScrollIntoViewTop(first);
    return;
  }
  // A through-verse the translation lacks ends the passage at the nearest
  // verse before it.
  int last = 0;
  // For 16 to 20 in a chapter ending at 18 this tries 20 and 19, then stops at 18. When none of
  // the later verses is found, only the first row is selected.
  for (int v = Rec.ThruVerse; v > Rec.VerseNo && !last; --v) last = FindRowOf(Rec, v);
  if (!last) last = first;
  s->BeginUpdate();
  s->ClearSelection();
  // The focus goes to the end of the passage, after the old selection is cleared and before the
  // rows are selected.
  s->SetSelectedIndexLow(last);
  // In descending order the last verse lies above the first, so the loop takes the two in row
  // order.
  for (int i = std::min(first, last); i <= std::max(first, last); ++i) s->SetSelected(i, true);
  s->ScrollInView(first, last, true);
  s->EndUpdate();
}

// ---- Locator ---------------------------------------------------------------------------

bool ThxDataSourceScripture::LookUpValue(int Cell, std::u16string& Text, int& NewCaretPosition) {
  // Completes what is typed in one locator cell: 1 is the book, 3 the chapter, 5 the verse and 7
  // the through-verse. The calls share FLookupBibleIDRec, which ValidateData later selects. Sort
  // fields other than reference and translation have no lookup.
  const ThxDataSourceData* data = Data();
  if (!data) return false;
  const ThxInt64List& visible = *data->VisibleIDs();
  if (SortField() == u"translation") return FBibleConnections->GetPartialTranslation(Text, FLookupBibleIDRec, visible);
  if (SortField() != u"reference") return false;
  switch (Cell) {
    case 1: {
      // "1j" is typed for "1 John": a book number gets its space.
      const bool two = Text.size() == 2 && Text[1] != u'.';
      const bool three = Text.size() == 3 && Text[1] == u'.';
      if ((two || three) && Text[0] >= u'1' && Text[0] <= u'5' && Text.back() != u' ') {
        // The space goes before the last character: "1j" becomes "1 j" and "1.j" becomes "1. j".
        // The caret moves along with the text behind it.
        Text.insert(Text.size() - 1, 1, u' ');
        ++NewCaretPosition;
      }
      // The lookup may rewrite Text. A dot that appears or goes after the book number shifts the
      // rest by one, and the caret has to follow.
      const bool hadDot = Text.size() > 1 && Text[1] == u'.';
      const bool found = FBibleConnections->GetPartialBook(Text, FLookupBibleIDRec, visible);
      const bool hasDot = Text.size() > 1 && Text[1] == u'.';
      if (hasDot && !hadDot) ++NewCaretPosition;
      if (hadDot && !hasDot) --NewCaretPosition;
      return found;
    }
    case 3:
      // Empty text and anything but digits are rejected before the lookup.
      return WholeNumber(Text) >= 0 &&
             FBibleConnections->GetPartialChapter(Text, FLookupBibleIDRec, visible, SortOrder());
    case 5:
      return WholeNumber(Text) >= 0 &&
             FBibleConnections->GetPartialVerse(Text, FLookupBibleIDRec, visible, SortOrder());
    case 7:
      return WholeNumber(Text) >= 0 &&
             FBibleConnections->GetPartialThruVerse(Text, FLookupBibleIDRec, visible, SortOrder());
    default:
      return false;
  }
}

void ThxDataSourceScripture::ValidateData(std::u16string& Text, std::u16string& FormatMap, int&) {
  ThxLocator* locator = FScriptureSelector->Locator();
  ThxCustomIncEdit* edit = locator ? locator->IncEdit() : nullptr;
  if (!edit) return;
  if (SortField() == u"reference") {
    // An emptied cell must also clear the through-verse left from an earlier lookup, or the old
    // range would be selected.
    if (ThxCustomIncEdit::GetCellValue(7, Text, FormatMap).empty()) FLookupBibleIDRec.ThruVerse = 0;
    // Text and format map are changed as a pair of copies and handed back together once all cells
    // are written.
    std::u16string text = Text, map = FormatMap;
    edit->SetCellValue(3, Format(u"%d", int(FLookupBibleIDRec.ChapterNo)), text, map);
    edit->SetCellValue(5, Format(u"%d", int(FLookupBibleIDRec.VerseNo)), text, map);
    if (FLookupBibleIDRec.ThruVerse != 0)
      edit->SetCellValue(7, Format(u"%d", int(FLookupBibleIDRec.ThruVerse)), text, map);
    else
      edit->ClearOptional(text, map);
    Text = text;
    FormatMap = map;
  }
  // The record is to name verses only, so any text position from the lookup is removed before
  // selecting.
  FLookupBibleIDRec.Offset = 0;
  FLookupBibleIDRec.VerseLength = 0;
  SelectBibleIDRec(FLookupBibleIDRec);
}

void ThxDataSourceScripture::UpdateLocatorValue() {
  ThxLocator* locator = FScriptureSelector->Locator();
  ThxCustomIncEdit* edit = locator ? locator->IncEdit() : nullptr;
  const int focused = FScriptureSelector->ItemIndex();
  // Nothing is written while the edit has its changes locked, or when no row is focused.
  if (!edit || edit->LockChange() || focused < 1) return;
  int start, count;
  // The record is kept in the member, so the next lookup starts from the focused passage.
  FLookupBibleIDRec = GetBibleIDRecFromIndex(focused, start, count);
  if (!count) return;
  // In the other sort orders the locator shows just the focused row's value of the sort field, in
  // cell 1.
  if (SortField() != u"reference") {
    ThxDataSet row;
    if (DoPrepareRowData(focused, {SortField()}, row))
      if (ThxField* f = row.FindField(SortField())) edit->SetCellValueNoChange(1, f->AsString());
    locator->SetGroupMode(FScriptureSelector->SelectedCount() > 1);
    return;
  }
  edit->SetCellValueNoChange(1, FBibleConnections->GetBookName(FLookupBibleIDRec, false));
  edit->SetCellValueNoChange(3, Format(u"%d", int(FLookupBibleIDRec.ChapterNo)));
  edit->SetCellValueNoChange(5, Format(u"%d", int(FLookupBibleIDRec.VerseNo)));
  if (FLookupBibleIDRec.ThruVerse != 0)
    edit->SetCellValueNoChange(7, Format(u"%d", int(FLookupBibleIDRec.ThruVerse)));
  else
    edit->ClearOptional();
  // Group mode is for a selection that reaches beyond the focused passage. With only verses 16 to
  // 18 selected, 3 equals 3 and it is off; with verse 20 selected as well, 4 differs from 3 and it
  // is on.
  const bool onlyPassage = FScriptureSelector->SelectedCount() == count;
  locator->SetGroupMode(!onlyPassage);
  if (onlyPassage)
    edit->SetCurrentCell(1);
  else
    edit->SelectAll();
}

void ThxDataSourceScripture::GroupNavigate(ThxLookupGroupNavOp NavOp) {
  if (SortField() != u"reference") {
    ThxDataSourceSelector::GroupNavigate(NavOp);
    return;
  }
  // Moves between the selected passages, treating each run of verses as one stop. Sorted by
  // anything but the reference, the base class moves instead.
  ThxScriptureSelector* s = FScriptureSelector;
  const int n = RecordCount();
  int start, count;
  GetBibleIDRecFromIndex(s->ItemIndex(), start, count);
  if (!count) return;
  // Brings a passage into view with the focus on its last row. Reselect first reduces the
  // selection to that passage. The locator is updated last, when the new focus and selection are
  // in place.
  auto focusPassage = [&](int First, int Count, bool Reselect) {
    s->BeginUpdate();
    if (Reselect) {
      s->ClearSelection();
      for (int i = First; i < First + Count; ++i) s->SetSelected(i, true);
    }
    s->SetSelectedIndexLow(First + Count - 1);
    s->ScrollInView(First, First + Count - 1, false);
    s->EndUpdate();
    UpdateLocatorValue();
  };
  if (NavOp == noClear) {
    // Drops the other passages from the selection and stays on the current one.
    focusPassage(start, count, true);
    return;
  }
  int found = 0;
  if (NavOp == noNext) {
    for (int k = 1; k <= n && !found; ++k) {
      // Walks down from the row after the passage and wraps to the top. With 10 rows and the
      // passage in rows 4 to 6, it visits 7, 8, 9, 10 and then 1.
      const int i = (start + count - 1 + k - 1) % n + 1;
      if ((i < start || i >= start + count) && s->IsSelected(i)) found = i;
    }
  } else {
    for (int k = 1; k <= n && !found; ++k) {
      // Walks up from the row before the passage: 3, 2, 1 and then 10 in the same example. The
      // extra n is needed because the remainder of a negative number is not positive in C++.
      const int i = ((start - 1 - k) % n + n) % n + 1;
      if ((i < start || i >= start + count) && s->IsSelected(i)) found = i;
    }
  }
  // When no other passage is selected, focus and selection stay as they are.
  if (!found) return;
  int first, rows;
  // The row found may be either end of its passage, so the whole run is worked out again. The
  // selection is kept, so that further steps can reach the other passages.
  GetBibleIDRecFromIndex(found, first, rows);
  focusPassage(first, rows, false);
}

}  // namespace zv
