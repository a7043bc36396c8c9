// Typed references: matching a typed translation, book, chapter, verse and
// through-verse against the verses a client shows (see HX.Bibles.h).
#include <algorithm>

#include "HX.Bibles.h"
#include "HX.Strings.h"

namespace zv {

namespace {

// An empty Typed is refused, because an empty prefix would fit every name. Otherwise Name is cut
// to the length of Typed and both sides are folded, so "gen" fits "Genesis".
bool SameStart(const std::u16string& Typed, const std::u16string& Name) {
  return !Typed.empty() && FoldCase(Typed) == FoldCase(Name.substr(0, Typed.size()));
}

// Lets MatchBookName treat "1. Mose" as "1 Mose", so that the typed "1 Mo" finds it. Later dots
// stay.
std::u16string WithoutFirstDot(std::u16string S) {
  const size_t dot = S.find(u'.');
  if (dot != std::u16string::npos) S.erase(dot, 1);
  return S;
}

// A whole number of at most nine digits; 0 otherwise (finds nothing).
int TypedNumber(const std::u16string& Text) {
  // Nine digits give at most 999,999,999, which fits an int; a tenth digit could overflow n below.
  if (Text.empty() || Text.size() > 9) return 0;
  int n = 0;
  for (char16_t c : Text) {
    // One sign, space or letter voids the whole text: "12a" gives 0, not 12.
    if (c < u'0' || c > u'9') return 0;
    n = n * 10 + (c - u'0');
  }
  return n;
}

}  // namespace

// Tries the abbreviation before the full name and, on a match, replaces Name with the stored
// spelling. On failure Name is untouched, so GetPartialTranslation can pass the same text on to
// the next translation.
bool ThxBibleConnections::MatchTranslationName(std::u16string& Name, int Translation) const {
  ThxBibleTranslations* bibles = BibleTranslations();
  ThxBibleTranslationPtr entry = bibles ? bibles->Items(Translation) : nullptr;
  if (!entry) return false;
  const std::u16string typed = NormalizeBibleString(Name);
  for (const std::u16string* full : {&entry->AbbrevName, &entry->Name})
    if (SameStart(typed, NormalizeBibleString(*full))) {
      Name = *full;
      return true;
    }
  return false;
}

bool ThxBibleConnections::GetPartialTranslation(std::u16string& PartialName, ThxBibleIDRec& Rec,
                                                const ThxInt64List& VisibleIDs) const {
  if (!BibleTranslations()) return false;
  // The current translation has precedence: when it matches, Rec keeps its place and only the
  // typed text is completed.
  if (MatchTranslationName(PartialName, Rec.Translation)) return true;
  int previous = 0;
  for (int i = 0; i < VisibleIDs.Count(); ++i) {
    const int t = ParseBibleIDTranslation(VisibleIDs[i]);
    // Neighbouring rows of one translation are tested once; a translation that comes back later in
    // the list is merely tested again.
    if (t == previous) continue;
    previous = t;
    if (MatchTranslationName(PartialName, t)) {
      Rec = ParseBibleID(VisibleIDs[i]);
      return true;
    }
  }
  return false;
}

// Grades one book: 4 for its name as typed, 3 for its name with accents and the first dot ignored,
// 2 and 1 for the same two tests on AltName, 0 for no match. Found is written only for a grade
// above 0.
int ThxBibleConnections::MatchBookName(const std::u16string& Typed, std::u16string& Found, int Translation,
                                       int Book) const {
  if (Typed.empty()) return 0;
  ThxBibleConnectionPtr c = Items(Translation);
  const ThxBibleConnection::Book* b = c ? c->BookOf(Book) : nullptr;
  if (!b) return 0;
  // A final dot turns the loose tests off by leaving t empty. Otherwise "1." would shrink to "1"
  // and also match "1 Samuel".
  const std::u16string t = Typed.back() == u'.' ? std::u16string() : WithoutFirstDot(NormalizeBibleString(Typed));
  const auto loose = [&](const std::u16string& name) {
    return !t.empty() && SameStart(t, WithoutFirstDot(NormalizeBibleString(name)));
  };
  if (SameStart(Typed, b->Name)) return Found = b->Name, 4;
  if (loose(b->Name)) return Found = b->Name, 3;
  if (SameStart(Typed, b->AltName)) return Found = b->AltName, 2;
  if (loose(b->AltName)) return Found = b->AltName, 1;
  return 0;
}

bool ThxBibleConnections::GetPartialBook(std::u16string& PartialBook, ThxBibleIDRec& Rec,
                                         const ThxInt64List& VisibleIDs) const {
  std::u16string found;
  // Only a grade 4 match keeps the current book at once. A weaker one has to compete with the
  // visible rows, where another book may match better.
  if (MatchBookName(PartialBook, found, Rec.Translation, Rec.BookNo) == 4) {
    PartialBook = found;
    return true;
  }
  // PartialBook is overwritten at the first hit, while the later rows must still be compared with
  // what was typed.
  const std::u16string typed = PartialBook;
  int best = 0, previous_t = 0, previous_b = 0;
  for (int i = 0; i < VisibleIDs.Count() && best < 4; ++i) {
    const uint64_t id = VisibleIDs[i];
    const int t = ParseBibleIDTranslation(id), b = ParseBibleIDBookNo(id);
    if (t == previous_t && b == previous_b) continue;
    previous_t = t;
    previous_b = b;
    const int quality = MatchBookName(typed, found, t, b);
    // Strictly greater, so the first row of the best grade wins; the loop ends at 4 because no
    // grade beats it.
    if (quality > best) {
      best = quality;
      PartialBook = found;
      Rec = ParseBibleID(id);
    }
  }
  return best > 0;
}

// The first candidate (Typed, then 10, 20, 30 ... times Typed, up to the
// chapter's or book's count) whose nearest visible row, or the row after
// it, matches the typed digits; its index or -1.
int ThxBibleConnections::FindCandidate(int Typed, const ThxBibleIDRec& Rec, const ThxInt64List& VisibleIDs,
                                       ThxSortOrder SortOrder, bool Verses) const {
  if (Typed < 1) return -1;
  const int limit = Verses ? GetVerseCount(Rec.Translation, Rec.BookNo, Rec.ChapterNo)
                           : GetChapterCount(Rec.Translation, Rec.BookNo);
  const std::u16string digits = Format(u"%d", Typed);
  // Shift and mask cut the sort key out of an id: book, chapter and verse (7+8+8 bits), or book
  // and chapter (7+8 bits). The translation bits are masked off, so the same verse in two
  // translations has one key.
  const int shift = Verses ? 34 : 42;
  const uint32_t mask = Verses ? 0x7FFFFF : 0x7FFF;
  const auto key = [&](uint64_t id) { return uint32_t(id >> shift) & mask; };
  // Accepts any index, including -1 and Count(), which the search below can produce. The row must
  // lie in Rec's book, and for verses in its chapter, and its number must begin with the typed
  // digits.
  const auto matches = [&](int index) {
    if (index < 0 || index >= VisibleIDs.Count()) return false;
    const uint64_t id = VisibleIDs[index];
    if (ParseBibleIDBookNo(id) != Rec.BookNo) return false;
    if (Verses && ParseBibleIDChapterNo(id) != Rec.ChapterNo) return false;
    const int number = Verses ? ParseBibleIDVerseNo(id) : ParseBibleIDChapterNo(id);
    return Format(u"%d", number).starts_with(digits);
  };
  for (int k = 0;; ++k) {
    // With 3 typed and 40 verses the candidates are 3 and 30; 60 ends the loop. The 64-bit product
    // keeps a nine-digit Typed from overflowing.
    const int64_t candidate = k == 0 ? Typed : int64_t(Typed) * 10 * k;
    if (candidate > limit) break;
    // Same layout as key(): book 43, chapter 3, verse 16 gives 43 * 65536 + 3 * 256 + 16 =
    // 2818832.
    const uint32_t sought = Verses ? (uint32_t(Rec.BookNo) << 16) | (uint32_t(Rec.ChapterNo) << 8) | uint32_t(candidate)
                                   : (uint32_t(Rec.BookNo) << 8) | uint32_t(candidate);
    // The first row not before the sought key in the list's order.
    int lo = 0, hi = VisibleIDs.Count();
    // The halving is valid only when VisibleIDs is ordered by position in the direction of
    // SortOrder.
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      const uint32_t k2 = key(VisibleIDs[mid]);
      const bool before = SortOrder == soDescending ? k2 > sought : k2 < sought;
      if (before) lo = mid + 1;
      else hi = mid;
    }
    // Without an exact hit the rows on both sides of the gap are tried. If the chapter shows
    // verses 1, 2 and 31 in ascending order and 3 is typed, lo is at 31, so verse 2 is tested and
    // fails, then 31 begins with "3" and is returned.
    const int at = (lo < VisibleIDs.Count() && key(VisibleIDs[lo]) == sought) ? lo : lo - 1;
    if (matches(at)) return at;
    if (matches(at + 1)) return at + 1;
  }
  return -1;
}

bool ThxBibleConnections::GetPartialChapter(const std::u16string& PartialChapter, ThxBibleIDRec& Rec,
                                            const ThxInt64List& VisibleIDs, ThxSortOrder SortOrder) const {
  const int n = TypedNumber(PartialChapter);
  // Already in that chapter: Rec keeps its verse. Otherwise the whole of Rec, translation
  // included, is taken from the row found.
  if (n == Rec.ChapterNo && n != 0) return true;
  const int index = FindCandidate(n, Rec, VisibleIDs, SortOrder, false);
  if (index < 0) return false;
  Rec = ParseBibleID(VisibleIDs[index]);
  return true;
}

// Gives an index into VisibleIDs, or -1, and leaves Rec alone, so GetPartialVerse and
// GetPartialThruVerse can each take what they need from the row.
int ThxBibleConnections::FindPartialVerseIndex(const std::u16string& PartialVerse, const ThxBibleIDRec& Rec,
                                               const ThxInt64List& VisibleIDs, ThxSortOrder SortOrder) const {
  return FindCandidate(TypedNumber(PartialVerse), Rec, VisibleIDs, SortOrder, true);
}

bool ThxBibleConnections::GetPartialVerse(const std::u16string& PartialVerse, ThxBibleIDRec& Rec,
                                          const ThxInt64List& VisibleIDs, ThxSortOrder SortOrder) const {
  const int n = TypedNumber(PartialVerse);
  if (n != 0 && n == Rec.VerseNo) return true;
  const int index = FindPartialVerseIndex(PartialVerse, Rec, VisibleIDs, SortOrder);
  if (index < 0) return false;
  Rec = ParseBibleID(VisibleIDs[index]);
  return true;
}

bool ThxBibleConnections::GetPartialThruVerse(const std::u16string& PartialThruVerse, ThxBibleIDRec& Rec,
                                              const ThxInt64List& VisibleIDs, ThxSortOrder SortOrder) const {
  const int n = TypedNumber(PartialThruVerse);
  // The test against 0 matters: unusable text also gives n == 0 and would otherwise equal an unset
  // ThruVerse.
  if (Rec.ThruVerse != 0 && n == Rec.ThruVerse) return true;
  const int index = FindPartialVerseIndex(PartialThruVerse, Rec, VisibleIDs, SortOrder);
  if (index < 0) return false;
  // Only ThruVerse changes, and it receives the number of the last verse, as in a range id, not a
  // count of following verses.
  Rec.ThruVerse = uint8_t(ParseBibleIDVerseNo(VisibleIDs[index]));
  return true;
}

}  // namespace zv
