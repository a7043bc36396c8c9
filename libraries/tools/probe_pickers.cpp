// Probe subcommands of the editor's theme and layout pickers: the real theme
// list popup over a package's theme list, driven by a script, one command a
// line, each echoed ("> ") before its effect.
//   themes [layouts]   loads the popup (layouts: resting on a theme opens its
//                      slides); prints each row ("row N: title=.. active_icon=..
//                      more_icon=.."), "rows:", "popup height:" and "scrollbar:"
//   hover ROW          the pointer on a row: "selected:" and, when the row's
//                      layouts load, their rows ("layout N: ...")
//   click ROW          the pointer on a row and a click: "select:" with what
//                      OnSelect got (uid and title, or "none")
//   layout ROW         a click on a row of the layouts popup: "select:"
//   save               the package written back over FILE: "saved"
//   dbids              the theme list's database ids
//   thumbs DIR         (with --thumbs: a thumbnail builder over scratch
//                      caches) every row's thumbnail asked for and waited
//                      for; "thumb: N made WxH" with DIR/N.png, or "none"
//   layout-thumbs DIR  the same for the rows of the layouts popup last
//                      loaded (their slides' pictures)
// pickers-fixture writes a package whose presentation uses N themes (and a
// global theme): theme 1 has a title and a "CONTENT" layout, theme 2 two
// layouts without "CONTENT", the others one "CONTENT" layout.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.DataSet.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBar.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.ThumbnailProfile.h"
#include "ZVctrl.PresentationListSelector.VCL.h"
#include "ZVframe.PopupSlideList.VCL.h"
#include "ZVframe.PopupThemeList.VCL.h"
#include "probe_show_services.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"

namespace zv {
namespace {

std::string Field(ThxBaseSelector& List, int Index, const char16_t* Name) {
  ThxField* field = List.RowField(Index, Name);
  return field ? Utf16ToUtf8(field->AsString()) : std::string();
}

void PrintRows(ThxBaseSelector& List, const char* Label) {
  for (int i = 1; i <= List.Count(); ++i)
    std::printf("%s %d: title=\"%s\" active_icon=\"%s\" more_icon=\"%s\"\n", Label, i, Field(List, i, u"title").c_str(),
                Field(List, i, u"active_icon").c_str(), Field(List, i, u"more_icon").c_str());
}

// The pointer on a row's middle, in the list's client coordinates.
TPoint RowPoint(ThxBaseSelector& List, int Row) {
  const TRect r = List.GetItemRect(Row);
  return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

void PrintSlide(ThxSlide* Slide) {
  if (!Slide)
    std::printf("select: none\n");
  else
    std::printf("select: uid=%s title=\"%s\"\n", Utf16ToUtf8(Slide->UID()).c_str(),
                Utf16ToUtf8(Slide->Title()).c_str());
}

// Asks for every row's picture and waits for the builder (a minute at
// most).
void AskAndWait(ThxBasePresentationList& List) {
  ThxDataSourceBasePresentationList* source = List.DataSourcePresentationList();
  for (int i = 1; source && i <= List.Count(); ++i) {
    ThxDataSet data;
    source->PrepareRowData(i, {u"title", u"thumbnail"}, data);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (source && source->ThumbnailBuilder() && source->ThumbnailBuilder()->WantedCount() > 0 &&
         std::chrono::steady_clock::now() < deadline)
    ThxThread::CheckSynchronize(10);
}

// The pictures stored into the listed items, written to Folder.
void PrintThumbnails(int Count, const std::function<ThxBitmap*(int)>& PictureOf, const std::string& Folder) {
  std::filesystem::create_directories(Folder);
  for (int i = 1; i <= Count; ++i) {
    ThxBitmap* picture = PictureOf(i);
    if (!picture || picture->IsEmpty()) {
      std::printf("thumb: %d none\n", i);
      continue;
    }
    const std::string file = Folder + "/" + std::to_string(i) + ".png";
    picture->SaveToFile(file);
    std::printf("thumb: %d made %dx%d\n", i, picture->Width(), picture->Height());
  }
}

int PickersCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "pickers FILE.zvpx SCRIPT [--thumbs]");
  const bool thumbs = args.size() > 2 && args[2] == "--thumbs";
  if (args.size() > 2 && !thumbs) throw probe::Error("unknown option: " + args[2]);
  const std::string file = args[0];
  if (!std::filesystem::exists(file)) throw probe::Error("no package " + file);
  std::ifstream script(args[1]);
  if (!script) throw probe::Error("cannot read " + args[1]);
  probe::ScratchFolder scratch("zvprobe-pickers");
  probe::TShowServices services;
  ThxPresentationList list(nullptr);
  ThxPresentation* presentation =
      ThxPresentationsLoader::DBFileToPresentation(&FileMgr(), file, &list, nullptr, nullptr, u"", u"", 0, false);
  if (!presentation) throw probe::Error("no presentation in " + file);
  std::unique_ptr<TzvThumbnailProfile> profile;
  std::unique_ptr<ThxSlideThumbnailBuilder> builder;
  if (thumbs) {
    profile = std::make_unique<TzvThumbnailProfile>(scratch.Make("data") + "/", scratch.Make("shared") + "/",
                                                    scratch.Make("thumbs") + "/");
    builder = std::make_unique<ThxSlideThumbnailBuilder>();
    builder->Init(*profile);
  }
  struct TBuilderEnd {
    std::unique_ptr<ThxSlideThumbnailBuilder>& Builder;
    ~TBuilderEnd() {
      if (Builder) Builder->DeInit();
    }
  } builderEnd{builder};
  TFrame_PopupThemeList frame(nullptr);
  frame.PresentationListSelector()->SetThumbnailBuilderOwner(builder.get());
  frame.SetBounds(0, 0, 320, 400);
  frame.HandleNeeded();
  ThxPresentationListSelector& themes = *frame.PresentationListSelector();
  bool picked = false;
  frame.OnSelect = [&picked](ThxComponent*, ThxSlide* Slide) {
    picked = true;
    PrintSlide(Slide);
  };
  ThxSlide* current = presentation->SlideCount() > 0 ? presentation->Slides(0) : nullptr;
  ThxPresentation* theme = current ? current->Theme() : nullptr;
  for (std::string line; std::getline(script, line);) {
    std::istringstream words(line);
    std::string op;
    if (!(words >> op) || op[0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    if (op == "themes") {
      std::string option;
      words >> option;
      frame.LoadFromPresentationList(&presentation->Themes(), theme, option == "layouts", current);
      const int height = frame.PanelMain()->Height();
      frame.SetBounds(0, 0, 320, height);
      probe::DrainSelector(themes);
      PrintRows(themes, "row");
      std::printf("rows: %d\npopup height: %d (row height %d)\nscrollbar: %s\n", themes.Count(), height,
                  themes.RowHeight(), themes.VertScrollBar() && themes.VertScrollBar()->Visible() ? "yes" : "no");
    } else if (op == "hover" || op == "click") {
      int row = 0;
      if (!(words >> row) || row < 1 || row > themes.Count()) throw probe::Error("no row: " + line);
      const TPoint p = RowPoint(themes, row);
      frame.MouseMoveAt(p.X, p.Y);
      std::printf("selected: %d\n", themes.SelectedIndex());
      ThxSlideListSelector& layouts = *frame.FramePopupSlideList()->SlideListSelector();
      if (op == "hover" && layouts.Presentation()) {
        probe::DrainSelector(layouts);
        PrintRows(layouts, "layout");
      }
      if (op == "click") {
        picked = false;
        frame.Click();
        if (!picked) std::printf("select: nothing\n");
      }
    } else if (op == "layout") {
      int row = 0;
      TFrame_PopupSlideList& popup = *frame.FramePopupSlideList();
      ThxSlideListSelector& layouts = *popup.SlideListSelector();
      if (!(words >> row) || row < 1 || row > layouts.Count()) throw probe::Error("no layout row: " + line);
      layouts.SetSelectedIndex(row);
      picked = false;
      popup.Click();
      if (!picked) std::printf("select: nothing\n");
    } else if (op == "save") {
      frame.DisconnectFromPresentationList();
      ThxPresentationsLoader::PresentationToDBFile(&FileMgr(), file, presentation, 0, 0, false, false);
      std::printf("saved\n");
    } else if (op == "thumbs") {
      std::string folder;
      if (!(words >> folder)) throw probe::Error("thumbs needs a folder");
      AskAndWait(themes);
      PrintThumbnails(themes.Count(), [&](int Row) {
        ThxPresentation* item = themes.GetPresentations(Row - 1);
        return item ? item->Thumbnail() : nullptr;
      }, folder);
    } else if (op == "layout-thumbs") {
      std::string folder;
      if (!(words >> folder)) throw probe::Error("layout-thumbs needs a folder");
      ThxSlideListSelector& layouts = *frame.FramePopupSlideList()->SlideListSelector();
      AskAndWait(layouts);
      PrintThumbnails(layouts.Count(), [&](int Row) {
        ThxSlide* slide = layouts.SlideOfIndex(Row);
        return slide ? slide->Thumbnail() : nullptr;
      }, folder);
    } else if (op == "dbids") {
      std::string ids;
      for (int i = 0; i < presentation->Themes().Count(); ++i)
        ids += (i ? " " : "") + std::to_string(presentation->Themes().Items(i)->dbid());
      std::printf("dbids: %s\n", ids.c_str());
    } else {
      throw probe::Error("unknown line: " + line);
    }
    std::fflush(stdout);
  }
  frame.DisconnectFromPresentationList();
  return 0;
}

ThxSlide* AddSlide(ThxPresentation& Owner, const std::u16string& UID, const std::u16string& Title) {
  ThxSlide* slide = Owner.SlideList().Add(std::make_unique<ThxSlide>(&Owner.SlideList()));
  slide->SetUID(UID);
  slide->SetTitle(Title);
  return slide;
}

int PickersFixtureCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "pickers-fixture OUT.zvpx N");
  const long long count = probe::ToInt(args[1], "theme count");
  if (count < 1 || count > 100) throw probe::Error("theme count must be 1 to 100");
  probe::ScratchFolder scratch("zvprobe-pickers-fixture");
  probe::TShowServices services;
  ThxPresentation presentation(ptPresentation);
  presentation.SetTitle(u"Pickers");
  presentation.SetAutoThemeLow(false);
  ThxPresentation* global = presentation.Themes().CreatePresentation(ptPresentationTheme);
  global->SetUID(u"GLOBAL");
  global->SetTitle(u"Global");
  AddSlide(*global, u"CONTENT", u"Content");
  for (long long i = 1; i <= count; ++i) {
    ThxPresentation* theme = presentation.Themes().CreatePresentation(ptPresentationTheme);
    theme->SetUID(u"THEME-" + Utf8ToUtf16(std::to_string(i)));
    theme->SetTitle(u"Theme " + Utf8ToUtf16(std::to_string(i)));
    if (i == 1) {
      AddSlide(*theme, u"TITLE", u"Title");
      AddSlide(*theme, u"CONTENT", u"Content");
    } else if (i == 2) {
      AddSlide(*theme, u"LAYOUT-A", u"Layout A");
      AddSlide(*theme, u"LAYOUT-B", u"Layout B");
    } else {
      AddSlide(*theme, u"CONTENT", u"Content");
    }
    ThxSlide* slide = presentation.SlideList().Add(std::make_unique<ThxSlide>(&presentation.SlideList()));
    slide->SetTheme(theme);
  }
  std::filesystem::create_directories(std::filesystem::absolute(args[0]).parent_path());
  ThxPresentationsLoader::PresentationToDBFile(&FileMgr(), args[0], &presentation, 0, 0, true, true);
  std::printf("themes: %lld\n", count);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("pickers",
                 "FILE.zvpx SCRIPT [--thumbs] (themes [layouts], hover ROW, click ROW, layout ROW, save, dbids, "
                 "thumbs DIR, layout-thumbs DIR)",
                 PickersCommand);
ZV_PROBE_COMMAND("pickers-fixture", "OUT.zvpx N", PickersFixtureCommand);

}  // namespace zv
