// Probe subcommands of the Bible translations and the scripture flow:
//   bible FOLDER [--ref "John 3:16-18"] [--hide N]
//   flow FOLDER REF --size WxH [--per-slide] [--ref-loc before|after|group] [--complete] [--reflow]
//        [--font MIN-MAX] [--png DIR]
// With --png each flowed item is laid out at the target width and rendered
// into a transparent bitmap of the target size, written as DIR/itemN.png
// (N 1-based), one "png:" line each.
// The settings and the word-width cache go to a scratch folder, never to
// the user's own.

#include <cstdio>
#include <string>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditFontFallback.h"
#include "HX.AdvEditFormat.h"
#include "HX.AdvEditRenderAgg.h"
#include "HX.AdvEditTextData.h"
#include "HX.Bibles.h"
#include "HX.Bitmap.h"
#include "HX.DPIHelper.h"
#include "HX.Files.h"
#include "HX.SQLite3Lib.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.PresentationsScripture.h"
#include "zvprobe.h"

namespace zv {

namespace {

using C = ThxBibleConnections;

std::string U8(const std::u16string& S) { return Utf16ToUtf8(S); }

// Prints 16 digits with leading zeros, so ids of different size line up: 255 becomes
// 00000000000000ff.
std::string Hex(uint64_t V) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(V));
  return buffer;
}

// Keeps the global translation list alive for one command. Scratch is a member, so the folder
// object exists before the constructor body uses it and goes only after FreeBibleTranslations has
// run in the destructor.
struct TInstalled {
  explicit TInstalled(const std::string& Folder) : Scratch("zvprobe-bible") {
    ThxSQLite3Dependecies::CheckForErrors();
    CreateBibleTranslations(Folder, Scratch.Make("settings") + "/BibleSettings.ini", Scratch.Make("local"), false);
  }
  ~TInstalled() { FreeBibleTranslations(); }
  probe::ScratchFolder Scratch;
};

// A size in pixels, above 0 and at most 100000.
float PixelsIn(const std::string& Text, const char* What) {
  const double value = probe::ToDouble(Text, What);
  // Written as a negated range so that NaN, for which both comparisons are false, is refused as
  // well.
  if (!(value > 0 && value <= 100000))
    throw probe::Error(std::string(What) + " must be above 0 and at most 100000: " + Text);
  return float(value);
}

// "Book C:V[-T]" against an open translation: the position, or an error
// when the book, chapter or verses are not in the translation (the numbers
// are checked against its counts before they are packed into their bytes).
ThxBibleIDRec ParseRef(ThxBibleConnections& Connections, int Translation, const std::string& Ref) {
  ThxBibleConnectionPtr c = Connections.Items(Translation);
  if (!c) throw probe::Error("translation " + std::to_string(Translation) + " could not be opened");
  // Searches backwards, since book names may hold spaces: in "1 John 3:16-18" the last colon is at
  // 8 and the last space before it at 6, which leaves "1 John", chapter 3 and verses 16-18.
  const size_t colon = Ref.rfind(':');
  const size_t space = colon == std::string::npos ? std::string::npos : Ref.rfind(' ', colon);
  if (colon == std::string::npos || space == std::string::npos) throw probe::Error("REF is \"Book C:V[-T]\"");
  std::u16string book = Utf8ToUtf16(Ref.substr(0, space));
  const int record = c->GetPartialBook(book);
  if (record == 0) throw probe::Error("no book " + Ref.substr(0, space));
  const ThxBibleConnection::Book* found = nullptr;
  // Looks for the number of the book whose name equals book exactly; when none matches, the record
  // returned by GetPartialBook serves as the number.
  for (int b = 1; b <= 127 && !found; ++b) {
    const ThxBibleConnection::Book* candidate = c->BookOf(b);
    if (candidate && candidate->Name == book) found = candidate;
  }
  const int bookNo = int(found ? found->RowID : record);
  if (bookNo < 1 || bookNo > 127)
    throw probe::Error("book " + U8(book) + " has no book number from 1 to 127");
  const std::string name = U8(book);
  const int chapters = c->GetChapterCount(bookNo);
  if (chapters == 0) throw probe::Error(name + " has no chapters");
  const int chapter = probe::ToIntIn(Ref.substr(space + 1, colon - space - 1), "chapter", 1, chapters);
  const int verses = c->GetVerseCount(bookNo, chapter);
  const std::string where = name + " " + std::to_string(chapter);
  if (verses == 0) throw probe::Error(where + " has no verses");
  const std::string numbers = Ref.substr(colon + 1);
  const size_t dash = numbers.find('-');
  const int verse = probe::ToIntIn(numbers.substr(0, dash), "verse", 1, verses);
  // The lower bound is the first verse, so 16-16 is accepted and 18-16 is refused.
  const int through =
      dash == std::string::npos ? verse : probe::ToIntIn(numbers.substr(dash + 1), "through-verse", verse, verses);
  ThxBibleIDRec rec;
  rec.Translation = uint8_t(Translation);
  rec.BookNo = uint8_t(bookNo);
  rec.ChapterNo = uint8_t(chapter);
  rec.VerseNo = uint8_t(verse);
  // 0 stands for a single verse: 3:16 and 3:16-16 both store 0, 3:16-18 stores 18. Code that reads
  // the record has to turn 0 back into VerseNo.
  rec.ThruVerse = through == verse ? 0 : uint8_t(through);
  return rec;
}

// Returns a position in the translation list; slots can be empty, so the first usable one need not
// be 0.
int FirstTranslation() {
  for (int t = 0; t < BibleTranslations()->Count(); ++t)
    if (BibleTranslations()->Items(t)) return t;
  throw probe::Error("no translation in the folder");
}

// The verse ids of a passage (entries that hold several verses once).
std::vector<uint64_t> PassageIDs(ThxBibleConnections& Connections, const ThxBibleIDRec& Rec) {
  std::vector<uint64_t> ids;
  const int last = Rec.ThruVerse ? Rec.ThruVerse : Rec.VerseNo;
  for (uint64_t id : Connections.Items(Rec.Translation)->BibleIDs().Values()) {
    if (C::ParseBibleIDBookNo(id) != Rec.BookNo || C::ParseBibleIDChapterNo(id) != Rec.ChapterNo) continue;
    const int v = C::ParseBibleIDVerseNo(id), through = v + C::ParseBibleIDThruVerseCount(id);
    // Keeps an entry that overlaps the passage at either end. An entry at verse 16 with a through
    // count of 2 covers 16 to 18, so a request for verse 17 finds it (18 >= 17 and 16 <= 17),
    // while one for verse 19 does not.
    if (through >= Rec.VerseNo && v <= last) ids.push_back(id);
  }
  return ids;
}

int BibleCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "bible FOLDER [--ref REF] [--hide N]");
  std::string ref;
  std::vector<int> hide;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--ref" && i + 1 < args.size()) ref = args[++i];
    else if (args[i] == "--hide" && i + 1 < args.size())
      hide.push_back(probe::ToIntIn(args[++i], "--hide N", 0, 127));
    else throw probe::Error("unknown argument " + args[i]);
  }
  TInstalled installed(args[0]);
  ThxBibleTranslations& bibles = *BibleTranslations();
  // Registered before the hiding below, so that the notices it causes are printed.
  bibles.CreateCallBackHandle([](ThxBibleTranslations&, ThxBibleCallBackReasonType r) {
    std::printf("callback: %s\n", r == bcrtDisconnect ? "disconnect" : r == bcrtReConnect ? "reconnect" : "visible");
  });
  ThxBibleConnections connections;
  for (int t = 0; t < bibles.Count(); ++t) {
    ThxBibleTranslationPtr e = bibles.Items(t);
    if (!e) continue;
    // Prints the bare file name: without a slash rfind gives npos, npos + 1 wraps to 0 and the
    // whole name stays.
    std::printf("translation %d: %s \"%s\" version %d visible %d file %s\n", t, U8(e->AbbrevName).c_str(),
                U8(e->Name).c_str(), int(e->Version), e->Visible() ? 1 : 0,
                e->FileName.substr(e->FileName.rfind('/') + 1).c_str());
    // A translation that does not open is reported and passed over, so the rest of the folder is
    // still listed.
    try {
      connections.OpenBibleTranslation(t);
    } catch (const std::exception& error) {
      std::printf("  open failed: %s\n", error.what());
      continue;
    }
    ThxBibleConnectionPtr c = connections.Items(t);
    std::printf("  verses: %d\n", c->BibleIDs().Count());
    for (int b = 1; b <= 127; ++b) {
      const ThxBibleConnection::Book* book = c->BookOf(b);
      // A book is listed just under the number equal to its RowID; any other answer of BookOf is
      // skipped, so no book appears twice.
      if (!book || book->RowID != b) continue;
      std::string counts;
      for (int ch = 1; ch <= c->GetChapterCount(b); ++ch) counts += " " + std::to_string(c->GetVerseCount(b, ch));
      std::printf("  book %d %s (%s): chapters %d, verses%s\n", b, U8(book->Name).c_str(), U8(book->AbbrevName).c_str(),
                  c->GetChapterCount(b), counts.c_str());
    }
  }
  // Hiding comes after the listing, so the visible flags printed above are those from before
  // --hide.
  for (int n : hide)
    if (ThxBibleTranslationPtr e = bibles.Items(n)) e->SetVisible(false);
  if (!hide.empty()) {
    // Reads the settings file back from the scratch folder to show what it holds after hiding; the
    // path must match the one TInstalled passes to CreateBibleTranslations.
    std::string text = Utf16ToUtf8(LoadTextFile(installed.Scratch.Path() + "/settings/BibleSettings.ini"));
    const size_t at = text.find("Removed_Bibles=");
    // The value runs to the end of its line, or of the text when no line break follows; an absent
    // key prints as empty.
    std::printf("settings: %s\n", at == std::string::npos ? "" : text.substr(at, text.find_first_of("\r\n", at) - at).c_str());
  }
  if (!ref.empty()) {
    const int t = FirstTranslation();
    const ThxBibleIDRec rec = ParseRef(connections, t, ref);
    std::printf("range: %s\n", Hex(C::ParseBibleIDRangeRec(rec)).c_str());
    for (uint64_t id : PassageIDs(connections, rec)) {
      // ThruVerse is printed as a count of further verses here, while in the record from ParseRef
      // it is the number of the last verse.
      const ThxBibleIDRec r = C::ParseBibleID(id);
      std::printf("id %s: %d:%d thru-count %d offset %d length %d: %s\n", Hex(id).c_str(), int(r.ChapterNo),
                  int(r.VerseNo), int(r.ThruVerse), r.Offset, r.VerseLength,
                  U8(connections.GetScriptureText(id)).c_str());
    }
  }
  return 0;
}

// One flowed item as the output shows it: laid out at the target's width,
// rendered from the top left into a bitmap of the target's size.
void RenderFlowedItem(const TaeTextData& Text, const TaeSizeF& Target, const std::string& File) {
  // Formats a copy, leaving the flowed text as it is for the caller.
  TaeTextData copy;
  copy.Assign(Text, true);
  TaeTextFormatterWin formatter(ThxDPIHelper::Create());
  // Only the width takes part in the layout; text that runs below the target height falls outside
  // the bitmap and is cut off.
  formatter.Format(copy, Target.cx);
  TaeRenderAgg renderer;
  ThxBitmap bitmap{int(Target.cx), int(Target.cy)};
  renderer.RenderToBitmap(bitmap, formatter, ThxPointF{}, 0);
  bitmap.SaveToFile(File);
}

int FlowCommand(const probe::Args& args) {
  const char* usage =
      "flow FOLDER REF --size WxH [--per-slide] [--ref-loc before|after|group] [--complete] [--reflow] "
      "[--font MIN-MAX] [--png DIR]";
  probe::NeedArgs(args, 2, usage);
  ThxScriptureFlowArgs a;
  a.MaxFontPt = 60;
  a.MinFontPt = 20;
  std::string pngDir;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--size" && i + 1 < args.size()) {
      const std::string s = args[++i];
      const size_t x = s.find('x');
      if (x == std::string::npos) throw probe::Error("--size is WxH");
      a.TargetDims.Size = TaeSizeF{PixelsIn(s.substr(0, x), "W"), PixelsIn(s.substr(x + 1), "H")};
    } else if (args[i] == "--per-slide") {
      a.VersePerSlide = true;
    } else if (args[i] == "--ref-loc" && i + 1 < args.size()) {
      const std::string loc = args[++i];
      // Naming a location also switches the reference on.
      a.ShowReference = true;
      a.ReferenceLocation = loc == "after" ? srfAfterSlide : loc == "group" ? srfGroup : srfBeforeSlide;
    } else if (args[i] == "--complete") {
      a.ShowCompletePassage = true;
    } else if (args[i] == "--reflow") {
      a.AllowReflow = true;
    } else if (args[i] == "--font" && i + 1 < args.size()) {
      const std::string s = args[++i];
      const size_t dash = s.find('-');
      if (dash == std::string::npos) throw probe::Error("--font is MIN-MAX");
      a.MinFontPt = probe::ToIntIn(s.substr(0, dash), "MIN", 1, 1000);
      a.MaxFontPt = probe::ToIntIn(s.substr(dash + 1), "MAX", 1, 1000);
    } else if (args[i] == "--png" && i + 1 < args.size()) {
      pngDir = args[++i];
    } else {
      throw probe::Error(std::string("unknown argument ") + args[i] + "; " + usage);
    }
  }
  // PixelsIn lets no size of 0 through, so this catches a missing --size.
  if (a.TargetDims.Size.cx <= 0 || a.TargetDims.Size.cy <= 0) throw probe::Error("--size WxH is needed");
  // Checked after the loop because --png may come before --size; without rendering, sizes up to
  // 100000 pass.
  if (!pngDir.empty() && (a.TargetDims.Size.cx > 16384 || a.TargetDims.Size.cy > 16384))
    throw probe::Error("--png renders at most 16384x16384");
  // Made before connections, so that the connections are destroyed while the translation list
  // still exists.
  TInstalled installed(args[0]);
  ThxBibleConnections connections;
  const int t = FirstTranslation();
  try {
    connections.OpenBibleTranslation(t);
  } catch (const std::exception& error) {
    // Unlike the bible command, flow has nothing to go on with when its one translation fails, so
    // the failure ends it.
    throw probe::Error("translation " + std::to_string(t) + " could not be opened: " + error.what());
  }
  const ThxBibleIDRec rec = ParseRef(connections, t, args[1]);
  ThxScriptureGroup g;
  g.Translation = BibleTranslations()->Items(t)->AbbrevName;
  g.BookName = connections.GetBookName(rec, false);
  g.AbbrevName = connections.GetBookName(rec, true);
  g.ChapterNo = rec.ChapterNo;
  g.VerseNo = rec.VerseNo;
  // The group holds a real last verse, so a 0 becomes VerseNo: 3:16 gives 16 to 16 and one turn of
  // the loop below.
  g.ThruVerse = rec.ThruVerse ? rec.ThruVerse : rec.VerseNo;
  g.BibleIDRec = rec;
  // Scripture gets one text per verse, in order, so Scripture[0] belongs to VerseNo. The record
  // one still reaches to the end of the passage, hence the test for entries that start at v; when
  // one entry holds 16 to 18, verse 16 gets its text and 17 and 18 get empty strings.
  for (int v = g.VerseNo; v <= g.ThruVerse; ++v) {
    ThxBibleIDRec one = rec;
    one.VerseNo = uint8_t(v);
    std::u16string text;
    for (uint64_t id : PassageIDs(connections, one))
      if (C::ParseBibleIDVerseNo(id) == v) text = connections.GetScriptureText(id);
    g.Scripture.push_back(text);
  }
  ThxDPIHelper dpi;
  const std::vector<ThxFlowedScripture> items = NewFlowedScriptureTextList(dpi, {g}, a, nullptr);
  for (size_t i = 0; i < items.size(); ++i) {
    const ThxBibleIDRec range = C::ParseBibleIDRange(uint64_t(items[i].RangeID));
    std::printf("item %zu\n  reference: %s\n  range: %d thru %d (%s)\n", i + 1, U8(items[i].Reference).c_str(),
                int(range.VerseNo), int(range.ThruVerse), Hex(uint64_t(items[i].RangeID)).c_str());
    const TaeTextData& text = *items[i].TextData;
    for (int p = 0; p < text.ParagraphCount(); ++p) {
      const TaeRawParagraph& para = text.Paragraph(p);
      std::u16string plain = para.Text();
      // Trailing separators are stripped so that they do not break up the printed line.
      while (!plain.empty() && (plain.back() == u'\u2029' || plain.back() == u'\r' || plain.back() == u'\n'))
        plain.pop_back();
      // The size printed is that of the run at the paragraph's end; an empty paragraph looks up
      // none and prints 0.0.
      PaeTextRunAttributes run = para.TextLength() > 0 ? para.GetRunAtPos(para.TextLength()) : nullptr;
      std::printf("  paragraph %d hidden %d size %.1f: %s\n", p, para.WYSIWYGHidden() ? 1 : 0,
                  run && run->Attributes.get() ? double(run->Attributes->SizeScaled()) : 0.0, U8(plain).c_str());
    }
    if (!pngDir.empty()) {
      // Done once, ahead of the first render; a run without --png skips it.
      if (i == 0) InitFontFallbacks();
      const std::string file = AddPathDelimiter(pngDir) + "item" + std::to_string(i + 1) + ".png";
      RenderFlowedItem(text, a.TargetDims.Size, file);
      std::printf("  png: %s\n", file.c_str());
    }
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("bible", "FOLDER [--ref \"John 3:16-18\"] [--hide N]", BibleCommand);
// The option list also stands in the usage string of FlowCommand, so a new option goes into both.
ZV_PROBE_COMMAND("flow",
                 "FOLDER REF --size WxH [--per-slide] [--ref-loc before|after|group] [--complete] [--reflow] "
                 "[--font MIN-MAX] [--png DIR]",
                 FlowCommand);

}  // namespace zv
