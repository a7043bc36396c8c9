// Subcommands for text layout: measured items, lines, the fill scale, caret
// moves and text division of an RTF document.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HX.AdvEditFontFallback.h"
#include "HX.AdvEditFormat.h"
#include "HX.AdvEditScript.h"
#include "HX.AdvEditTextData.h"
#include "HX.AdvEditTextUtils.h"
#include "HX.DPIHelper.h"
#include "HX.SysUtils.h"
#include "probe_text.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

namespace {

// A polygon file read by the loader the program registers at start-up (the
// shapes layer's), in the program as its entry starts it.
zv::IhxPolygonWrapPtr LoadPolygon(const std::string& file, std::unique_ptr<zv::probe::TProgram>& program) {
  // Started on first need and handed back through the reference, so the caller decides how long it
  // runs. A second call with the same pointer reuses it.
  if (!program) program = std::make_unique<zv::probe::TProgram>();
  try {
    return zv::LoadPolygonWrapFromFile(file);
  } catch (const zv::Exception& e) {
    // Turns the library's exception into the probe's own error type, the one the argument checks
    // here throw, and keeps the message.
    throw zv::probe::Error(e.what());
  }
}


using namespace zv;
using zv::probe::Args;
using zv::probe::G;
using zv::probe::LoadRTF;
using zv::probe::Shown;

std::string B(bool v) { return v ? "true" : "false"; }

// The order is left, top, right, bottom: the last two numbers are edges, not a width and a height.
std::string RectText(const ThxRectF& r) { return G(r.Left) + "," + G(r.Top) + "," + G(r.Right) + "," + G(r.Bottom); }

// Options after the positional arguments: "--name value".
std::string Option(const Args& args, size_t from, const char* name, const std::string& fallback) {
  // The bound stops one short of the end, so a name given as the last argument has no value and
  // yields the fallback. Starting at from keeps positional arguments from being taken for options.
  // Unknown names are passed over silently.
  for (size_t i = from; i + 1 < args.size(); ++i)
    if (args[i] == name) return args[i + 1];
  return fallback;
}

// optionsFrom is the index of the first argument that may be an option. Passing args.size() turns
// option reading off and leaves the DPI at 96.
std::unique_ptr<TaeTextFormatterWin> NewFormatter(const Args& args, size_t optionsFrom) {
  InitFontFallbacks();
  auto dpi = ThxDPIHelper::Create();
  // The DPI is set before the formatter receives the helper, so that its first measurement already
  // uses it.
  dpi->SetDPI(probe::ToInt<int32_t>(Option(args, optionsFrom, "--dpi", "96"), "DPI"));
  return std::make_unique<TaeTextFormatterWin>(dpi);
}

// Serves both edit items and bullet items, which share one list type; kind is the word that tells
// them apart in the output.
void PrintItems(const TaeFormattedItemList& items, const char* kind) {
  for (const auto& item : items) {
    // Bound by reference, so the fields are read from the item's own data without copying it.
    // Data() must not be null for an item in the list.
    TaeFormatterItemData& d = *item->Data();
    std::printf("%s: para=%d text=\"%s\" offset=%d width=%s glyphs=%d font=%s script=%s rtl=%s canbreak=%s empty=%s\n",
                kind, d.ParagraphIndex, Shown(d.Text).c_str(), d.OffsetInText, G(d.Width).c_str(), d.GlyphCount,
                Utf16ToUtf8(item->UseFont()).c_str(), ScriptShortName(d.ScriptAnalysis.eScript).c_str(),
                B(d.ScriptAnalysis.fRTL).c_str(), B(d.CanBreak).c_str(), B(d.EmptyParagraph).c_str());
  }
}

int ItemsCommand(const Args& args) {
  probe::NeedArgs(args, 2, "items RTFFILE WIDTH [--dpi N]");
  auto text = LoadRTF(args[0]);
  const float width = probe::ToFloat(args[1], "WIDTH");
  auto formatter = NewFormatter(args, 2);
  formatter->Format(*text, width);
  PrintItems(formatter->FormattedEditItems(), "item");
  PrintItems(formatter->FormattedBulletItems(), "bullet");
  // The counters run on over the formatter's whole life. Saving them here lets the differences
  // printed below describe the second Format call alone.
  const int64_t hits = formatter->MeasureCacheHits(), misses = formatter->MeasureCacheMisses();
  const int64_t reused = formatter->ParagraphsReused();
  // Same text and same width again: whatever is reused or found in the cache now was left behind
  // by the first pass.
  formatter->Format(*text, width);
  std::printf("paragraphs_reused: %lld\n", static_cast<long long>(formatter->ParagraphsReused() - reused));
  // Edit and bullet items are added together to give a total against which the cache hits and
  // misses can be read.
  std::printf("pieces: %zu\n", formatter->FormattedEditItems().size() + formatter->FormattedBulletItems().size());
  std::printf("measure_cache_hits: %lld\n", static_cast<long long>(formatter->MeasureCacheHits() - hits));
  std::printf("measure_cache_misses: %lld\n", static_cast<long long>(formatter->MeasureCacheMisses() - misses));
  return 0;
}

// Names are matched exactly and in lower case; anything else throws, so a mistyped option cannot
// pass as a default.
TaeParagraphAlignment AlignmentOf(const std::string& name) {
  if (name == "left") return TaeParagraphAlignment::aepaLeft;
  if (name == "center") return TaeParagraphAlignment::aepaCenter;
  if (name == "right") return TaeParagraphAlignment::aepaRight;
  throw probe::Error("unknown alignment " + name);
}

// The caller passes "top" when the option is missing, so an empty name never stands for a default
// here, unlike with --align.
TaeVerticalAlign VAlignOf(const std::string& name) {
  if (name == "top") return TaeVerticalAlign::fvaTop;
  if (name == "center") return TaeVerticalAlign::fvaCenter;
  if (name == "bottom") return TaeVerticalAlign::fvaBottom;
  throw probe::Error("unknown vertical alignment " + name);
}

int LinesCommand(const Args& args) {
  probe::NeedArgs(args, 3, "lines RTFFILE WIDTH HEIGHT [--polygon FILE] [--align left|center|right] [--valign ...]");
  auto text = LoadRTF(args[0]);
  ThxFormatElementTargetDims dims;
  dims.Size = TaeSizeF{probe::ToFloat(args[1], "WIDTH"), probe::ToFloat(args[2], "HEIGHT")};
  const std::string align = Option(args, 3, "--align", "");
  // Without --align the document keeps its own alignments. With it, each paragraph is overwritten,
  // and this has to happen before Format because the positions are computed there.
  if (!align.empty())
    for (int32_t p = 0; p < text->ParagraphCount(); ++p)
      text->Paragraph(p).ParagraphAttributes().SetAlignment(AlignmentOf(align));
  const std::string polygon = Option(args, 3, "--polygon", "");
  // Stays null unless a polygon is loaded. It is declared ahead of the formatter, and since locals
  // are destroyed in reverse order it outlives the formatter.
  std::unique_ptr<probe::TProgram> program;
  if (!polygon.empty()) dims.PolygonWrap = LoadPolygon(polygon, program);
  // Applied with or without a polygon, and set before Format because dims carries it into the
  // layout.
  dims.VAlignPoly = VAlignOf(Option(args, 3, "--valign", "top"));
  auto formatter = NewFormatter(args, 3);
  formatter->Format(*text, dims);
  const auto& lines = formatter->Lines();
  const auto& items = formatter->FormattedEditItems();
  // One index serves both Lines() and FormattedLogicalLines(), so the two lists must describe the
  // same lines in the same order.
  for (size_t l = 0; l < lines.size(); ++l) {
    const TaeFormattedLineInfo& line = lines[l];
    std::string visual;
    // Each item of the line goes in its own brackets, so a line of the items "one " and "two"
    // shows where one item ends and the next begins.
    for (const auto& item : formatter->FormattedLogicalLines()[l]) visual += "[" + Shown(item->GetText()) + "]";
    // The baseline is read from the line's first item; a line without items has none to ask and
    // prints 0.
    const float baseline = formatter->FormattedLogicalLines()[l].empty()
                               ? 0
                               : formatter->FormattedLogicalLines()[l][0]->GetLineBaseline();
    // FirstItem and LastItem are indexes into the edit items and both are inclusive: a line with
    // first=3 and last=5 holds three items.
    std::printf(
        "line: %zu first=%d last=%d text=\"%s\"..\"%s\" bounds=%s baseline=%s baseline_offset=%s used=%s overflow=%s "
        "soft=%s row=%d column=%d visual=%s\n",
        l, line.FirstItem, line.LastItem, Shown(items[line.FirstItem]->GetText()).c_str(),
        Shown(items[line.LastItem]->GetText()).c_str(), RectText(line.Bounds).c_str(), G(baseline).c_str(),
        G(line.BaselineOffset).c_str(), G(line.HorizontalPixelsUsed).c_str(), B(line.Overflow).c_str(),
        B(line.SoftLineBreak).c_str(), line.LogicalRow, line.LogicalColumn, visual.c_str());
  }
  // The items are listed again on their own because their line index and position are known only
  // once the layout is finished.
  for (const auto& item : items)
    std::printf("item: \"%s\" line=%d left=%s top=%s width=%s\n", Shown(item->GetText()).c_str(),
                item->GetLineIndex(), G(item->GetLeft()).c_str(), G(item->GetTop()).c_str(),
                G(item->GetWidth()).c_str());
  std::printf("format_height: %s\n", G(formatter->FormatHeight()).c_str());
  std::printf("overflowed: %s\n", B(formatter->Overflowed()).c_str());
  return 0;
}

// The default branch stands for the scroll-if-needed type, so a value added to the enum later
// would print that name too unless it gets its own case.
const char* ScrollName(TaeTextScrollType t) {
  switch (t) {
    case TaeTextScrollType::tstNone: return "none";
    case TaeTextScrollType::tstStatic: return "static";
    case TaeTextScrollType::tstScrolling: return "scrolling";
    default: return "scrollifneeded";
  }
}

int FillCommand(const Args& args) {
  probe::NeedArgs(args, 5, "fill RTFFILE WIDTH HEIGHT MAXPT MINPT [--scroll none|ifneeded] [--polygon FILE]");
  auto text = LoadRTF(args[0]);
  ThxFormatElementTargetDims dims;
  dims.Size = TaeSizeF{probe::ToFloat(args[1], "WIDTH"), probe::ToFloat(args[2], "HEIGHT")};
  const std::string polygon = Option(args, 5, "--polygon", "");
  std::unique_ptr<probe::TProgram> program;
  if (!polygon.empty()) dims.PolygonWrap = LoadPolygon(polygon, program);
  auto formatter = NewFormatter(args, 5);
  const std::string scroll = Option(args, 5, "--scroll", "none");
  // The scroll type has to be set before the scale is calculated, because the calculation runs on
  // this formatter. For "none" the formatter is left as created.
  if (scroll == "ifneeded")
    formatter->SetTextScrolling(TaeTextScrollType::tstScrollIfNeeded);
  else if (scroll != "none")
    throw probe::Error("unknown scroll type " + scroll);
  // Returns a factor for the document's font sizes and not a size in points; the limits MAXPT and
  // MINPT are passed in as given on the command line.
  const float scale = formatter->CalcOptimalFillFontScale(*text, probe::ToFloat(args[3], "MAXPT"),
                                                          probe::ToFloat(args[4], "MINPT"), dims, false);
  int32_t mn = 0, mx = 0;
  text->GetFontSizeIntMinMax(mn, mx);
  std::printf("scale: %s\n", G(scale).c_str());
  // Only mn of the pair is used. With mn at 12 and a scale of 1.5 this prints 18.
  std::printf("point_size: %s\n", G(scale * mn).c_str());
  // Printed after the calculation, so it shows the scroll type the formatter ended up with, next
  // to the one asked for by the option.
  std::printf("scrolling: %s\n", ScrollName(formatter->ActualTextScrolling()));
  // The scale is handed to the formatter explicitly and the text formatted again, so the height
  // below belongs to the scaled text.
  formatter->SetFontScale(scale);
  formatter->Format(*text, dims);
  std::printf("format_height: %s\n", G(formatter->FormatHeight()).c_str());
  return 0;
}

// Describes a caret position as its offset in the text, followed by the item it lies in and the
// place within that item, such as 7 (item 2 "abc" at 1).
std::string PointText(const TaeTextFormatterWin& f, const TaeSelectionPoint& p) {
  // A point without an item is no position at all, and the code below would read through the null
  // pointer.
  if (!p.Item) return "none";
  int32_t index = -1;
  const auto& items = f.FormattedEditItems();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == p.Item) index = static_cast<int32_t>(i);
  return std::to_string(p.TextOffset()) + " (item " + std::to_string(index) + " \"" + Shown(p.Item->GetText()) +
         "\" at " + std::to_string(p.AfterCharPos) + ")";
}

int CaretCommand(const Args& args) {
  probe::NeedArgs(args, 2, "caret RTFFILE WIDTH KEYS...");
  auto text = LoadRTF(args[0]);
  // args.size() as the start leaves no arguments to search, so none of the keys can be read as an
  // option.
  auto formatter = NewFormatter(args, args.size());
  // The mode is chosen before Format, since the items and lines that the caret moves over are
  // created there.
  formatter->SetFormatMode(TaeFormatMode::fmPlainText);
  formatter->Format(*text, probe::ToFloat(args[1], "WIDTH"));
  TaeSelectionInfo info;
  // Caret and anchor start at the same point, which means that nothing is selected.
  info.CaretPos = info.SelectAnchor = formatter->GetFirstSelectionPoint();
  // A negative value means that no horizontal goal is set; only a run of Up and Down keys keeps
  // one.
  float goal = -1;
  std::printf("start: caret=%s\n", PointText(*formatter, info.CaretPos).c_str());
  for (size_t i = 2; i < args.size(); ++i) {
    std::string key = args[i];
    const bool shift = key.rfind("Shift+", 0) == 0;
    // Cuts off the six characters of "Shift+", so "Shift+Left" is handled as Left. The output
    // still uses args[i], the key as typed.
    if (shift) key = key.substr(6);
    TaeSelectionPoint p;
    bool vertical = false;
    // Each branch only computes the new point from the current state; caret and anchor change in
    // one place after the chain. Shift is passed on to the moves that take it.
    if (key == "Right") p = formatter->SelectionPointAdvance(info, false, true, shift);
    else if (key == "Left") p = formatter->SelectionPointRetire(info, false, shift);
    else if (key == "WordRight") p = formatter->SelectionPointAdvance(info, true, true, shift);
    else if (key == "WordLeft") p = formatter->SelectionPointRetire(info, true, shift);
    else if (key == "Home") p = formatter->SelectionPointVisualLineStart(info.CaretPos);
    else if (key == "End") p = formatter->SelectionPointVisualLineEnd(info.CaretPos);
    else if (key == "ParaStart") p = formatter->SelectionPointParaStart(info.CaretPos, true);
    else if (key == "ParaEnd") p = formatter->SelectionPointParaEnd(info.CaretPos, true);
    else if (key == "ParaPrev") p = formatter->SelectionPointParaPrev(info.CaretPos);
    else if (key == "ParaNext") p = formatter->SelectionPointParaNext(info.CaretPos);
    else if (key == "Up" || key == "Down") {
      vertical = true;
      // The X position is measured only at the first Up or Down of a series. Later ones reuse the
      // goal, so crossing a short line does not replace the column with that line's end.
      if (goal < 0) goal = formatter->GetXYFromSelectionPoint(info.CaretPos).X;
      p = key == "Up" ? formatter->SelectionPointUp(info, shift, goal) : formatter->SelectionPointDown(info, shift, goal);
    } else {
      // Reports the argument as typed, including any "Shift+". The keys before it have already
      // been carried out and printed.
      throw probe::Error("unknown key " + args[i]);
    }
    // Any horizontal or paragraph move ends the series, so the next Up or Down measures its column
    // afresh.
    if (!vertical) goal = -1;
    info.CaretPos = p;
    // Without Shift the anchor follows the caret and the selection collapses; with Shift it stays
    // put and the selection runs from it to the new caret.
    if (!shift) info.SelectAnchor = p;
    std::printf("%s: caret=%s anchor=%s\n", args[i].c_str(), PointText(*formatter, info.CaretPos).c_str(),
                PointText(*formatter, info.SelectAnchor).c_str());
  }
  return 0;
}

int DivideCommand(const Args& args) {
  probe::NeedArgs(args, 3, "divide RTFFILE WIDTH TARGETHEIGHT");
  auto text = LoadRTF(args[0]);
  const float width = probe::ToFloat(args[1], "WIDTH");
  auto formatter = NewFormatter(args, 3);
  // The whole text is laid out first, so that its line count and height can be compared with those
  // of the pieces.
  formatter->Format(*text, width);
  std::printf("lines: %d\n", formatter->VisibleLineCount());
  std::printf("format_height: %s\n", G(formatter->FormatHeight()).c_str());
  TaeTextDataArray pieces = formatter->DivideTextData(*text, probe::ToFloat(args[2], "TARGETHEIGHT"));
  std::printf("pieces: %zu\n", pieces.size());
  // The pieces get a formatter of their own, so the one that made the division keeps its state.
  // Sharing the DPI helper keeps the measurements comparable.
  TaeTextFormatterWin measure(formatter->DPIHelper());
  for (size_t i = 0; i < pieces.size(); ++i) {
    // The same width is used as for the whole text; with another one the line counts of the pieces
    // would not relate to the total above.
    measure.Format(*pieces[i], width);
    std::string paragraphs;
    // Paragraphs are joined with " | " and their separators trimmed first, which keeps each piece
    // on one line of output.
    for (int32_t p = 0; p < pieces[i]->ParagraphCount(); ++p)
      paragraphs += (p ? " | " : "") + Shown(TrimParaSeparators(pieces[i]->Paragraph(p).Text()));
    std::printf("piece: %zu lines=%d text=\"%s\"\n", i, measure.VisibleLineCount(), paragraphs.c_str());
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("items", "RTFFILE WIDTH [--dpi N] (measured items and cache use)", ItemsCommand);
ZV_PROBE_COMMAND("lines", "RTFFILE WIDTH HEIGHT [--polygon FILE] [--align left|center|right] [--valign top|center|bottom]",
                 LinesCommand);
ZV_PROBE_COMMAND("fill", "RTFFILE WIDTH HEIGHT MAXPT MINPT [--scroll none|ifneeded]", FillCommand);
ZV_PROBE_COMMAND("caret", "RTFFILE WIDTH KEYS... (Right Left Up Down Home End WordLeft WordRight ParaPrev ParaNext "
                          "ParaStart ParaEnd, Shift+KEY)",
                 CaretCommand);
ZV_PROBE_COMMAND("divide", "RTFFILE WIDTH TARGETHEIGHT", DivideCommand);
