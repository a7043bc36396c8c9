// zvprobe-powerpoint: what the readers take from a PowerPoint file, and the
// copy without animations.
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

#include "HX.LogList.h"
#include "HX.PptFileTypes.h"
#include "HX.Sync.h"
#include "HX.Strings.h"
#include "ZV.PPTReader.h"
#include "ZV.PowerPointHelper.h"
#include "ZV.PPTXReader.h"
#include "zvprobe.h"

namespace zv::probe {
namespace {

std::unique_ptr<ThxPPReader> OpenReader(const std::string& file, bool everyPart) {
  if (IsPptxFile(Utf8ToUtf16(file))) {
    auto reader = std::make_unique<ThxPPTXReader>();
    if (!reader->OpenFile(file, everyPart ? ThxPPTXReaderFileTypes{} : ThxPPTXReaderFileTypes::All()))
      throw Error(reader->ErrorMsg().empty() ? "not a PowerPoint package: " + file : Utf16ToUtf8(reader->ErrorMsg()));
    return reader;
  }
  auto reader = std::make_unique<ThxPPTReader>();
  if (!reader->OpenFile(file)) throw Error("not a readable PowerPoint file: " + file);
  return reader;
}

void PrintInfo(ThxPPReader& reader) {
  reader.LoadSlideText();
  if (reader.SlideCount() == 0) throw Error("the file holds no readable slides");
  std::cout << "title: " << Utf16ToUtf8(reader.Title()) << "\n";
  std::cout << "author: " << Utf16ToUtf8(reader.Author()) << "\n";
  std::cout << "aspect: " << reader.Width() << ":" << reader.Height() << "\n";
  std::cout << "slides: " << reader.SlideCount() << "\n";
  for (int i = 0; i < reader.SlideCount(); ++i) {
    const ThxPPSlide* slide = reader.Slides(i);
    std::cout << "id: " << slide->ID << "\n";
    std::istringstream lines(Utf16ToUtf8(slide->Text));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::cout << "text: " << line << "\n";
    }
  }
}

// info FILE
int Info(const Args& args) {
  NeedArgs(args, 1, "info FILE");
  auto reader = OpenReader(args[0], false);
  PrintInfo(*reader);
  return 0;
}

// strip FILE OUT
int Strip(const Args& args) {
  NeedArgs(args, 2, "strip FILE OUT");
  if (IsPptxFile(Utf8ToUtf16(args[0])) != IsPptxFile(Utf8ToUtf16(args[1])))
    throw Error("the copy must be of the same kind: " + args[1]);
  {
    auto reader = OpenReader(args[0], true);
    if (!reader->StripAnimations(args[1])) throw Error("the copy could not be written: " + args[1]);
  }
  auto copy = OpenReader(args[1], false);
  PrintInfo(*copy);
  return 0;
}

// detect
int Detect(const Args&) {
  ThxPowerPointHelper helper;
  for (const auto& line : helper.Report()) std::cout << Utf16ToUtf8(line) << "\n";
  std::cout << "versions: " << helper.Versions().size() << "\n";
  for (const auto& v : helper.Versions()) {
    char version[32];
    std::snprintf(version, sizeof version, "%.2f", static_cast<double>(v->Version));
    std::cout << "version: " << version << " " << (v->FullVersion ? "full" : "viewer") << " " << v->OSBitCount << " "
              << v->ExePath << "\n";
  }
  return 0;
}

// export FILE DIR WIDTH
int Export(const Args& args) {
  NeedArgs(args, 3, "export FILE DIR WIDTH");
  const int width = ToInt<int>(args[2], "width");
  InitializeHXSync();
  InitializeHXLogList();
  ThxPowerPointHelper helper;
  std::u16string title, author, aspect, error;
  int slides = 0;
  const int result =
      helper.ExtractThumbnails(0, width, Utf8ToUtf16(args[0]), args[1], nullptr, title, author, aspect, slides, error);
  std::cout << "result: " << result << "\n";
  std::cout << "slides: " << slides << "\n";
  if (!error.empty()) std::cout << "message: " << Utf16ToUtf8(error) << "\n";
  FinalizeHXLogList();
  FinalizeHXSync();
  return 0;
}

ZV_PROBE_COMMAND("info", "info FILE (title, author, aspect, slides, per slide id and text)", Info);
ZV_PROBE_COMMAND("detect", "detect (the installation report and the versions found)", Detect);
ZV_PROBE_COMMAND("export", "export FILE DIR WIDTH (slide pictures through the player found)", Export);
ZV_PROBE_COMMAND("strip", "strip FILE OUT (writes the copy without animations, prints its info)", Strip);

}  // namespace
}  // namespace zv::probe
