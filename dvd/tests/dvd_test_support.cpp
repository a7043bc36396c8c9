/*
 * Writes big-endian test bytes, makes the authored discs and walks possibly damaged ones. The
 * wider writers of the byte builder end in its one-byte writer, which grows the buffer with zeros,
 * so offsets may be written in whatever order. The disc accessors keep their folders in
 * function-local statics, so the script runs once per variant and the returned references stay
 * valid between tests.
 */
#include "dvd_test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "HX.DVD.h"
#include "HX.Digest.h"
#include "zv_test_support.h"

namespace zv::test {

ByteBuilder& ByteBuilder::U8(size_t At, uint8_t V) {
  if (At + 1 > FBytes.size()) FBytes.resize(At + 1);
  FBytes[At] = V;
  return *this;
}

ByteBuilder& ByteBuilder::U16(size_t At, uint16_t V) {
  U8(At, static_cast<uint8_t>(V >> 8));
  return U8(At + 1, static_cast<uint8_t>(V));
}

ByteBuilder& ByteBuilder::U32(size_t At, uint32_t V) {
  U16(At, static_cast<uint16_t>(V >> 16));
  return U16(At + 2, static_cast<uint16_t>(V));
}

ByteBuilder& ByteBuilder::Raw(size_t At, const std::vector<uint8_t>& Bytes) {
  for (size_t I = 0; I < Bytes.size(); ++I) U8(At + I, Bytes[I]);
  return *this;
}

ByteBuilder& ByteBuilder::Resize(size_t Size) {
  FBytes.resize(Size);
  return *this;
}

// The stream is emptied first so that a longer earlier content leaves no tail, and the position is
// set last because writing moves it.
void ByteBuilder::Fill(TMemoryStream& Stream, int64_t Position) const {
  Stream.Clear();
  Stream.Write(FBytes.data(), static_cast<int64_t>(FBytes.size()));
  Stream.SetPosition(Position);
}

namespace {

struct MadeDisc {
  TempDir Dir;
  std::string Path;
  std::string Error;
  // On failure Path stays empty and Error holds both output streams of the script, which the
  // accessors report.
  explicit MadeDisc(const std::string& Variant = "") {
    std::vector<std::string> Command{"/bin/bash", TestData("make-disc.sh"), Dir.path()};
    if (!Variant.empty()) Command.push_back(Variant);
    const ProcessResult R = RunProcess(Command);
    if (R.exit_code == 0)
      Path = Dir.path();
    else
      Error = "make-disc.sh failed: " + R.out + R.err;
  }
};

}  // namespace

const std::string& DVDTestDisc() {
  static MadeDisc Disc;
  // The check stands outside the static's construction, so a failed disc is reported to each test
  // that asks, not just the first.
  EXPECT_TRUE(Disc.Error.empty()) << Disc.Error;
  return Disc.Path;
}

const std::string& DVDTestDiscMonoTitle() {
  static MadeDisc Disc("mono");
  EXPECT_TRUE(Disc.Error.empty()) << Disc.Error;
  return Disc.Path;
}

void CopyVideoTS(const std::string& Folder) {
  // Overwriting is not enabled: files already present under Folder/VIDEO_TS make the copy throw,
  // so a caller that repeats it removes the folder first.
  std::filesystem::copy(DVDTestDisc() + "/VIDEO_TS", Folder + "/VIDEO_TS", std::filesystem::copy_options::recursive);
}

std::string FileMD5Upper(const std::string& FileName) {
  std::u16string Digest;
  if (!HashFile(hkMD5, Utf8ToUtf16(FileName), Digest)) return "";
  std::string Text = Utf16ToUtf8(Digest);
  for (char& C : Text) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return Text;
}

void ReadDamagedDisc(ThxDVDVideo& Disc, bool Dump) {
  for (int T = 0; T < Disc.GetDVDTitleCount(); ++T) {
    const ThxDVDVideo_TitleRipInfo Info = Disc.GetDVDTitleRipInfo(T);
    if (!Info.Valid) {
      EXPECT_FALSE(Info.ErrorMessage.empty());
    }
    Disc.GetDVDTitlePlaybackTime(T);
  }
  // Set 0 is included, so the loop runs to the count itself. The answers are dropped: what matters
  // is that reading them survives damaged tables.
  for (int S = 0; S <= Disc.GetTitleSetCount(); ++S) Disc.GetVOBStartSector(S, 1);
  if (Dump) Disc.ToDebugString();
}

}  // namespace zv::test
