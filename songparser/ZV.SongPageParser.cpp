#include "ZV.SongPageParser.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <memory>

#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.WebBrowser.SongSelect.DLLFuncs.h"

namespace zv {
namespace {

std::atomic<int64_t> g_live{0};

// One compiled pattern, made once (compiled code is shareable between threads).
class TzvPattern {
 public:
  explicit TzvPattern(const char16_t* Pattern) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // With no option bits, matching works on single 16-bit units and \d means 0 to 9 only. A
    // pattern that fails to compile leaves FCode null; Replace then returns its input and Match
    // returns no groups.
    FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(Pattern), PCRE2_ZERO_TERMINATED, 0, &error, &offset, nullptr);
  }
  ~TzvPattern() { pcre2_code_free(FCode); }
  // A copy would free the same compiled code twice.
  TzvPattern(const TzvPattern&) = delete;
  TzvPattern& operator=(const TzvPattern&) = delete;

  // Every match replaced by Replacement ($1 for a group); the text unchanged
  // when nothing matches.
  std::u16string Replace(const std::u16string& Text, const char16_t* Replacement) const {
    if (!FCode) return Text;
    std::u16string out(Text.size() + 64, u'\0');
    // Two attempts are enough: when out is too small, the overflow-length option makes PCRE2 go on
    // counting and store the needed size in len, so the second buffer fits.
    for (int attempt = 0; attempt < 2; ++attempt) {
      PCRE2_SIZE len = out.size();
      const int rc = pcre2_substitute(FCode, reinterpret_cast<PCRE2_SPTR>(Text.data()), Text.size(), 0,
                                      PCRE2_SUBSTITUTE_GLOBAL | PCRE2_NOTEMPTY | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH,
                                      nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(Replacement),
                                      PCRE2_ZERO_TERMINATED, reinterpret_cast<PCRE2_UCHAR*>(out.data()), &len);
      if (rc >= 0) {
        // On success len leaves out the terminating zero, so this cuts the unused tail of the
        // buffer.
        out.resize(len);
        return out;
      }
      if (rc != PCRE2_ERROR_NOMEMORY) return Text;
      out.assign(len + 1, u'\0');
    }
    return Text;
  }

  // The groups of the first match (empty vector: no match); an unset group
  // is reported as not set.
  struct TzvGroup {
    bool Set = false;
    std::u16string Text;
  };
  std::vector<TzvGroup> Match(const std::u16string& Text) const {
    std::vector<TzvGroup> groups;
    if (!FCode) return groups;
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(FCode, nullptr), pcre2_match_data_free);
    const int rc = pcre2_match(FCode, reinterpret_cast<PCRE2_SPTR>(Text.data()), Text.size(), 0, PCRE2_NOTEMPTY,
                               data.get(), nullptr);
    if (rc <= 0) return groups;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
    // This is the number of groups in the pattern plus one for the whole match, so after a match
    // the vector can be indexed by any group of the pattern, even one that took no part.
    const uint32_t count = pcre2_get_ovector_count(data.get());
    for (uint32_t i = 0; i < count; ++i) {
      TzvGroup g;
      // rc is one more than the highest group that was set; a lower group can still be unset,
      // hence the second test.
      if (i < uint32_t(rc) && ov[2 * i] != PCRE2_UNSET) {
        g.Set = true;
        g.Text = Text.substr(ov[2 * i], ov[2 * i + 1] - ov[2 * i]);
      }
      groups.push_back(std::move(g));
    }
    return groups;
  }

 private:
  pcre2_code* FCode = nullptr;
};

const TzvPattern& TrailingSeparators() {
  static const TzvPattern p(u"(?:[\\s;]+)\\z");
  return p;
}
const TzvPattern& SongNumberDigits() {
  // The lazy prefix grows until digits followed only by separators reach the end: "Song 12 and 34
  // ;" passes over 12 and captures 34. Text that does not end this way does not match and stays
  // whole.
  static const TzvPattern p(u".*?(\\d+)(?:[\\s;]+)?\\z");
  return p;
}
const TzvPattern& CopyrightAdmin() {
  static const TzvPattern p(u"\\s*(.+?)\\s*(\\(Admin\\. by\\s+(.+?)\\))?(?:[\\s;]+)?\\z");
  return p;
}

// The two columns are searched independently, so the number line and the licence line of one text
// may match different rows.
struct TzvFooterMarkers {
  const char16_t* SongNumber;
  const char16_t* Licence;
};

// Several markers end with a blank: it is part of the marker.
constexpr TzvFooterMarkers kFooterMarkers[14] = {
    {u"CCLI Song # ", u"For use solely with the SongSelect"},
    {u"CCLI Song # ", u"For use solely with the SongSelect"},
    {u"CCLI Song # ", u"For use solely with the SongSelect"},
    {u"CCLI Song # ", u"For use solely with the SongSelect"},
    {u"CCLI Lied # ", u"Slegs vir gebruik met die SongSelect"},
    {u"CCLI Sang # ", u"Til anvendelse kun med SongSelect"},
    {u"CCLI-Liednummer ", u"Nutzung ausschließlich im Rahmen der SongSelect"},
    {u"Número de la canción CCLI ", u"Para uso exclusivo con las Condiciones de Uso de SongSelect"},
    {u"CCLI Laulu # ", u"Käyttö sallittu ainoastaan SongSelect"},
    {u"CCLI 곡 번호 ", u"SongSelect® 이용약관 에 명시된 권리 용도로만 사용가능 합니다. "},
    {u"CCLI Sang # ", u"Kun for bruk med SongSelect"},
    {u"CCLI Lied # ", u"Uitsluitend voor gebruik onder de SongSelect"},
    {u"Música CCLI nº ", u"Utilização regulada pelos do SongSelect"},
    {u"CCLI Sång # ", u"Endast för användning med SongSelect"},
};

// Steps before it looks, so the line at Index itself is never tested. On false, Index is at or
// past the end and must not be used to read a line.
bool NextNonBlankLine(const std::vector<std::u16string>& Lines, size_t& Index) {
  ++Index;
  while (Index < Lines.size() && Trim(Lines[Index]).empty()) ++Index;
  return Index < Lines.size();
}

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

bool SameNoCase(std::u16string_view A, std::u16string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (FoldAscii(A[i]) != FoldAscii(B[i])) return false;
  return true;
}

// A JSON text value at Key, only when present.
void TakeJSONString(const std::string& JSON, const char* Key, std::u16string& Into) {
  // Read into a local first, so that Into keeps its earlier value when the key is missing.
  std::u16string value;
  if (SongSelectFuncs::TryGetJSONString(JSON, Key, value)) Into = value;
}

}  // namespace

int64_t LiveParsedObjectCount() { return g_live.load(); }

ThxParsedObject::ThxParsedObject() { g_live.fetch_add(1); }
ThxParsedObject::~ThxParsedObject() { g_live.fetch_sub(1); }

std::u16string StripTrailingSeparators(const std::u16string& Text) { return TrailingSeparators().Replace(Text, u""); }

std::u16string ExtractSongNumberDigits(const std::u16string& Text) { return SongNumberDigits().Replace(Text, u"$1"); }

// Both outputs are cleared before Text is read, so Text must not be the same string as either of
// them. Without a match both stay empty.
void SplitCopyrightAdmin(const std::u16string& Text, std::u16string& Copyright, std::u16string& Admin) {
  Copyright.clear();
  Admin.clear();
  const auto groups = CopyrightAdmin().Match(Text);
  if (groups.empty()) return;
  Copyright = groups[1].Text;
  if (groups.size() > 3 && groups[2].Set) Admin = groups[3].Text;
}

// The marker must stand at the very start of the line, in exact case. The length is in UTF-16
// units, and 0 means that no row matched.
size_t MarkerLength(const std::u16string& Line, int Column) {
  for (const TzvFooterMarkers& row : kFooterMarkers) {
    const std::u16string_view marker = Column == 0 ? row.SongNumber : row.Licence;
    if (Line.starts_with(marker)) return marker.size();
  }
  return 0;
}

std::u16string TextAfterMarker(const std::u16string& Line, int Column) {
  const size_t len = MarkerLength(Line, Column);
  return len == 0 ? std::u16string() : Line.substr(len);
}

std::u16string DropLabelNumberLine(const std::u16string& Line, const std::u16string& Label) {
  // The size test comes first because it makes reading the character after the label valid. Zero
  // digits also count as a number: "Misc " is dropped, while "Misc" and "MISC 3a" are kept.
  if (Line.size() <= Label.size() || !SameNoCase(std::u16string_view(Line).substr(0, Label.size()), Label) ||
      Line[Label.size()] != u' ')
    return Line;
  for (size_t i = Label.size() + 1; i < Line.size(); ++i)
    if (Line[i] < u'0' || Line[i] > u'9') return Line;
  return u"";
}

std::u16string UnwrapParenthesizedLabel(const std::u16string& Line) {
  // A length of 1 would make the size below wrap around, hence the first test.
  if (Line.size() <= 1 || Line.front() != u'(' || Line.back() != u')') return Line;
  const std::u16string inner = Line.substr(1, Line.size() - 2);
  return SongSelectFuncs::GetLabel(inner).empty() ? Line : inner;
}

// ---- The page script's result

ThxSongSelectParsedSongData::ThxSongSelectParsedSongData(const std::string& JSON) {
  if (!SongSelectFuncs::TryGetJSONBool(JSON, "LyricGrabSuccess", FValid)) {
    // A missing flag ends here, with no look at the script's own error text.
    FValid = false;
    FError = u"Invalid JSON";
    return;
  }
  // The two addresses are the only required texts; the fields read further down may be absent and
  // then stay empty.
  if (FValid && !SongSelectFuncs::TryGetJSONString(JSON, "ReferringURL", FReferringURL)) FValid = false;
  if (FValid && !SongSelectFuncs::TryGetJSONString(JSON, "DownloadURL", FDownloadURL)) FValid = false;
  if (FValid) {
    TakeJSONString(JSON, "UserAgent", FUserAgent);
    std::u16string raw;
    if (SongSelectFuncs::TryGetJSONString(JSON, "RawTitle", raw)) FTitle = StripTrailingSeparators(raw);
    if (SongSelectFuncs::TryGetJSONString(JSON, "RawSongNumber", raw)) FSongNumber = ExtractSongNumberDigits(raw);
    if (SongSelectFuncs::TryGetJSONString(JSON, "RawAuthor", raw)) FAuthor = StripTrailingSeparators(raw);
    if (SongSelectFuncs::TryGetJSONString(JSON, "RawCopyright", raw)) SplitCopyrightAdmin(raw, FCopyright, FAdmin);
    return;
  }
  // Reached when the script reported failure or an address is missing. The general text stands
  // unless the script supplied its own.
  FError = u"Invalid JSON";
  TakeJSONString(JSON, "LyricGrabError", FError);
}

// ---- The lyrics file

ThxParsedLyricsData::ThxParsedLyricsData(const std::u16string& Lyrics) {
  const ThxStringList lines = SplitLines(Lyrics);
  FValid = Parse(std::vector<std::u16string>(lines.begin(), lines.end()));
  // Parse fills fields as it goes and can fail halfway, so an invalid object is emptied here.
  if (!FValid) FTitle = FSongNumber = FAuthor = FCopyright = FAdmin = FWords = u"";
}

bool ThxParsedLyricsData::Parse(std::vector<std::u16string> Lines) {
  // The footer: the last line carrying a song number, with a licence line
  // at or below it.
  size_t footer = Lines.size();
  bool licence = false;
  std::u16string number;
  for (size_t i = Lines.size(); i-- > 0;) {
    const std::u16string line = StripTrailingSeparators(Lines[i]);
    // Tested before the number, so one line may carry both markers. Since the scan runs upwards
    // and stops at the number, a licence line above it is never seen.
    if (!licence) licence = MarkerLength(line, 1) > 0;
    number = TextAfterMarker(line, 0);
    if (!number.empty()) {
      footer = i;
      break;
    }
  }
  if (footer == Lines.size() || footer == 0 || !licence) return false;
  FTitle = StripTrailingSeparators(Lines[0]);
  FSongNumber = number;

  size_t index = footer;
  if (!NextNonBlankLine(Lines, index)) return false;
  FAuthor = StripTrailingSeparators(Lines[index]);
  if (!NextNonBlankLine(Lines, index)) return false;
  const std::u16string copyright = StripTrailingSeparators(Lines[index]);
  const size_t admin = copyright.find(u"(Admin. by");
  const size_t close = admin == std::u16string::npos ? admin : copyright.find(u')', admin);
  if (close != std::u16string::npos) {
    // "(Admin. by)" with nothing inside names no administrator.
    const size_t from = admin + std::u16string_view(u"(Admin. by").size();
    // In "Public Domain (Admin. by Someone)" admin is 14, from is 24 and close is 32, which gives
    // " Someone" before trimming.
    FAdmin = Trim(copyright.substr(from, close - from));
    FCopyright = StripTrailingSeparators(Trim(copyright.substr(0, admin)));
  } else {
    FCopyright = copyright;
  }

  // Cuts off the footer, so the loop below sees only words; the footer fields are already copies.
  Lines.resize(footer);
  index = 0;
  if (!NextNonBlankLine(Lines, index)) return false;
  while (index < Lines.size()) {
    if (Trim(Lines[index]).empty()) {
      // The line before has already ended itself, so one more break makes one empty line, however
      // many blank lines follow each other.
      FWords += u"\r\n";
      if (!NextNonBlankLine(Lines, index)) break;
      continue;
    }
    std::u16string line = DropLabelNumberLine(Lines[index], u"Miscellaneous");
    line = DropLabelNumberLine(line, u"Misc");
    line = UnwrapParenthesizedLabel(line);
    // A dropped label line adds nothing, not even an empty line.
    if (!line.empty()) FWords += line + u"\r\n";
    ++index;
  }
  FWords = Trim(FWords);
  return true;
}

}  // namespace zv
