// Subcommands for fonts: Unicode blocks, font fallback, glyph outlines and
// the plain-text word wrap.
#include <agg_basics.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditFont.h"
#include "HX.AdvEditFontFallback.h"
#include "HX.AdvEditGlyphPathsAGG.h"
#include "HX.Bitmap.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.WordWrapUtils.ICU.h"
#include "HX.WordWrapUtils.h"
#include "probe_text.h"
#include "zvprobe.h"

namespace {

using namespace zv;
using zv::probe::Args;
using zv::probe::G;
using zv::probe::Shown;
using zv::probe::Error;

std::string U8(std::u16string_view s) { return Utf16ToUtf8(s); }

// Splits "--name value" options off the positional arguments.
struct Options {
  // Plain arguments keep their command-line order here, so a command can index them even when
  // options stand between them.
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> named;
  // Holds each "--" word that the command did not list as taking a value, unknown ones too;
  // nothing here rejects a name no command asks for.
  std::vector<std::string> flags;

  // The names in valued consume the argument after them. With {"--template"}, the arguments "0x41
  // --template f.txt --x" give positional {0x41}, named {(--template, f.txt)} and flags {--x}.
  Options(const Args& args, const std::vector<std::string>& valued) {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      // A bare "--" and anything with a single dash count as positional, so a negative number
      // reaches the number parser instead of being taken for an option.
      if (a.rfind("--", 0) == 0 && a.size() > 2) {
        bool takesValue = std::find(valued.begin(), valued.end(), a) != valued.end();
        if (takesValue) {
          if (i + 1 >= args.size()) throw Error("missing value for " + a);
          // The increment makes the loop skip the value, which is taken as it is, even if it
          // starts with "--". The check above guarantees that the element exists.
          named.emplace_back(a, args[++i]);
        } else {
          flags.push_back(a);
        }
      } else {
        positional.push_back(a);
      }
    }
  }
  // The first occurrence wins when an option is repeated. The fallback is used only when the name
  // is absent; a value given as an empty string comes back empty.
  std::string Value(const std::string& name, const std::string& fallback = {}) const {
    for (const auto& [n, v] : named)
      if (n == name) return v;
    return fallback;
  }
  bool Flag(const std::string& name) const { return std::find(flags.begin(), flags.end(), name) != flags.end(); }
};

void StartFonts(const Options& options) {
  // The built-in fallbacks are set up before the template file is applied to the same global
  // table. Commands call this before their first lookup, so that the lookup sees both.
  InitFontFallbacks();
  std::string templ = options.Value("--template");
  if (!templ.empty()) ThxAdvFontFallback::Global()->AddOrSetFallbacksFromTemplateFile(templ);
}

int BlockCommand(const Args& args) {
  Options options(args, {"--template"});
  if (options.positional.empty()) throw Error("usage: block CODEPOINT... [--template FILE]");
  StartFonts(options);
  for (const auto& text : options.positional) {
    long long cp = zv::probe::ToInt(text, "code point");
    // The range check has to come before the cast to char32_t, which would turn a negative number
    // into a large unsigned one.
    if (cp < 0 || cp > 0x10FFFF) throw Error("bad code point: " + text);
    int index = UnicodeBlockOfCodePoint(static_cast<char32_t>(cp));
    char head[32];
    // At least four hex digits are printed: 65 becomes 0x0041, and the largest accepted value
    // becomes 0x10FFFF, which fits the buffer easily.
    std::snprintf(head, sizeof head, "0x%04llX", cp);
    // A negative index means that no block contains the code point. It must be caught here because
    // the other branch uses the index to read kUnicodeBlocks.
    if (index < 0) {
      std::printf("%s: -1\n", head);
    } else {
      std::printf("%s: %d %s | fallback %s\n", head, index, U8(kUnicodeBlocks[index].Name).c_str(),
                  U8(ThxAdvFontFallback::Global()->GetFontFallbackForBlock(index)).c_str());
    }
  }
  return 0;
}

int FallbackCommand(const Args& args) {
  Options options(args, {"--template"});
  if (options.positional.size() < 2) throw Error("usage: fallback FAMILY TEXT [--template FILE]");
  StartFonts(options);
  std::u16string family = Utf8ToUtf16(options.positional[0]);
  std::u16string text = Utf8ToUtf16(options.positional[1]);
  // The text is cut into runs, each with its own start, text and chain of font families, so one
  // input can print several pairs of lines.
  for (const auto& run : FontFallbackRunsForText(family, text)) {
    std::string chain;
    for (const auto& f : run.Chain) chain += (chain.empty() ? "" : " -> ") + U8(f);
    std::printf("run %d \"%s\": %s\n", run.Start, U8(run.Text).c_str(), chain.c_str());
    // The last family in the chain is reported as the font of the run, so back() relies on the
    // chain having at least one entry.
    std::printf("font: %s\n", U8(run.Chain.back()).c_str());
  }
  return 0;
}

// Takes either a code point in hex, as U+ or 0x, or the character itself. For literal text longer
// than one character only the first one counts.
char32_t ParseCharacter(const std::string& arg) {
  // The length test leaves a lone "U+" or "0x" to be read as literal text, which gives the
  // character U or 0.
  if (arg.size() > 2 && (arg.rfind("U+", 0) == 0 || arg.rfind("0x", 0) == 0)) {
    // Both prefixes are two characters long and are replaced by 0x, so "U+1F600" is parsed as
    // "0x1F600".
    long long cp = zv::probe::ToInt("0x" + arg.substr(2), "character");
    if (cp < 0 || cp > 0x10FFFF) throw Error("bad character: " + arg);
    return static_cast<char32_t>(cp);
  }
  std::u16string s = Utf8ToUtf16(arg);
  if (s.empty()) throw Error("empty character");
  // Characters above 0xFFFF arrive as a surrogate pair and are joined here. For D83D DE00 the sum
  // is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  if (s.size() >= 2 && s[0] >= 0xD800 && s[0] <= 0xDBFF) return 0x10000 + ((s[0] - 0xD800) << 10) + (s[1] - 0xDC00);
  return s[0];
}

void PrintPath(TaeAggPath& path) {
  if (path.total_vertices() == 0) {
    std::printf("path: empty\n");
    return;
  }
  std::printf("vertices: %u\n", path.total_vertices());
  // Moves the path's read position back to the first vertex; each vertex() call below then hands
  // out the next one until the stop command.
  path.rewind(0);
  double x, y;
  unsigned cmd;
  // AGG stores a curve as consecutive vertices that carry the same command: two for a quadratic
  // curve, three for a cubic one. Their coordinates are gathered here until the curve is complete.
  std::vector<double> pending;
  while (!agg::is_stop(cmd = path.vertex(&x, &y))) {
    if (agg::is_move_to(cmd)) {
      std::printf("M %s %s\n", G(x).c_str(), G(y).c_str());
    } else if (agg::is_line_to(cmd)) {
      std::printf("L %s %s\n", G(x).c_str(), G(y).c_str());
    } else if (agg::is_curve3(cmd) || agg::is_curve4(cmd)) {
      pending.push_back(x);
      pending.push_back(y);
      // Two vertices make 4 numbers and three make 6, so the count also decides between the
      // letters Q and C below.
      size_t need = agg::is_curve3(cmd) ? 4 : 6;
      if (pending.size() == need) {
        std::string line = need == 4 ? "Q" : "C";
        for (double v : pending) line += " " + G(v);
        std::printf("%s\n", line.c_str());
        // Without this the next curve would start with the coordinates of the previous one and
        // never match its needed count.
        pending.clear();
      }
    } else if (agg::is_end_poly(cmd) && agg::is_closed(cmd)) {
      // Only an end-of-polygon command with the close flag prints Z; one without the flag prints
      // nothing.
      std::printf("Z\n");
    }
  }
}

int GlyphCommand(const Args& args) {
  Options options(args, {});
  if (options.positional.size() < 4) throw Error("usage: glyph FAMILY SIZE DPI CHAR [--bold] [--italic] [--hinted]");
  std::u16string family = Utf8ToUtf16(options.positional[0]);
  auto size = zv::probe::ToInt<int32_t>(options.positional[1], "size");
  auto dpi = zv::probe::ToInt<int32_t>(options.positional[2], "DPI");
  if (size < 1 || dpi < 1) throw Error("size and DPI must be positive");
  char32_t ch = ParseCharacter(options.positional[3]);
  bool bold = options.Flag("--bold"), italic = options.Flag("--italic"), hinted = options.Flag("--hinted");

  TaeLogicalFont font = TaeLogicalFont::FromPointSize(family, size, dpi, bold, italic);
  if (!font.Valid()) throw Error("no font installed");
  // The cache is asked for a glyph index and not for a character, so the font has to be created
  // first to translate one into the other.
  uint32_t glyph = font.GlyphIndexOf(ch);
  std::printf("font: %s\n", U8(font.Match().Family).c_str());
  std::printf("glyph: %u\n", glyph);
  auto& cache = AggGlyphPathCache();
  // Returns the path together with whether the cache's hit counter rose during the call. The
  // counter is cumulative, so it must be read just before the request.
  auto request = [&] {
    int64_t hits = cache.CacheHits();
    TaeAggPathPtr path = cache.CreateOrCopyGlyphPathFromCache(family, size, dpi, bold, italic, glyph, hinted);
    return std::make_pair(std::move(path), cache.CacheHits() > hits);
  };
  auto [path, firstHit] = request();
  PrintPath(*path);
  std::printf("first: %s\n", firstHit ? "hit" : "miss");
  // The same request is repeated with identical arguments, so this line of output shows whether
  // the first call left its path in the cache.
  auto [again, hit] = request();
  std::printf("cache: %s\n", hit ? "hit" : "miss");
  return 0;
}

// The canvas of the wrap subcommands: a font, or a fixed width per character.
void SetUpCanvas(const Options& options, TBitmapCanvas& canvas) {
  std::string charWidth = options.Value("--char-width");
  if (!charWidth.empty()) {
    // With the fixed-pitch measurer the wrap does not depend on installed fonts. Font.Size then
    // carries the width per character, and the font options are not read.
    RegisterTextMeasurer(std::make_shared<ThxFixedPitchMeasurer>());
    canvas.Font.Size = zv::probe::ToFloat(charWidth, "char width");
    return;
  }
  // The measurer is registered before the callers measure anything; both wrap commands call this
  // function ahead of their first use of the canvas.
  RegisterFontTextMeasurer();
  canvas.Font.Family = Utf8ToUtf16(options.Value("--font", "Tahoma"));
  canvas.Font.Size = zv::probe::ToFloat(options.Value("--size", "16"), "size");
  // Each style is one bit, so bold and italic can be combined; with neither flag the style is 0.
  canvas.Font.Style = (options.Flag("--bold") ? uint32_t(fsBold) : 0u) | (options.Flag("--italic") ? uint32_t(fsItalic) : 0u);
}

int WrapCodesCommand(const Args& args) {
  Options options(args, {"--font", "--size", "--char-width", "--extra"});
  if (options.positional.size() < 2)
    throw Error("usage: wrapcodes WIDTH TEXT [--font FAMILY --size PX | --char-width PX] [--extra PX]");
  double width = zv::probe::ToDouble(options.positional[0], "width");
  double extra = zv::probe::ToDouble(options.Value("--extra", "5"), "extra");
  RegisterICUWordBreaks();
  ThxBitmap bitmap;
  // The canvas belongs to the bitmap, so the bitmap has to stay alive for as long as text is
  // measured with it.
  SetUpCanvas(options, bitmap.Canvas());
  ThxWordWidthCodes codes;
  GetWordWidthCodes(Utf8ToUtf16(options.positional[1]), bitmap.Canvas(), codes);
  std::string line;
  // to_string prints each code as a number; streaming a uint8_t directly would print it as a
  // character.
  for (uint8_t c : codes) line += (line.empty() ? "" : " ") + std::to_string(c);
  std::printf("codes: %s\n", line.c_str());
  // The count is worked out from the codes, the width and the extra pixels alone, without the text
  // or the canvas.
  std::printf("lines: %d\n", CountWrappedLines(codes, width, extra));
  return 0;
}

int WrapCommand(const Args& args) {
  Options options(args, {"--font", "--size", "--char-width"});
  if (options.positional.size() < 2)
    throw Error("usage: wrap WIDTH TEXT [--font FAMILY --size PX | --char-width PX]");
  double width = zv::probe::ToDouble(options.positional[0], "width");
  RegisterICUWordBreaks();
  ThxBitmap bitmap;
  SetUpCanvas(options, bitmap.Canvas());
  std::u16string result;
  // The wrapped text comes back as one string with its line breaks in it, which is why it is split
  // again before printing.
  WrapTextToWidth(Utf8ToUtf16(options.positional[1]), bitmap.Canvas(), result, width);
  for (const auto& line : SplitLines(result)) std::printf("%s\n", U8(line).c_str());
  return 0;
}

}  // namespace

// The handlers sit in the unnamed namespace and cannot be named from another source file, so their
// registrations have to stay in this one.
ZV_PROBE_COMMAND("block", "CODEPOINT... [--template FILE]", BlockCommand);
ZV_PROBE_COMMAND("fallback", "FAMILY TEXT [--template FILE]", FallbackCommand);
ZV_PROBE_COMMAND("glyph", "FAMILY SIZE DPI CHAR [--bold] [--italic] [--hinted]", GlyphCommand);
ZV_PROBE_COMMAND("wrapcodes", "WIDTH TEXT [--font FAMILY --size PX | --char-width PX] [--extra PX]", WrapCodesCommand);
ZV_PROBE_COMMAND("wrap", "WIDTH TEXT [--font FAMILY --size PX | --char-width PX]", WrapCommand);
