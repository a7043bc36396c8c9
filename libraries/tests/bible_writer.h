// Writes small Bible translation files for the tests: a header row, books
// with their chapter and verse counts, the verse id lists, compressed book
// streams and a word table. Nothing in the product writes these files.
#pragma once

#include <sqlite3.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "HX.Bibles.h"
#include "HX.SQLite3Lib.h"
#include "HX.SysUtils.h"

namespace zv::test {

// RowID serves as the rowid in both books and streams and as the book number inside the verse ids,
// so the three stay in step.
struct TBibleBook {
  int RowID = 1;
  std::string Name, Abbrev, Alt;
  // verses[c] : the texts of chapter c + 1
  std::vector<std::vector<std::string>> Chapters;
  int JoinAt = 0;  // a verse number whose entry also holds the next two verses (0: none)
  // Changes just the leading count byte of book_info: 250 with three chapters writes 250 followed
  // by three verse counts.
  int Chapters0 = 0;  // chapters in book_info (0: as many as given)
};

// The header row stores ID in full, but the verse ids carry its low seven bits: 130 is written as
// 130 in the header and as 2 in the ids.
struct TBibleFile {
  int64_t ID = 1;
  std::string Name = "Test Bible", Abbrev = "ABC", Lang = "en";
  int Version = 1;
  bool HeaderRow = true;
  bool Compress = true;
  bool BreakZlibOfFirstBook = false;
  std::vector<TBibleBook> Books;
  std::vector<std::pair<std::string, std::vector<uint32_t>>> Words;
};

// A compressed string: zlib body, trailer (marker, size) and its length.
inline std::string CompressedString(const std::string& Data, bool Break) {
  // compressBound gives the worst case; compress2 then sets size to the bytes it really wrote, and
  // the resize cuts off the rest.
  uLongf size = compressBound(uLong(Data.size()));
  std::string body(size, '\0');
  compress2(reinterpret_cast<Bytef*>(body.data()), &size, reinterpret_cast<const Bytef*>(Data.data()),
            uLong(Data.size()), 6);
  body.resize(size);
  // The trailer is still built as usual, so a reader recognises a compressed stream and fails
  // while unpacking it.
  if (Break) body = "this is not a zlib stream";
  const uint32_t n = uint32_t(Data.size());
  std::string trailer = "\x51\x4B\x03\x04";
  // The unpacked size, lowest byte first: for seven bytes of data this adds 07 00 00 00.
  for (int i = 0; i < 4; ++i) trailer.push_back(char((n >> (8 * i)) & 0xFF));
  // The explicit length 2 keeps the zero byte, which would otherwise end the string. The value 8
  // covers the marker and the size, four bytes each.
  return body + trailer + std::string("\x08\x00", 2);
}

inline void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (SQLite3().sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // Copied before the free, because the message belongs to SQLite.
    std::string text = error ? error : "?";
    SQLite3().sqlite3_free(error);
    throw std::runtime_error(text + " in " + sql);
  }
}

// The blobs fill ?1, ?2 and so on in order. SQLITE_TRANSIENT has SQLite copy the bytes, and the
// statement is finalised before a failure is thrown.
inline void BindBlob(sqlite3* db, const std::string& sql, const std::vector<std::string>& blobs) {
  sqlite3_stmt* stmt = nullptr;
  SQLite3().sqlite3_prepare(db, sql.c_str(), -1, &stmt, nullptr);
  for (size_t i = 0; i < blobs.size(); ++i)
    SQLite3().sqlite3_bind_blob(stmt, int(i + 1), blobs[i].data(), int(blobs[i].size()), SQLITE_TRANSIENT);
  const int rc = SQLite3().sqlite3_step(stmt);
  SQLite3().sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) throw std::runtime_error("blob insert failed: " + sql);
}

// The UTF-16 length of UTF-8 text.
inline int Utf16Length(const std::string& Text) { return int(Utf8ToUtf16(Text).size()); }

// Path should name a new file: over an existing Bible file the first CREATE TABLE fails and
// throws.
inline void WriteBible(const std::string& Path, const TBibleFile& File) {
  sqlite3* db = nullptr;
  SQLite3().sqlite3_open(Path.c_str(), &db);
  Exec(db, "CREATE TABLE header (name TEXT, abbrev_name TEXT, id INTEGER, lang_code TEXT, plugin_version INTEGER, "
           "copyright TEXT, license TEXT)");
  Exec(db, "CREATE TABLE books (name TEXT, abbrev_name TEXT, alt_name TEXT, book_info BLOB, verse_info INT64A)");
  Exec(db, "CREATE TABLE streams (stream BLOB)");
  Exec(db, "CREATE TABLE words (word TEXT, verse_info INT32A)");
  if (File.HeaderRow)
    Exec(db, "INSERT INTO header VALUES ('" + File.Name + "', '" + File.Abbrev + "', " + std::to_string(File.ID) +
                 ", '" + File.Lang + "', " + std::to_string(File.Version) + ", 'Copyright test', 'Licence test')");
  const uint8_t translation = uint8_t(File.ID & 0x7F);
  bool first = true;
  for (const TBibleBook& b : File.Books) {
    // One byte for the chapter count, then one per chapter for its verses: SmallBible's John gives
    // 3, 2, 2, 18. Joined verses are still counted singly.
    std::string info(1, char(b.Chapters0 ? b.Chapters0 : int(b.Chapters.size())));
    for (const auto& c : b.Chapters) info.push_back(char(c.size()));
    std::string text, ids;
    for (size_t c = 0; c < b.Chapters.size(); ++c)
      for (size_t v = 0; v < b.Chapters[c].size(); ++v) {
        const int verse = int(v + 1);
        ThxBibleIDRec r;
        r.Translation = translation;
        r.BookNo = uint8_t(b.RowID);
        r.ChapterNo = uint8_t(c + 1);
        r.VerseNo = uint8_t(verse);
        // Counted in UTF-16 units from the start of the book's own text; the two bytes put in
        // front for compression are not included.
        r.Offset = Utf16Length(text);
        std::string verseText = b.Chapters[c][v];
        // With JoinAt 16 and 18 verses, v is 15 and 17 < 18 holds, so verses 17 and 18 are added
        // to the entry. Skipping two then ends the chapter. ThruVerse counts the added verses, and
        // a verse with fewer than two after it stays single.
        if (b.JoinAt == verse && v + 2 < b.Chapters[c].size()) {
          verseText += " " + b.Chapters[c][v + 1] + " " + b.Chapters[c][v + 2];
          r.ThruVerse = 2;
          v += 2;
        }
        r.VerseLength = Utf16Length(verseText);
        text += verseText;
        const uint64_t id = ThxBibleConnections::ParseBibleIDRec(r);
        for (int i = 0; i < 8; ++i) ids.push_back(char((id >> (8 * i)) & 0xFF));
      }
    BindBlob(db,
             "INSERT INTO books (rowid, name, abbrev_name, alt_name, book_info, verse_info) VALUES (" +
                 std::to_string(b.RowID) + ", '" + b.Name + "', '" + b.Abbrev + "', '" + b.Alt + "', ?1, ?2)",
             {info, ids});
    // An uncompressed stream is the bare text, with neither the two leading bytes nor a trailer.
    const std::string stream = File.Compress ? CompressedString("\x01\x02" + text, first && File.BreakZlibOfFirstBook)
                                             : text;
    BindBlob(db, "INSERT INTO streams (rowid, stream) VALUES (" + std::to_string(b.RowID) + ", ?1)", {stream});
    first = false;
  }
  for (const auto& [word, keys] : File.Words) {
    std::string blob;
    // Each key takes four bytes, lowest first, against eight for a verse id.
    for (uint32_t k : keys)
      for (int i = 0; i < 4; ++i) blob.push_back(char((k >> (8 * i)) & 0xFF));
    BindBlob(db, "INSERT INTO words (word, verse_info) VALUES ('" + word + "', ?1)", {blob});
  }
  SQLite3().sqlite3_close(db);
}

// A position: a verse, or a passage through ThruVerse.
inline ThxBibleIDRec Position(int Translation, int Book, int Chapter, int Verse, int ThruVerse = 0) {
  ThxBibleIDRec r;
  r.Translation = uint8_t(Translation);
  r.BookNo = uint8_t(Book);
  r.ChapterNo = uint8_t(Chapter);
  r.VerseNo = uint8_t(Verse);
  r.ThruVerse = uint8_t(ThruVerse);
  return r;
}

// John with chapter 3 of 18 verses ("John 3:1" .. "John 3:18"), Genesis
// with one chapter of three, as translation ID.
inline TBibleFile SmallBible(int64_t ID, const std::string& Abbrev) {
  TBibleFile f;
  f.ID = ID;
  f.Abbrev = Abbrev;
  // The books are numbered 1 and 2 here, so John is book 2 unless a test changes its RowID.
  TBibleBook genesis{1, "Genesis", "Gen", "Gn", {{"In the beginning", "And the earth", "And God said"}}};
  TBibleBook john{2, "John", "Jn", "Joh", {}};
  john.Chapters.resize(3);
  for (int c = 0; c < 3; ++c)
    for (int v = 1; v <= (c == 2 ? 18 : 2); ++v)
      john.Chapters[size_t(c)].push_back("John " + std::to_string(c + 1) + ":" + std::to_string(v) + " text");
  f.Books = {genesis, john};
  return f;
}

}  // namespace zv::test
