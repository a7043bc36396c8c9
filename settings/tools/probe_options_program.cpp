#include "probe_options_program.h"

#include "HX.MessageDlg.h"
#include "ZVform.Options.VCL.h"
#include "main.h"

namespace zv {

TOptionsProgram::TOptionsProgram(const probe::TProgramOptions& Options)
    : FProgram(Options), FMain(&FProgram.StartMainWindow()) {
  if (!FMain->FormLiveOutput()) throw probe::Error("the profile load made no outputs");
  probe::PumpFor(50);
}

std::vector<ThxPresentation*> TOptionsProgram::Themes() const {
  return {FMain->LiveGlobalTheme(),        FMain->AltGlobalTheme(),           FMain->FoldBackGlobalTheme(),
          FMain->LiveNurseryGlobalTheme(), FMain->LiveMessageGlobalTheme(),   FMain->FoldBackMessageGlobalTheme(),
          FMain->AltOutNurseryGlobalTheme(), FMain->AltOutMessageGlobalTheme()};
}

bool TOptionsProgram::Open(const std::function<void(TForm_Options&)>& Run) {
  // The program's warning on options data the window refuses: answered
  // with OK as a user answers it; the window then opens on the defaults.
  bool refused = false;
  probe::TMessageBoxes boxes;
  boxes.OnShown = [&refused](const probe::TShownBox&) { refused = true; };
  FMain->OnOptionsShown = [&](TForm_Options& Options) {
    Options.SetModalResult(mrCancel);
    if (!refused) Run(Options);
  };
  struct TClear {
    TFormZevarinthalMain* Main;
    ~TClear() { Main->OnOptionsShown = nullptr; }
  } clear{FMain};
  FMain->Actions().Execute(u"Action_Options");
  return !refused;
}

}  // namespace zv
