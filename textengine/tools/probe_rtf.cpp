// Subcommands for rich-text documents: reading and writing our RTF dialect.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditRTF.h"
#include "HX.AdvEditTextData.h"
#include "HX.AdvEditTextUtils.h"
#include "HX.SysUtils.h"
#include "probe_text.h"
#include "zvprobe.h"

namespace {

using namespace zv;
using zv::probe::Args;
using zv::probe::G;
using zv::probe::Shown;

// An empty file gives an empty string: inserting nothing only sets the stream's fail bit, which
// str() does not look at.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw probe::Error("cannot read " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  // The write is tried only if the file opened, and either failure ends in the same error.
  if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    throw probe::Error("cannot write " + path);
}

// RTF files are 7-bit in practice; stray 8-bit bytes are taken as UTF-8 when
// they form it, else one character per byte.
std::u16string FileText(const std::string& path) {
  std::string bytes = ReadBytes(path);
  std::istringstream stream(bytes);
  // Plain ASCII is valid UTF-8 as well, so ordinary RTF files take this way.
  if (IsValidUTF8Stream(stream, 0)) return Utf8ToUtf16(bytes);
  std::u16string text;
  // The loop variable must be unsigned: byte 0xE9 then becomes U+00E9, where a signed char would
  // be sign-extended to U+FFE9.
  for (unsigned char b : bytes) text += static_cast<char16_t>(b);
  return text;
}

std::string Hex(uint32_t v) {
  char b[32];
  // Six digits are the least, not the most: 0xFF prints as 0x0000FF, and a value with its top byte
  // set prints all eight digits.
  std::snprintf(b, sizeof b, "0x%06X", v);
  return b;
}
std::string B(bool v) { return v ? "true" : "false"; }

// Turns one attribute into text for the dump. An attribute without a case here prints "?", so a
// new one needs its own case before rtf-roundtrip can notice a change in its value.
std::string ValueOf(const TaeTextAttributes& a, TaeAttributeVar v) {
  using V = TaeAttributeVar;
  switch (v) {
    case V::avTemplateStyle: return std::to_string(a.TemplateStyle());
    case V::avFont: return Utf16ToUtf8(a.Font());
    // Shows the raw size and the default size together, so a difference in either one shows up in
    // a comparison.
    case V::avSize: return G(a.SizeRaw()) + "/" + G(a.DefaultSize());
    case V::avColor: return Hex(a.Color());
    case V::avBGColor: return Hex(a.BGColor());
    case V::avAlpha: return std::to_string(a.Alpha());
    case V::avBold: return B(a.IsBold());
    case V::avItalic: return B(a.IsItalic());
    case V::avStrikeThrough: return B(a.IsStrikethrough());
    case V::avUnderline: return B(a.IsUnderline());
    case V::avSuperscript: return B(a.IsSuperscript());
    case V::avSubscript: return B(a.IsSubscript());
    case V::avStroke: return B(a.IsStroked());
    case V::avStrokeColor: return Hex(a.StrokeColor());
    case V::avStrokeAlpha: return std::to_string(a.StrokeAlpha());
    case V::avStrokeWidth: return G(a.StrokeWidthFactor());
    case V::avStrokeJoin: return std::to_string(static_cast<int>(a.StrokeJoin()));
    case V::avStrokePosition: return std::to_string(static_cast<int>(a.StrokePosition()));
    case V::avShadow: return B(a.IsShadowed());
    case V::avShadowColor: return Hex(a.ShadowColor());
    case V::avShadowAlpha: return std::to_string(a.ShadowAlpha());
    case V::avShadowRadius: return G(a.ShadowRadiusFactor());
    case V::avShadowAngle: return std::to_string(a.ShadowAngle());
    case V::avShadowOffset: return G(a.ShadowOffsetFactor());
    case V::avRTFIgnoreSpelling: return B(a.SpellingIgnored());
    default: return "?";
  }
}

// Lists only the attributes that differ from their defaults, each with a leading space, so a plain
// run gives an empty string.
std::string RunAttributes(const TaeTextAttributes& a) {
  std::string out;
  auto set = a.NonDefaultAttributes();
  // Walks the enumeration in its declared order, last value included, which gives equal sets the
  // same text whatever order they were filled in.
  for (int i = 0; i <= static_cast<int>(TaeAttributeVar::avEverythingExceptListStyles); ++i) {
    auto v = static_cast<TaeAttributeVar>(i);
    if (!set.Contains(v)) continue;
    std::string name = AttributeVarName(v);
    // Cuts the two-letter prefix, so that a name like avBold prints as Bold. A name shorter than
    // two characters would make substr throw.
    out += " " + name.substr(2) + "=" + ValueOf(a, v);
  }
  // This factor has its own "inited" flag and is asked for apart from the set walked above.
  if (a.AutoSizeInited()) out += " AutoSizeFactor=" + G(a.AutoSizeFactor());
  return out;
}

// Works like RunAttributes, but asks a separate "using default" question for most values. An
// explicitly set value is therefore printed even when it equals the default. The result is empty
// for a paragraph with nothing set, and DumpLines then leaves out the attributes line.
std::string ParagraphAttributes(const TaeRawParagraph& p) {
  const auto& a = p.ParagraphAttributes();
  std::string out;
  static const char* alignments[] = {"left", "center", "right"};
  // The remainder keeps the index of a non-negative value inside the three-entry table.
  if (!a.UsingDefaultAlignment()) out += std::string(" Alignment=") + alignments[static_cast<int>(a.Alignment()) % 3];
  if (!a.UsingDefaultMarginLeft()) out += " MarginLeft=" + G(a.MarginLeftRaw());
  if (!a.UsingDefaultMarginTop()) out += " MarginTop=" + G(a.MarginTopRaw());
  if (!a.UsingDefaultMarginRight()) out += " MarginRight=" + G(a.MarginRightRaw());
  if (!a.UsingDefaultMarginBottom()) out += " MarginBottom=" + G(a.MarginBottomRaw());
  if (!a.UsingDefaultListLevel()) out += " ListLevel=" + std::to_string(a.ListLevel());
  if (!a.UsingDefaultListBulletType()) out += " BulletType=" + std::to_string(static_cast<int>(a.ListBulletType()));
  if (!a.UsingDefaultBulletText()) out += " BulletText=" + Shown(a.BulletText());
  if (!a.UsingDefaultBulletTextIndent()) out += " BulletTextIndent=" + std::to_string(a.BulletTextIndent());
  if (!a.UsingDefaultHiddenWYSIWYG()) out += " HiddenLive=" + B(a.HiddenWYSIWYG());
  if (!a.UsingDefaultListIndexOverride()) out += " ListIndexOverride=" + std::to_string(a.ListIndexOverride());
  if (a.TemplateStyle() != 0) out += " TemplateStyle=" + std::to_string(a.TemplateStyle());
  if (a.SlideMarker()) out += " SlideMarker=true";
  if (a.AutoSizeInited())
    out += " AutoSize=" + G(a.AutoSizeFactor()) + "/" + G(a.AutoSizeBaseLine()) + "/" +
           std::to_string(a.AutoSizeTextStyle());
  // Asked of the paragraph itself, unlike HiddenLive above, which comes from its attributes; the
  // two are printed under different names so that they can be told apart.
  if (p.WYSIWYGHidden()) out += " WYSIWYGHidden=true";
  return out;
}

const char* TypeName(TaeTextRunImmutableType t) {
  static const char* names[] = {"itNone", "itGenericText", "itTagPNG", "itTagText"};
  return names[static_cast<int>(t) % 4];
}

// Describes a document as lines of text, which rtf-dump prints and rtf-roundtrip compares. The
// version must stay the first line, since rtf-roundtrip removes exactly that one before comparing.
std::vector<std::string> DumpLines(const TaeTextData& data) {
  std::vector<std::string> lines;
  lines.push_back("version: " + std::to_string(data.Version()));
  const auto& words = data.SpellIgnoreAllWords();
  if (!words.Empty()) lines.push_back("ignore-all-words: " + Utf16ToUtf8(words.CommaText()));
  for (int32_t i = 0; i < data.ParagraphCount(); ++i) {
    const auto& p = data.Paragraph(i);
    lines.push_back("paragraph " + std::to_string(i) + ": " + Shown(p.Text()));
    std::string attrs = ParagraphAttributes(p);
    if (!attrs.empty()) lines.push_back("  attributes:" + attrs);
    for (int32_t r = 0; r < p.RunCount(); ++r) {
      const auto* run = p.GetRunPtr(r);
      // RunAttributes brings its own leading spaces, so a bold run at the start reads "  run 0:
      // Bold=true itGenericText" and a plain one "  run 0: itGenericText".
      std::string line = "  run " + std::to_string(run->StartOffset) + ":" + RunAttributes(*run->Attributes) + " " +
                         TypeName(run->ImmutableType);
      if (!run->TagGUID.empty()) line += " tag=" + Utf16ToUtf8(run->TagGUID);
      lines.push_back(line);
    }
  }
  return lines;
}

int RtfDump(const Args& args) {
  probe::NeedArgs(args, 1, "FILE");
  TaeTextData data;
  TaeRTFParser().RTFToTextData(FileText(args[0]), &data, nullptr, nullptr);
  for (const auto& l : DumpLines(data)) std::printf("%s\n", l.c_str());
  return 0;
}

int RtfPlain(const Args& args) {
  probe::NeedArgs(args, 1, "FILE");
  TaeTextData data;
  TaeRTFParser().RTFToTextData(FileText(args[0]), &data, nullptr, nullptr);
  std::printf("%s\n", Utf16ToUtf8(data.TextPlain()).c_str());
  return 0;
}

// Parses a file, writes it back, parses the written file and compares the two dumps. What
// DumpLines does not show is not compared.
int RtfRoundtrip(const Args& args) {
  probe::NeedArgs(args, 2, "FILE OUT");
  TaeRTFParser parser;
  TaeTextData first;
  parser.RTFToTextData(FileText(args[0]), &first, nullptr, nullptr);
  WriteBytes(args[1], Utf16ToUtf8(parser.TextDataToRTF(first)));
  TaeTextData second;
  // Read back from disk, not from the string in memory, so the encoding to UTF-8 and its detection
  // in FileText are part of the check.
  TaeRTFParser().RTFToTextData(FileText(args[1]), &second, nullptr, nullptr);
  // The version tells where a text came from (ours is always 2); the content is what must agree.
  auto a = DumpLines(first), b = DumpLines(second);
  a.erase(a.begin());
  b.erase(b.begin());
  // Runs to the end of the longer dump. A line that only one side has is compared with "(none)"
  // and so counts as a difference.
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
    if (x != y) {
      std::printf("identical: no\nfirst difference at line %zu:\n- %s\n+ %s\n", i + 2, x.c_str(), y.c_str());
      return 0;
    }
  }
  std::printf("identical: yes\n");
  return 0;
}

int RtfFromText(const Args& args) {
  probe::NeedArgs(args, 2, "TEXTFILE OUT");
  // The text is decoded as UTF-8 directly, without the one-character-per-byte fallback that
  // FileText has for RTF files.
  WriteBytes(args[1], Utf16ToUtf8(PlainTextToRTF(Utf8ToUtf16(ReadBytes(args[0])))));
  return 0;
}

ZV_PROBE_COMMAND("rtf-dump", "FILE (paragraphs and runs of an RTF file)", RtfDump);
ZV_PROBE_COMMAND("rtf-plain", "FILE (the plain text of an RTF file)", RtfPlain);
ZV_PROBE_COMMAND("rtf-roundtrip", "FILE OUT (read, write OUT, read again, compare)", RtfRoundtrip);
ZV_PROBE_COMMAND("rtf-from-text", "TEXTFILE OUT (a plain text as RTF)", RtfFromText);

}  // namespace
