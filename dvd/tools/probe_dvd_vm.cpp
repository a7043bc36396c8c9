// Probe subcommands of the DVD virtual machine: a disc driven as the
// decoder drives it, one command evaluated on reset registers, and a time
// seek with an optional bookmark round trip.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "HX.DVD.VM.h"
#include "zvprobe.h"

namespace zv {
namespace {

std::string Trim(const std::string& Text) {
  // Only spaces and tabs are cut. Text that is empty or blank has to leave early, since substr
  // with a start of npos would throw std::out_of_range. For "  menu root " the first kept position
  // is 2 and the last 10, so 9 characters are returned.
  const size_t First = Text.find_first_not_of(" \t");
  if (First == std::string::npos) return "";
  return Text.substr(First, Text.find_last_not_of(" \t") - First + 1);
}

// Cuts at semicolons and drops blank pieces, so "skip;; down ;" gives "skip" and "down". An empty
// action would otherwise reach RunAction and throw there as unknown.
std::vector<std::string> SplitScript(const std::string& Script) {
  std::vector<std::string> Actions;
  std::stringstream Stream(Script);
  std::string Item;
  while (std::getline(Stream, Item, ';'))
    if (!Trim(Item).empty()) Actions.push_back(Trim(Item));
  return Actions;
}

// A name's index in the table becomes the enum value, so the table must keep the order of
// ThxDVD_VM_MenuID: "root" is found at 3 and cast from 3. The match is case-sensitive, and Menu
// keeps its value when nothing matches.
bool ParseMenu(const std::string& Name, ThxDVD_VM_MenuID& Menu) {
  static const char* const Names[] = {"escape", "reserved", "title", "root", "subpicture", "audio", "angle", "part"};
  for (int I = 0; I < 8; ++I)
    if (Name == Names[I]) {
      Menu = static_cast<ThxDVD_VM_MenuID>(I);
      return true;
    }
  return false;
}

// One script action; throws for an unknown one.
bool RunAction(ThxDVD_VM& VM, const std::string& Action, ThxDVD_VM_Pack_Status Status) {
  // One word releases both kinds of pause; Status, which must come from the request just answered,
  // picks the call that fits. The result is true in either case, while the actions below return
  // the machine's own answer.
  if (Action == "skip") {
    if (Status == psStill) {
      VM.NavStillSkip();
    } else {
      VM.NavWaitSkip();
    }
    return true;
  }
  if (Action == "up") return VM.NavButton_SelectUpper();
  if (Action == "down") return VM.NavButton_SelectLower();
  if (Action == "left") return VM.NavButton_SelectLeft();
  if (Action == "right") return VM.NavButton_SelectRight();
  if (Action == "activate") return VM.NavButton_Activate();
  // With position 0, rfind matches at the start of the text alone. The prefix includes its space,
  // so a bare "menu" falls through to the unknown action error.
  if (Action.rfind("menu ", 0) == 0) {
    ThxDVD_VM_MenuID Menu = mRoot;
    if (!ParseMenu(Trim(Action.substr(5)), Menu)) throw probe::Error("unknown menu in \"" + Action + "\"");
    return VM.NavMenuCall(Menu, false);
  }
  throw probe::Error("unknown action \"" + Action + "\"");
}

// Copies the bytes out instead of casting the pointer, because a byte pointer promises no
// alignment for T. T must be trivially copyable and Pack must point to at least sizeof(T) bytes;
// the size is not checked here.
template <typename T>
T PayloadAs(const uint8_t* Pack) {
  T Value;
  std::memcpy(&Value, Pack, sizeof(T));
  return Value;
}

// The event's text; consecutive packs are counted by the caller.
std::string EventText(const ThxDVD_VM& VM, ThxDVD_VM_Pack_Status Status, const uint8_t* Pack) {
  std::string Text = PackStatusName(Status);
  // Starts empty, so a status without details below yields just its name.
  char Line[160] = "";
  switch (Status) {
    case psChangeVTS: {
      const auto C = PayloadAs<ThxDVD_VM_VTSChange>(Pack);
      std::snprintf(Line, sizeof(Line), " %d %s -> %d %s", C.PreviousVTS, DomainName(C.PreviousDomain), C.NewVTS,
                    DomainName(C.NewDomain));
      break;
    }
    case psChangePGC: {
      const auto C = PayloadAs<ThxDVD_VM_PGCChange>(Pack);
      // The chain number comes from the machine's state and not from the payload, so the text must
      // be built before the next pack is requested.
      std::snprintf(Line, sizeof(Line), " number %d audio 0x%.2x still %d", VM.State().ProgramChainNum,
                    C.AudioSubstreamID, C.StillTime);
      break;
    }
    case psChangeCell: {
      const auto C = PayloadAs<ThxDVD_VM_CellChange>(Pack);
      std::snprintf(Line, sizeof(Line), " cell %d program %d title %d still %d", C.CellNum, C.ProgramNum, C.Title,
                    C.Still);
      break;
    }
    case psChangeColorLUT:
      std::snprintf(Line, sizeof(Line), " %.6x", PayloadAs<ThxDVD_PGC_ColorTableRGBRec>(Pack).Colors[0]);
      break;
    case psStreamChangeSubpicture: {
      const auto C = PayloadAs<ThxDVD_VM_SubpictureChange>(Pack);
      std::snprintf(Line, sizeof(Line), " 0x%.2x forced %d", C.SubstreamID, C.ForcedOnly);
      break;
    }
    case psStreamChangeAudio: {
      const auto C = PayloadAs<ThxDVD_VM_AudioChange>(Pack);
      std::snprintf(Line, sizeof(Line), " logical %d physical %d id 0x%.2x", C.LogicalStream, C.PhysicalStream,
                    C.SubstreamID);
      break;
    }
    // These two statuses share one layout, a single 32-bit integer.
    case psChangeHighlight:
    case psStill: std::snprintf(Line, sizeof(Line), " %d", PayloadAs<int32_t>(Pack)); break;
    case psNav: {
      const ThxDVD_PCI* PCI = nullptr;
      const ThxDVD_DSI* DSI = nullptr;
      // The sector is read through the machine's current navigation pointers; the payload is not
      // used for this status.
      VM.NavGetCurrentNavPtrs(PCI, DSI);
      std::snprintf(Line, sizeof(Line), " sector %u", DSI->DSI_GI.NV_PCK_LBN.Value());
      break;
    }
    case psJump: {
      const auto C = PayloadAs<ThxDVD_VM_JumpInfo>(Pack);
      std::snprintf(Line, sizeof(Line), " %lld %lld", static_cast<long long>(C.VOBUStartInPGC),
                    static_cast<long long>(C.PGCTotalTime));
      break;
    }
    case psWait:
      // The button count is added just while the machine reports a button menu; any other wait
      // prints the bare status name.
      if (VM.NavGetCurInButtonMenu())
        std::snprintf(Line, sizeof(Line), " buttons %d", VM.Nav().PCI.HLI.ButtonCount());
      break;
    default: break;
  }
  return Text + Line;
}

std::string OptionValue(const probe::Args& Args, const std::string& Name, const std::string& Default) {
  // Writing the bound as I + 1 also covers an empty list, where size() - 1 would wrap around. The
  // first occurrence wins, and an option standing last, with no value after it, yields Default.
  for (size_t I = 0; I + 1 < Args.size(); ++I)
    if (Args[I] == Name) return Args[I + 1];
  return Default;
}
bool HasOption(const probe::Args& Args, const std::string& Name) {
  for (const std::string& A : Args)
    if (A == Name) return true;
  return false;
}

void OpenDisc(ThxDVDVideo& Disc) {
  if (!Disc.Valid()) throw probe::Error(Disc.Error());
}

// nav PATH [--script "..."] [--max N]: the machine driven as the decoder
// drives it; waits and stills take the next script action, or are released.
int NavCommand(const probe::Args& Args) {
  probe::NeedArgs(Args, 1, "nav PATH [--script \"skip; down; activate; menu root\"] [--max N]");
  ThxDVDVideo Disc(Args[0]);
  OpenDisc(Disc);
  std::vector<std::string> Script = SplitScript(OptionValue(Args, "--script", ""));
  const long long Max = probe::ToInt(OptionValue(Args, "--max", "100000"), "--max");
  ThxDVD_VM VM;
  // A fixed seed starts the random source the same way in each run, so outputs can be compared.
  VM.SetRandomSource(std::make_shared<ThxDVDRandomSource>(1));
  // The machine is given the disc's address. Disc is declared before VM and is therefore destroyed
  // after it; keep that order.
  VM.InsertDVD(&Disc);
  size_t NextAction = 0;
  long long Packs = 0;
  // Plain packs are only counted, and the count is printed before the next event line and once
  // after the loop. Three packs followed by a wait give "psOK 3" and then the wait's line.
  auto FlushPacks = [&]() {
    if (Packs > 0) std::printf("psOK %lld\n", Packs);
    Packs = 0;
  };
  // Max limits requests, not printed lines, so a disc that loops forever still ends the command.
  for (long long Request = 0; Request < Max; ++Request) {
    const uint8_t* Pack = nullptr;
    int Size = 0;
    ThxDVD_VM_Pack_Status Status = psError;
    const bool Ok = VM.NavGetNextPack(Pack, Size, Status);
    if (Ok && Status == psOK) {
      ++Packs;
      continue;
    }
    FlushPacks();
    std::printf("%s%s\n", EventText(VM, Status, Pack).c_str(), Ok ? "" : " (failed)");
    if (Status == psStop || !Ok) break;
    if (Status != psWait && Status != psStill) continue;
    if (NextAction < Script.size()) {
      // Each wait or still uses up one action, even when that action returns false.
      const std::string& Action = Script[NextAction++];
      std::printf("> %s: %s\n", Action.c_str(), RunAction(VM, Action, Status) ? "true" : "false");
    } else if (Status == psWait) {
      VM.NavWaitSkip();
    } else {
      VM.NavStillSkip();
    }
  }
  FlushPacks();
  return 0;
}

// cmd HEX16...: each command on the registers the previous ones left (reset
// registers first): its text, the registers it changed and its link.
int CmdCommand(const probe::Args& Args) {
  probe::NeedArgs(Args, 1, "cmd HEX16...");
  ThxDVD_VM_SPRM SPRM;
  SPRM.Reset("en", "US", 0);
  ThxDVD_VM_GPRM GPRM;
  ThxDVDRandomSource Random(1);
  ThxDVDCommandContext Context{SPRM, GPRM, Random};
  for (const std::string& Hex : Args) {
    // Checked before the conversion because stoul alone would accept less, such as a digit
    // followed by other text. Commands ahead of a bad one have already been run and printed.
    if (Hex.size() != 16 || Hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      throw probe::Error("a command is 16 hexadecimal digits: \"" + Hex + "\"");
    ThxDVD_VM_Instruction I;
    // Two digits make one byte, in written order: "0102030405060708" gives FBytes[0] = 1 and
    // FBytes[7] = 8.
    for (int B = 0; B < 8; ++B) I.FBytes[B] = static_cast<uint8_t>(std::stoul(Hex.substr(B * 2, 2), nullptr, 16));
    // Copies taken before the evaluation are what the loops below compare with. A command that
    // writes the value a register already holds therefore prints nothing.
    const ThxDVD_VM_SPRM OldS = SPRM;
    const ThxDVD_VM_GPRM OldG = GPRM;
    const ThxDVDCommandResult R = DVDEvaluateCommand(I, Context);
    std::printf("%s\n", InstructionToString(I).c_str());
    for (int N = 0; N < DVDSystemRegisterCount; ++N)
      if (OldS.GetRegisterAsUInt16(N) != SPRM.GetRegisterAsUInt16(N))
        std::printf("SPRM %d: %u -> %u\n", N, OldS.GetRegisterAsUInt16(N), SPRM.GetRegisterAsUInt16(N));
    for (int N = 0; N < DVDGeneralRegisterCount; ++N)
      if (OldG.GetRegisterAsUInt16(N) != GPRM.GetRegisterAsUInt16(N))
        std::printf("GPRM %d: %u -> %u\n", N, OldG.GetRegisterAsUInt16(N), GPRM.GetRegisterAsUInt16(N));
    switch (R.Outcome) {
      case TDVDCommandOutcome::coContinue: std::printf("next: continue\n"); break;
      case TDVDCommandOutcome::coBreak: std::printf("next: break\n"); break;
      case TDVDCommandOutcome::coGoto: std::printf("next: line %d\n", R.Line); break;
      case TDVDCommandOutcome::coLink:
        std::printf("link: %s %u %u %u\n", DVDCommandName(R.Link.Op), R.Link.Arg1, R.Link.Arg2, R.Link.Arg3);
        break;
    }
  }
  return 0;
}

// Requests until a pack of the title is delivered, answering waits and
// stills as the decoder does.
void PumpToPack(ThxDVD_VM& VM, int Limit = 100000) {
  for (int I = 0; I < Limit; ++I) {
    const uint8_t* Pack = nullptr;
    int Size = 0;
    ThxDVD_VM_Pack_Status Status = psError;
    if (!VM.NavGetNextPack(Pack, Size, Status)) throw probe::Error("pack request failed");
    if (Status == psStop) throw probe::Error("the machine stopped");
    if (Status == psWait) VM.NavWaitSkip();
    if (Status == psStill) VM.NavStillSkip();
    // Packs delivered outside the dVTS domain are passed over. Limit counts all requests, so a
    // disc that stays elsewhere ends in the error below.
    if (Status == psOK && VM.State().Domain == dVTS) return;
  }
  throw probe::Error("no pack was delivered");
}

void PrintPosition(const ThxDVD_VM& VM, const char* Prefix) {
  std::printf("%scell: %d\n%sblock: %lld\n", Prefix, VM.State().CellNum, Prefix,
              static_cast<long long>(VM.State().CellBlock));
}

// seek PATH TITLE SECONDS [--hi] [--bookmark OUT]
int SeekCommand(const probe::Args& Args) {
  probe::NeedArgs(Args, 3, "seek PATH TITLE SECONDS [--hi] [--bookmark OUT]");
  ThxDVDVideo Disc(Args[0]);
  OpenDisc(Disc);
  const int Title = static_cast<int>(probe::ToInt(Args[1], "title"));
  // Seconds become ticks of the 90 kHz clock, rounded to the nearest: 1.5 gives 135000.
  const int64_t Ticks = std::llround(probe::ToDouble(Args[2], "seconds") * 90000);
  const bool Hi = HasOption(Args, "--hi");
  const std::string BookmarkFile = OptionValue(Args, "--bookmark", "");
  ThxDVD_VM VM;
  VM.InsertDVD(&Disc);
  const uint8_t* Pack = nullptr;
  int Size = 0;
  ThxDVD_VM_Pack_Status Status = psError;
  // One request gets the machine going before a title is chosen; only its success matters, the
  // pack is not looked at.
  if (!VM.NavGetNextPack(Pack, Size, Status)) throw probe::Error("the disc does not start");
  if (!VM.NavPlayTitle(Title, 1)) throw probe::Error("title " + std::to_string(Title) + " cannot be played");
  PumpToPack(VM);
  // Stays -1 in the output if the seek does not set it.
  int64_t NewPTS = -1;
  const bool Ok = VM.NavSetPGCPosition(Ticks, NewPTS, true, Hi);
  std::printf("seek: %s\nnew_pts: %lld\n", Ok ? "true" : "false", static_cast<long long>(NewPTS));
  PrintPosition(VM, "");
  // Without a bookmark file the exit code reports the seek. A failed seek ends here too, and no
  // file is written.
  if (BookmarkFile.empty() || !Ok) return Ok ? 0 : 1;
  // The bookmark is taken once a title pack has been delivered after the seek; the position
  // printed above was read before these requests.
  PumpToPack(VM);
  ThxDVD_VM_Bookmark Bookmark;
  if (!VM.GetBookmark(Bookmark)) throw probe::Error("no bookmark can be taken here");
  const std::vector<uint8_t> Bytes = DVDBookmarkToBytes(Bookmark);
  // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
  // the file before it is opened again for reading.
  std::ofstream(BookmarkFile, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()),
                                                     static_cast<std::streamsize>(Bytes.size()));
  std::printf("bookmark_pts: %lld\n", static_cast<long long>(Bookmark.PGCPositionPTS));
  std::ifstream In(BookmarkFile, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> Read((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  ThxDVD_VM_Bookmark Restored;
  if (!DVDBookmarkFromBytes(Read, Restored)) throw probe::Error("the bookmark's bytes are refused");
  // A second machine that has been asked for no pack, so the position it prints does not come from
  // the playback above.
  ThxDVD_VM Fresh;
  Fresh.InsertDVD(&Disc);
  const bool Set = Fresh.SetBookmark(Restored);
  std::printf("restored: %s\n", Set ? "true" : "false");
  PrintPosition(Fresh, "restored_");
  return Set ? 0 : 1;
}

}  // namespace
}  // namespace zv

// These lines stand outside the namespaces, hence the zv:: prefix; it also reaches names in the
// unnamed namespace within zv.
ZV_PROBE_COMMAND("nav", "PATH [--script \"skip; down; activate; menu root\"] [--max N]", zv::NavCommand);
ZV_PROBE_COMMAND("cmd", "HEX16...", zv::CmdCommand);
ZV_PROBE_COMMAND("seek", "PATH TITLE SECONDS [--hi] [--bookmark OUT]", zv::SeekCommand);
