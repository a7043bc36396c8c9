// Probe subcommand for legacy library data: the rich-text conversion.
#include <cstdio>
#include <string>

#include "HX.CodePages.h"
#include "HX.DataSetParadox.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

// Prints the converted text alone, so that it can be compared byte for byte.
int LegacyRTF(const Args& args) {
  zv::probe::NeedArgs(args, 2, "legacy-rtf TEXT CODEPAGE");
  const long long codePage = zv::probe::ToInt(args[1], "code page");
  // The range is tested on the wide integer before the cast to int32_t, so 4294967297 is refused
  // here instead of wrapping round to code page 1.
  if (codePage < 0 || codePage > 65535) throw Error("bad code page: " + args[1]);
  try {
    std::printf("%s\n", zv::ConvertLegacyRTF(args[0], static_cast<int32_t>(codePage)).c_str());
  } catch (const zv::Exception& e) {
    // Library exceptions leave as the probe's own Error with their message kept, so both kinds of
    // failure reach the caller as one type.
    throw Error(e.what());
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("legacy-rtf", "TEXT CODEPAGE: the text with code-page escapes as Unicode escapes",
                 LegacyRTF);

namespace {

std::string ValueText(zv::ThxField& field) {
  // Null is tested first because each later branch reads a value from the field.
  if (field.IsNull()) return "(none)";
  if (field.FieldType() == zv::dtBlob) {
    zv::ThxMemoryStream* blob = nullptr;
    field.GetData(&blob);
    const std::string bytes(reinterpret_cast<const char*>(blob->Memory()), static_cast<size_t>(blob->Size()));
    // A blob is shown as text only when it is valid UTF-8 without a zero byte. The bytes 41 00 42
    // are valid UTF-8 but hold a zero, so they print as <3 bytes>.
    if (zv::IsValidUtf8(bytes) && bytes.find('\0') == std::string::npos) return "\"" + bytes + "\"";
    return "<" + std::to_string(bytes.size()) + " bytes>";
  }
  // The stored integer is printed unconverted, so no calendar or time zone rule affects the
  // output.
  if (field.FieldType() == zv::dtDateTime) return "stored time " + std::to_string(field.AsInt64());
  if (field.FieldType() == zv::dtStr) return "\"" + zv::Utf16ToUtf8(field.AsString()) + "\"";
  // Other types print without quotes, which keeps the number 12 apart from the text "12".
  return zv::Utf16ToUtf8(field.AsString());
}

// Prints the table's fields and then every record, one field a line.
int Paradox(const Args& args) {
  zv::probe::NeedArgs(args, 1, "paradox TABLE [--codepage N] [--rich FIELD]...");
  long long codePage = 0;
  std::vector<std::string> rich;
  for (size_t i = 1; i < args.size(); ++i) {
    // An option counts only when a value follows it, and ++i then consumes that value. A trailing
    // "--rich" with nothing after it therefore ends in the unknown-option error.
    if (args[i] == "--codepage" && i + 1 < args.size()) {
      codePage = zv::probe::ToInt(args[++i], "code page");
      if (codePage < 0 || codePage > 65535) throw Error("bad code page: " + args[i]);
    } else if (args[i] == "--rich" && i + 1 < args.size()) {
      rich.push_back(args[++i]);
    } else {
      throw Error("unknown option: " + args[i]);
    }
  }
  zv::ThxDataSetParadox table(zv::Utf8ToUtf16(args[0]));
  table.AnsiCodePage = static_cast<int32_t>(codePage);
  if (!table.OpenTable()) throw Error("cannot open the table: " + args[0]);
  for (const std::string& name : rich) {
    // The cast gives null both for a name that is not found and for a field of another class, so
    // one test covers the two cases.
    auto* field = dynamic_cast<zv::ThxParadoxField*>(table.FindField(zv::Utf8ToUtf16(name)));
    if (!field) throw Error("no such field: " + name);
    field->RichTextFormat = true;
  }
  std::printf("fields: %d\n", table.FieldCount());
  for (int i = 0; i < table.FieldCount(); ++i) {
    zv::ThxField* f = table.GetField(i);
    std::printf("field %d: %s %s\n", i + 1, zv::Utf16ToUtf8(f->FieldName()).c_str(), zv::FieldTypeName(f->FieldType()));
  }
  std::printf("records: %d\n", table.RecordCount());
  // Only the walk over the records is guarded here. Fields and records printed before a failure
  // stay in the output.
  try {
    for (table.First(); !table.Eof(); table.Next()) {
      std::printf("record %d\n", table.RecNo());
      for (int i = 0; i < table.FieldCount(); ++i) {
        zv::ThxField* f = table.GetField(i);
        std::printf("  %s: %s\n", zv::Utf16ToUtf8(f->FieldName()).c_str(), ValueText(*f).c_str());
      }
    }
  } catch (const zv::Exception& e) {
    throw Error(e.what());
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("paradox", "TABLE [--codepage N] [--rich FIELD]...: the fields and records of a Paradox table",
                 Paradox);
