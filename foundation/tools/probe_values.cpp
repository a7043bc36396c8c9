// Probe subcommands for the value helpers: aspect fitting, rounding,
// base 36, digests, time conversions, integer-list blobs, sequence stamps.
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "HX.Colors.h"
#include "HX.DateTime.h"
#include "HX.Digest.h"
#include "HX.GUID.h"
#include "HX.Hash.h"
#include "HX.IntLists.h"
#include "HX.Strings.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

void Print(const char* key, const std::u16string& value) {
  std::printf("%s: %s\n", key, zv::Utf16ToUtf8(value).c_str());
}

int Fit(const Args& args) {
  zv::probe::NeedArgs(args, 4, "fit W H ASPECT maintain|zoom|stretch|auto");
  const int w = zv::probe::ToInt<int>(args[0], "width");
  const int h = zv::probe::ToInt<int>(args[1], "height");
  double cw = 0, ch = 0;
  zv::ParseAspectRatio(zv::Utf8ToUtf16(args[2]), cw, ch, false);
  zv::TAspectRatio mode;
  // The mode words must match exactly, and any other word throws before the rectangle is computed.
  if (args[3] == "maintain") mode = zv::arMaintain;
  else if (args[3] == "zoom") mode = zv::arZoom;
  else if (args[3] == "stretch") mode = zv::arStretch;
  else if (args[3] == "auto") mode = zv::arAuto;
  else throw Error("bad mode: " + args[3]);
  zv::ThxRect out;
  zv::FitRectAspect(zv::ThxRect{0, 0, w, h}, cw, ch, out, 2, mode);
  std::printf("rect: (%d,%d,%d,%d)\n", out.Left, out.Top, out.Right, out.Bottom);
  return 0;
}

int RoundCmd(const Args& args) {
  zv::probe::NeedArgs(args, 1, "round VALUE");
  const double v = zv::probe::ToDouble(args[0], "value");
  // The same value goes through both functions, so that their results can be compared line by
  // line.
  std::printf("round: %" PRId64 "\n", zv::Round(v));
  std::printf("round_safe: %" PRId64 "\n", zv::RoundSafe(v));
  return 0;
}

int Base36(const Args& args) {
  zv::probe::NeedArgs(args, 1, "base36 N");
  // strtoull accepts a minus sign and wraps, so "-1" would become 18446744073709551615. An empty
  // text would also pass the end test below, as its first character is the terminator.
  if (args[0].empty() || args[0][0] == '-') throw Error("bad number: " + args[0]);
  // strtoull sets errno on overflow but does not clear it on success, so an old value would look
  // like a failure.
  errno = 0;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(args[0].c_str(), &end, 10);
  // The first test refuses trailing characters, as in "12x", and the second refuses numbers that
  // do not fit in 64 bits.
  if (*end != '\0' || errno != 0) throw Error("bad number: " + args[0]);
  Print("base36", zv::IntToBase36(n));
  return 0;
}

std::string ReadAll(const std::string& path) {
  // Binary mode keeps the bytes as they are stored, which a digest depends on.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int DigestCmd(const Args& args) {
  zv::probe::NeedArgs(args, 2, "digest md5|sha1|sha256|fnv1a FILE");
  const std::string& kind = args[0];
  // This kind is computed here over the whole file in memory, so an empty file still prints a
  // value. The other kinds go through HashFile and report a failure as an error.
  if (kind == "fnv1a") {
    const std::string bytes = ReadAll(args[1]);
    uint32_t h = zv::FNV1aInit();
    zv::FNV1aUpdate(bytes.data(), bytes.size(), h);
    // The value is padded to eight digits, so leading zeros are not lost.
    std::printf("fnv1a: %08" PRIx32 "\n", h);
    return 0;
  }
  zv::ThxHashKind k;
  if (kind == "md5") k = zv::hkMD5;
  else if (kind == "sha1") k = zv::hkSHA1;
  else if (kind == "sha256") k = zv::hkSHA256;
  else throw Error("bad kind: " + kind);
  std::u16string digest;
  if (!zv::HashFile(k, zv::Utf8ToUtf16(args[1]), digest))
    throw Error("cannot hash " + args[1] + " (missing, unreadable or empty)");
  Print(kind.c_str(), digest);
  return 0;
}

int Time(const Args& args) {
  zv::probe::NeedArgs(args, 1, "time YYYY-MM-DDTHH:MM:SS[.mmm]Z");
  int y, mo, d, h, mi, s, ms = 0, used = 0;
  char z = 0;
  const char* text = args[0].c_str();
  // The %n stores how many characters were read and is not counted in the result, so six means
  // that every number was found.
  if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6)
    throw Error("bad time: " + args[0]);
  text += used;
  if (*text == '.') {
    int digits = 0;
    // The length includes the point, so exactly three digits are required: ".250" has length 4 and
    // gives 250 ms, while ".5" has length 2 and is refused.
    if (std::sscanf(text, ".%3d%n", &ms, &digits) != 1 || digits != 4) throw Error("bad time: " + args[0]);
    text += digits;
  }
  // The tests run from left to right, so text[1] is read only after a "Z" was found at text[0].
  // Anything after the "Z" is an error.
  if (std::sscanf(text, "%c", &z) != 1 || z != 'Z' || text[1] != '\0') throw Error("bad time (UTC, ending in Z): " + args[0]);
  zv::TDateTime reading;
  zv::TDateTime time;
  // The scan checks only the form, so a month of 13 gets this far and it is for the encoders to
  // refuse it.
  if (!zv::TryEncodeDate(y, mo, d, reading) || !zv::TryEncodeTime(h, mi, s, ms, time))
    throw Error("bad time: " + args[0]);
  // A date-time counts whole days, with the time of day as a fraction, so noon adds 0.5 to the
  // date.
  reading += time;
  zv::TFileTime ft, local_ft;
  zv::DateTimeToFileTimeSafe(ft, reading);
  // The same reading is converted twice, once as UTC and once as local time, so the two file times
  // can be compared.
  zv::LocalDateTimeToFileTime(local_ft, reading);
  std::printf("filetime: %" PRId64 "\n", zv::FileTimeToInt64(ft));
  std::printf("tdatetime: %.6f\n", reading);
  std::printf("local_tdatetime: %.6f\n", zv::FileTimeToLocalDateTime(ft));
  std::printf("local_filetime_of_local_reading: %" PRId64 "\n", zv::FileTimeToInt64(local_ft));
  return 0;
}

// Both list widths share this body, and the list type decides how the stream is read and how wide
// the values are.
template <typename L>
int PrintList(const std::string& path) {
  zv::ThxFileStream file(path, zv::fmOpenRead);
  L list;
  list.LoadFromStream(file);
  std::printf("count: %d\n", list.Count());
  std::string values;
  for (auto v : list.Values()) {
    if (!values.empty()) values += ' ';
    values += std::to_string(v);
  }
  std::printf("values: %s\n", values.c_str());
  return 0;
}

int IntList(const Args& args) {
  zv::probe::NeedArgs(args, 2, "intlist 32|64 FILE");
  try {
    if (args[0] == "32") return PrintList<zv::ThxInt32List>(args[1]);
    if (args[0] == "64") return PrintList<zv::ThxInt64List>(args[1]);
  } catch (const zv::EStreamError& e) {
    throw Error(e.what());
  }
  // Reached only when neither width matched, since both branches above return.
  throw Error("bad bits: " + args[0]);
}

int Seq(const Args& args) {
  zv::probe::NeedArgs(args, 1, "seq N");
  const long long n = zv::probe::ToInt(args[0], "count");
  if (n < 0) throw Error("bad count: " + args[0]);
  // All stamps come from the one global generator, so the lines show consecutive results of a
  // single sequence. A count of 0 prints nothing.
  for (long long i = 0; i < n; ++i) std::printf("%" PRIu64 "\n", zv::GetGlobalGUID().GetSeq64Int());
  return 0;
}

int Uid(const Args&) {
  Print("uid", zv::CreateUID());
  Print("seq_uid", zv::GetGlobalGUID().GetSeqUID());
  return 0;
}

int Compare(const Args& args) {
  zv::probe::NeedArgs(args, 2, "logical A B");
  std::printf("compare: %d\n", zv::CompareLogical(zv::Utf8ToUtf16(args[0]), zv::Utf8ToUtf16(args[1])));
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("fit", "W H ASPECT maintain|zoom|stretch|auto: fitted content rectangle", Fit);
ZV_PROBE_COMMAND("round", "VALUE: half-to-even rounding", RoundCmd);
ZV_PROBE_COMMAND("base36", "N: base-36 text", Base36);
ZV_PROBE_COMMAND("digest", "md5|sha1|sha256|fnv1a FILE: lower-case hex digest of the file", DigestCmd);
ZV_PROBE_COMMAND("time", "YYYY-MM-DDTHH:MM:SS[.mmm]Z: file time, date-time, and the reading taken as local time",
                 Time);
ZV_PROBE_COMMAND("intlist", "32|64 FILE: INT32A/INT64A blob values", IntList);
ZV_PROBE_COMMAND("seq", "N: N sequence stamps, one a line", Seq);
ZV_PROBE_COMMAND("uid", ": a new \"1-\" id and a new \"3-\" id", Uid);
ZV_PROBE_COMMAND("logical", "A B: natural-order comparison", Compare);
