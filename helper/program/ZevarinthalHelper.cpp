// ZevarinthalHelper: the helper program, a tray window that runs background
// library jobs for the main program (see main.h). A start with an argument
// (the main program passes "AUTO") runs jobs at once and ends once the main
// program is gone for good (ZV.MainProgramWatch); a second start while one
// runs ends at once.
#include <QApplication>
#include <cstdio>
#include <memory>
#include <vector>

#include "HX.HelperConnection.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "ZV.HelperStartup.h"
#include "ZV.ZevarinthalConnection.h"
#include "Zevarinthal.h"
#include "hxMP4Demuxer.h"
#include "main.h"

int main(int argc, char** argv) {
  using namespace zv;
  std::vector<std::u16string> params;
  for (int i = 1; i < argc; ++i) params.push_back(Utf8ToUtf16(argv[i]));
  SetParamStrings(std::move(params));

  // Held for the whole run: its existence tells the main program that the
  // helper runs; a second start ends here.
  IhxMutexPtr instance = ThxMutex::Create(kHelperMutexName);
  if (!instance || instance->GetAlreadyExisted()) return 0;
  // Taken before the start-up, which would make a removed folder anew.
  const TzvhMainProgramWatch::TFolder folder = TzvhMainProgramWatch::RuntimeFolder();
  const bool started = argc > 1;
  return RunHelperProgram(argc, argv, started, [started, folder](TForm_ZevarinthalHelper& Form) {
    if (started) Form.WatchMainProgram(std::make_unique<TzvhMainProgramWatch>(folder));
  });
}
