// The entry's run: the steps in their order, the windowing parts included.
#include <QApplication>

#include <cstdio>
#include <iostream>

#include "HX.Files.h"
#include "HX.ICULib.h"
#include "HX.LibLoader.h"
#include "HX.MessageDlg.h"
#include "HX.SQLite3Lib.h"
#include "HX.SysUtils.h"
#include "ZV.MainServices.h"
#include "ZV.ProgramStartup.h"
#include "ZV.ProgramWindowing.h"
#include "ZV.Options.h"
#include "ZVform.Splash7.VCL.h"
#include "Zevarinthal.h"
#include "main.h"

namespace zv {

namespace {

void RaiseTimerResolution() {
  // The multimedia timer's period means nothing here: the clocks we use are
  // exact to the millisecond already.
  LogOnce("timer-resolution", "Timer resolution: not needed on this platform");
}

}  // namespace

void LoadStoredPlacement(TWindowState& State, TRect& Rect) {
  State = wsMaximized;
  Rect = TRect(0, 0, 1024, 768);
  try {
    GlobalOptions().LoadWindowRect(u"Main_Window", nullptr, true, State, Rect);
  } catch (const std::exception& e) {
    LogOnce("main-placement", std::string("Main window placement not read: ") + e.what());
  }
}

bool CheckLibraryDependencies() {
  try {
    ThxICUDependecies::CheckForErrors();
    ThxSQLite3Dependecies::CheckForErrors();
    return true;
  } catch (const LibraryLoadException& e) {
    // One line on standard error: the message without its line breaks.
    std::string line = e.what();
    for (char& c : line)
      if (c == '\r' || c == '\n') c = ' ';
    std::cerr << "zevarinthal:" << line << "\n";
    ThxMessageDlg::hxMessageDlg(Utf8ToUtf16(e.what()), mtError, {mbOK}, 0, mrOk);
    return false;
  }
}

int RunZevarinthal(int argc, char** argv) {
  std::vector<std::u16string> params;
  for (int i = 1; i < argc; ++i) params.push_back(Utf8ToUtf16(argv[i]));
  SetParamStrings(std::move(params));

  TzvFoundationServices foundation;
  RaiseTimerResolution();
  if (FindCmdLineSwitch(u"PreCheck")) {
    PreCheckRegistry();
    return 0;
  }

  // The windowing application comes before the single-instance check here:
  // a refusal box of a second start needs it.
  TzvProgramApplication::Prepare();
  TzvProgramApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  int result = 0;
  {
    TzvProgramWindowing windowing;
    TzvSingleInstance instance;
    if (instance.CheckSingleInstance()) {
      if (!CheckLibraryDependencies()) {
        result = 1;
      } else {
        // Every registration point the program fills (ZV.ProgramStartup).
        TzvProgramServices services;
        TzvProgramCloud cloud;
        TWindowState state;
        TRect rect;
        LoadStoredPlacement(state, rect);
        SetStoredMainWindowRect(rect);
        QApplication::setApplicationName(QStringLiteral("Zevarinthal"));
        TForm_Splash7::LaunchSplash();
        auto form = std::make_unique<TFormZevarinthalMain>(nullptr);
        form->StartRequestLink();
        ApplyStoredPlacement(*form, rect, state);
        // What the start set aside, told over the shown window.
        ShowStartupNotices();
        form->OnClosed = [] { QApplication::quit(); };
        result = app.exec();
        form.reset();
        TForm_Splash7::FreeSplash();
      }
    }
  }
  return result;
}

}  // namespace zv
