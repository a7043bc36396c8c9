// The model probe's text-element commands:
//   text RTFFILE W H OUT.png [--scale S] [--style FILE] [--then RTFFILE2]
//     prepares a text element of a W x H box in a dmLive controller whose
//     output is S times the target, writes its texture and prints size,
//     revision, input hash, clipping and the visible paragraphs in order;
//     --style sets global style values first, one a line:
//     "GROUP SECTION FIELD TYPE VALUE" (TYPE bool, byte, int or text; blank
//     lines and lines starting with '#' are skipped); --then changes the
//     text, prepares again and prints where each render ran and whether the
//     result was taken without formatting again;
//   autosize WxH RTFFILE...
//     normalises one element per file in a box of that size, twice, and
//     prints per element the factor, the text's smallest and largest font
//     size and whether it changed, and per pass the fill searches made;
//   copyright TITLE AUTHOR LICENCE COPYRIGHT
//     prints the built copyright text line by line.
// Fonts are what fontconfig finds (set FONTCONFIG_FILE to pin them). Each
// runs in the program's start, on the program's show controller and an
// output made by its renderer factory; the box of the text is the one
// given.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.Context.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.ShowController.Live.h"
#include "ZV.SlideElementText.h"
#include "probe_program_show.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

std::u16string U16(const std::string& Text) { return zv::Utf8ToUtf16(Text); }
std::string U8(const std::u16string& Text) { return zv::Utf16ToUtf8(Text); }

std::u16string ReadRTF(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw Error("cannot read " + FileName);
  std::stringstream text;
  text << in.rdbuf();
  return U16(text.str());
}

// The program's start, the text's box the one given.
class TextServices {
 public:
  explicit TextServices(float BoxWidth, float BoxHeight) {
    zv::RegisterTextTargetDims([BoxWidth, BoxHeight](zv::ThxSlideElement&, bool, zv::ThxFormatElementTargetDims& Dims) {
      Dims.Size = {BoxWidth, BoxHeight};
    });
  }
  ~TextServices() {
    while (zv::ThxThread::CheckSynchronize()) {
    }
    zv::RegisterTextTargetDims(nullptr);
  }

 private:
  zv::probe::TModelProgram FProgram;
};

// A controller with one slide; elements are added with their text.
class TextStage {
 public:
  TextStage(zv::ThxPresentationDisplayMode Mode, int Width, int Height, float Scale) : FController(Mode) {
    const int outWidth = int(Width * Scale), outHeight = int(Height * Scale);
    zv::probe::MakeWindowlessRenderer(FController, zv::TRect(0, 0, outWidth, outHeight), true, 0, 0);
    FController.SetTargetSize(zv::TRect(0, 0, Width, Height));
    FPresentation = FController.PresentationList().CreatePresentation(zv::ptSong);
    FSlide = FPresentation->SlideList().Add(std::make_unique<zv::ThxSlide>(&FPresentation->SlideList()));
  }
  ~TextStage() {
    FController.AbortThreads();
    FController.ClearPresentations();
    FController.SetRenderer(nullptr);
  }
  zv::ThxPresentation& Presentation() { return *FPresentation; }

  zv::ThxTextResource* Add(const std::u16string& RTF, zv::ThxSlideElement** Element = nullptr) {
    zv::ThxSlideElement* element = FSlide->CreateElement(zv::etText, -1);
    element->SetPosition(0, 0, 1, 1);
    auto* text = new zv::ThxTextResource(zv::CreateUID());
    element->ForegroundPainter()->SetResource(text);
    if (!RTF.empty()) text->SetRTF(RTF);
    element->AttachResourceData();
    if (Element) *Element = element;
    return text;
  }

 private:
  zv::ThxLiveShowController FController;
  zv::ThxPresentation* FPresentation = nullptr;
  zv::ThxSlide* FSlide = nullptr;
};

// ---- text ----------------------------------------------------------------------

constexpr const char* kTextUsage = "RTFFILE W H OUT.png [--scale S] [--style FILE] [--then RTFFILE2]";

struct StyleValue {
  std::u16string Group, Section, Field;
  zv::ThxFieldType Type;
  zv::ThxVariant Value;
};

std::vector<StyleValue> ReadStyleFile(const std::string& FileName) {
  std::ifstream in(FileName);
  if (!in) throw Error("cannot read " + FileName);
  std::vector<StyleValue> values;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::string group, section, field, type, value;
    if (!(words >> group) || group[0] == '#') continue;
    const std::string where = FileName + ":" + std::to_string(number);
    if (!(words >> section >> field >> type)) throw Error(where + ": expected GROUP SECTION FIELD TYPE VALUE");
    std::getline(words >> std::ws, value);
    StyleValue v{U16(group), U16(section), U16(field), zv::dtStr, {}};
    if (type == "bool") {
      if (value != "true" && value != "false") throw Error(where + ": a bool is true or false");
      v.Type = zv::dtBoolean;
      v.Value = zv::ThxVariant::Bool(value == "true");
    } else if (type == "byte") {
      const int64_t n = zv::probe::ToInt(value, "byte value");
      if (n < 0 || n > 255) throw Error(where + ": a byte is 0 to 255");
      v.Type = zv::dtByte;
      v.Value = zv::ThxVariant::Byte(uint8_t(n));
    } else if (type == "int") {
      v.Type = zv::dtInt;
      v.Value = zv::ThxVariant::Int(zv::probe::ToInt<int32_t>(value, "int value"));
    } else if (type == "text") {
      v.Value = zv::ThxVariant::Text(U16(value));
    } else {
      throw Error(where + ": unknown type " + type);
    }
    values.push_back(std::move(v));
  }
  return values;
}

void PrintVisibleParagraphs(zv::ThxTextResource& Text) {
  zv::TaeTextData& text = Text.LockTextData();
  for (int32_t i = 0, shown = 0; i < text.ParagraphCount(); ++i) {
    if (text.Paragraph(i).WYSIWYGHidden()) continue;
    std::u16string line = text.Paragraph(i).Text();
    if (!line.empty() && line.back() == zv::kParaSeparator) line.pop_back();
    std::printf("paragraph %d: style %d: %s\n", ++shown,
                int(text.Paragraph(i).ReadParagraphAttributes().TemplateStyle()), U8(line).c_str());
  }
  Text.UnLockTextData();
}

void PrintRender(zv::ThxTextResource& Text, const char* Step) {
  zv::ThxTextResourceData* data = Text.ResourceData();
  std::printf("%s size: %dx%d\n", Step, data->Width(), data->Height());
  std::printf("%s revision: %lld\n", Step, static_cast<long long>(data->Revision()));
  std::printf("%s input hash: %08x\n", Step, Text.SharedData().InputHash());
  std::printf("%s clipped: %s\n", Step, Text.LastRenderClipped() ? "yes" : "no");
}

int RunText(const Args& args) {
  zv::probe::NeedArgs(args, 4, kTextUsage);
  const std::u16string rtf = ReadRTF(args[0]);
  const int width = zv::probe::ToInt<int>(args[1], "width");
  const int height = zv::probe::ToInt<int>(args[2], "height");
  if (width <= 0 || height <= 0) throw Error("the box needs a width and a height");
  float scale = 1;
  std::string then, styleFile;
  for (size_t i = 4; i < args.size(); ++i) {
    if (args[i] == "--scale" && i + 1 < args.size())
      scale = zv::probe::ToFloat(args[++i], "scale");
    else if (args[i] == "--then" && i + 1 < args.size())
      then = args[++i];
    else if (args[i] == "--style" && i + 1 < args.size())
      styleFile = args[++i];
    else
      throw Error("unknown option " + args[i]);
  }
  const std::u16string second = then.empty() ? std::u16string() : ReadRTF(then);
  const std::vector<StyleValue> styles = styleFile.empty() ? std::vector<StyleValue>() : ReadStyleFile(styleFile);
  TextServices services{float(width), float(height)};
  {
    TextStage stage(zv::dmLive, width, height, scale);
    if (!styles.empty()) {
      zv::ThxPresentation& presentation = stage.Presentation();
      presentation.Themes().CreatePresentation(zv::ptPresentationTheme)->SetUID(u"GLOBAL");
      for (const StyleValue& v : styles)
        if (!presentation.SetGlobalStylePropertyValue(v.Group, v.Section, v.Field, v.Type, v.Value))
          throw Error("the style value " + U8(v.Group + u" " + v.Section + u" " + v.Field) + " was refused");
    }
    zv::ThxSlideElement* element = nullptr;
    zv::ThxTextResource* text = stage.Add(rtf, &element);
    // What the slide's own preparation does before the text is drawn: the
    // element's styles and hidden paragraphs first.
    text->UpdateTextStyles(element);
    text->PrepareText(element);
    PrintRender(*text, "first");
    PrintVisibleParagraphs(*text);
    if (!then.empty()) {
      const std::shared_ptr<zv::IhxTexture> before = text->ResourceData()->Texture();
      text->SetRTF(second);
      const bool inPlace = text->PrepareText(element);
      std::printf("then render: %s\n", inPlace ? "in place" : "background");
      if (!inPlace) {
        std::printf("then old texture on show: %s\n", text->ResourceData()->Texture() == before ? "yes" : "no");
        text->ThreadDone()->WaitForSet(0xFFFFFFFF);
        text->PrepareText(element);
        std::printf("then taken whole: %s\n", text->ResultsTakenWhole() > 0 ? "yes" : "no");
      }
      PrintRender(*text, "then");
    }
    const std::shared_ptr<zv::IhxTexture> texture = text->ResourceData()->Texture();
    if (!texture) throw Error("no texture was made");
    texture->SaveToFile(args[3]);
  }
  return 0;
}

ZV_PROBE_COMMAND("text", kTextUsage, RunText);

// ---- autosize ------------------------------------------------------------------

constexpr const char* kAutoSizeUsage = "WxH RTFFILE...";

int RunAutoSize(const Args& args) {
  zv::probe::NeedArgs(args, 2, kAutoSizeUsage);
  const size_t x = args[0].find('x');
  if (x == std::string::npos) throw Error("the box is WxH");
  const float width = zv::probe::ToFloat(args[0].substr(0, x), "width");
  const float height = zv::probe::ToFloat(args[0].substr(x + 1), "height");
  std::vector<std::u16string> texts;
  for (size_t i = 1; i < args.size(); ++i) texts.push_back(ReadRTF(args[i]));
  TextServices services(width, height);
  {
    TextStage stage(zv::dmEdit, int(width), int(height), 1);
    std::vector<std::unique_ptr<zv::ThxAutoSizeElementItem>> items;
    std::vector<zv::ThxTextResource*> resources;
    for (const std::u16string& rtf : texts) {
      zv::ThxSlideElement* element = nullptr;
      resources.push_back(stage.Add(rtf, &element));
      items.push_back(std::make_unique<zv::ThxAutoSizeElementItem>(element));
    }
    zv::TaeTextFormatterWin formatter(zv::ThxDPIHelper::Create());
    for (int pass = 1; pass <= 2; ++pass) {
      std::vector<zv::ThxAutoSizeElementItem*> list;
      for (auto& item : items) {
        item->Changed = false;
        list.push_back(item.get());
      }
      const int searches = zv::ThxTextResource::FillSearchCount();
      const bool changed = zv::ThxTextResource::NormalizeTextSizes(list, formatter, 72);
      std::printf("pass %d: changed %s, searches %d\n", pass, changed ? "yes" : "no",
                  zv::ThxTextResource::FillSearchCount() - searches);
      for (size_t i = 0; i < items.size(); ++i) {
        float smallest = 0, largest = 0;
        zv::TaeTextData& data = resources[i]->LockTextData();
        data.GetFontSizeDoubleMinMax(smallest, largest);
        resources[i]->UnLockTextData();
        const float factor = resources[i]->AutoSizeScaleFactor();
        std::printf("  %zu factor %.4f sizes %.2f-%.2f changed %s\n", i + 1, factor, smallest, largest,
                    items[i]->Changed ? "yes" : "no");
      }
    }
  }
  return 0;
}

ZV_PROBE_COMMAND("autosize", kAutoSizeUsage, RunAutoSize);

// ---- copyright -----------------------------------------------------------------

constexpr const char* kCopyrightUsage = "TITLE AUTHOR LICENCE COPYRIGHT";

int RunCopyright(const Args& args) {
  zv::probe::NeedArgs(args, 4, kCopyrightUsage);
  TextServices services(100, 100);
  {
    TextStage stage(zv::dmEdit, 100, 100, 1);
    zv::ThxSlideElement* element = nullptr;
    zv::ThxTextResource* text = stage.Add(std::u16string(), &element);
    const bool set = zv::SetCopyrightText(element, text, U16(args[0]), U16(args[2]), U16(args[3]), U16(args[1]));
    std::printf("set: %s\n", set ? "yes" : "no");
    zv::TaeTextData& data = text->LockTextData();
    std::printf("lines: %d\n", text->IsEmptyText() ? 0 : int(data.ParagraphCount()));
    for (int i = 0; !text->IsEmptyText() && i < data.ParagraphCount(); ++i) {
      std::u16string line = data.Paragraph(i).Text();
      if (!line.empty() && line.back() == zv::kParaSeparator) line.pop_back();
      std::printf("line %d: %s\n", i + 1, U8(line).c_str());
    }
    text->UnLockTextData();
  }
  return 0;
}

ZV_PROBE_COMMAND("copyright", kCopyrightUsage, RunCopyright);

}  // namespace
