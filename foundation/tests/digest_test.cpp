/*
 * Checks the hash functions for text, bytes, streams and files against known digests and against
 * each other, with HashBytes as the reference for the large file. It also pins the failure rules:
 * an unknown kind gives an empty text, and a failed or cancelled file hash leaves the caller's
 * digest as it was.
 */
#include <gtest/gtest.h>

#include "HX.Digest.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(Digest, TextsGiveThePublishedDigests) {
  EXPECT_EQ(HashText(hkMD5, u"abc"), u"900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(HashText(hkSHA1, u"abc"), u"a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(HashText(hkSHA256, u"abc"), u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(HashText(hkMD5, u"\u00e9"), HashBytes(hkMD5, "\xC3\xA9", 2));  // UTF-8 bytes
  EXPECT_EQ(HashText(static_cast<ThxHashKind>(3), u"abc"), u"");
  ThxMemoryStream s;
  s.WriteBuffer("xxabc", 5);
  s.SetPosition(2);
  // Hashing starts at the current position, so the leading xx is left out and the digest is that
  // of abc. The position is then back at 2.
  EXPECT_EQ(HashStream(hkMD5, s), u"900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(s.Position(), 2);
  EXPECT_EQ(HashStream(static_cast<ThxHashKind>(3), s), u"");
}

TEST(Digest, FilesWithProgressAndCancel) {
  test::TempDir dir;
  const std::string big = dir.file("big");
  // Two full blocks of 1 MiB and 17 bytes more, so that the last progress step is a short one.
  std::string content(2 * 1048576 + 17, 'a');
  test::WriteFile(big, content);
  std::vector<std::pair<int64_t, int64_t>> calls;
  std::u16string digest;
  ASSERT_TRUE(HashFileProgress(hkSHA256, Utf8ToUtf16(big), digest, [&](int64_t total, int64_t done) {
    calls.emplace_back(total, done);
    return false;
  }));
  EXPECT_EQ(digest, HashBytes(hkSHA256, content.data(), content.size()));
  const int64_t size = static_cast<int64_t>(content.size());
  EXPECT_EQ(calls, (std::vector<std::pair<int64_t, int64_t>>{{size, 0}, {size, 1048576}, {size, 2097152}, {size, size}}));

  std::u16string kept = u"unchanged";
  // The first call, with 0 bytes done, lets the work begin; the cancel comes after the first
  // block, when a partial digest exists that must not reach the caller.
  EXPECT_FALSE(HashFileProgress(hkMD5, Utf8ToUtf16(big), kept, [](int64_t, int64_t done) { return done > 0; }));
  EXPECT_EQ(kept, u"unchanged");
  test::WriteFile(dir.file("empty"), "");
  // An empty file fails just like a missing one and does not give the digest of zero bytes.
  EXPECT_FALSE(HashFile(hkMD5, Utf8ToUtf16(dir.file("empty")), kept));
  EXPECT_FALSE(HashFile(hkMD5, Utf8ToUtf16(dir.file("missing")), kept));
  EXPECT_EQ(kept, u"unchanged");
  test::WriteFile(dir.file("abc"), "abc");
  ASSERT_TRUE(HashFile(hkSHA1, Utf8ToUtf16(dir.file("abc")), kept));
  EXPECT_EQ(kept, u"a9993e364706816aba3e25717850c26c9cd0d89d");
}

}  // namespace
}  // namespace zv
