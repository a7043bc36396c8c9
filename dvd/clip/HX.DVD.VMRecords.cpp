/*
 * Turns a bookmark record into a byte blob and back. Fields follow one another with no tags or
 * padding, so the reading function must take them in the same order and widths as the writing one,
 * and a layout change has to be made in both along with the version number. Read errors gather in
 * one flag inside the reader, and the caller's record is filled only after every check has passed.
 */
#include "HX.DVD.VMRecords.h"

#include <cstring>

namespace zv {

namespace {

class TWriter {
 public:
  void U8(uint8_t V) { FBytes.push_back(V); }
  void U16(uint16_t V) { Int(V, 2); }
  void I32(int32_t V) { Int(static_cast<uint32_t>(V), 4); }
  void I64(int64_t V) { Int(static_cast<uint64_t>(V), 8); }
  void Raw(const void* Data, size_t Size) {
    const auto* P = static_cast<const uint8_t*>(Data);
    FBytes.insert(FBytes.end(), P, P + Size);
  }
  std::vector<uint8_t> FBytes;

 private:
  // Shifting out the low byte first makes the result independent of the host's byte order: 0x1234
  // with Size 2 is stored as 34 12.
  void Int(uint64_t V, int Size) {
    for (int I = 0; I < Size; ++I) FBytes.push_back(static_cast<uint8_t>(V >> (8 * I)));
  }
};

// Keeps a reference, so the vector must outlive the reader. After one failed read all later reads
// fail too and the numeric ones return 0, which lets a caller read many fields and test Ok() once.
class TReader {
 public:
  explicit TReader(const std::vector<uint8_t>& Bytes) : FBytes(Bytes) {}
  bool Ok() const { return FOk; }
  bool AtEnd() const { return FPos == FBytes.size(); }
  uint8_t U8() { return static_cast<uint8_t>(Int(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Int(2)); }
  int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(Int(4))); }
  int64_t I64() { return static_cast<int64_t>(Int(8)); }
  bool Raw(void* Dest, size_t Size) {
    // FPos never passes the size, so this subtraction cannot wrap; testing FPos + Size instead
    // could overflow for a huge Size.
    if (!FOk || FBytes.size() - FPos < Size) return FOk = false;
    std::memcpy(Dest, FBytes.data() + FPos, Size);
    FPos += Size;
    return true;
  }

 private:
  uint64_t Int(int Size) {
    if (!FOk || FBytes.size() - FPos < static_cast<size_t>(Size)) {
      FOk = false;
      return 0;
    }
    uint64_t V = 0;
    for (int I = 0; I < Size; ++I) V |= uint64_t{FBytes[FPos + I]} << (8 * I);
    FPos += Size;
    return V;
  }
  const std::vector<uint8_t>& FBytes;
  size_t FPos = 0;
  bool FOk = true;
};

// sizeof counts the terminating zero, which is not stored, so the magic takes 7 bytes.
constexpr size_t kMagicSize = sizeof(DVDBookmarkMagic) - 1;
// The disc id is at most this long before the length is even believed.
constexpr uint32_t kDiscIDSize = 32;

}  // namespace

bool DVDIsDiscID(const std::string& Text) {
  if (Text.size() != kDiscIDSize) return false;
  for (char C : Text)
    if (!((C >= '0' && C <= '9') || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f'))) return false;
  return true;
}

std::vector<uint8_t> DVDBookmarkToBytes(const ThxDVD_VM_Bookmark& B) {
  TWriter W;
  W.Raw(DVDBookmarkMagic, kMagicSize);
  W.U8(DVDBookmarkVersion);
  W.I32(static_cast<int32_t>(B.DiscID.size()));
  W.Raw(B.DiscID.data(), B.DiscID.size());
  for (int I = 0; I < DVDSystemRegisterCount; ++I) W.U16(B.SPRM.Registers[I].Value());
  for (int I = 0; I < DVDGeneralRegisterCount; ++I) W.U16(B.GPRM.FRegisters[I].Value());
  for (int I = 0; I < DVDGeneralRegisterCount; ++I) W.U8(B.GPRM.FRegisterTimeMode[I] ? 1 : 0);
  // All 16 times are written whatever the mode flags say, which keeps the layout fixed: with a
  // 32-digit disc id a blob is 323 bytes.
  for (int I = 0; I < DVDGeneralRegisterCount; ++I) W.I64(B.GPRM.FRegisterTime[I]);
  W.I32(B.VTSNum);
  W.U8(B.Domain);
  W.I32(B.Resume.VTSNum);
  W.I32(B.Resume.BlockNum);
  for (const ThxBigEndian16& R : B.Resume.SysRegisters) W.U16(R.Value());
  W.I32(B.Resume.PGCNum);
  W.I32(B.Resume.CellNum);
  W.I32(B.SubpictureReg);
  W.I32(B.AudioReg);
  W.I64(B.PGCPositionPTS);
  W.I64(B.PGCDurationPTS);
  return W.FBytes;
}

bool DVDBookmarkFromBytes(const std::vector<uint8_t>& Bytes, ThxDVD_VM_Bookmark& Bookmark) {
  // Cleared before the first check, so each early return leaves the caller a default record.
  Bookmark = ThxDVD_VM_Bookmark{};
  TReader R(Bytes);
  char Magic[kMagicSize];
  if (!R.Raw(Magic, kMagicSize) || std::memcmp(Magic, DVDBookmarkMagic, kMagicSize) != 0) return false;
  if (R.U8() != DVDBookmarkVersion || !R.Ok()) return false;
  const int32_t IDSize = R.I32();
  // The id is sized from the constant after this test, so a corrupt length never drives the
  // allocation.
  if (!R.Ok() || IDSize != static_cast<int32_t>(kDiscIDSize)) return false;
  ThxDVD_VM_Bookmark B;
  B.DiscID.resize(kDiscIDSize);
  if (!R.Raw(B.DiscID.data(), kDiscIDSize) || !DVDIsDiscID(B.DiscID)) return false;
  for (int I = 0; I < DVDSystemRegisterCount; ++I) B.SPRM.Registers[I].SetValue(R.U16());
  for (int I = 0; I < DVDGeneralRegisterCount; ++I) B.GPRM.FRegisters[I].SetValue(R.U16());
  for (int I = 0; I < DVDGeneralRegisterCount; ++I) {
    const uint8_t Flag = R.U8();
    // A blob that ends here yields 0 and passes; the Ok() test at the end catches it.
    if (Flag > 1) return false;
    B.GPRM.FRegisterTimeMode[I] = Flag != 0;
  }
  for (int I = 0; I < DVDGeneralRegisterCount; ++I) B.GPRM.FRegisterTime[I] = R.I64();
  B.VTSNum = R.I32();
  const uint8_t Domain = R.U8();
  if (Domain > dVTSM) return false;
  B.Domain = static_cast<ThxDVD_Domain>(Domain);
  B.Resume.VTSNum = R.I32();
  B.Resume.BlockNum = R.I32();
  for (ThxBigEndian16& Reg : B.Resume.SysRegisters) Reg.SetValue(R.U16());
  B.Resume.PGCNum = R.I32();
  B.Resume.CellNum = R.I32();
  B.SubpictureReg = R.I32();
  B.AudioReg = R.I32();
  B.PGCPositionPTS = R.I64();
  B.PGCDurationPTS = R.I64();
  // Ok() catches a blob cut short and AtEnd() one with bytes left over.
  if (!R.Ok() || !R.AtEnd()) return false;
  Bookmark = B;
  return true;
}

}  // namespace zv
