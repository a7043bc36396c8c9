/*
 * Checks the memory and file streams for reading, writing, seeking, resizing and their errors.
 * Writes and reads share one position, so the tests set it back to 0 before they read what they
 * wrote. Text goes through a memory stream as UTF-7, and file contents are compared by reading the
 * file again once the stream is closed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "HX.Streams.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(MemoryStream, ReadWriteSeekAndSize) {
  ThxMemoryStream s;
  s.WriteBuffer("hello", 5);
  EXPECT_EQ(s.Size(), 5);
  EXPECT_EQ(s.Position(), 5);
  s.SetPosition(8);  // writing past the end fills the gap with zeros
  s.WriteBuffer("!", 1);
  EXPECT_EQ(s.Size(), 9);
  EXPECT_EQ(std::memcmp(s.Memory(), "hello\0\0\0!", 9), 0);
  s.SetPosition(1);
  char buf[4] = {};
  EXPECT_EQ(s.Read(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "ell");
  s.SetPosition(7);
  // Two of the nine bytes are left from position 7. ReadBuffer needs all it asks for and raises,
  // where Read may return fewer.
  EXPECT_THROW(s.ReadBuffer(buf, 4), EReadError);
  s.SetSize(2);
  // Shrinking pulls a position beyond the new end back to it.
  EXPECT_EQ(s.Position(), 2);
  s.SetPosition(0);
  EXPECT_EQ(s.ByteString(), "he");
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
}

TEST(MemoryStream, WrappedMemoryIsReadInPlaceAndNeverWritten) {
  const char block[] = "foreign";
  ThxMemoryStream s;
  // Borrows the caller's memory, which therefore has to outlive the reading. The first write moves
  // the stream to its own copy.
  s.SetPointer(block, 7);
  EXPECT_EQ(reinterpret_cast<const char*>(s.Memory()), block);  // no copy
  EXPECT_EQ(s.ByteString(), "foreign");
  s.SetPosition(0);
  s.WriteBuffer("F", 1);  // continues in a copy of its own
  EXPECT_STREQ(block, "foreign");
  s.SetPosition(0);
  EXPECT_EQ(s.ByteString(), "Foreign");
  ThxMemoryStream empty;
  // A null block counts as empty, whatever length is given.
  empty.SetPointer(nullptr, 5);
  EXPECT_EQ(empty.Size(), 0);
}

TEST(MemoryStream, DataStringIsUtf7) {
  struct Case {
    const char16_t* text;
    const char* utf7;
  } cases[] = {
      {u"Hi Mom -\u263A-!", "Hi Mom -+Jjo--!"},  // RFC 2152's own example
      {u"\u65E5\u672C\u8A9E", "+ZeVnLIqe-"},
      {u"A\u2262\u0391.", "A+ImIDkQ."},
      {u"", ""},
  };
  for (const auto& c : cases) {
    ThxMemoryStream s;
    // The text is stored in plain 7-bit characters: other characters become base64 between a plus
    // sign and a minus, or up to the next character that cannot belong to it.
    s.WriteString(c.text);
    s.SetPosition(0);
    EXPECT_EQ(s.ByteString(), c.utf7);
    s.SetPosition(0);
    EXPECT_EQ(s.DataString(), c.text);
  }
  ThxMemoryStream s;
  s.SetDataString(u"a");
  s.SetDataString(u"\u00e9");  // appends, no truncation
  s.SetPosition(0);
  EXPECT_EQ(s.DataString(), u"a\u00e9");
  s.SetPosition(0);
  EXPECT_EQ(s.Bytes().size(), static_cast<size_t>(s.Size()));
}

TEST(FileStream, OpenCreateAndErrors) {
  test::TempDir dir;
  const std::string path = dir.file("data.bin");
  {
    // The inner block closes the file, so the check after it sees all that was written.
    TFileStream f(path, fmCreate);
    f.WriteBuffer("abcdef", 6);
    f.SetSize(4);
  }
  EXPECT_EQ(test::ReadFile(path), "abcd");
  {
    TFileStream f(Utf8ToUtf16(path), fmOpenReadWrite);
    EXPECT_EQ(f.Size(), 4);
    // Opening for read and write keeps the contents, and the position must be moved to the end to
    // append.
    f.Seek(0, soEnd);
    f.WriteBuffer("Z", 1);
  }
  EXPECT_EQ(test::ReadFile(path), "abcdZ");
  try {
    TFileStream f(dir.file("missing"), fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot open file \"" + dir.file("missing") + "\""), std::string::npos);
  }
  EXPECT_THROW(TFileStream(dir.file("no/such/folder"), fmCreate), EFCreateError);
  // A folder exists but cannot be opened as a file stream.
  EXPECT_THROW(TFileStream(dir.path(), fmOpenRead), EFOpenError);
  ThxMemoryStream m;
  m.LoadFromFile(path);
  EXPECT_EQ(m.ByteString(), "abcdZ");
  m.SaveToFile(dir.file("copy"));
  EXPECT_EQ(test::ReadFile(dir.file("copy")), "abcdZ");
}

TEST(FileStream, CreateRetryLeavesAStreamThatFailsOnUse) {
  test::TempDir dir;
  auto ok = ThxFileStream::CreateRetry(dir.file("new"), fmCreate);
  ASSERT_TRUE(ok->IsOpen());
  ok->WriteBuffer("x", 1);
  // The caller gets an object even when opening failed, so it has to ask IsOpen or expect the
  // first read or write to raise.
  auto failed = ThxFileStream::CreateRetry(dir.file("no/such/file"), fmOpenRead);
  ASSERT_TRUE(failed);
  EXPECT_FALSE(failed->IsOpen());
  char c;
  EXPECT_THROW(failed->Read(&c, 1), EReadError);
  EXPECT_THROW(failed->Write(&c, 1), EWriteError);
}

TEST(Stream, CopyFrom) {
  ThxMemoryStream a, b;
  a.WriteBuffer("0123456789", 10);
  EXPECT_EQ(b.CopyFrom(a, 0), 10);  // 0: the whole source from its start
  a.SetPosition(2);
  // A count above 0 copies from the source's current position, here the 2, and appends 234.
  b.CopyFrom(a, 3);
  b.SetPosition(0);
  EXPECT_EQ(b.ByteString(), "0123456789234");
}

}  // namespace
}  // namespace zv
