// The model probe's slide-text command:
//   texts SCRIPT [--left MS]
//     builds presentations from the script's lines on a live controller of
//     1280 x 720 and prints, per slide, the main text element, its title,
//     content and text style, the words, the next build text and the
//     fold-back next item (with MS milliseconds left of the item).
// Script lines:
//   presentation TYPE          a new presentation (ptSong, ptPowerPoint ...)
//   slide                      a new slide in it
//   text UID [S:]LINE | ...    a text element over the whole output; each
//                              line in template style S (300 when not
//                              given), lines split by " | "
//   hide UID                   hides the element
//   media TITLE                the background shows an interactive picture
//   lines N                    the next item keeps N lines ("Line_Count")
//   next ITEM                  the schedule's next item for the last slide
// The controller is the program's, in the program's start (its live output
// and text engine), on an output made by its renderer factory. Fonts are
// what fontconfig finds (set FONTCONFIG_FILE to pin them).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditTextBuilder.h"
#include "HX.Context.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "ZV.ShowController.Live.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementText.h"
#include "probe_program_show.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

constexpr const char* kTextsUsage = "SCRIPT [--left MS]";

const char* const kPresentationTypes[] = {
    "ptNone",   "ptVideo",      "ptImage", "ptFeed",         "ptDVD",           "ptAudio",
    "ptSong",   "ptScripture",  "ptPresentation", "ptWeb",   "ptPowerPoint",    "ptTheme",
    "ptPresentationTheme", "ptSongTheme", "ptScriptureTheme", "ptFoldBack", "ptNursery", "ptMessage"};

int64_t gDurationLeft = 0;

std::string U8(std::u16string_view Text) { return zv::Utf16ToUtf8(Text); }

// CR and LF shown as \r and \n, so that a text stays on its line.
std::string Shown(std::u16string_view Text) {
  std::string shown;
  for (char c : U8(Text)) {
    if (c == '\r')
      shown += "\\r";
    else if (c == '\n')
      shown += "\\n";
    else
      shown += c;
  }
  return shown;
}

std::string Joined(const std::vector<std::string>& Words, size_t From) {
  std::string text;
  for (size_t i = From; i < Words.size(); ++i) text += (i > From ? " " : "") + Words[i];
  return text;
}

class TextsScript {
 public:
  TextsScript() : FController(zv::dmLive) {
    const zv::TRect output(0, 0, 1280, 720);
    FController.SetTargetSize(output);
    zv::probe::MakeWindowlessRenderer(FController, output, true, 0, 0);
  }
  ~TextsScript() {
    FController.AbortThreads();
    FController.ClearPresentations();
    FController.SetRenderer(nullptr);
    while (zv::ThxThread::CheckSynchronize()) {
    }
  }

  void Run(const std::vector<std::string>& words) {
    const std::string& op = words[0];
    if (op == "presentation") {
      if (words.size() < 2) throw Error("missing type for presentation");
      for (size_t i = 0; i < std::size(kPresentationTypes); ++i)
        if (words[1] == kPresentationTypes[i]) {
          FPresentation = FController.PresentationList().CreatePresentation(zv::ThxPresentationType(i));
          FSlide = nullptr;
          return;
        }
      throw Error("unknown presentation type: " + words[1]);
    }
    if (!FPresentation) throw Error(op + " needs a presentation first");
    if (op == "slide") {
      FSlide = FPresentation->SlideList().Add(std::make_unique<zv::ThxSlide>(&FPresentation->SlideList()));
    } else if (op == "lines") {
      if (words.size() < 2) throw Error("missing count for lines");
      if (!FPresentation->Globals())
        FPresentation->Themes().CreatePresentation(zv::ptPresentationTheme)->SetUID(u"GLOBAL");
      FPresentation->SetGlobalStylePropertyValue(
          u"P", u"NextLine_Attributes", u"Line_Count", zv::dtInt,
          zv::ThxVariant::Int(zv::probe::ToInt<int>(words[1], "count")));
    } else if (op == "next") {
      FNextItem = zv::Utf8ToUtf16(Joined(words, 1));
    } else {
      RunOnSlide(words);
    }
  }

  void Print() {}

  void Finish() {
    for (int p = 0; p < FController.PresentationList().Count(); ++p) {
      zv::ThxPresentation* presentation = FController.PresentationList().Items(p);
      for (int s = 0; s < presentation->SlideCount(); ++s) PrintSlide(*presentation->Slides(s), p + 1, s + 1);
    }
  }

 private:
  void RunOnSlide(const std::vector<std::string>& words) {
    const std::string& op = words[0];
    if (!FSlide) throw Error(op + " needs a slide first");
    if (op == "text") {
      if (words.size() < 2) throw Error("missing uid for text");
      zv::ThxSlideElement* element = FSlide->CreateElement(zv::etText, -1);
      element->SetUID(zv::Utf8ToUtf16(words[1]));
      element->SetPosition(0, 0, 1, 1);
      auto* text = new zv::ThxTextResource(zv::CreateUID());
      element->ForegroundPainter()->SetResource(text);
      SetLines(*text, Joined(words, 2));
    } else if (op == "hide") {
      if (words.size() < 2) throw Error("missing uid for hide");
      zv::ThxSlideElement* element = FSlide->FindElementByUID(zv::Utf8ToUtf16(words[1]));
      if (!element) throw Error("no element " + words[1]);
      element->SetHidden(true);
    } else if (op == "media") {
      auto* picture = new zv::ThxImageResource(u"picture");
      picture->SetTitle(zv::Utf8ToUtf16(Joined(words, 1)));
      zv::ThxElementPainter* painter = FSlide->FindElementByUID(u"BACKGROUND")->ForegroundPainter();
      painter->SetResource(picture);
      painter->SetInteractive(true);
    } else {
      throw Error("unknown command: " + op);
    }
  }

  static void SetLines(zv::ThxTextResource& Text, const std::string& Lines) {
    zv::TaeTextBuilder builder;
    size_t start = 0;
    for (bool first = true; start <= Lines.size(); first = false) {
      size_t end = Lines.find(" | ", start);
      if (end == std::string::npos) end = Lines.size();
      std::string line = Lines.substr(start, end - start);
      int style = 300;
      const size_t colon = line.find(':');
      if (colon != std::string::npos && colon > 0 &&
          line.find_first_not_of("0123456789") == colon) {
        style = zv::probe::ToInt<int>(line.substr(0, colon), "style");
        line = line.substr(colon + 1);
      }
      if (!first) builder.NewLine();
      builder.TemplateStyleNo(style);
      builder.AddText(zv::Utf8ToUtf16(line));
      start = end + 3;
    }
    Text.SetTextFromBuilder(builder);
  }

  void PrintSlide(zv::ThxSlide& Slide, int PresentationNo, int SlideNo) {
    std::printf("slide: %d.%d\n", PresentationNo, SlideNo);
    zv::ThxSlideElement* main = Slide.GetMainTextElement(true);
    std::printf("  main element: %s\n", main ? U8(main->UID()).c_str() : "(none)");
    std::u16string title, content;
    int style = 0;
    Slide.GetMainText(title, content, style);
    std::printf("  title: %s\n", Shown(title).c_str());
    std::printf("  content: %s\n", Shown(content).c_str());
    std::printf("  text style: %d\n", style);
    std::printf("  words: %s\n", Shown(Slide.Words()).c_str());
    std::printf("  next build text: %s\n", Shown(Slide.GetNextBuildText()).c_str());
    zv::ThxSlideElement* next = Slide.FindElementByUID(u"NEXT_SLIDE");
    if (!next || !next->TextResource()) return;
    Slide.UpdateFoldBackNextItem(FNextItem, gDurationLeft);
    std::printf("  next item: %s\n", Shown(next->TextResource()->PlainText()).c_str());
  }

  zv::ThxLiveShowController FController;
  zv::ThxPresentation* FPresentation = nullptr;
  zv::ThxSlide* FSlide = nullptr;
  std::u16string FNextItem;
};

int RunTexts(const Args& args) {
  zv::probe::NeedArgs(args, 1, kTextsUsage);
  gDurationLeft = 0;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] != "--left" || i + 1 >= args.size()) throw Error("unknown option: " + args[i]);
    gDurationLeft = zv::probe::ToInt(args[++i], "milliseconds") * 10000;
  }
  return zv::probe::RunProgramScriptFile<TextsScript>(args[0]);
}

ZV_PROBE_COMMAND("texts", kTextsUsage, RunTexts);

}  // namespace
