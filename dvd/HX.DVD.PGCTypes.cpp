/*
 * Reads a program chain (PGC) from a DVD information stream and turns its parts into text, times
 * and colours. ThxDVD_PGC::InitFromStream reads the fixed header first, then follows the header's
 * offsets to the command table, program map and two cell tables, checking each against a limit
 * before reading. Entries are copied byte for byte, and multi-byte numbers are decoded through
 * Value() when used. The Find methods search the loaded tables, and the ToString methods build a
 * readable dump from the same data.
 */
#include "HX.DVD.PGCTypes.h"

#include <algorithm>

#include "HX.DVD.Reader.h"
#include "HX.DVD.VM.Instructions.h"
#include "HX.Strings.h"

namespace zv {

namespace {

// Each half byte is one decimal digit: 0x59 gives 5 * 10 + 9 = 59. Digits are not checked, so 0x1F
// gives 25.
int FromBCD(uint8_t Value) { return (Value >> 4) * 10 + (Value & 0x0F); }

std::string Str(int64_t Value) { return std::to_string(Value); }

// Reads Count bytes at Position, which must end within Limit.
void ReadPart(TStream& Stream, int64_t Position, int64_t Count, int64_t Limit, void* Buffer) {
  // Limit is an absolute stream position just past the last readable byte. The test comes before
  // the seek, so a bad offset raises without reading anything into Buffer.
  if (Position < 0 || Count < 0 || Position + Count > Limit) RaiseDVDEndOfStream();
  DVDSeek(Stream, Position);
  DVDReadBuffer(Stream, Buffer, Count);
}

std::string CommandList(const char* Title, const std::vector<ThxDVD_VM_Instruction>& Commands) {
  std::string Text = std::string(Title) + ": " + Str(static_cast<int64_t>(Commands.size())) + "\n";
  for (size_t I = 0; I < Commands.size(); ++I)
    Text += "  " + Str(static_cast<int64_t>(I + 1)) + ": " + InstructionToString(Commands[I]) + "\n";
  return Text;
}

}  // namespace

// ---- Playback time -----------------------------------------------------------

int ThxDVD_PlaybackTime::Hours() const { return FromBCD(FBytes[0]); }
int ThxDVD_PlaybackTime::Minutes() const { return FromBCD(FBytes[1]); }
int ThxDVD_PlaybackTime::Seconds() const { return FromBCD(FBytes[2]); }
// The top two bits of this byte are not part of the frame number. 0xD2 masked with 0x3F is 0x12,
// so frame 12.
int ThxDVD_PlaybackTime::Frames() const { return FromBCD(FBytes[3] & 0x3F); }

int ThxDVD_PlaybackTime::FramesPerSecond() const {
  switch (FrameRateCode()) {
    case 1: return 25;
    case 3: return 30;
  }
  return 0;
}

int64_t ThxDVD_PlaybackTime::AsPTS() const {
  // Counts in 90 kHz ticks: 90000 a second, 3600 a frame at 25 fps and 3000 at 30 fps. 00:01:02
  // and 10 frames at 25 fps is 5400000 + 180000 + 36000 = 5616000. The factors are 64-bit because
  // seven hours already exceed a 32-bit int.
  int64_t Result = Hours() * int64_t{324000000} + Minutes() * int64_t{5400000} + Seconds() * int64_t{90000};
  if (FramesPerSecond() == 25) Result += Frames() * int64_t{3600};
  if (FramesPerSecond() == 30) Result += Frames() * int64_t{3000};
  return Result;
}

std::string ThxDVD_PlaybackTime::ToString() const {
  const char* Rate = FramesPerSecond() == 25 ? "25fps" : FramesPerSecond() == 30 ? "30fps" : "??fps";
  return Format("%.2d:%.2d:%.2d.%.2d %s", Hours(), Minutes(), Seconds(), Frames(), Rate);
}

std::string ThxDVD_PlaybackTime::ToDurationString() const {
  if (Hours() > 0) return Format("%.2d:%.2d:%.2d.%.2d", Hours(), Minutes(), Seconds(), Frames());
  return Format("%.2d:%.2d.%.2d", Minutes(), Seconds(), Frames());
}

// ---- Stream controls, mode, colours ---------------------------------------------

std::string ThxDVD_PGC_AST_CTL::ToString() const {
  if (!Available()) return "Stream not available";
  return "Stream or Substream number " + Str(StreamNumber());
}

std::string ThxDVD_PGC_SPST_CTL::ToString() const {
  if (!Available()) return "Stream not available";
  return Format("Stream numbers: 4x3: %d, Wide: %d, Letterbox: %d, PanScan: %d", Stream4x3(), StreamWide(),
                StreamLetterbox(), StreamPanScan());
}

const char* ThxDVD_PGC_PlaybackMode::ToString() const {
  if (IsSequential()) return "mSequential";
  return IsShuffle() ? "mShuffle" : "mRandom";
}

void ThxDVD_PGC_Color::ToRGB(uint8_t& R, uint8_t& G, uint8_t& B) const {
  const double YV = Y;
  // Cr and Cb are stored with 128 as their zero, so a colour with both at 128 is a grey of level
  // Y.
  const double CrV = Cr - 128.0;
  const double CbV = Cb - 128.0;
  // Clamping must come before the cast, since converting a double outside the byte's range is
  // undefined. Y 200 with Cr 200 gives a red of about 300.9, which becomes 255. Fractions are cut
  // off, not rounded.
  auto Clamp = [](double V) { return static_cast<uint8_t>(std::clamp(V, 0.0, 255.0)); };
  R = Clamp(YV + 1.402 * CrV);
  G = Clamp(YV - 0.34414 * CbV - 0.71414 * CrV);
  B = Clamp(YV + 1.772 * CbV);
}

uint32_t ThxDVD_PGC_Color::ToRGBInt() const {
  uint8_t R, G, B;
  ToRGB(R, G, B);
  // Red is in the high byte and the top eight bits stay zero: 255, 128, 0 gives 0xFF8000.
  return (uint32_t{R} << 16) | (uint32_t{G} << 8) | B;
}

std::string ThxDVD_PGC_Color::ToPaletteStr() const {
  uint8_t R, G, B;
  ToRGB(R, G, B);
  return Format("%.2x%.2x%.2x", R, G, B);
}

std::string ThxDVD_PGC_Color::ToString() const { return Format("Y:%d Cr:%d Cb:%d", Y, Cr, Cb); }

// ---- Header --------------------------------------------------------------------

ThxDVD_PGC_ColorTableRGB ThxDVD_PGC_Header::ColorTableRGB() const {
  ThxDVD_PGC_ColorTableRGB Result;
  for (size_t I = 0; I < Result.size(); ++I) Result[I] = ColorTable[I].ToRGBInt();
  return Result;
}

std::string ThxDVD_PGC_Header::ToString() const {
  std::string Text = "NumberOfPrograms: " + Str(NumberOfPrograms) + "; NumberOfCells: " + Str(NumberOfCells) +
                     "; PlaybackTime: " + PlaybackTime.ToString() + "; ProhibiedOps: " + ProhibitedOps.ToString() +
                     "; NextPGCNumber: " + Str(NextPGCNumber.Value()) +
                     "; PrevPGCNumber: " + Str(PrevPGCNumber.Value()) +
                     "; GoUpPGCNumber: " + Str(GoUpPGCNumber.Value()) + "; PlaybackMode: " + PlaybackMode.ToString() +
                     "; StillTime: " + Str(StillTime) + "\n";
  for (int I = 0; I < 8; ++I) Text += "AudioStreamCtrl[" + Str(I) + "] " + AudioStreamCtrl[I].ToString() + "\n";
  for (int I = 0; I < 32; ++I) Text += "SubpictureCtrl[" + Str(I) + "] " + SubpictureCtrl[I].ToString() + "\n";
  for (int I = 0; I < 16; ++I) Text += "ColorTable[" + Str(I) + "] " + ColorTable[I].ToString() + "\n";
  Text += "Offset_Commands: " + Str(Offset_Commands.Value()) + "; Offset_ProgramMap: " +
          Str(Offset_ProgramMap.Value()) + "; Offset_CellPlayback: " + Str(Offset_CellPlayback.Value()) +
          "; Offset_CellPosition: " + Str(Offset_CellPosition.Value());
  return Text;
}

// ---- Command table -----------------------------------------------------------------

void ThxDVD_PGC_CommandTable::InitFromStream(TStream& Stream, int64_t Limit) {
  // The table's start is kept because LastByte counts from here, not from the start of the PGC.
  const int64_t Start = Stream.Position();
  if (Start + int64_t{sizeof(FHeader)} > Limit) RaiseDVDEndOfStream();
  DVDReadBuffer(Stream, &FHeader, sizeof(FHeader));
  const int64_t Pre = FHeader.PreCount.Value();
  const int64_t Post = FHeader.PostCount.Value();
  const int64_t Cell = FHeader.CellCount.Value();
  const int64_t CommandBytes = (Pre + Post + Cell) * 8;
  // LastByte is the offset of the last byte, so adding one gives the table's size: the 8-byte
  // header plus 8 bytes a command. With 2 pre, 1 post and 3 cell commands it must be 55. This ties
  // the three counts to the stated size before they are used to read arrays.
  if (FHeader.LastByte.Value() + 1 != CommandBytes + 8) RaiseDVDInvalidHeader();
  FPreCommands.clear();
  FPostCommands.clear();
  FCellCommands.clear();
  // The lists are already cleared, so a table without commands ends up empty even when the object
  // was filled before.
  if (CommandBytes == 0) return;
  // The last byte itself must lie before Limit. With Start 1000 and LastByte 55, a Limit of 1056
  // passes and 1055 raises.
  if (Start + FHeader.LastByte.Value() >= Limit) RaiseDVDEndOfStream();
  // The three lists follow each other without gaps, so they must be read in this order from where
  // the header ended.
  FPreCommands = DVDReadArray<ThxDVD_VM_Instruction>(Stream, Pre);
  FPostCommands = DVDReadArray<ThxDVD_VM_Instruction>(Stream, Post);
  FCellCommands = DVDReadArray<ThxDVD_VM_Instruction>(Stream, Cell);
}

std::string ThxDVD_PGC_CommandTable::ToString() const {
  return CommandList("Pre commands", FPreCommands) + CommandList("Post commands", FPostCommands) +
         CommandList("Cell commands", FCellCommands);
}

// ---- Cells ---------------------------------------------------------------------------

std::string ThxDVD_PGC_CellCategory::ToString() const {
  static const char* const Modes[] = {"cNormal", "cFirstOfAngle", "cMiddleOfAngle", "cLastOfAngle"};
  std::string Flags;
  if (SeamlessMultiplex()) Flags += " SeamlessMultiplex";
  if (Interleaved()) Flags += " Interleaved";
  if (SCRDiscontinuity()) Flags += " SCRDisc";
  if (VOBUStillMode()) Flags += " VOBUStillMode";
  if (Restricted()) Flags += " Restricted";
  if (Flags.empty()) Flags = " none";
  // BlockMode indexes the four names directly, so it must stay within 0 to 3.
  return std::string("CellType: ") + Modes[BlockMode()] + "; BlockType: " + (IsAngleBlock() ? "bAngle" : "bNormal") +
         "; Flags:" + Flags + "; ApplicationCellType: " + Str(ApplicationCellType()) +
         "; CellStillTime: " + Str(CellStillTime()) + "; CellCommandNumber: " + Str(CellCommandNumber());
}

std::string ThxDVD_PGC_CellPlayback::ToString() const {
  return Category.ToString() + "; PlaybackTime: " + PlaybackTime.ToString() +
         "; FirstVOBUStartSector: " + Str(FirstVOBUStartSector.Value()) +
         "; FirstILVUEndSector: " + Str(FirstILVUEndSector.Value()) +
         "; LastVOBUStartSector: " + Str(LastVOBUStartSector.Value()) +
         "; LastVOBUEndSector: " + Str(LastVOBUEndSector.Value());
}

std::string ThxDVD_PGC_CellPosition::ToString() const {
  return "VOBID: " + Str(VOBID.Value()) + "; CellID: " + Str(CellID);
}

// ---- PGC -----------------------------------------------------------------------------

void ThxDVD_PGC::InitFromStream(TStream& Stream, int64_t Limit) {
  const int64_t Size = Stream.Size();
  // A negative limit, or one past the end, means the whole stream, so callers without a bound can
  // pass -1.
  if (Limit < 0 || Limit > Size) Limit = Size;
  // The base for all table offsets below, taken before any read moves the stream. The object is
  // then reset, so a table this PGC lacks does not keep entries from an earlier load.
  const int64_t P = Stream.Position();
  *this = ThxDVD_PGC();
  ReadPart(Stream, P, sizeof(FPGCHeader), Limit, &FPGCHeader);
  const ThxDVD_PGC_Header& H = FPGCHeader;
  if (HasCommandTable()) {
    // The offset counts from the start of the PGC, while Limit stays an absolute position, as in
    // the reads below.
    DVDSeek(Stream, P + H.Offset_Commands.Value());
    FCommandTable.InitFromStream(Stream, Limit);
  }
  if (HasProgramMap()) {
    // The map has one byte per program: the number of its first cell. The vector is sized first
    // because ReadPart writes straight into its memory.
    FProgramMap.resize(H.NumberOfPrograms);
    ReadPart(Stream, P + H.Offset_ProgramMap.Value(), H.NumberOfPrograms, Limit, FProgramMap.data());
  }
  if (HasCellPlayback()) {
    FCellPlayback.resize(H.NumberOfCells);
    // Each entry takes 24 bytes on disc, so 10 cells read 240 bytes. ThxDVD_PGC_CellPlayback must
    // keep exactly that size, or the read would not match the vector's memory.
    ReadPart(Stream, P + H.Offset_CellPlayback.Value(), H.NumberOfCells * int64_t{24}, Limit,
             FCellPlayback.data());
  }
  if (HasCellPosition()) {
    FCellPosition.resize(H.NumberOfCells);
    // The same holds for the 4-byte position entries.
    ReadPart(Stream, P + H.Offset_CellPosition.Value(), H.NumberOfCells * int64_t{4}, Limit,
             FCellPosition.data());
  }
}

// Cells are numbered from 1, so 0 is free to mean that no cell holds the sector. If several cells
// match, the first wins.
int ThxDVD_PGC::FindCellNumForSector(int64_t Sector) const {
  for (size_t I = 0; I < FCellPlayback.size(); ++I)
    if (FCellPlayback[I].SectorInCell(Sector)) return static_cast<int>(I + 1);
  return 0;
}

int ThxDVD_PGC::FindProgramNumberForCellNum(int CellNum) const {
  // Searches backwards for the last program starting at or before the cell, which relies on
  // ascending first cells. With the map 1, 4, 7, cell 5 fails against 7 and matches 4, giving
  // program 2. A cell before the first entry, or an empty map, gives 0. The decrement inside the
  // test keeps the unsigned index from wrapping.
  for (size_t I = FProgramMap.size(); I-- > 0;)
    if (FProgramMap[I] <= CellNum) return static_cast<int>(I + 1);
  return 0;
}

std::string ThxDVD_PGC::ToString() const {
  std::string Text = FPGCHeader.ToString() + "\nCommand table:";
  Text += HasCommandTable() ? "\n" + FCommandTable.ToString() : std::string(" none\n");
  Text += "Program map:";
  if (!HasProgramMap()) Text += " none";
  for (uint8_t FirstCell : FProgramMap) Text += " " + Str(FirstCell);
  Text += "\nCell playback table:";
  if (!HasCellPlayback()) Text += " none";
  // Cells are printed from 1, matching the numbers FindCellNumForSector returns.
  for (size_t I = 0; I < FCellPlayback.size(); ++I)
    Text += "\n  " + Str(static_cast<int64_t>(I + 1)) + ": " + FCellPlayback[I].ToString();
  Text += "\nCell position table:";
  if (!HasCellPosition()) Text += " none";
  for (size_t I = 0; I < FCellPosition.size(); ++I)
    Text += "\n  " + Str(static_cast<int64_t>(I + 1)) + ": " + FCellPosition[I].ToString();
  return Text + "\n";
}

}  // namespace zv
