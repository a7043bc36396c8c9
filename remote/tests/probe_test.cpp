// zvprobe-remote on files, as a developer runs it.
#include <gtest/gtest.h>

#include "zv_test_support.h"

namespace zv {
namespace {

// Runs zvprobe-remote as a separate process and checks the text it prints. One test feeds it a
// stored byte stream that it reads as a single connection, the other has it build tables from a
// short text form. ProbeValue picks a named value out of the printed text, and the expected hashes
// come from outside the probe, so it is not checked against itself.
TEST(RemoteWireProbe, ReadsAConnectionsBytes) {
  test::TempDir temp;
  const std::string file = temp.file("input.txt");
  test::WriteFile(file, std::string("{\"action\":\"connect\",\"uid\":\"abc\",\"device_name\":\"Pad\",\"device_type\":2}\n") +
                            "{\"action\":\"" + std::string(1024001, 'a') + "\"}\n" +
                            "{\"action\":\"status\",\"pres_rowid\":12,\"black\":256}\n"
                            "{\"action\":\"gotoSlide 3\"}\n{\"action\":\"gotoSlide\"}\n{\"action\":\"getSl");
  const test::ProcessResult read = test::RunProbe("zvprobe-remote", {"wire", "read", file});
  ASSERT_EQ(read.exit_code, 0) << read.err;
  EXPECT_EQ(test::ProbeValue(read.out, "uid_hash"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(read.out.find("abc\n"), std::string::npos) << "the uid is never printed";
  EXPECT_EQ(test::ProbeValue(read.out, "dropped"), "too long");
  // The status gives pres_rowid as the bare number 12 and it reads as 0; the server tests send row
  // ids as strings.
  EXPECT_EQ(test::ProbeValue(read.out, "pres_rowid"), "0");
  // 256 counts as true although its low byte is zero, so the value must not be cut to 8 bits
  // first.
  EXPECT_EQ(test::ProbeValue(read.out, "black"), "1");
  EXPECT_NE(read.out.find("number: 3\naction: gotoSlide\nnumber: none\n"), std::string::npos) << read.out;
  EXPECT_EQ(test::ProbeValue(read.out, "closed"), "peer closed");
  // The file ends inside a line. With --open the end of the file is not taken as the peer closing,
  // so the unfinished line runs into its time limit.
  const test::ProcessResult open = test::RunProbe("zvprobe-remote", {"wire", "read", file, "--open"});
  EXPECT_EQ(test::ProbeValue(open.out, "closed"), "line unfinished after 6 s");
}

TEST(RemoteWireProbe, WritesTablesWhoseHashIsTheSha1Chain) {
  test::TempDir temp;
  const std::string out = temp.file("table.bin");
  const test::ProcessResult table =
      test::RunProbe("zvprobe-remote", {"wire", "table", "schedule rev=7 10:5/8[100:1] 11:3[]", out});
  ASSERT_EQ(table.exit_code, 0) << table.err;
  // 12 bytes of header, two rows of 28 and one slide of 16: 12 + 56 + 16 = 84.
  EXPECT_EQ(test::ProbeValue(table.out, "size"), "84");
  // The same chain, built by the shell's sha1sum.
  const std::string script =
      "h() { printf %s \"$1\" | sha1sum | cut -c1-40; }\n"
      "t=$(h 0)\n"
      "empty=$(h \"${t}0\")\n"
      "slide=$(h \"$(h \"$(h \"${t}100\")1\")$empty\")\n"
      "list10=$(h \"$(h \"${t}8\")$slide\")\n"
      "row10=$(h \"$(h \"$(h \"${t}10\")5\")$list10\")\n"
      "row11=$(h \"$(h \"$(h \"${t}11\")3\")$empty\")\n"
      "h \"$(h \"$(h \"${t}7\")$row10\")$row11\"\n";
  // Each step hashes the previous hex digest followed by the next number or digest. A slide list
  // starts from its own revision, 8 for row 10; row 11 names none and gets the digest for 0.
  const test::ProcessResult shell = test::RunProcess({"/bin/sh", "-c", script});
  EXPECT_EQ(test::ProbeValue(table.out, "hash") + "\n", shell.out);
  EXPECT_EQ(test::ReadFile(out).size(), std::string("{\"action\":\"ScheduleData\",\"size\":84}\r\n").size() + 84);

  const test::ProcessResult empty = test::RunProbe("zvprobe-remote", {"wire", "table", "schedule"});
  EXPECT_EQ(test::ProbeValue(empty.out, "size"), "12");
  const test::ProcessResult kept = test::RunProbe(
      "zvprobe-remote", {"wire", "table", "live rev=4 1:1[2:1]", "--merge", "live rev=4 1:1[2:1]"});
  EXPECT_EQ(test::ProbeValue(kept.out, "changed"), "0");
  EXPECT_EQ(test::ProbeValue(kept.out, "revision"), "4");
  const test::ProcessResult changed = test::RunProbe(
      "zvprobe-remote", {"wire", "table", "live rev=4 1:2[2:1]", "--merge", "live rev=4 1:1[2:1]"});
  EXPECT_EQ(test::ProbeValue(changed.out, "changed"), "1");
  EXPECT_NE(test::ProbeValue(changed.out, "revision"), "4");
}

}  // namespace
}  // namespace zv
