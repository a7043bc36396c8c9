/*
 * Reads RTF into a TaeTextData and writes one back as RTF. For reading, a regular expression cuts
 * the input into tokens, and RTFReadRun applies them to a stack of states, one per open brace
 * group; text between tokens goes to the destination the state names. For writing, TaeRTFWriter
 * adds paragraphs character by character, with control words where attributes change, and gathers
 * fonts and colours as it goes. RTF() comes last, since it puts those finished tables before the
 * body. Both sides share the private hx words, so a change to one needs its match on the other.
 */
#include "HX.AdvEditRTF.h"

// This must stand before the include: pcre2.h uses it to map the generic names to the 16-bit
// library, whose code units have the size of char16_t.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "HX.CodePages.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

// The capture groups are 1 a run of hex escapes, 2 a control symbol, 3 a control word, 4 its
// number and 5 a backslash before line breaks; Token() relies on these numbers. Hex comes before
// symbol, or the apostrophe of \'e9 would match as a symbol. A word also takes one following
// space, its delimiter, so that space does not become text. Plain text matches nothing and is
// found as the gap between tokens.
const char16_t kTokenPattern[] =
    u"\\{|((?:\\\\'[0-9a-fA-F]{2})+)|(?:\\\\([^\\w\\sa-zA-Z]))|(?:\\\\([a-zA-Z]+)(-?\\d+)? ?)|\\}|(\\\\[\\r\\n]+)|(?:[\\r\\n]+)";

std::u16string U16(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// Meant for control words and numbers, which are ASCII. Any other character becomes "?", so it
// cannot pass for a digit or a letter.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// A number that a 32-bit float cannot hold does not parse: an infinite size
// or factor would poison every later size and pixel computation.
bool ParseFloat(const std::u16string& text, double& value) {
  std::u16string t = Trim(text);
  double v;
  // On failure value keeps what it had, so callers have to test the result before they use it.
  if (t.empty() || !TryTextToFloat(t, v, GetRTFFloatFormatSettings())) return false;
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  value = v;
  return true;
}

// Parameters are 32-bit: a number outside that range does not parse.
bool ParseInt(const std::u16string& text, int64_t& value) {
  if (text.empty()) return false;
  std::string s = Narrow(text);
  int32_t v;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up, not just its leading digits. Token() treats a failed parse
  // like a missing number, so \b99999999999 acts as plain \b and turns bold on.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  value = v;
  return true;
}

// Says what the text of the current group is for. pdDocument text goes into paragraphs, and
// pdCustom is the waiting state after \* until a known word picks the real destination.
// Destinations that HandleText() has no case for, such as pdInfo and pdStyleSheet, drop their
// text.
enum class TRTFParseDest : uint8_t {
  pdDocument, pdCustom, pdFontTable, pdColorTable, pdInfo, pdStyleSheet, pdIgnoreAllWords, pdRealFontSize,
  pdDefFontSize, pdStrokeWidth, pdShadowRadius, pdShadowOffset, pdStrokeWidthFactor, pdShadowRadiusFactor,
  pdShadowOffsetFactor, pdAutoSizeFactor, pdAutoSizeBaseLine, pdBulletText, pdTagGUID
};

// What a brace group saves and restores. A change made inside a group ends with it, apart from the
// values the reader keeps outside this struct, such as the document code page and the last
// auto-size.
struct TRTFParseState {
  std::unique_ptr<TaeTextAttributes> TextAttributes;
  TaeTextRunImmutableType ImmutableType = TaeTextRunImmutableType::itNone;
  std::u16string ImmutableGUID;
  std::u16string TagGUID;
  int32_t DefaultFontIndex = 0;
  TRTFParseDest Destination = TRTFParseDest::pdDocument;
  int32_t UnicodeSkipChars = 1;
  uint32_t ANSICodePage = 1252;
  bool Ignore = false;

  // Moves the attributes object into the copy and leaves this state with a null pointer, while the
  // other fields are copied and so inherited by the inner group. The caller has to clone the
  // attributes first and put the clone back here, as OpenGroup() does.
  TRTFParseState CopyKeepingObject() {
    TRTFParseState s;
    s.TextAttributes = std::move(TextAttributes);
    s.ImmutableType = ImmutableType;
    s.ImmutableGUID = ImmutableGUID;
    s.TagGUID = TagGUID;
    s.DefaultFontIndex = DefaultFontIndex;
    s.Destination = Destination;
    s.UnicodeSkipChars = UnicodeSkipChars;
    s.ANSICodePage = ANSICodePage;
    s.Ignore = Ignore;
    return s;
  }
};

}  // namespace

// ===========================================================================
// Tables

TaeRTFFontTable::TaeRTFFontTable(const std::u16string& InitDefFontName) : DefaultFontName(InitDefFontName) {
  FontNames[0] = InitDefFontName;
}

// An index the font table did not list gives the default font, so a stray \f7 still yields a
// usable name.
std::u16string TaeRTFFontTable::GetFontName(int32_t Index) const {
  auto it = FontNames.find(Index);
  return it != FontNames.end() ? it->second : DefaultFontName;
}

int32_t TaeRTFFontTable::GetFontCharset(int32_t Index) const {
  auto it = FontCharsets.find(Index);
  return it != FontCharsets.end() ? it->second : DefaultCharset;
}

// A font entry must start empty because HandleText() appends its name piece by piece. The
// constructor has already stored a name at index 0: with "Arial" there, reading {\f0 Tahoma;}
// without the erase would give "ArialTahoma".
void TaeRTFFontTable::ResetFontIndex(int32_t Index) {
  FontNames.erase(Index);
  FontCharsets.erase(Index);
}

// Returns an empty string rather than the default font, since the result is the part of a name
// read so far, to which more text is added.
std::u16string TaeRTFFontTable::GetCurrentFontName() const {
  auto it = FontNames.find(CurrentIndex);
  return it != FontNames.end() ? it->second : std::u16string();
}

// The three setters change one byte of the newest colour: red is the low byte, then green, then
// blue. \red255\green128\blue0 gives 0x0080FF. They need a table that is not empty, which
// ControlWord() tests before it calls them.
void TaeRTFColorTable::SetLastColorR(uint8_t v) { Colors.back() = (Colors.back() & 0xFFFF00u) | v; }
void TaeRTFColorTable::SetLastColorG(uint8_t v) { Colors.back() = (Colors.back() & 0xFF00FFu) | (TColor(v) << 8); }
void TaeRTFColorTable::SetLastColorB(uint8_t v) { Colors.back() = (Colors.back() & 0x00FFFFu) | (TColor(v) << 16); }

TColor TaeRTFColorTable::GetColor(int32_t Index) const {
  // Entry 0 answers for an index out of range, so the table must hold at least one entry.
  if (Index < 0 || Index >= ColorCount()) return Colors[0];
  return Colors[Index];
}

int32_t TaeRTFColorTable::GetColorIndex(TColor Color) {
  // "No colour" is RTF's auto colour, index 0: a table entry would give it
  // the low bytes of clNone, white.
  if (Color == clNone) return 0;
  TColor rgb = ColorToRGB(Color);
  // The search starts at 1 because index 0 stands for the default colour in the words that use the
  // table. A colour equal to entry 0 thus still gets an index of its own.
  for (int32_t i = 1; i < ColorCount(); ++i)
    if (Colors[i] == rgb) return i;
  Colors.push_back(rgb);
  return ColorCount() - 1;
}

// Gives the code page for the \' bytes of text in a font of this charset: \fcharset204 leads to
// 1251. A charset not listed here gives Default, for which SelectFont() passes the document's own
// code page.
uint32_t RTFCharsetToCodePage(int32_t Charset, uint32_t Default) {
  switch (Charset) {
    case 0: case 2: case 255: return 1252;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return Default;
  }
}

// ===========================================================================
// Text helpers

std::u16string EncodeRTFUnicode(const std::u16string& Text) {
  std::u16string out;
  for (char16_t c : Text) {
    if (c < 0x20 || c > 0x7E)
      out += U16(("\\u" + std::to_string(static_cast<int16_t>(c)) + "?").c_str());
    else
      out += c;
  }
  return out;
}

std::u16string EscapeRTFText(const std::u16string& Text) {
  std::u16string t;
  for (char16_t c : Text) {
    if (c == u'\\' || c == u'{' || c == u'}') t += u'\\';
    t += c;
  }
  return EncodeRTFUnicode(t);
}

std::u16string PlainTextToRTF(const std::u16string& Text) {
  return u"{\\rtf\r\n" + EscapeRTFText(Text) + u"\\par\r\n}";
}

TFormatSettings GetRTFFloatFormatSettings() {
  // The user's settings with "." as decimal separator, read once.
  return DotFormatSettings();
}

std::u16string RTFFloatText(double Value) {
  const float f = static_cast<float>(Value);
  const double magnitude = std::fabs(static_cast<double>(f));
  const bool plainForm = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e15);
  char buf[64];
  // Finds the shortest text that reads back as the same float, so 0.1f is written 0.1 and not with
  // the digits of its double value. In the plain range a form with an exponent is refused: for
  // 100, precisions 1 and 2 give 1e+02, which is equal but rejected, and precision 3 gives 100.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(f));
    if (std::strtof(buf, nullptr) == f && (!plainForm || !std::strchr(buf, 'e'))) break;
  }
  return U16(buf);
}

// ===========================================================================
// Reader

namespace {

// The token expression, compiled (and JIT-compiled) once for the process:
// compiling it costs far more than reading a song. A compiled expression is
// read-only and may be shared by threads; each parser has its own match data.
class TokenExpression {
 public:
  TokenExpression() {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // The error details are not kept; a failed compile leaves code_ null, and TokenCode() turns
    // that into an exception.
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kTokenPattern), PCRE2_ZERO_TERMINATED, 0, &error, &offset,
                          nullptr);
    if (code_) pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);  // the study step; a failure only costs speed
  }
  ~TokenExpression() { pcre2_code_free(code_); }
  TokenExpression(const TokenExpression&) = delete;
  TokenExpression& operator=(const TokenExpression&) = delete;
  const pcre2_code* Code() const { return code_; }

 private:
  pcre2_code* code_ = nullptr;
};

const pcre2_code* TokenCode() {
  // A local static is built on first use, and C++ guarantees that one thread builds it while
  // others wait.
  static const TokenExpression expression;
  if (!expression.Code()) throw Exception("The RTF token expression does not compile.");
  return expression.Code();
}

}  // namespace

// Holds what a parser reuses between parses. The match data is overwritten by each match, so one
// parser must not run two parses at the same time.
struct TaeRTFParser::Impl {
  const pcre2_code* code = nullptr;
  pcre2_match_data* match = nullptr;

  // Sizing the match data from the pattern gives it room for the offsets of every capture group.
  Impl() : code(TokenCode()) { match = pcre2_match_data_create_from_pattern(code, nullptr); }
  ~Impl() { pcre2_match_data_free(match); }
  // Impl owns the match data through a raw pointer, so a copy would free it twice.
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Bytes of a code page; one that cannot be converted reads as 1252, then as "?"s.
  static std::u16string Decode(const std::string& bytes, uint32_t codePage) {
    // A code page from the input may be one the converter rejects. The exception is swallowed and
    // the bytes are tried as 1252, so a bad \ansicpg costs wrong characters but does not end the
    // parse.
    for (int cp : {static_cast<int>(codePage), 1252}) {
      try {
        return CodePageToUtf16(bytes, cp);
      } catch (const Exception&) {
      }
    }
    return std::u16string(bytes.size(), u'?');
  }
};

namespace {

// One parse: the state machine over the tokens of one RTF text.
class RTFReadRun {
 public:
  // The four auto-size values are references to the parser's fields, so what one parse leaves in
  // them is the starting point of that parser's next parse. The colour and font tables take their
  // first entries from the default attributes, which is why state_.TextAttributes is made before
  // them.
  RTFReadRun(TaeRTFParser::Impl& impl, TaeTextData& data, const TaeTextAttributes* defText,
             const TaeParagraphAttributes* defPara, bool& lastInited, double& lastFactor, double& lastBaseLine,
             int32_t& lastTextStyle)
      : impl_(impl),
        data_(data),
        defPara_(defPara),
        dpi_(ThxDPIHelper::Create()),
        lastInited_(lastInited),
        lastFactor_(lastFactor),
        lastBaseLine_(lastBaseLine),
        lastTextStyle_(lastTextStyle) {
    state_.TextAttributes = std::make_unique<TaeTextAttributes>(defText);
    state_.ImmutableGUID = EmptyGUIDText();
    colors_ = std::make_unique<TaeRTFColorTable>(state_.TextAttributes->Color());
    fonts_ = std::make_unique<TaeRTFFontTable>(state_.TextAttributes->Font());
  }

  void Run(const std::u16string& input) {
    data_.Clear();
    data_.SetExternalFormattedTextSource(true);
    const std::u16string text = Trim(input);
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    const PCRE2_SIZE length = text.size();
    PCRE2_SIZE searchFrom = 0, previousEnd = 0;
    textPos_ = 0;
    while (searchFrom <= length) {
      int rc = pcre2_match(impl_.code, subject, length, searchFrom, 0, impl_.match, nullptr);
      if (rc < 0) break;
      const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(impl_.match);
      const size_t start = ov[0], end = ov[1];
      // Stepping past an empty match keeps the loop from finding it again for ever.
      searchFrom = end > start ? end : end + 1;
      if (start >= textPos_) {
        size_t from = std::max(previousEnd, textPos_);
        // The text before a token is handled first because it belongs to the state as it was
        // before that token.
        if (start > from) HandleText(text.substr(from, start - from));
        textPos_ = end;
        Token(text, ov, rc);
      }
      previousEnd = end;
    }
    // What follows the last token is text too; this also covers input with no token at all.
    size_t from = std::max(previousEnd, textPos_);
    if (from < length) HandleText(text.substr(from));
    Finish();
  }

 private:
  using Dest = TRTFParseDest;
  TaeTextAttributes& A() { return *state_.TextAttributes; }
  // The attributes of the group around the current one. A number such as {\*\hxfsreal 12.5} sits
  // in a small group whose own copy is thrown away at its brace, so it has to change the outer
  // object. With no group open, the current attributes are used.
  TaeTextAttributes& Enclosing() { return stack_.empty() ? A() : *stack_.back().TextAttributes; }

  static std::u16string Group(const std::u16string& text, const PCRE2_SIZE* ov, int rc, int n) {
    // PCRE2 returns the highest group that matched plus one, so groups from rc on have no offsets
    // to read, and a lower group that took no part is marked PCRE2_UNSET.
    if (n >= rc || ov[2 * n] == PCRE2_UNSET) return {};
    return text.substr(ov[2 * n], ov[2 * n + 1] - ov[2 * n]);
  }

  void Token(const std::u16string& text, const PCRE2_SIZE* ov, int rc) {
    const char16_t first = text[ov[0]];
    const std::u16string hex = Group(text, ov, rc, 1), symbol = Group(text, ov, rc, 2);
    const std::u16string word = Group(text, ov, rc, 3), param = Group(text, ov, rc, 4);
    // Group 5 has its start at ov[10], which is valid only when rc is above 5. Such a backslash
    // before a line break counts as \par.
    const bool parBreak = rc > 5 && ov[10] != PCRE2_UNSET;
    if (hex.empty() && symbol.empty() && word.empty() && !parBreak) {
      if (first == u'{') return OpenGroup();
      if (first == u'}') return CloseGroup();
      return;  // bare line breaks
    }
    if (parBreak) return Par();
    int64_t number = 0;
    const bool hasNumber = ParseInt(param, number);
    // After \* the next words choose a destination and are not carried out, while symbols and hex
    // bytes are dropped. If no word is known, the state stays pdCustom to the end of the group,
    // and its text is dropped as well. Braces were handled above, so nesting stays right.
    if (state_.Destination == Dest::pdCustom) {
      if (!word.empty()) ChooseDestination(Narrow(word));
      return;
    }
    if (!symbol.empty()) return Symbol(symbol[0]);
    if (!hex.empty()) return HexBytes(hex);
    ControlWord(Narrow(word), hasNumber, static_cast<int32_t>(number));
  }

  void OpenGroup() {
    // Each open group holds a copy of the state; a bound keeps a text of
    // nothing but braces from taking memory by the hundreds of megabytes.
    if (stack_.size() >= static_cast<size_t>(kRTFMaxGroupDepth))
      throw Exception("The RTF text nests groups more than " + std::to_string(kRTFMaxGroupDepth) + " deep.");
    // The clone is taken before the original moves to the stack. The outer group keeps its own
    // object, which Enclosing() can still change while the inner group works on the clone.
    auto clone = state_.TextAttributes->Clone();
    stack_.push_back(state_.CopyKeepingObject());
    state_.TextAttributes = std::move(clone);
  }

  void CloseGroup() {
    // A closing brace without an opening one restores nothing, and reading goes on.
    if (!stack_.empty()) {
      state_ = std::move(stack_.back());
      stack_.pop_back();
    }
    // Auto-size runs on from paragraph to paragraph and is not bound to a group. The attributes
    // just restored may carry an older factor, so they are brought in line with the last one read.
    if (lastInited_)
      A().SetAutoSizeFactor(static_cast<float>(lastFactor_));
    else if (A().AutoSizeInited())
      A().SetAutoSizeInited(false);
  }

  void ChooseDestination(const std::string& w) {
    static const std::map<std::string, Dest> table = {
        {"hxfsreal", Dest::pdRealFontSize},         {"hxfsdef", Dest::pdDefFontSize},
        {"hxstrokewidth", Dest::pdStrokeWidth},     {"hxshadradius", Dest::pdShadowRadius},
        {"hxshadoffs", Dest::pdShadowOffset},       {"hxstrokewidthf", Dest::pdStrokeWidthFactor},
        {"hxshadradiusf", Dest::pdShadowRadiusFactor}, {"hxshadoffsf", Dest::pdShadowOffsetFactor},
        {"hxbullettext", Dest::pdBulletText},       {"hxasfactor", Dest::pdAutoSizeFactor},
        {"hxasbaseline", Dest::pdAutoSizeBaseLine}, {"hxzvtagguid", Dest::pdTagGUID}};
    auto it = table.find(w);
    if (it == table.end()) return;  // an unknown destination: its text is skipped
    state_.Destination = it->second;
    // The bullet text is emptied here because HandleText() appends to it; otherwise a text
    // inherited or read earlier would stay in front.
    if (it->second == Dest::pdBulletText) OpenParagraph()->ParagraphAttributes().SetBulletText(u"");
  }

  void Symbol(char16_t c) {
    switch (c) {
      case u'\\': case u'{': case u'}': HandleText(std::u16string(1, c)); break;
      case u'*': state_.Destination = Dest::pdCustom; break;
      case u'~': HandleText(u"\u00A0"); break;
      case u'_': HandleText(u"\u2011"); break;
      default: break;
    }
  }

  void HexBytes(const std::u16string& escapes) {
    // A whole run of escapes is decoded in one call because a character may take several bytes:
    // under code page 932, \'82\'a0 is one character, and split in two it would be lost. Each
    // escape is four units long, with its digits at offsets 2 and 3.
    std::string bytes;
    for (size_t i = 0; i + 4 <= escapes.size(); i += 4) {
      char digits[3] = {static_cast<char>(escapes[i + 2]), static_cast<char>(escapes[i + 3]), 0};
      char* end = nullptr;
      long v = std::strtol(digits, &end, 16);
      bytes += (end == digits + 2) ? static_cast<char>(v) : '?';
    }
    std::u16string decoded = impl_.Decode(bytes, state_.ANSICodePage);
    if (!decoded.empty()) HandleText(decoded);
  }

  // Toggle words: no number or non-zero sets on; 0 sets off when the
  // attribute follows its default, else returns it to the default.
  void Toggle(bool hasNumber, int32_t n, bool usingDefault, void (TaeTextAttributes::*on)(),
              void (TaeTextAttributes::*off)(), void (TaeTextAttributes::*toDefault)()) {
    // With bold explicitly on, \b0 returns it to the default; with bold at its default, \b0 turns
    // it off. The hxnot words give an explicit off whatever the attribute was before.
    if (!hasNumber || n != 0)
      (A().*on)();
    else if (usingDefault)
      (A().*off)();
    else
      (A().*toDefault)();
  }

  TColor ColorAt(int32_t index, bool& valid) {
    // Index 0 is the automatic colour and counts as not valid, so callers set the default instead,
    // as they do for an index beyond the table.
    valid = index >= 1 && index < colors_->ColorCount();
    return colors_->GetColor(index);
  }

  // Carries out one control word on the current state, the open paragraph or the tables. The order
  // of the tests matters little as the words differ, but a paragraph word opens a paragraph even
  // when no text follows. Unknown words fall through to the end without effect.
  void ControlWord(const std::string& w, bool has, int32_t n) {
    using T = TaeTextAttributes;
    auto& a = A();
    auto color = [&](void (T::*set)(TColor), void (T::*def)()) {
      bool valid;
      TColor c = ColorAt(has ? n : 0, valid);
      if (valid)
        (a.*set)(c);
      else
        (a.*def)();
    };
    auto byteOr = [&](void (T::*set)(uint8_t), void (T::*def)()) {
      // Only the low byte of the number is kept, so 255 stays 255 and 256 becomes 0. Without a
      // number, the attribute returns to its default.
      if (has)
        (a.*set)(static_cast<uint8_t>(n & 0xFF));
      else
        (a.*def)();
    };
    auto para = [&]() -> TaeParagraphAttributes& { return OpenParagraph()->ParagraphAttributes(); };
    auto margin = [&](void (TaeParagraphAttributes::*set)(float)) {
      // The number is in twips, 1440 to the inch, and is turned into pixels at the fixed margin
      // resolution. Without a number the margin stays as it is.
      if (has) (para().*set)(static_cast<float>(n) * kRTFMarginPixelsPerInch / 1440.0f);
    };

    if (w == "par") return Par();
    if (w == "pard") return Pard();
    if (w == "plain") {
      a.SetAllDefault();
      state_.UnicodeSkipChars = 1;
      state_.ANSICodePage = docCodePage_;
      return;
    }
    if (w == "ansicpg") {
      // The code page is stored in the state and in docCodePage_, which is not part of a group:
      // \plain and fonts with an unlisted charset go back to it later.
      if (has) docCodePage_ = state_.ANSICodePage = static_cast<uint32_t>(n);
      return;
    }
    if (w == "deff") {
      if (has) state_.DefaultFontIndex = n;
      return;
    }
    if (w == "uc") {
      if (has) state_.UnicodeSkipChars = n;
      return;
    }
    if (w == "u") {
      if (!has) return;
      int32_t unit = n < 0 ? n + 65536 : n;
      textPos_ += static_cast<size_t>(std::max(0, state_.UnicodeSkipChars));
      HandleText(std::u16string(1, static_cast<char16_t>(unit)));
      return;
    }
    if (w == "fonttbl") { state_.Destination = Dest::pdFontTable; return; }
    if (w == "colortbl") { state_.Destination = Dest::pdColorTable; return; }
    if (w == "info") { state_.Destination = Dest::pdInfo; return; }
    if (w == "stylesheet") { state_.Destination = Dest::pdStyleSheet; return; }
    if (w == "hxspellignoreallwords") { state_.Destination = Dest::pdIgnoreAllWords; return; }
    // The picture's digits would otherwise come out as text. Ignore is part of the state, so text
    // returns when the picture's group closes.
    if (w == "pict") { state_.Ignore = !has || n != 0; return; }
    if (w == "f") {
      // The same word starts an entry inside the font table and chooses a font in the document.
      // Elsewhere, as in a style sheet, it does nothing.
      if (state_.Destination == Dest::pdFontTable) {
        int32_t index = has ? n : 0;
        fonts_->ResetFontIndex(index);
        fonts_->SetCurrentFontIndex(index);
      } else if (state_.Destination == Dest::pdDocument) {
        SelectFont(has, n);
      }
      return;
    }
    if (w == "fcharset") {
      if (state_.Destination == Dest::pdFontTable && has) fonts_->SetCurrentFontCharset(n);
      return;
    }
    if (w == "red" || w == "green" || w == "blue") {
      if (state_.Destination != Dest::pdColorTable || colors_->ColorCount() == 0) return;
      uint8_t v = static_cast<uint8_t>(has ? n : 0);
      if (w == "red") colors_->SetLastColorR(v);
      else if (w == "green") colors_->SetLastColorG(v);
      else colors_->SetLastColorB(v);
      return;
    }
    if (w == "fntnamaut") return a.SetFontDefault();
    if (w == "fs") {
      // \fs counts half points, so \fs25 is 12.5.
      if (has) a.SetSizeRaw(static_cast<float>(n) / 2.0f);
      return;
    }
    if (w == "b") return Toggle(has, n, a.UsingDefBold(), &T::SetBoldOn, &T::SetBoldOff, &T::SetBoldDefault);
    if (w == "i") return Toggle(has, n, a.UsingDefItalic(), &T::SetItalicOn, &T::SetItalicOff, &T::SetItalicDefault);
    if (w == "strike")
      return Toggle(has, n, a.UsingDefStrikethrough(), &T::SetStrikeThroughOn, &T::SetStrikeThroughOff,
                    &T::SetStrikeThroughDefault);
    if (w == "ul")
      return Toggle(has, n, a.UsingDefUnderline(), &T::SetUnderlineOn, &T::SetUnderlineOff, &T::SetUnderlineDefault);
    if (w == "ulnone")
      return Toggle(true, 0, a.UsingDefUnderline(), &T::SetUnderlineOn, &T::SetUnderlineOff, &T::SetUnderlineDefault);
    if (w == "super")
      return Toggle(has, n, a.UsingDefSuperscript(), &T::SetSuperscriptOn, &T::SetSuperscriptOff,
                    &T::SetSuperscriptDefault);
    if (w == "sub")
      return Toggle(has, n, a.UsingDefSubscript(), &T::SetSubscriptOn, &T::SetSubscriptOff, &T::SetSubscriptDefault);
    if (w == "nosupersub") {
      a.SetSuperscriptDefault();
      a.SetSubscriptDefault();
      return;
    }
    if (w == "hxstroke" || w == "outl")
      return Toggle(has, n, a.UsingDefStrokeOn(), &T::SetStrokeOn, &T::SetStrokeOff, &T::SetStrokeOnDefault);
    if (w == "shad")
      return Toggle(has, n, a.UsingDefShadowOn(), &T::SetShadowOn, &T::SetShadowOff, &T::SetShadowOnDefault);
    if (w == "hxnotbold") return a.SetBoldOff();
    if (w == "hxnotitalic") return a.SetItalicOff();
    if (w == "hxnotstrike") return a.SetStrikeThroughOff();
    if (w == "hxnotul") return a.SetUnderlineOff();
    if (w == "hxnotsuper") return a.SetSuperscriptOff();
    if (w == "hxnotsub") return a.SetSubscriptOff();
    if (w == "hxnotstroke") return a.SetStrokeOff();
    if (w == "hxnotshad") return a.SetShadowOff();
    if (w == "cf") return color(&T::SetColor, &T::SetColorDefault);
    if (w == "cb" || w == "highlight") return color(&T::SetBGColor, &T::SetBGColorDefault);
    if (w == "hxstrokecolor") return color(&T::SetStrokeColor, &T::SetStrokeColorDefault);
    if (w == "hxshadcolor") return color(&T::SetShadowColor, &T::SetShadowColorDefault);
    if (w == "hxtxtalpha") return byteOr(&T::SetAlpha, &T::SetAlphaDefault);
    if (w == "hxstrokealpha") return byteOr(&T::SetStrokeAlpha, &T::SetStrokeAlphaDefault);
    if (w == "hxshadalpha") return byteOr(&T::SetShadowAlpha, &T::SetShadowAlphaDefault);
    if (w == "hxstrokewidthf" || w == "hxstrokewidth") {
      // These bare words only return the value to its default. The value itself comes in a group,
      // such as {\*\hxstrokewidthf 0.5}, and is set by NumberDestination().
      if (!has || n < 0) a.SetStrokeWidthDefault();
      return;
    }
    if (w == "hxshadradiusf" || w == "hxshadradius") {
      if (!has) a.SetShadowRadiusDefault();
      return;
    }
    if (w == "hxshadoffsf" || w == "hxshadoffs") {
      if (!has) a.SetShadowOffsetDefault();
      return;
    }
    if (w == "hxstrokejoin") {
      // The range is tested before the cast, so the enum cannot take a value it does not define
      // through a number in the text.
      if (has && n >= 0 && n <= 2)
        a.SetStrokeJoin(static_cast<TaeStrokeJoin>(n));
      else
        a.SetStrokeJoinDefault();
      return;
    }
    if (w == "hxstrokepos") {
      if (has && n >= 0 && n <= 2)
        a.SetStrokePosition(static_cast<TaeStrokePosition>(n));
      else
        a.SetStrokePositionDefault();
      return;
    }
    if (w == "hxshadangle") {
      if (has)
        a.SetShadowAngle(n);
      else
        a.SetShadowAngleDefault();
      return;
    }
    if (w == "hxignorespelling") return a.SetMisspelled(!has || n != 0 ? -2 : -1);
    if (w == "hxfsauto") return a.SetSizeDefault();
    if (w == "hxzvtemplatestyle") return a.SetTemplateStyle(has ? n : 0);
    if (w == "hxzvtexttag") {
      if (!has || n != 0) {
        state_.ImmutableType = TaeTextRunImmutableType::itTagText;
        // The writer finds the borders of a tag by comparing GUIDs, so tagged text needs one that
        // differs from EmptyGUIDText(). TagGUID is cleared here, which means a hxzvtagguid group
        // has to follow this word, not precede it.
        state_.ImmutableGUID = GUIDText(true);
        state_.TagGUID.clear();
      } else {
        state_.ImmutableType = TaeTextRunImmutableType::itNone;
        state_.ImmutableGUID = EmptyGUIDText();
        state_.TagGUID.clear();
      }
      return;
    }
    if (w == "hxzevarinthal") {
      // TaeRTFWriter puts this word in its header, so it marks text that came from here and takes
      // back the flag Run() set at the start. Without a number the version is 1.
      data_.SetExternalFormattedTextSource(false);
      data_.SetVersion(has ? n : 1);
      return;
    }
    if (w == "tab") return HandleText(u"\t");
    if (w == "line") return HandleText(u"\u2028");
    static const std::map<std::string, char16_t> characters = {
        {"emdash", 0x2014}, {"endash", 0x2013}, {"emspace", 0x2003}, {"enspace", 0x2002}, {"bullet", 0x2022},
        {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}};
    if (auto it = characters.find(w); it != characters.end()) return HandleText(std::u16string(1, it->second));

    // Paragraph words open the paragraph first.
    if (w == "ql") return para().SetAlignment(TaeParagraphAlignment::aepaLeft);
    if (w == "qc") return para().SetAlignment(TaeParagraphAlignment::aepaCenter);
    if (w == "qr") return para().SetAlignment(TaeParagraphAlignment::aepaRight);
    // The writer puts \qdef after an alignment word. Other readers skip the unknown word and keep
    // the alignment, while this one goes back to the default.
    if (w == "qj" || w == "qdef") return para().SetAlignmentDefault();
    if (w == "li") return margin(&TaeParagraphAttributes::SetMarginLeftRaw);
    if (w == "sb") return margin(&TaeParagraphAttributes::SetMarginTopRaw);
    if (w == "ri") return margin(&TaeParagraphAttributes::SetMarginRightRaw);
    if (w == "sa") return margin(&TaeParagraphAttributes::SetMarginBottomRaw);
    if (w == "hxparawysiwghidden") return OpenParagraph()->SetWYSIWYGHidden(true);
    if (w == "hxslidemarker") return para().SetSlideMarker(true);
    if (w == "hxlistlevel") {
      if (has)
        para().SetListLevel(n);
      else
        para().SetListLevelDefault();
      return;
    }
    if (w == "hxbullettype") {
      if (has && n >= 0 && n < kListBulletTypeCount)
        para().SetListBulletType(static_cast<TaeListBulletType>(n));
      else
        para().SetListBulletTypeDefault();
      return;
    }
    if (w == "hxzvparalistindexstart") {
      if (has)
        para().SetListIndexOverride(n);
      else
        para().SetListIndexOverrideDefault();
      return;
    }
    if (w == "hxzvparatemplatestyle") return para().SetTemplateStyle(has ? n : 0);
    if (w == "hxastextstyle") {
      para().SetAutoSizeTextStyle(has ? n : 0);
      // Kept beside the paragraph's own value, so that paragraphs opened later get the same style
      // from OpenParagraph().
      lastTextStyle_ = has ? n : 0;
      return;
    }
    // Everything else is ignored.
  }

  void SelectFont(bool has, int32_t n) {
    int32_t index = has ? n : state_.DefaultFontIndex;
    // The default font's index makes the attribute follow the default instead of naming a font, so
    // the text still changes when the default does. Other indexes store the name from the font
    // table.
    if (!has || n == state_.DefaultFontIndex) {
      A().SetFontDefault();
      index = state_.DefaultFontIndex;
    } else {
      A().SetFont(fonts_->GetFontName(n));
    }
    // The font's charset decides how the \' bytes after it are decoded. This is done for the
    // default font as well, or the code page of the previous font would stay in force.
    state_.ANSICodePage = RTFCharsetToCodePage(fonts_->GetFontCharset(index), docCodePage_);
  }

  // Paragraphs are created on demand, by text, a paragraph word or \par. open_ points into data_,
  // and no paragraph is added while it is set. The first paragraph takes the caller's defaults,
  // and each new one takes the auto-size values read last, which the writer states only when they
  // change.
  TaeRawParagraph* OpenParagraph() {
    if (open_) return open_;
    open_ = data_.NewParagraph(-1, TaeNewParagraphUseAttribute::paPrior);
    if (data_.ParagraphCount() == 1 && defPara_) open_->ParagraphAttributes().AssignAsDefaults(*defPara_);
    if (lastInited_)
      open_->SetAutoSizeFactor(static_cast<float>(lastFactor_), static_cast<float>(lastBaseLine_), lastTextStyle_);
    closed_ = false;
    return open_;
  }

  void Par() {
    TaeRawParagraph* p = OpenParagraph();
    // The separator takes the current run attributes, as text does. A \par with no text before it
    // gives a paragraph holding the separator alone, which is how blank lines are kept.
    p->AppendText(std::u16string(1, kParaSeparator), state_.TextAttributes.get(), state_.ImmutableType,
                  state_.ImmutableGUID, state_.TagGUID);
    // A finished paragraph shares the attributes objects of earlier ones.
    p->ShareAttributes(pool_);
    open_ = nullptr;
    closed_ = true;
  }

  void Pard() {
    auto& pa = OpenParagraph()->ParagraphAttributes();
    pa.SetAllDefaults(false, false);
    pa.SetTemplateStyle(0);
    pa.SetSlideMarker(false);
  }

  // Sends text to the destination of the current state. A piece may be a part of something longer,
  // as any token splits the text, so most destinations append to what they have.
  void HandleText(const std::u16string& text) {
    if (text.empty() || state_.Ignore) return;
    switch (state_.Destination) {
      case Dest::pdDocument: {
        TaeRawParagraph* p = OpenParagraph();
        // Separators come from Par() alone. One that arrives as text opens the paragraph but is
        // not inserted, so it cannot end a paragraph in the middle.
        if (text.front() == kParaSeparator) return;
        p->AppendText(text, state_.TextAttributes.get(), state_.ImmutableType, state_.ImmutableGUID, state_.TagGUID);
        return;
      }
      case Dest::pdFontTable: {
        std::u16string name = fonts_->GetCurrentFontName() + text;
        // The semicolon ends the entry and is not part of the name: "Tahoma;" is stored as
        // "Tahoma".
        if (!name.empty() && name.back() == u';') name.pop_back();
        if (!name.empty()) fonts_->SetCurrentFontName(name);
        return;
      }
      case Dest::pdColorTable:
        // In {\colortbl ;\red255\green0\blue0;} the first semicolon ends the automatic entry 0 and
        // adds entry 1, whose parts the words after it fill in. Each semicolon thus opens the
        // entry that follows it.
        if (text == u";") colors_->AddColor();
        return;
      case Dest::pdIgnoreAllWords: ignoreWords_ += text; return;
      case Dest::pdBulletText: {
        auto& pa = OpenParagraph()->ParagraphAttributes();
        pa.SetBulletText(pa.BulletText() + text);
        return;
      }
      case Dest::pdTagGUID:
        // The text is stored in the outer state as well, since the state of the hxzvtagguid group
        // is thrown away at its brace and the tagged text comes after it. Outside a tag the text
        // is dropped.
        if (state_.ImmutableType != TaeTextRunImmutableType::itNone && !stack_.empty()) {
          state_.TagGUID += text;
          stack_.back().TagGUID += text;
        }
        return;
      case Dest::pdRealFontSize: case Dest::pdDefFontSize: case Dest::pdStrokeWidth: case Dest::pdShadowRadius:
      case Dest::pdShadowOffset: case Dest::pdStrokeWidthFactor: case Dest::pdShadowRadiusFactor:
      case Dest::pdShadowOffsetFactor: case Dest::pdAutoSizeFactor: case Dest::pdAutoSizeBaseLine:
        return NumberDestination(text);
      default:
        return;
    }
  }

  void NumberDestination(const std::u16string& text) {
    double v;
    // Text that is not a number changes nothing, so the enclosing attributes keep their earlier
    // value.
    if (!ParseFloat(text, v)) return;
    const float f = static_cast<float>(v);
    TaeTextAttributes& e = Enclosing();
    switch (state_.Destination) {
      case Dest::pdRealFontSize: e.SetSizeRaw(f); break;
      case Dest::pdDefFontSize: e.SetDefaultSizeRaw(f); break;
      case Dest::pdStrokeWidth: e.SetStrokeWidth(*dpi_, f); break;
      case Dest::pdShadowRadius: e.SetShadowRadius(*dpi_, f); break;
      case Dest::pdShadowOffset: e.SetShadowOffset(*dpi_, f); break;
      case Dest::pdStrokeWidthFactor: e.SetStrokeWidthFactor(f); break;
      case Dest::pdShadowRadiusFactor: e.SetShadowRadiusFactor(f); break;
      case Dest::pdShadowOffsetFactor: e.SetShadowOffsetFactor(f); break;
      case Dest::pdAutoSizeFactor: {
        auto& pa = OpenParagraph()->ParagraphAttributes();
        // A factor other than 0 is set on the paragraph, on the run attributes and in the values
        // handed on to later paragraphs. A factor of 0 ends auto-size and clears all of these, so
        // the writer needs no further words to switch it off.
        if (v != 0) {
          pa.SetAutoSizeFactorValue(f);
          e.SetAutoSizeFactor(f);
          lastInited_ = true;
          lastFactor_ = v;
        } else {
          lastInited_ = false;
          lastFactor_ = lastBaseLine_ = 0;
          lastTextStyle_ = 0;
          pa.ClearAutoSizeFactor();
          pa.SetAutoSizeBaseLine(0);
          pa.SetAutoSizeTextStyle(0);
          if (e.AutoSizeInited()) e.SetAutoSizeInited(false);
        }
        break;
      }
      case Dest::pdAutoSizeBaseLine:
        OpenParagraph()->ParagraphAttributes().SetAutoSizeBaseLine(f);
        lastBaseLine_ = v;
        break;
      default: break;
    }
  }

  void Finish() {
    TaeSortedStringList words(true);
    words.SetCommaText(ignoreWords_);
    data_.SpellIgnoreAllWords() = words;
    // Groups left open at the end of the input are unwound down to the outermost state.
    while (!stack_.empty()) {
      state_ = std::move(stack_.back());
      stack_.pop_back();
    }
    if (data_.ParagraphCount() > 0) {
      data_.ValidateImmutableTagSpans();
      if (!closed_) {
        auto& last = data_.Paragraph(data_.ParagraphCount() - 1);
        last.RemoveParaSeparator();
        // A paragraph opened after the last \par but left without text is removed. In a\par\pard}
        // the \pard opens a second paragraph, which goes again here. The only paragraph stays even
        // when empty.
        if (last.TextLength() == 0 && data_.ParagraphCount() > 1)
          data_.DeleteParagraph(data_.ParagraphCount() - 1);
        else
          last.ShareAttributes(pool_);
      }
    } else {
      // Input without text or paragraph words still gives one paragraph, so the result has at
      // least one.
      data_.NewParagraph(-1, TaeNewParagraphUseAttribute::paPrior);
    }
  }

  TaeRTFParser::Impl& impl_;
  TaeTextData& data_;
  const TaeParagraphAttributes* defPara_;
  IhxDPIHelperPtr dpi_;
  bool& lastInited_;
  double& lastFactor_;
  double& lastBaseLine_;
  int32_t& lastTextStyle_;
  TRTFParseState state_;
  std::vector<TRTFParseState> stack_;
  std::unique_ptr<TaeRTFColorTable> colors_;
  std::unique_ptr<TaeRTFFontTable> fonts_;
  uint32_t docCodePage_ = 1252;
  size_t textPos_ = 0;
  TaeRawParagraph* open_ = nullptr;
  // True when the last paragraph ended with \par. Finish() then keeps it as it is, separator
  // included.
  bool closed_ = false;
  std::u16string ignoreWords_;
  TaeAttributesPool pool_;
};

}  // namespace

TaeRTFParser::TaeRTFParser() : FImpl(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as the unique_ptr needs that to delete it.
TaeRTFParser::~TaeRTFParser() = default;

bool TaeRTFParser::RTFToTextData(const std::u16string& RTF, TaeTextData* TextData,
                                 const TaeTextAttributes* DefaultTextAttributes,
                                 const TaeParagraphAttributes* DefaultParagraphAttributes) {
  // A null target is the one case that returns false. Groups nested too deep throw from Run(),
  // after the target has been cleared and perhaps partly filled.
  if (!TextData) return false;
  RTFReadRun run(*FImpl, *TextData, DefaultTextAttributes, DefaultParagraphAttributes, FLastAutoSizeInited,
                 FLastAutoSizeFactor, FLastAutoSizeBaseLine, FLastAutoSizeTextStyle);
  run.Run(RTF);
  return true;
}

std::u16string TaeRTFParser::TextDataToRTF(const TaeTextData& TextData) {
  TaeRTFWriter writer;
  writer.OnGetRunAttribtues = OnGetRunAttribtues;
  writer.OnGetParagraphAttribtues = OnGetParagraphAttribtues;
  writer.AddTextData(TextData);
  // The word list goes into the header, so it has to be set before RTF() is called, though it may
  // follow the paragraphs.
  writer.SpellIgnoreAllWords() = TextData.SpellIgnoreAllWords();
  return writer.RTF();
}

void TaeRTFParser::RTFToStringList(const std::u16string& RTF, std::vector<std::u16string>& List) {
  TaeTextData data;
  if (RTFToTextData(RTF, &data, nullptr, nullptr))
    data.SaveToStringList(List);
  else
    List.clear();
}

std::u16string TaeRTFParser::RTFToPlainText(const std::u16string& RTF, bool SingleLine) {
  std::vector<std::u16string> lines;
  RTFToStringList(RTF, lines);
  std::u16string out;
  // Joins the lines with one space and leaves out empty ones after the first: "a", "" and "b" give
  // "a b".
  if (SingleLine && lines.size() >= 2) {
    out = lines[0];
    for (size_t i = 1; i < lines.size(); ++i)
      if (!lines[i].empty()) out += u" " + lines[i];
    return out;
  }
  for (const auto& l : lines) out += l + u"\r\n";
  return out;
}

bool TaeRTFParser::RTFToWordList(const std::u16string& RTF, TaeSortedStringList& List, int32_t OrData) {
  List.Clear();
  List.SetCaseSensitive(true);
  TaeTextData data;
  if (!RTFToTextData(RTF, &data, nullptr, nullptr)) return false;
  data.AddParsedWordListToStringList(List, OrData, true);
  return true;
}

// ===========================================================================
// Writer

TaeRTFWriter::TaeRTFWriter() : ImmutableTagNone(EmptyGUIDText()) {}
TaeRTFWriter::~TaeRTFWriter() = default;

void TaeRTFWriter::Raw(const char* text) { RTFContent += U16(text); }

// FLastDelim notes that the output ends in a control word. Plain text written next has to put a
// space first, or its letters would become part of the word. Another backslash or a brace ends the
// word by itself.
void TaeRTFWriter::Word(const char* word) {
  RTFContent += u'\\';
  Raw(word);
  FLastDelim = true;
}

void TaeRTFWriter::Word(const char* word, int64_t value) {
  RTFContent += u'\\';
  Raw(word);
  Raw(std::to_string(value).c_str());
  FLastDelim = true;
}

// Writes {\*\word value}. The \* tells readers that do not know the word to skip the whole group.
// The value goes out as it is, so text has to be escaped by the caller.
void TaeRTFWriter::Group(const char* word, const std::u16string& value) {
  Raw("{\\*\\");
  Raw(word);
  Raw(" ");
  RTFContent += value;
  Raw("}");
  FLastDelim = false;
}

int32_t TaeRTFWriter::FontIndex(const std::u16string& Font) {
  // Indexes start at 1 because \f0 is the default font. They must match the order in which RTF()
  // lists FontList, so entries are added at the end and not moved.
  for (size_t i = 0; i < FontList.size(); ++i)
    if (FontList[i] == Font) return static_cast<int32_t>(i) + 1;
  FontList.push_back(Font);
  return static_cast<int32_t>(FontList.size());
}

void TaeRTFWriter::AddTextData(const TaeTextData& TextData) {
  const int32_t count = TextData.ParagraphCount();
  for (int32_t i = 0; i < count; ++i) {
    auto& p = TextData.Paragraph(i);
    // Only a last paragraph without a separator is left without \par. Read back, it again has no
    // separator, so the round trip does not add a line.
    bool close = !(i == count - 1 && !p.EndsWithParaSeparator());
    WriteParagraphRange(p, 1, p.TextLength(), true, close, false);
  }
}

void TaeRTFWriter::AddTextData(const TaeTextData& TextData, int32_t TextPosFirst, int32_t TextPosLast,
                               bool EndWithSpace) {
  if (TextData.ParagraphCount() == 0) return;
  if (TextData.IsPartialParagraph(TextPosFirst, TextPosLast)) EndWithSpace = true;
  const int32_t pa = TextData.GetParagraphAtCharIndex(TextPosFirst);
  const int32_t pb = TextData.GetParagraphAtCharIndex(TextPosLast);
  for (int32_t i = pa; i <= pb; ++i) {
    auto& p = TextData.Paragraph(i);
    // Positions count from 1. The first paragraph starts at the given position and the last one
    // ends at the given one; those between are written whole. For start 3 and end 5 the count is 5
    // - 3 + 1 = 3.
    int32_t start = i == pa ? TextData.GetIndexInParagraph(TextPosFirst) : 1;
    int32_t end = i == pb ? TextData.GetIndexInParagraph(TextPosLast) : p.TextLength();
    AddParagraphAuto(p, start, end - start + 1, EndWithSpace);
  }
}

void TaeRTFWriter::AddParagraph(TaeRawParagraph& RawParagraph) {
  WriteParagraphRange(RawParagraph, 1, RawParagraph.TextLength(), true, true, false);
}

void TaeRTFWriter::AddParagraph(TaeRawParagraph& RawParagraph, int32_t StartPos, int32_t Count) {
  WriteParagraphRange(RawParagraph, StartPos, Count, true, true, false);
}

void TaeRTFWriter::AddParagraphAuto(TaeRawParagraph& RawParagraph, int32_t StartPos, int32_t Count, bool EndWithSpace) {
  // Only a range that starts at the first character opens the paragraph's group and writes its
  // paragraph words.
  const bool open = StartPos < 2;
  // The paragraph's end is its last character before the separator.
  const int32_t end = RawParagraph.EndsWithParaSeparator() ? RawParagraph.TextLength() - 1 : RawParagraph.TextLength();
  // For "abc" with a separator, TextLength() is 4 and end is 3. A range of 2 from position 1 stops
  // short and gets no \par; a range of 3 reaches the end and gets one, or a trailing space if that
  // was asked for.
  const bool endsBefore = StartPos + Count - 1 < end;
  if (endsBefore)
    WriteParagraphRange(RawParagraph, StartPos, Count, open, false, false);
  else if (EndWithSpace)
    WriteParagraphRange(RawParagraph, StartPos, Count, open, false, true);
  else
    WriteParagraphRange(RawParagraph, StartPos, Count, open, true, false);
}

void TaeRTFWriter::WriteParagraphRange(TaeRawParagraph& P, int32_t StartPos, int32_t Count, bool Open, bool Close,
                                       bool TrailingSpace) {
  Raw("\r\n");
  if (Open) {
    Raw("{\\pard");
    FLastDelim = true;
    WriteParagraphWords(P);
  }
  bool tagClosedGroup = false;
  if (StartPos >= 1 && StartPos <= P.TextLength() && Count > 0) {
    // With no previous attributes, the first character writes \plain and a full set, so the range
    // does not depend on what stands before it. The bottom entry of the tag stack means "no tag"
    // and stays there while the range is written.
    FPrevious = nullptr;
    FTagStack.assign(1, ImmutableTagNone);
    const int32_t last = std::min(P.TextLength(), StartPos + Count - 1);
    for (int32_t pos = StartPos; pos <= last; ++pos)
      WriteCharacter(P, *P.ReadRunAtPos(pos), P.Text()[pos - 1]);
    if (TrailingSpace) {
      // The added space takes the attributes of the character after the range, or of the last one
      // written if there is none.
      const TaeTextRunAttributes* run = P.ReadRunAtPos(StartPos + Count);
      WriteCharacter(P, run ? *run : *P.ReadRunAtPos(last), u' ');
    }
    // An open tag ends with the range. When the range opened the paragraph
    // group and leaves it open, the brace that closes the group ends the tag;
    // otherwise the tag's word does, as a brace would close a group this
    // range never opened (or leave "\par" outside the paragraph's group).
    const bool braceEndsTag = Open && !Close;
    for (size_t i = 1; i < FTagStack.size(); ++i) {
      if (braceEndsTag) {
        Raw("}");
        tagClosedGroup = true;
      } else {
        Word("hxzvtexttag", 0);
      }
    }
    FTagStack.clear();
    // The brace ends the last word; a space after it would be read as text.
    if (tagClosedGroup) FLastDelim = false;
  }
  if (Close) {
    Raw("\\par}");
    FLastDelim = false;
    return;
  }
  // A word at the very end needs its delimiter now, as text added later could not tell that one is
  // missing.
  if (FLastDelim) {
    Raw(" ");
    FLastDelim = false;
  }
  // A paragraph left without "\par" still closes its group, so that other
  // readers accept the document; ours keeps it as a paragraph without separator.
  if (Open && !tagClosedGroup) Raw("}");
}

void TaeRTFWriter::WriteParagraphWords(TaeRawParagraph& P) {
  std::unique_ptr<TaeParagraphAttributes> copy;
  const TaeParagraphAttributes* pa = &P.ReadParagraphAttributes();
  if (OnGetParagraphAttribtues) {
    // The event works on a clone, so a change it makes is written out but does not reach the
    // paragraph. copy has to live as long as pa is used.
    copy = P.ReadParagraphAttributes().Clone();
    OnGetParagraphAttribtues(*this, P, *copy);
    pa = copy.get();
  }
  // The inverse of the reader's margin: both use the same pixels per inch, so half an inch of
  // pixels becomes 720 and reads back the same.
  auto twips = [](float pixels) { return Round(static_cast<double>(pixels) / kRTFMarginPixelsPerInch * 1440.0); };
  if (P.WYSIWYGHidden()) Word("hxparawysiwghidden");
  if (!pa->UsingDefaultMarginLeft()) Word("li", twips(pa->MarginLeftRaw()));
  if (!pa->UsingDefaultMarginTop()) Word("sb", twips(pa->MarginTopRaw()));
  if (!pa->UsingDefaultMarginRight()) Word("ri", twips(pa->MarginRightRaw()));
  if (!pa->UsingDefaultMarginBottom()) Word("sa", twips(pa->MarginBottomRaw()));
  if (pa->SlideMarker()) Word("hxslidemarker");
  if (!pa->UsingDefaultListLevel()) Word("hxlistlevel", pa->ListLevel());
  if (!pa->UsingDefaultListBulletType()) Word("hxbullettype", static_cast<int>(pa->ListBulletType()));
  if (!pa->UsingDefaultBulletText()) Group("hxbullettext", EscapeRTFText(pa->BulletText()));
  static const char* alignments[] = {"ql", "qc", "qr"};
  Word(alignments[static_cast<int>(pa->Alignment()) % 3]);
  if (pa->UsingDefaultAlignment()) Word("qdef");
  if (!pa->UsingDefaultListIndexOverride()) Word("hxzvparalistindexstart", pa->ListIndexOverride());
  if (pa->TemplateStyle() != 0) Word("hxzvparatemplatestyle", pa->TemplateStyle());

  const bool inited = pa->AutoSizeInited();
  const double factor = pa->AutoSizeFactor(), baseLine = pa->AutoSizeBaseLine();
  const int32_t textStyle = pa->AutoSizeTextStyle();
  // Auto-size is written only when it differs from the paragraph before, since the reader hands it
  // on. With factors 0.8, 0.8 and then none, the first and third paragraphs write something. The
  // values are compared as floats because that is the precision RTFFloatText() writes.
  if (inited == FLastAutoSizeInited && static_cast<float>(factor) == static_cast<float>(FLastAutoSizeFactor) &&
      static_cast<float>(baseLine) == static_cast<float>(FLastAutoSizeBaseLine) &&
      textStyle == FLastAutoSizeTextStyle)
    return;
  if (inited) {
    Group("hxasfactor", RTFFloatText(factor));
    Group("hxasbaseline", RTFFloatText(baseLine));
    Word("hxastextstyle", textStyle);
    FLastAutoSizeInited = true;
    FLastAutoSizeFactor = factor;
    FLastAutoSizeBaseLine = baseLine;
    FLastAutoSizeTextStyle = textStyle;
  } else if (FLastAutoSizeInited) {
    Group("hxasfactor", u"0");
    FLastAutoSizeInited = false;
    FLastAutoSizeFactor = FLastAutoSizeBaseLine = 0;
    FLastAutoSizeTextStyle = 0;
  }
}

const TaeTextAttributes* TaeRTFWriter::AttributesToWrite(TaeRawParagraph& P, const TaeTextRunAttributes& Run) {
  // Without an event the run's own attributes are used directly. With one, the edited clone is
  // kept in FAttributes, because FPrevious still points to it when the next character is written.
  // Clones with the same hash share one stored object, which also lets WriteCharacter() compare
  // pointers.
  if (!OnGetRunAttribtues) return &Run.Attributes.Read();
  auto clone = Run.Attributes.Read().Clone();
  OnGetRunAttribtues(*this, P, *clone);
  const uint32_t hash = clone->AttributesHash();
  auto it = FAttributes.find(hash);
  if (it != FAttributes.end()) return it->second.get();
  const TaeTextAttributes* stored = clone.get();
  FAttributes[hash] = std::move(clone);
  return stored;
}

void TaeRTFWriter::WriteCharacter(TaeRawParagraph& P, const TaeTextRunAttributes& R, char16_t C) {
  // 1. Tag boundaries.
  if (R.ImmutableGUID != FTagStack.back()) {
    if (FTagStack.size() > 1) {
      FTagStack.pop_back();
      Word("hxzvtexttag", 0);
    }
    if (R.ImmutableGUID != ImmutableTagNone) {
      FTagStack.push_back(R.ImmutableGUID);
      if (R.ImmutableType == TaeTextRunImmutableType::itTagText) {
        Word("hxzvtexttag");
        if (!R.TagGUID.empty()) Group("hxzvtagguid", EscapeRTFText(R.TagGUID));
      }
    }
  }
  // 2./3. Attributes: only what changed since the last character.
  const TaeTextAttributes* N = AttributesToWrite(P, R);
  using V = TaeAttributeVar;
  if (!FPrevious) {
    Word("plain");
    WriteAttributes(*N, N->NonDefaultAttributes() | TaeTextAttributeVars{V::avSize});
  } else if (N->TemplateStyle() == FPrevious->TemplateStyle()) {
    if (N != FPrevious && N->AttributesHash() != FPrevious->AttributesHash()) {
      TaeTextAttributeVars changed = FPrevious->UnequalAttributes(*N);
      if (!changed.Empty()) WriteAttributes(*N, changed);
    }
  } else {
    // A new template style starts again from \plain, so attributes of the old one do not linger.
    // The style is written even when it is 0, and the size with it, as its group also carries the
    // default size.
    Word("plain");
    WriteAttributes(*N, N->NonDefaultAttributes() | TaeTextAttributeVars{V::avSize, V::avTemplateStyle});
  }
  FPrevious = N;
  // 4. The character.
  if (C == u'\t') {
    Word("tab");
  } else if (C == u'\\' || C == u'{' || C == u'}') {
    RTFContent += u'\\';
    RTFContent += C;
    // The escape's backslash ends a preceding word, so no space is needed, and what follows the
    // escape needs none either.
    FLastDelim = false;
  } else if (C >= 0x20 && C <= 0x7E) {
    if (FLastDelim) {
      // The reader takes this one space as part of the word. A space from the text itself is
      // written after it, so \b followed by " x" gives two spaces.
      RTFContent += u' ';
      FLastDelim = false;
    }
    RTFContent += C;
  } else if (C == kLineSeparator) {
    Word("line");
  } else if (C == kParaSeparator || C == kObjectPlaceholder) {
    // not written: the reader restores both
  } else {
    Raw(("\\u" + std::to_string(static_cast<int16_t>(C)) + "?").c_str());
    FLastDelim = false;
  }
}

// Writes the attributes named in Set. A default is written as the form the reader takes back to
// the default: 0 for fonts and colours, a bare word for alpha, width and the like.
void TaeRTFWriter::WriteAttributes(const TaeTextAttributes& N, TaeTextAttributeVars Set) {
  using V = TaeAttributeVar;
  auto has = [&](V v) { return Set.Contains(v); };
  if (has(V::avTemplateStyle)) Word("hxzvtemplatestyle", N.TemplateStyle() < 1 ? 0 : N.TemplateStyle());
  if (has(V::avFont)) Word("f", N.UsingDefFont() ? 0 : FontIndex(N.Font()));
  if (has(V::avSize)) {
    // \fs is rounded to half points from the integer size and serves other readers; hxfsreal then
    // gives the exact size. \hxfsauto must come last, because setting a size before it would
    // otherwise leave the size explicit.
    Word("fs", 2 * N.SizeIntRaw());
    Group("hxfsreal", RTFFloatText(N.SizeRaw()));
    Group("hxfsdef", RTFFloatText(N.DefaultSizeRaw()));
    if (N.UsingDefSize()) Word("hxfsauto");
  }
  if (has(V::avColor)) Word("cf", N.UsingDefColor() ? 0 : ColorTable.GetColorIndex(N.Color()));
  if (has(V::avBGColor)) Word("cb", N.UsingDefBGColor() ? 0 : ColorTable.GetColorIndex(N.BGColor()));
  if (has(V::avAlpha)) N.UsingDefAlpha() ? Word("hxtxtalpha") : Word("hxtxtalpha", N.Alpha());
  auto toggle = [&](V v, bool usingDefault, bool on, const char* word, const char* notWord) {
    if (!has(v)) return;
    if (usingDefault) {
      Word(word, 0);
    } else if (on) {
      Word(word);
    } else {
      // An explicit off is written twice: other readers understand \b0, and the hxnot word then
      // makes it explicit for this reader, whatever \b0 did there.
      Word(word, 0);
      Word(notWord);
    }
  };
  toggle(V::avBold, N.UsingDefBold(), N.IsBold(), "b", "hxnotbold");
  toggle(V::avItalic, N.UsingDefItalic(), N.IsItalic(), "i", "hxnotitalic");
  toggle(V::avStrikeThrough, N.UsingDefStrikethrough(), N.IsStrikethrough(), "strike", "hxnotstrike");
  toggle(V::avUnderline, N.UsingDefUnderline(), N.IsUnderline(), "ul", "hxnotul");
  // "\nosupersub" returns both to their defaults and "\super" ends only a
  // subscript that is on. So a subscript returning to default beside an
  // explicit superscript is written "\sub0" (before "\super" when the one
  // written last was explicitly off), and one that is not default follows any
  // superscript word; otherwise a subscript run next to a superscript one
  // would lose one of the two.
  const bool superOn = has(V::avSuperscript) && !N.UsingDefSuperscript() && N.IsSuperscript();
  if (superOn && has(V::avSubscript) && N.UsingDefSubscript() && FPrevious &&
      FPrevious->Style().Contains(TaeTextStyle::tsSubscriptOff))
    Word("sub", 0);
  if (has(V::avSuperscript)) {
    if (N.UsingDefSuperscript()) Word("nosupersub");
    else if (N.IsSuperscript()) Word("super");
    else Word("hxnotsuper");
  }
  // When the superscript alone changed and went back to its default, \nosupersub has reset the
  // subscript too, so one that is not default is written again. Going from superscript to
  // subscript gives \nosupersub\sub.
  const bool writeSub = has(V::avSubscript)
                            ? !(superOn && N.UsingDefSubscript())
                            : has(V::avSuperscript) && N.UsingDefSuperscript() && !N.UsingDefSubscript();
  if (writeSub) {
    if (N.UsingDefSubscript()) {
      if (!N.UsingDefSuperscript()) Word("sub", 0);
      else if (!has(V::avSuperscript)) Word("nosupersub");
    } else if (N.IsSubscript()) {
      Word("sub");
    } else {
      Word("hxnotsub");
    }
  }
  if (has(V::avStroke)) {
    if (N.UsingDefStrokeOn()) Word("hxstroke", 0);
    else if (N.IsStroked()) Word("hxstroke");
    else Word("hxnotstroke");
  }
  if (has(V::avStrokeColor))
    Word("hxstrokecolor", N.UsingDefStrokeColor() ? 0 : ColorTable.GetColorIndex(N.StrokeColor()));
  if (has(V::avStrokeAlpha)) N.UsingDefStrokeAlpha() ? Word("hxstrokealpha") : Word("hxstrokealpha", N.StrokeAlpha());
  if (has(V::avStrokeWidth)) {
    if (N.UsingDefStrokeWidth()) Word("hxstrokewidthf");
    else Group("hxstrokewidthf", RTFFloatText(N.StrokeWidthFactor()));
  }
  if (has(V::avStrokeJoin))
    N.UsingDefStrokeJoin() ? Word("hxstrokejoin") : Word("hxstrokejoin", static_cast<int>(N.StrokeJoin()));
  if (has(V::avStrokePosition))
    N.UsingDefStrokePosition() ? Word("hxstrokepos") : Word("hxstrokepos", static_cast<int>(N.StrokePosition()));
  toggle(V::avShadow, N.UsingDefShadowOn(), N.IsShadowed(), "shad", "hxnotshad");
  if (has(V::avShadowColor))
    Word("hxshadcolor", N.UsingDefShadowColor() ? 0 : ColorTable.GetColorIndex(N.ShadowColor()));
  if (has(V::avShadowAlpha)) N.UsingDefShadowAlpha() ? Word("hxshadalpha") : Word("hxshadalpha", N.ShadowAlpha());
  if (has(V::avShadowRadius)) {
    if (N.UsingDefShadowRadius()) Word("hxshadradiusf");
    else Group("hxshadradiusf", RTFFloatText(N.ShadowRadiusFactor()));
  }
  if (has(V::avShadowAngle)) N.UsingDefShadowAngle() ? Word("hxshadangle") : Word("hxshadangle", N.ShadowAngle());
  if (has(V::avShadowOffset)) {
    if (N.UsingDefShadowOffset()) Word("hxshadoffsf");
    else Group("hxshadoffsf", RTFFloatText(N.ShadowOffsetFactor()));
  }
  if (has(V::avRTFIgnoreSpelling)) N.SpellingIgnored() ? Word("hxignorespelling") : Word("hxignorespelling", 0);
}

// Builds the header from the fonts and colours gathered so far and puts it before the body.
// Paragraphs added after this call are missing from its result.
std::u16string TaeRTFWriter::RTF() {
  FLastAutoSizeFactor = FLastAutoSizeBaseLine = 0;
  FLastAutoSizeTextStyle = 0;
  std::u16string h = u"{\\rtf1\\ansi\\deff0\\hxzevarinthal2\r\n{\\fonttbl{\\f0 Tahoma;}";
  for (size_t i = 0; i < FontList.size(); ++i)
    h += u"{\\f" + U16(std::to_string(i + 1).c_str()) + u" " + EscapeRTFText(FontList[i]) + u";}";
  h += u"}\r\n{\\colortbl ;";
  // The bare semicolon already written is entry 0, the automatic colour, so the loop starts at 1
  // and the positions match the indexes that GetColorIndex() gave out.
  for (int32_t i = 1; i < ColorTable.ColorCount(); ++i) {
    TColor c = ColorTable.Colors[i];
    char buf[64];
    std::snprintf(buf, sizeof buf, "\\red%u\\green%u\\blue%u;", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    h += U16(buf);
  }
  h += u"}";
  if (!FSpellIgnoreAllWords.Empty())
    h += u"\r\n{\\hxspellignoreallwords " + EscapeRTFText(FSpellIgnoreAllWords.CommaText()) + u"}";
  // The last brace closes the group that the header opened.
  return h + RTFContent + u"\r\n}";
}

}  // namespace zv
