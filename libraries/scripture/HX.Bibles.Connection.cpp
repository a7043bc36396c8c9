// One open translation and a client's set of them: texts, counts, the book
// map, word widths and the word search (see HX.Bibles.h).
#include <algorithm>
#include <cstring>
#include <exception>

#include "HX.Bibles.h"
#include "HX.Bitmap.h"
#include "HX.DataSet.h"
#include "HX.LogList.h"
#include "HX.SQLiteDB.h"
#include "HX.SearchUtils.h"
#include "HX.Streams.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HX.WordWrapUtils.h"

namespace zv {

// Gives a column's raw bytes whether the file stores it as a blob or as text. A missing field, a
// null and an empty blob all become an empty string, so callers test only for emptiness. The blob
// is copied with its explicit length, so zero bytes inside it survive.
static std::string FieldBytes(ThxField* Field) {
  if (!Field || Field->IsNull()) return {};
  if (Field->FieldType() == dtBlob) {
    ThxMemoryStream* s = Field->GetBlobStream();
    if (!s || s->Size() <= 0) return {};
    return std::string(reinterpret_cast<const char*>(s->Memory()), size_t(s->Size()));
  }
  return Field->AsUTF8String();
}

namespace {

ThxBibleTranslationPtr InstalledEntry(int Translation) {
  ThxBibleTranslations* bibles = BibleTranslations();
  return bibles ? bibles->Items(Translation) : nullptr;
}

// Does nothing when there is no global log, so callers need not check first.
void LogLine(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Text});
}

}  // namespace

// ---- One open translation ----------------------------------------------------------------

ThxBibleConnection::ThxBibleConnection(int aTranslation) : FTranslation(aTranslation) {
  FEntry = InstalledEntry(aTranslation);
  // Throwing here means no half-made connection exists: FDB is opened only after the entry is
  // known, and later methods use FEntry and FDB without a null check.
  if (!FEntry) throw Exception(Format(u"Bible translation %d is not installed", aTranslation));
  FDB = std::make_unique<ThxSQLiteDB>(FEntry->FileName, u"", true);
  // Narrowed to one byte. The word wrap cache writes and compares this same narrowed value, so
  // both sides agree.
  FVersion = uint8_t(FDB->ExecSQLResultInt(u"SELECT plugin_version FROM header LIMIT 1"));
  std::unique_ptr<ThxDataSet> books =
      FDB->ExecSQLResultTable(u"SELECT rowid, name, abbrev_name, alt_name, book_info FROM books");
  // Stays true while row ids run 1, 2, 3 and so on, in which case a book number is already its
  // position and no map is built. With row ids 1, 2, 4 the third book has id 4 against a count of
  // 3, so the map becomes 1 to 1, 2 to 2, 4 to 3.
  bool in_order = true;
  if (books && !books->Empty()) {
    for (books->First(); !books->Eof(); books->Next()) {
      Book b;
      b.RowID = books->FieldByName(u"rowid")->AsInt64();
      b.Name = books->FieldByName(u"name")->AsString();
      b.AbbrevName = books->FieldByName(u"abbrev_name")->AsString();
      b.AltName = books->FieldByName(u"alt_name")->AsString();
      b.BookInfo = FieldBytes(books->FieldByName(u"book_info"));
      FBooks.push_back(std::move(b));
      if (FBooks.back().RowID != int64_t(FBooks.size())) in_order = false;
    }
  }
  if (!in_order)
    for (size_t r = 0; r < FBooks.size(); ++r) FBookNoVsRecNo[int(FBooks[r].RowID)] = int(r + 1);
  // The verse ids of the books end up in one list. Its index is also the index into FWordWrapList,
  // so the order settled here must not change once widths are loaded.
  FDB->ExecSQLWithIntArray(u"SELECT verse_info FROM books", FBibleIDs, slaCopy, false);
  // The searches over the list need it ascending: a file whose list is
  // not is sorted here instead of trusted (an ordered list stays as read).
  FBibleIDs.Sort();
}

ThxBibleConnection::~ThxBibleConnection() = default;

std::u16string ThxBibleConnection::ReadCopyright() {
  return FDB->ExecSQLResultString(u"SELECT copyright FROM header LIMIT 1");
}

std::u16string ThxBibleConnection::ReadLicense() {
  return FDB->ExecSQLResultString(u"SELECT license FROM header LIMIT 1");
}

// Turns a book number into a record: the map, when there is one, gives the 1-based position, and
// the range check turns 0, negatives and numbers past the end into null. The pointer aims into
// FBooks, so growing that vector later would invalidate it.
const ThxBibleConnection::Book* ThxBibleConnection::BookOf(int BookNo) const {
  int rec = BookNo;
  if (!FBookNoVsRecNo.empty()) {
    auto it = FBookNoVsRecNo.find(BookNo);
    if (it != FBookNoVsRecNo.end()) rec = it->second;
  }
  if (rec < 1 || rec > int(FBooks.size())) return nullptr;
  return &FBooks[size_t(rec - 1)];
}

// WantAltName selects AbbrevName; the AltName column serves the second pass of GetPartialBook
// instead. An unknown book gives an empty name.
std::u16string ThxBibleConnection::GetBookName(const ThxBibleIDRec& Rec, bool WantAltName) const {
  const Book* b = BookOf(Rec.BookNo);
  if (!b) return {};
  return WantAltName ? b->AbbrevName : b->Name;
}

// BookInfo is a byte string: byte 0 is the number of chapters and byte n the number of verses in
// chapter n. For bytes 2, 10, 7 the book has two chapters, and chapter 2 has 7 verses. The cast to
// uint8_t keeps counts above 127 from turning negative.
int ThxBibleConnection::GetChapterCount(int BookNo) const {
  const Book* b = BookOf(BookNo);
  return b && !b->BookInfo.empty() ? uint8_t(b->BookInfo[0]) : 0;
}

int ThxBibleConnection::GetVerseCount(int BookNo, int ChapterNo) const {
  const Book* b = BookOf(BookNo);
  // The size test covers a BookInfo shorter than its own chapter count claims; such a chapter
  // reports 0 verses.
  if (!b || ChapterNo < 1 || ChapterNo > GetChapterCount(BookNo) || size_t(ChapterNo) >= b->BookInfo.size())
    return 0;
  return uint8_t(b->BookInfo[size_t(ChapterNo)]);
}

// Finds the first book whose name begins with the typed text, both sides normalized and case
// folded. The first pass tries Name over all books and the second AltName, so a main name late in
// the list still beats an alternative name early in it. A match replaces PartialName with the full
// name and returns the 1-based position; otherwise PartialName is left alone and the result is 0.
// Empty input matches nothing.
int ThxBibleConnection::GetPartialBook(std::u16string& PartialName) const {
  const std::u16string typed = FoldCase(NormalizeBibleString(PartialName));
  const auto begins = [&](const std::u16string& name) {
    const std::u16string n = FoldCase(NormalizeBibleString(name));
    return !typed.empty() && n.compare(0, typed.size(), typed) == 0;
  };
  for (int pass = 0; pass < 2; ++pass)
    for (size_t r = 0; r < FBooks.size(); ++r)
      if (begins(pass == 0 ? FBooks[r].Name : FBooks[r].AltName)) {
        PartialName = FBooks[r].Name;
        return int(r + 1);
      }
  return 0;
}

// Drops only the bracket characters and keeps the words between them: "it [was] good" becomes "it
// was good". Offsets refer to the text before this step, so it must run after the verse is cut
// out.
std::u16string ThxBibleConnection::PostProcessText(std::u16string Text) const {
  if (FEntry->PostProcessBracketRemoval)
    Text.erase(std::remove_if(Text.begin(), Text.end(), [](char16_t c) { return c == u'[' || c == u']'; }),
               Text.end());
  return Text;
}

// A run that reaches past the book text is damaged data: empty.
std::u16string ThxBibleConnection::RunOf(const std::u16string& BookText, const ThxBibleIDRec& Rec) const {
  // Negative values count as 0. Offset 5 with length 10 in a text of 12 units ends at 15, so the
  // verse is empty rather than cut short.
  const size_t offset = size_t(std::max(Rec.Offset, 0)), length = size_t(std::max(Rec.VerseLength, 0));
  if (offset + length > BookText.size()) return {};
  return PostProcessText(BookText.substr(offset, length));
}

std::u16string ThxBibleConnection::GetScriptureText(uint64_t BibleID) {
  return GetScriptureText(ThxBibleConnections::ParseBibleID(BibleID));
}

// Keeps the decoded text of one book, so consecutive verses of the same book cost a single decode.
// The lock guards only that cached pair; the query and the decoding run outside it, so two threads
// may decode the same book at once and the later one simply stores it again.
std::u16string ThxBibleConnection::GetScriptureText(const ThxBibleIDRec& Rec) {
  {
    std::lock_guard<std::mutex> lock(FScriptureTextLock);
    // Book number 0 stands for "nothing cached yet" and must never be answered from the cache.
    if (FLastBookStream != 0 && FLastBookStream == Rec.BookNo) return RunOf(FLastBookText, Rec);
  }
  std::unique_ptr<ThxDataSet> row =
      FDB->ExecSQLResultTable(Format(u"SELECT stream FROM streams WHERE rowid=%d", int(Rec.BookNo)));
  std::u16string text;
  if (row && !row->Empty()) {
    row->First();
    try {
      text = Utf8ToUtf16(DecodeBibleStream(FieldBytes(row->FieldByName(u"stream"))));
    } catch (const std::exception& error) {
      // One damaged book must not fail the translation: its verses are empty.
      LogLine(Format(u"Bible translation %d, book %d: %s", FTranslation, int(Rec.BookNo),
                     Utf8ToUtf16(error.what())));
      // The empty text is cached like any other, so further verses of the damaged book are not
      // decoded and logged again until another book takes its place.
      text.clear();
    }
  } else {
    return {};
  }
  std::lock_guard<std::mutex> lock(FScriptureTextLock);
  // Text and number change under one lock, and the verse is cut before it is released; otherwise
  // another thread could swap in a different book in between.
  FLastBookText = std::move(text);
  FLastBookStream = Rec.BookNo;
  return RunOf(FLastBookText, Rec);
}

// Measures each verse in FBibleIDs order, filling FWordWrapList and the Blob that ReadWordWrapBlob
// reads back. The 1 by 1 bitmap only supplies a canvas with the right font. The width cache is
// shared between verses, which works because the font stays fixed throughout the loop.
void ThxBibleConnection::BuildWordWrapList(const std::u16string& FontName, double FontSize, std::string& Blob) {
  Blob.clear();
  FWordWrapList.assign(size_t(FBibleIDs.Count()), {});
  ThxBitmap bitmap(1, 1);
  bitmap.Canvas().Font.Family = FontName;
  bitmap.Canvas().Font.Size = float(FontSize);
  ThxWordWidthCache widths;
  for (int i = 0; i < FBibleIDs.Count(); ++i) {
    ThxWordWidthCodes codes;
    GetWordWidthCodesCached(GetScriptureText(FBibleIDs[i]), bitmap.Canvas(), &widths, codes);
    // The length prefix has 16 bits. Cutting before both writes keeps the blob and the list in
    // memory identical.
    if (codes.size() > 0xFFFF) codes.resize(0xFFFF);
    const uint16_t n = uint16_t(codes.size());
    // Low byte first: 300 codes give the bytes 0x2C, 0x01. Each code then takes one byte.
    Blob.push_back(char(n & 0xFF));
    Blob.push_back(char(n >> 8));
    Blob.append(reinterpret_cast<const char*>(codes.data()), codes.size());
    FWordWrapList[size_t(i)] = std::move(codes);
  }
}

namespace {

// Per verse: a 16-bit length and that many codes. False when the blob ends
// early or holds another number of verses.
bool ReadWordWrapBlob(const std::string& Blob, size_t Verses, ThxWordWrapList& List) {
  // Parsed into a local list, so List keeps its old content when the blob is rejected.
  ThxWordWrapList read;
  read.reserve(Verses);
  size_t at = 0;
  while (at < Blob.size()) {
    if (at + 2 > Blob.size()) return false;
    const size_t n = uint8_t(Blob[at]) | (size_t(uint8_t(Blob[at + 1])) << 8);
    at += 2;
    if (at + n > Blob.size() || read.size() == Verses) return false;
    read.emplace_back(Blob.begin() + ptrdiff_t(at), Blob.begin() + ptrdiff_t(at + n));
    at += n;
  }
  if (read.size() != Verses) return false;
  List = std::move(read);
  return true;
}

}  // namespace

void ThxBibleConnection::LoadWordWrapListCache(const std::u16string& FontName, double FontSize) {
  const size_t verses = size_t(FBibleIDs.Count());
  if (FLastWWVersion == FVersion && FLastWWFontName == FontName && FLastWWFontSize == FontSize &&
      FWordWrapList.size() == verses)
    return;
  ThxBibleTranslations* bibles = BibleTranslations();
  if (!bibles) return;
  struct Remember {
    ThxBibleConnection& c;
    const std::u16string& name;
    double size;
    // Runs on every return below, so each way out records the version, font and size that the
    // quick test at the top compares.
    ~Remember() {
      c.FLastWWVersion = c.FVersion;
      c.FLastWWFontName = name;
      c.FLastWWFontSize = size;
    }
  } remember{*this, FontName, FontSize};
  ThxSQLiteDB cache(bibles->BibleCachePath(), u"");
  std::unique_ptr<ThxDataSet> row = cache.ExecSQLResultTable(
      Format(u"SELECT translation, translation_version, font_name, font_size, word_wrap_list FROM word_wrap_cache "
             u"WHERE rowid=%d",
             FTranslation));
  if (row && !row->Empty()) {
    row->First();
    const bool same = row->FieldByName(u"translation_version")->AsInt64() == FVersion &&
                      FoldCase(row->FieldByName(u"font_name")->AsString()) == FoldCase(FontName) &&
                      row->FieldByName(u"font_size")->AsDouble() == FontSize;
    if (same) {
      if (FWordWrapList.size() == verses) return;
      // A short or damaged blob is measured again below.
      if (ReadWordWrapBlob(FieldBytes(row->FieldByName(u"word_wrap_list")), verses, FWordWrapList)) return;
    }
  }
  std::string blob;
  BuildWordWrapList(FontName, FontSize, blob);
  ThxMemoryStream stream;
  if (!blob.empty()) stream.WriteBuffer(blob.data(), int64_t(blob.size()));
  // One row is looked up per translation; a differing version, font or size leads here, and the
  // new measurements are written. The blob goes in through the "?" parameter, the other values as
  // SQL text.
  cache.UpdateBlob(Format(u"INSERT OR REPLACE INTO word_wrap_cache (translation, translation_version, font_name, "
                          u"font_size, word_wrap_list) VALUES (%d, %d, %s, %s, ?)",
                          FTranslation, int(FVersion), SingleQuoted(FontName), FloatToTextG(FontSize)),
                   stream);
}

// Keeps the candidates that contain every search word, then those whose text also satisfies the
// phrases. Candidate order is preserved. With candidates keyed 5, 9, 12, a first word found in 12
// and 5 leaves 5 and 12, and a second found in 9 and 12 leaves 12.
void ThxBibleConnection::SearchWords(const ThxSearchData& Search, const ThxInt64List& Candidates,
                                     ThxInt64List& Result, const ThxThread* Thread) {
  Result.Clear();
  if (!Search.SearchList || Search.SearchList->empty()) return;
  std::vector<uint64_t> kept(Candidates.Values().begin(), Candidates.Values().end());
  for (int w = 0; w < int(Search.SearchList->size()) && !kept.empty(); ++w) {
    // Result was cleared at the start and is filled only at the end, so an abort yields an empty
    // list, never a partial one.
    if (Thread && Thread->GetAbortThread()) return;
    ThxInt32List keys;
    // The patterns escape their wild cards with "\".
    FDB->ExecSQLWithIntArray(u"SELECT verse_info FROM words WHERE word LIKE " +
                                 SingleQuoted((*Search.SearchList)[size_t(w)]) + u" ESCAPE '\\'",
                             keys, slaCopy, false);
    std::vector<uint32_t> sorted(keys.Values().begin(), keys.Values().end());
    // A pattern can match several words whose verse lists simply follow one another, so the keys
    // are not in order as read, and binary_search needs them sorted.
    std::sort(sorted.begin(), sorted.end());
    std::erase_if(kept, [&](uint64_t id) {
      return !std::binary_search(sorted.begin(), sorted.end(), ThxBibleConnections::VerseKey(id));
    });
  }
  // Phrases come last because they need the verse text, possibly a whole book decoded, while the
  // word step uses only keys.
  if (!Search.Phrases.empty()) {
    std::vector<uint64_t> phrased;
    for (uint64_t id : kept) {
      if (Thread && Thread->GetAbortThread()) return;
      if (TextMatchesSearch(GetScriptureText(id), Search, Thread)) phrased.push_back(id);
    }
    kept = std::move(phrased);
  }
  for (uint64_t id : kept) Result.Add(id);
}

// ---- A client's open translations ---------------------------------------------------------

ThxBibleConnectionPtr ThxBibleConnections::Items(int Index) const {
  if (Index < 0 || Index >= kSlots) return nullptr;
  std::lock_guard<std::mutex> lock(FSlotLock);
  return FConnections[Index];
}

void ThxBibleConnections::SetItems(int Index, ThxBibleConnectionPtr Connection) {
  if (Index < 0 || Index >= kSlots) return;
  ThxBibleConnectionPtr old;
  {
    std::lock_guard<std::mutex> lock(FSlotLock);
    old = std::move(FConnections[Index]);
    FConnections[Index] = std::move(Connection);
  }
  // Freed outside the lock, unless a reader still holds it.
}

bool ThxBibleConnections::OpenBibleTranslation(int Translation) {
  ThxBibleTranslations* bibles = BibleTranslations();
  if (!bibles || Translation < 0 || Translation >= bibles->Count() || Translation >= kSlots ||
      !bibles->Items(Translation))
    return false;
  if (Items(Translation)) return true;
  // Built outside the lock because the constructor reads the database. Two threads may both get
  // here; the second finds the slot filled and its own connection is dropped on return. An
  // exception from the constructor passes to the caller.
  auto connection = std::make_shared<ThxBibleConnection>(Translation);
  std::lock_guard<std::mutex> lock(FSlotLock);
  if (!FConnections[Translation]) FConnections[Translation] = std::move(connection);
  return true;
}

void ThxBibleConnections::CloseUnusedBibleTranslations(const ThxInt32List& TranslationList) {
  const auto keep = TranslationList.Values();
  // Declared before the lock so that it is destroyed after it: the connections are released once
  // the mutex is free. With 0, 2 and 3 open and a list of 0 and 3, only 2 is closed; an empty list
  // closes all.
  std::vector<ThxBibleConnectionPtr> closed;
  std::lock_guard<std::mutex> lock(FSlotLock);
  for (int t = 0; t < kSlots; ++t)
    if (FConnections[t] && std::find(keep.begin(), keep.end(), uint32_t(t)) == keep.end())
      closed.push_back(std::move(FConnections[t]));
}

void ThxBibleConnections::LoadWordWrapListCache(int Translation, const std::u16string& FontName, double FontSize) {
  if (ThxBibleConnectionPtr c = Items(Translation)) c->LoadWordWrapListCache(FontName, FontSize);
}

// Returns one width list per result, at the same index. Within a translation it walks forward
// through the sorted ids: for ids 10, 20, 30, 40, result 20 stops at index 1, and 40 is then
// searched from there and found at 3. A following 20 sees 30 just before that position and starts
// from 0 again. Entries stay empty while the translation's widths are not loaded.
ThxWordWrapList ThxBibleConnections::UpdateVarDims(const ThxInt64List& BibleIDResults) const {
  ThxWordWrapList result(size_t(BibleIDResults.Count()));
  int last_translation = -1;
  size_t at = 0;
  ThxBibleConnectionPtr connection;
  for (int i = 0; i < BibleIDResults.Count(); ++i) {
    const uint64_t id = BibleIDResults[i];
    const int t = ParseBibleIDTranslation(id);
    if (t != last_translation) {
      connection = Items(t);
      at = 0;
      last_translation = t;
    }
    if (!connection) continue;  // a closed translation's entries stay empty
    const auto ids = connection->BibleIDs().Values();
    // Forward only while the listed ids ascend; a step back searches anew.
    if (at > 0 && at <= ids.size() && ids[at - 1] >= id) at = 0;
    at = size_t(std::lower_bound(ids.begin() + ptrdiff_t(at), ids.end(), id) - ids.begin());
    // An id the translation lacks has no widths: the next verse's would
    // give its row that verse's height.
    if (at < ids.size() && ids[at] == id && at < connection->WordWrapList().size())
      result[size_t(i)] = connection->WordWrapList()[at];
  }
  return result;
}

// Like the methods below, forwards to the open translation and answers empty or 0 when its slot is
// closed. The local pointer keeps the connection alive during the call.
std::u16string ThxBibleConnections::GetBookName(const ThxBibleIDRec& Rec, bool WantAltName) const {
  ThxBibleConnectionPtr c = Items(Rec.Translation);
  return c ? c->GetBookName(Rec, WantAltName) : std::u16string();
}

std::u16string ThxBibleConnections::GetScriptureText(const ThxBibleIDRec& Rec) const {
  ThxBibleConnectionPtr c = Items(Rec.Translation);
  return c ? c->GetScriptureText(Rec) : std::u16string();
}

std::u16string ThxBibleConnections::GetScriptureText(uint64_t BibleID) const {
  return GetScriptureText(ParseBibleID(BibleID));
}

int ThxBibleConnections::GetChapterCount(int Translation, int BookNo) const {
  ThxBibleConnectionPtr c = Items(Translation);
  return c ? c->GetChapterCount(BookNo) : 0;
}

int ThxBibleConnections::GetVerseCount(int Translation, int BookNo, int ChapterNo) const {
  ThxBibleConnectionPtr c = Items(Translation);
  return c ? c->GetVerseCount(BookNo, ChapterNo) : 0;
}

}  // namespace zv
