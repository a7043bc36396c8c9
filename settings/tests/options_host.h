// What the options window's tests and probe use in place of the main
// window: three real output windows (main, alternate, fold-back) over
// whatever window system is registered, each with a black screen (the main
// one also a logo screen when asked), the eight default global themes
// merged with the settings store, and a record of what the window asked of
// its host.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ZV.Options.h"
#include "ZV.OptionsHost.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"

namespace zv::test {

// Stands between the window and the tests in both directions: the Options...Output overrides hand
// out the real forms, while requests come back either as text appended to Calls, in call order, or
// as the last value in ShowLive and PackFiles. Tests set ScheduleFile and ShowLive directly to
// choose what the window is told. The host must outlive any form it was given to with SetHost.
class TOptionsHost : public IzvOptionsHost {
 public:
  explicit TOptionsHost(bool WithLogo = true) {
    for (auto [output, type] : {std::pair{&FLive, dtMain}, std::pair{&FAlt, dtAltOutput},
                                std::pair{&FFoldBack, dtFoldBack}}) {
      *output = std::make_unique<TForm_LiveOutput>(nullptr);
      (*output)->Init(type, nullptr);
      // The controller of the main layer; the black and logo screens are created in it and also
      // named in its two fields.
      ThxPaintedShowController* main = (*output)->Frame_LiveOutput->PresentationWin()->ShowController();
      main->BlackPresentation = MakeScreen(main, u"BLACK");
      if (WithLogo && type == dtMain) main->LogoPresentation = MakeScreen(main, u"LOGO");
    }
    MakeThemes();
  }
  ~TOptionsHost() override {
    // Themes go first because they were built over FThemes. FThemes is declared after Themes, so
    // plain member destruction would end it while they still exist.
    Themes.clear();
    for (auto* output : {&FLive, &FAlt, &FFoldBack}) {
      ThxPresentationWin* win = (*output)->Frame_LiveOutput->PresentationWin();
      if (win && win->ShowController()) {
        // The screen pointers are emptied before the form goes, so the controller does not hold
        // them while it is torn down.
        win->ShowController()->BlackPresentation = nullptr;
        win->ShowController()->LogoPresentation = nullptr;
      }
      output->reset();
    }
  }

  // The eight themes, in the order Init takes them.
  void MakeThemes() {
    // A second call discards the old themes, so a pointer taken from Theme() earlier dangles and
    // Init must be given the new ones.
    Themes.clear();
    Themes.push_back(std::make_unique<TzvLiveGlobalTheme>(&FThemes));
    Themes.push_back(std::make_unique<TzvAltGlobalTheme>(&FThemes));
    Themes.push_back(std::make_unique<TzvFoldBackGlobalTheme>(&FThemes));
    Themes.push_back(std::make_unique<TzvNurseryGlobalTheme>(&FThemes));
    Themes.push_back(std::make_unique<TzvMessageGlobalTheme>(&FThemes));
    Themes.push_back(std::make_unique<TzvMessageGlobalTheme>(&FThemes));
    Themes.push_back(std::make_unique<TzvNurseryGlobalTheme>(&FThemes));
    Themes.push_back(std::make_unique<TzvMessageGlobalTheme>(&FThemes));
    for (auto& theme : Themes) {
      theme->SetUID(u"GLOBAL");
      // A theme without globals is skipped and keeps its constructed state.
      if (ThxPropertySet* globals = theme->Globals()) globals->Merge(GlobalOptions(), true);
    }
  }
  // Lends the pointer; the vector stays the owner. An index outside 0 to 7 throws from at().
  ThxPresentation* Theme(int Index) const { return Themes.at(Index).get(); }

  TForm_LiveOutput* OptionsLiveOutput() override { return FLive.get(); }
  TForm_LiveOutput* OptionsAltOutput() override { return FAlt.get(); }
  TForm_LiveOutput* OptionsFoldBackOutput() override { return FFoldBack.get(); }
  bool ShowLiveOutputChecked() override { return ShowLive; }
  void SetShowLiveOutputChecked(bool Value) override { ShowLive = Value; }
  // The text depends on ShowLive at the moment of the call, so the checked state has to be set
  // before this runs.
  void ShowOrHideLiveWindow() override { Calls.push_back(ShowLive ? "show outputs" : "hide outputs"); }
  void SetFoldBackEnabled(bool Value) override { Calls.push_back(std::string("fold-back ") + (Value ? "on" : "off")); }
  void SetAltEnabled(bool Value) override { Calls.push_back(std::string("alternate ") + (Value ? "on" : "off")); }
  void UpdateLiveFoldBackOutputButton() override { Calls.push_back("output button"); }
  std::string ScheduleFileName() override { return ScheduleFile; }
  void SetSchedulePackFiles(bool Value) override { PackFiles = Value ? 1 : 0; }
  void OptionsWindowClosed() override { Calls.push_back("closed"); }

  std::vector<std::unique_ptr<ThxPresentation>> Themes;
  std::vector<std::string> Calls;
  bool ShowLive = false;
  std::string ScheduleFile;
  // Three states: -1 until the window first sets it, then 0 or 1, so a test can tell "not asked"
  // from "asked for off".
  int PackFiles = -1;

 private:
  // The load scope is held over the UID and slide edits and ends on return.
  static ThxPresentation* MakeScreen(ThxShowController* Controller, const std::u16string& UID) {
    ThxPresentation* p = Controller->CreatePresentation(ptPresentation);
    ThxScopedLoad load(p);
    p->SetUID(UID);
    p->CreateSlide();
    return p;
  }

  ThxShowController FThemes;
  std::unique_ptr<TForm_LiveOutput> FLive, FAlt, FFoldBack;
};

}  // namespace zv::test
