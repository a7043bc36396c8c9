// Probe subcommands for DVD-Video volumes: what the disc object reads, its
// debug dump, and one pack of a domain's VOB set.
#include <cstdio>
#include <string>

#include "HX.DVD.PackTypes.h"
#include "HX.DVD.VM.Instructions.h"
#include "HX.DVD.h"
#include "zvprobe.h"

namespace zv {
namespace {

// Number counts from one, as printed, while the disc's calls take an index from zero. The summary
// line comes out even for a title whose details are not valid; streams and cells follow only for a
// valid one.
void PrintRipInfo(int Number, const ThxDVD_VMG_TitleDetails& Title, ThxDVDVideo& Disc) {
  const ThxDVDVideo_TitleRipInfo Info = Disc.GetDVDTitleRipInfo(Number - 1);
  std::printf("title %d: set %d, number %d, chapters %d, angles %d, time %s\n", Number, Title.VTSNumberContaining,
              Title.NumberInVTS, Title.NumberOfChapters.Value(), Title.NumberOfAngles,
              Disc.GetDVDTitlePlaybackTime(Number - 1).ToString().c_str());
  if (!Info.Valid) {
    std::printf("title %d error: %s\n", Number, Info.ErrorMessage.c_str());
    return;
  }
  std::printf("title %d video: %s\n", Number, Info.VideoAttributes.ToDescString().c_str());
  // AudioInCells is read with the same index as AudioAttributes, so it must be at least as long.
  // The same holds for the subpicture pair below.
  for (size_t I = 0; I < Info.AudioAttributes.size(); ++I)
    std::printf("title %d audio %zu: %s%s\n", Number, I + 1, Info.AudioAttributes[I].ToDescString().c_str(),
                Info.AudioInCells[I] ? "" : " (unused)");
  for (size_t I = 0; I < Info.SubpictureAttributes.size(); ++I)
    std::printf("title %d subpicture %zu: %s%s\n", Number, I + 1, Info.SubpictureAttributes[I].ToDescString().c_str(),
                Info.SubpictureInCells[I] ? "" : " (unused)");
  for (size_t I = 0; I < Info.Cells.size(); ++I)
    std::printf("title %d cell %zu: sectors %lld-%lld\n", Number, I + 1,
                static_cast<long long>(Info.Cells[I].Sectors.First),
                static_cast<long long>(Info.Cells[I].Sectors.Last));
}

// info PATH: the disc's state and one block of lines per title.
int InfoCommand(const probe::Args& Args) {
  probe::NeedArgs(Args, 1, "info PATH");
  // An invalid disc is not an error here: its state and message are printed and the command still
  // returns 0, whereas dump and pack throw.
  ThxDVDVideo Disc(Args[0]);
  std::printf("valid: %s\n", Disc.Valid() ? "true" : "false");
  std::printf("error: %s\n", Disc.Error().c_str());
  std::printf("folder: %s\n", Disc.VideoTSFolder().c_str());
  std::printf("disc_id: %s\n", Disc.GetDiscID().c_str());
  // The VMG can be null, and the source line is then left out.
  if (Disc.VMG()) std::printf("source: %s\n", Disc.VMG()->Filename().c_str());
  std::printf("title_sets: %d\n", Disc.GetTitleSetCount());
  std::printf("titles: %d\n", Disc.GetDVDTitleCount());
  // With no titles the loop prints nothing.
  for (int T = 1; T <= Disc.GetDVDTitleCount(); ++T) PrintRipInfo(T, Disc.GetDVDTitleDetails(T - 1), Disc);
  return 0;
}

// dump PATH: the disc's debug text.
int DumpCommand(const probe::Args& Args) {
  probe::NeedArgs(Args, 1, "dump PATH");
  ThxDVDVideo Disc(Args[0]);
  if (!Disc.Valid()) throw probe::Error(Disc.Error());
  std::fputs(Disc.ToDebugString().c_str(), stdout);
  return 0;
}

// Takes the short name or the enumerator's own name, matched with case. Any other text throws, so
// a caller never gets a default domain.
ThxDVD_Domain ParseDomain(const std::string& Text) {
  if (Text == "fp" || Text == "dFirstPlay") return dFirstPlay;
  if (Text == "vmg" || Text == "dVMG") return dVMG;
  if (Text == "vts" || Text == "dVTS") return dVTS;
  if (Text == "vtsm" || Text == "dVTSM") return dVTSM;
  throw probe::Error("domain must be fp, vmg, vts or vtsm: " + Text);
}

// Prints the PCI fields, then the buttons, then the DSI fields. Both parts have an NV_PCK_LBN and
// a C_ELTM, so the second pair is printed with a DSI prefix to keep the output lines apart.
void PrintNavPack(const ThxDVD_PCI& PCI, const ThxDVD_DSI& DSI) {
  const ThxDVD_PCI_GI& GI = PCI.PCI_GI;
  std::printf("kind: nav\n");
  std::printf("NV_PCK_LBN: %u\n", GI.NV_PCK_LBN.Value());
  std::printf("VOBU_S_PTM: %u\n", GI.VOBU_S_PTM.Value());
  std::printf("VOBU_E_PTM: %u\n", GI.VOBU_E_PTM.Value());
  std::printf("C_ELTM: %s\n", GI.C_ELTM.ToString().c_str());
  std::printf("VOBU_UOP_CTL: %s\n", GI.VOBU_UOP_CTL.ToString().c_str());
  const ThxDVD_PCI_HLI& HLI = PCI.HLI;
  std::printf("HLI_SS: %u\n", HLI.HLI_GI.HLI_SS.Value());
  std::printf("BTN_NS: %d\n", HLI.HLI_GI.BTN_NS);
  // The number of button lines comes from ButtonCount(), not from the BTN_NS field printed above.
  // Buttons are stored from zero and shown from one.
  for (int I = 0; I < HLI.ButtonCount(); ++I) {
    const ThxDVD_PCI_BTNI& B = HLI.BTNI.Buttons[I];
    const TRect R = B.Rect();
    std::printf("button %d: rect %d,%d,%d,%d group %d up %d down %d left %d right %d auto %d command %s\n", I + 1,
                R.Left, R.Top, R.Right, R.Bottom, B.ColorGroup(), B.Up(), B.Down(), B.Left(), B.Right(),
                B.AutoAction() ? 1 : 0, InstructionToString(B.Command).c_str());
  }
  const ThxDVD_DSI_GI& D = DSI.DSI_GI;
  std::printf("DSI NV_PCK_LBN: %u\n", D.NV_PCK_LBN.Value());
  std::printf("VOBU_EA: %u\n", D.VOBU_EA.Value());
  std::printf("VOBU_VOB_IDN: %u\n", D.VOBU_VOB_IDN.Value());
  std::printf("VOBU_C_IDN: %d\n", D.VOBU_C_IDN);
  std::printf("DSI C_ELTM: %s\n", D.C_ELTM.ToString().c_str());
  std::printf("NV: %08X\n", DSI.VOBU_SRI.NV.Value());
  std::printf("PV: %08X\n", DSI.VOBU_SRI.PV.Value());
}

// Prints the headers of a packet and the size of its data, not the data itself.
void PrintPacket(const ThxDVDMPEG2_ElementaryStreamPacket& P) {
  std::printf("kind: packet\n");
  std::printf("type: %s\n", PacketTypeName(P.StreamHeader.GetPacketType()));
  std::printf("data_type: %s\n", PacketDataTypeName(P.PacketDataType));
  std::printf("stream_id: %02X\n", P.StreamHeader.StreamID);
  std::printf("substream: %d\n", P.SubstreamID);
  std::printf("index: %d\n", P.ProgramStreamIndex);
  // A packet without a timestamp gets no line for it, so a reader of the output can tell a missing
  // value from a zero one.
  if (P.HasPTS()) std::printf("pts: %llu\n", static_cast<unsigned long long>(P.GetPTS().DecodeValue()));
  if (P.HasDTS()) std::printf("dts: %llu\n", static_cast<unsigned long long>(P.GetDTS().DecodeValue()));
  std::printf("size: %zu\n", P.PacketData.size());
}

// pack PATH DOMAIN VTS SECTOR: one pack of a domain's VOB set.
int PackCommand(const probe::Args& Args) {
  probe::NeedArgs(Args, 4, "pack PATH DOMAIN VTS SECTOR");
  // The arguments are parsed before the disc is opened, so a wrong domain or number is reported
  // without touching the disc.
  const ThxDVD_Domain Domain = ParseDomain(Args[1]);
  const int VTS = static_cast<int>(probe::ToInt(Args[2], "title set"));
  const long long Sector = probe::ToInt(Args[3], "sector");
  ThxDVDVideo Disc(Args[0]);
  if (!Disc.Valid()) throw probe::Error(Disc.Error());
  // The pack is copied into this local buffer because the set that reads it is gone once the try
  // block ends, while the parsing below still needs the bytes.
  ThxRawVOBPack_Raw Pack;
  // Creating the set and reading the sector can both throw. Either failure becomes a probe error
  // with the same text, and the files line appears only after the read has worked.
  try {
    auto Set = Disc.CreateVOB(VTS, Domain);
    Set->GetRawPackBuf(Sector, Pack.data());
    std::printf("files: %s\n", Set->GetFileNamesStr().c_str());
  } catch (const std::exception& E) {
    throw probe::Error(E.what());
  }
  // Printed for every pack that was read, whichever of the parsers below accepts it.
  std::printf("pack_kind: %d\n", GetPackKind(Pack.data()));
  const ThxDVD_PCI* PCI = nullptr;
  const ThxDVD_DSI* DSI = nullptr;
  // The navigation parse is tried first, and its two pointers are used only when it returns true;
  // they start as null. A pack it refuses goes on to the elementary packet parse.
  if (ParseNavPack(Pack.data(), PCI, DSI)) {
    PrintNavPack(*PCI, *DSI);
    return 0;
  }
  ThxDVDMPEG2_ElementaryStreamPacket Packet;
  // A pack that neither parser accepts is a normal result: it is printed as unknown and the
  // command returns 0.
  if (!ParseElementaryPacket(Pack.data(), Packet)) {
    std::printf("kind: unknown\n");
    return 0;
  }
  PrintPacket(Packet);
  return 0;
}

}  // namespace
}  // namespace zv

// These lines stand outside the namespaces, so the handlers are named with zv::. They can still be
// reached although they sit in an unnamed namespace, because it is in this same source file.
ZV_PROBE_COMMAND("info", "PATH", zv::InfoCommand);
ZV_PROBE_COMMAND("dump", "PATH", zv::DumpCommand);
ZV_PROBE_COMMAND("pack", "PATH DOMAIN VTS SECTOR", zv::PackCommand);
