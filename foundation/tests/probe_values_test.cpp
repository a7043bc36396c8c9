/*
 * Compares values printed by the probe with ones worked out independently: by hand, by the
 * system's digest and date tools, or by a small calculation in the test. Most checks run a
 * command, pick one "key: value" line from its output and compare the text. Runs that are meant to
 * fail bypass the Probe helper, which itself expects exit code 0.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "zv_test_support.h"

namespace zv {
namespace {

const char kProbe[] = "zvprobe-foundation";

std::string Probe(const std::vector<std::string>& args) {
  const test::ProcessResult r = test::RunProbe(kProbe, args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

// The value after "key: " on its line.
std::string Value(const std::string& out, const std::string& key) {
  // The key must start the line and be followed by ": ", so "round" does not match the
  // "round_safe" line.
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
  ADD_FAILURE() << "no " << key << " in " << out;
  return "";
}

// The first word of a tool's output (md5sum and friends print "digest  file").
std::string FirstWord(const std::vector<std::string>& argv) {
  const test::ProcessResult r = test::RunProcess(argv);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Without a space or line end the search gives npos, and substr then returns the whole output.
  return r.out.substr(0, r.out.find_first_of(" \n"));
}

TEST(ProbeValues, FitRoundAndBase36) {
  // At full height 1080 a 4:3 picture is 1440 wide, which leaves 480 over, 240 on each side.
  EXPECT_EQ(Value(Probe({"fit", "1920", "1080", "4:3", "maintain"}), "rect"), "(240,0,1680,1080)");
  // At full width 1920 the height becomes 1440, 360 too many, so 180 is cut off above and below.
  EXPECT_EQ(Value(Probe({"fit", "1920", "1080", "4:3", "zoom"}), "rect"), "(0,-180,1920,1260)");
  EXPECT_EQ(Value(Probe({"fit", "1920", "1080", "4:3", "stretch"}), "rect"), "(0,0,1920,1080)");
  // Halves go to the even neighbour: 2.5 gives 2, while 3.5 gives 4.
  const std::string half = Probe({"round", "2.5"});
  EXPECT_EQ(Value(half, "round"), "2");
  EXPECT_EQ(Value(half, "round_safe"), "2");
  EXPECT_EQ(Value(Probe({"round", "3.5"}), "round"), "4");
  EXPECT_EQ(Value(Probe({"base36", "36"}), "base36"), "10");
  EXPECT_EQ(test::RunProbe(kProbe, {"fit", "1920", "1080", "4:3", "sideways"}).exit_code, 1);
  EXPECT_EQ(test::RunProbe(kProbe, {"base36", "x"}).exit_code, 1);
}

TEST(ProbeValues, DigestsMatchTheCoreutilsTools) {
  test::TempDir dir;
  const std::string file = dir.file("sample.bin");
  std::string bytes;
  // The largest product, about 554 million, still fits an int. As 7919 is odd, the low byte passes
  // through all 256 values.
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>((i * 7919) & 0xFF);
  test::WriteFile(file, bytes);
  EXPECT_EQ(Value(Probe({"digest", "md5", file}), "md5"), FirstWord({"/usr/bin/md5sum", file}));
  EXPECT_EQ(Value(Probe({"digest", "sha1", file}), "sha1"), FirstWord({"/usr/bin/sha1sum", file}));
  EXPECT_EQ(Value(Probe({"digest", "sha256", file}), "sha256"), FirstWord({"/usr/bin/sha256sum", file}));
  uint32_t h = 0x811C9DC5u;
  // unsigned char keeps bytes from 0x80 up from being sign-extended before the xor, and the
  // uint32_t product wraps as this hash requires.
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  char hex[16];
  // Eight digits with leading zeros, because the comparison is made on text.
  std::snprintf(hex, sizeof hex, "%08x", h);
  EXPECT_EQ(Value(Probe({"digest", "fnv1a", file}), "fnv1a"), hex);
  EXPECT_EQ(test::RunProbe(kProbe, {"digest", "md5", dir.file("missing")}).exit_code, 1);
}

// Unix seconds of a wall reading in the current TZ, by date(1).
long long DateSeconds(const std::string& reading, bool utc) {
  std::vector<std::string> argv{"/usr/bin/date"};
  // With -u the reading is taken as UTC, without it in the zone of TZ, which the child process
  // inherits.
  if (utc) argv.push_back("-u");
  argv.insert(argv.end(), {"-d", reading, "+%s"});
  return std::stoll(FirstWord(argv));
}

// A file time counts 100 ns units from 1601, which is 11644473600 seconds before the Unix epoch,
// so Unix second 0 becomes 116444736000000000.
long long FileTimeOf(long long unix_seconds) { return (unix_seconds + 11644473600LL) * 10000000LL; }

TEST(ProbeValues, TimeAgreesWithDateAcrossDaylightSaving) {
  test::ScopedEnv tz("TZ", "Europe/Berlin");
  // The March readings lie on either side of the hour that is skipped, 02:00 to 03:00. The October
  // ones enclose the hour that occurs twice, so no reading is ambiguous.
  for (const char* reading : {"2026-07-01 12:00:00", "2026-01-15 12:00:00", "2026-03-29 01:30:00",
                              "2026-03-29 03:30:00", "2026-10-25 01:59:59", "2026-10-25 03:00:00"}) {
    std::string iso = reading;
    iso[10] = 'T';
    const std::string out = Probe({"time", iso + "Z"});
    EXPECT_EQ(std::stoll(Value(out, "filetime")), FileTimeOf(DateSeconds(reading, true))) << reading;
    EXPECT_EQ(std::stoll(Value(out, "local_filetime_of_local_reading")), FileTimeOf(DateSeconds(reading, false)))
        << reading;
  }
  const std::string out = Probe({"time", "2026-07-01T12:00:00Z"});
  // Whole days since 1899-12-30 with the time as a fraction: noon is .5, and 14:00 is 14/24 or
  // .583333.
  EXPECT_EQ(Value(out, "tdatetime"), "46204.500000");
  EXPECT_EQ(Value(out, "local_tdatetime"), "46204.583333");  // 14:00 CEST
  // Without the closing Z the reading is refused, and so is a day that the calendar lacks.
  EXPECT_EQ(test::RunProbe(kProbe, {"time", "2026-07-01T12:00:00"}).exit_code, 1);
  EXPECT_EQ(test::RunProbe(kProbe, {"time", "2026-02-30T12:00:00Z"}).exit_code, 1);
}

TEST(ProbeValues, IntListBlobWithTrailingBytes) {
  test::TempDir dir;
  std::string blob;
  // Bytes are written lowest first, so 258 is stored as 02 01 and six zeros.
  for (uint64_t v : {1ull, 258ull, 0xFFFFFFFFFFFFFFFFull})
    for (int b = 0; b < 8; ++b) blob += static_cast<char>((v >> (8 * b)) & 0xFF);
  blob += "\x01\x02";  // 26 bytes
  test::WriteFile(dir.file("ids"), blob);
  const std::string out = Probe({"intlist", "64", dir.file("ids")});
  EXPECT_EQ(Value(out, "count"), "3");
  EXPECT_EQ(Value(out, "values"), "1 258 18446744073709551615");
  const std::string out32 = Probe({"intlist", "32", dir.file("ids")});
  // 26 bytes hold six whole 4-byte values, and the last two bytes are left out.
  EXPECT_EQ(Value(out32, "count"), "6");
}

TEST(ProbeValues, SequenceStampsRise) {
  std::istringstream lines(Probe({"seq", "500"}));
  std::string line;
  unsigned long long last = 0;
  int count = 0;
  while (std::getline(lines, line)) {
    const unsigned long long v = std::stoull(line);
    // Strictly greater, so a repeated stamp fails, and so does a first stamp of 0.
    EXPECT_GT(v, last);
    last = v;
    ++count;
  }
  // With empty output the loop would check nothing, so the count has to be compared as well.
  EXPECT_EQ(count, 500);
}

}  // namespace
}  // namespace zv
