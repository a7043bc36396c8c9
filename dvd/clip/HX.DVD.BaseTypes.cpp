/*
 * Turns navigation domains and user-operation masks into answers and readable text. The name lists
 * are collected in kOperations, indexed by operation number, and both UserOperationNames and
 * ToString take their names from that table. ToString asks IsProhibited about each operation, so
 * the text follows the same bit rules as the test.
 */
#include "HX.DVD.BaseTypes.h"

#include "HX.Strings.h"

namespace zv {

namespace {

constexpr const char* kOp0[] = {"TimePlay"};
constexpr const char* kOp1[] = {"ChapterPlay"};
constexpr const char* kOp2[] = {"TitlePlay"};
constexpr const char* kOp3[] = {"StopForResume"};
constexpr const char* kOp4[] = {"GoUp"};
constexpr const char* kOp5[] = {"TimeSearch"};
constexpr const char* kOp6[] = {"PrevPGSearch", "TopPGSearch"};
constexpr const char* kOp7[] = {"NextPGSearch"};
constexpr const char* kOp8[] = {"ForwardScan"};
constexpr const char* kOp9[] = {"BackwardScan"};
constexpr const char* kOp10[] = {"MenuCall_Title_Menu"};
constexpr const char* kOp11[] = {"MenuCall_Root_Menu"};
constexpr const char* kOp12[] = {"MenuCall_Sub_picture_Menu"};
constexpr const char* kOp13[] = {"MenuCall_Audio_Menu"};
constexpr const char* kOp14[] = {"MenuCall_Angle_Menu"};
constexpr const char* kOp15[] = {"MenuCall_Chapter_Menu"};
constexpr const char* kOp16[] = {"Resume"};
constexpr const char* kOp17[] = {"UpperButtonSelect", "LowerButtonSelect", "LeftButtonSelect",
                                 "RightButtonSelect", "ButtonActivate",    "ButtonSelectAndActivate"};
constexpr const char* kOp18[] = {"StillOff"};
constexpr const char* kOp19[] = {"PauseOn", "PauseOff"};
constexpr const char* kOp20[] = {"AudioStreamChange"};
constexpr const char* kOp21[] = {"SubpictureStreamChange"};
constexpr const char* kOp22[] = {"AngleChange"};
constexpr const char* kOp23[] = {"KaraokeAudioPresentationModeChange"};
constexpr const char* kOp24[] = {"VideoModePreferrence"};
constexpr const char* kOp25[] = {"ChapterSearch"};

// The lists differ in length, so each pointer travels with its count.
struct OpNames {
  const char* const* Names;
  int Count;
};
// N is deduced from the array itself, so adding a name to a list needs no count changed elsewhere.
template <size_t N>
constexpr OpNames Names(const char* const (&List)[N]) {
  return {List, static_cast<int>(N)};
}
// The position in this table is the operation number K, so swapping two entries would give both
// operations the wrong names.
constexpr OpNames kOperations[DVDUserOperationCount] = {
    Names(kOp0),  Names(kOp1),  Names(kOp2),  Names(kOp3),  Names(kOp4),  Names(kOp5),  Names(kOp6),
    Names(kOp7),  Names(kOp8),  Names(kOp9),  Names(kOp10), Names(kOp11), Names(kOp12), Names(kOp13),
    Names(kOp14), Names(kOp15), Names(kOp16), Names(kOp17), Names(kOp18), Names(kOp19), Names(kOp20),
    Names(kOp21), Names(kOp22), Names(kOp23), Names(kOp24), Names(kOp25)};

}  // namespace

const char* DomainName(ThxDVD_Domain Domain) {
  switch (Domain) {
    case dNone: return "dNone";
    case dFirstPlay: return "dFirstPlay";
    case dVMG: return "dVMG";
    case dVTS: return "dVTS";
    case dVTSM: return "dVTSM";
  }
  return "dUnknown";
}

ThxDVD_UOPS ThxDVD_UOPS::FromValue(uint32_t Value) {
  ThxDVD_UOPS Result;
  Result.FUOPValue.SetValue(Value);
  return Result;
}

bool ThxDVD_UOPS::IsProhibited(int K) const {
  // Besides rejecting unknown operations, this keeps the shift in Bit below 32, where it is
  // defined.
  if (K < 0 || K >= DVDUserOperationCount) return false;
  const uint32_t V = Value();
  auto Bit = [V](int N) { return (V >> N) & 1u; };
  // Time search and chapter search share bit 5 with the time and chapter
  // play bits on the disc; only the pair prohibits the search.
  if (K == 5) return Bit(5) && Bit(0);
  // Mask 0x22 has bits 5 and 1 set and so prohibits chapter search, but not time search, which
  // also needs bit 0. Bit 25 itself is not looked at.
  if (K == 25) return Bit(5) && Bit(1);
  return Bit(K) != 0;
}

// Count is written on both paths, so a caller's loop over an unknown operation runs zero times.
const char* const* UserOperationNames(int K, int& Count) {
  if (K < 0 || K >= DVDUserOperationCount) {
    Count = 0;
    return nullptr;
  }
  Count = kOperations[K].Count;
  return kOperations[K].Names;
}

std::string ThxDVD_UOPS::ToString() const {
  std::string Text = Format("%.2x%.2x%.2x%.2x", FUOPValue.FBytes[0], FUOPValue.FBytes[1], FUOPValue.FBytes[2],
                            FUOPValue.FBytes[3]);
  for (int K = 0; K < DVDUserOperationCount; ++K) {
    if (!IsProhibited(K)) continue;
    // An operation with several names adds them all: mask 0x40 gives "00000040 PrevPGSearch
    // TopPGSearch".
    for (int I = 0; I < kOperations[K].Count; ++I) {
      Text += ' ';
      Text += kOperations[K].Names[I];
    }
  }
  return Text;
}

}  // namespace zv
