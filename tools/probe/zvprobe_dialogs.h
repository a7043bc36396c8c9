// What the probes that drive the program's media dialogs share: a script of
// steps (a file of one step a line, or the steps themselves separated by
// ";"), the media library list of a data folder with one row selected (as
// the main window has it when it opens a dialog), and the steps run one a
// turn of the dialog's own modal loop once it is ready. Main thread only;
// the program's start (zvprobe_program.h) is made first.
#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "HX.Thread.h"
#include "HXform.Base.VCL.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"

namespace zv::probe {

inline std::deque<std::string> ReadSteps(const std::string& Script) {
  std::string text = Script;
  if (std::filesystem::is_regular_file(Script)) {
    std::ifstream in(Script);
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
  } else {
    for (char& c : text)
      if (c == ';') c = '\n';
  }
  std::deque<std::string> steps;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    const size_t last = line.find_last_not_of(" \t\r");
    steps.push_back(line.substr(first, last - first + 1));
  }
  return steps;
}

// The step's verb and the rest after the first blank.
inline std::pair<std::string, std::string> SplitStep(const std::string& Step) {
  const size_t space = Step.find(' ');
  if (space == std::string::npos) return {Step, ""};
  return {Step.substr(0, space), Step.substr(space + 1)};
}

// The media library list of Data (a profile's data folder) showing the
// library Library, with the stored row Row selected (none for 0); its
// resources and cache go into Scratch.
inline std::unique_ptr<ThxFileSelector> OpenMediaList(const std::string& Data, int32_t Library, int64_t Row,
                                                      const ScratchFolder& Scratch) {
  if (!std::filesystem::exists(Data + "/Media.db")) throw Error("no media library in " + Data);
  auto list = std::make_unique<ThxFileSelector>(nullptr);
  list->SetBounds(0, 0, 400, 300);
  list->HandleNeeded();
  list->Init(Scratch.Make("resources"), Data, {1, 2, 3, 4, 5}, Scratch.Make("cache"));
  DrainSelector(*list);
  list->SetLibraryID(Library);
  list->RefreshData();
  DrainSelector(*list);
  if (Row) {
    const int index = list->DataSource()->GetIndex(Row);
    if (index <= 0) throw Error("row " + std::to_string(Row) + " is not in the library");
    list->SetSelectedIndex(index);
  }
  return list;
}

// Runs Step on the shown dialog once Ready holds, one step a turn of its
// modal loop, until the steps are done (the dialog is then cancelled) or
// it closed. A step that raises closes the dialog and raises again from
// Finish, after the modal loop has returned.
class TDialogSteps {
 public:
  TDialogSteps(ThxForm& Dialog, std::function<bool()> Ready, std::deque<std::string> Steps,
               std::function<void(const std::string&)> Step)
      : FDialog(Dialog), FReady(std::move(Ready)), FSteps(std::move(Steps)), FStep(std::move(Step)) {
    FTimer = new QTimer(Dialog.Widget());
    FTimer->setInterval(10);
    QObject::connect(FTimer, &QTimer::timeout, [this] { Turn(); });
    FTimer->start();
  }
  void Finish() {
    if (!FError.empty()) throw Error(FError);
  }

 private:
  void Turn() {
    ThxThread::CheckSynchronize(0);
    if (FDialog.ModalResult() == mrNone && !FReady()) return;
    if (FSteps.empty() || FDialog.ModalResult() != mrNone) {
      FTimer->stop();
      if (FDialog.ModalResult() == mrNone) FDialog.SetModalResult(mrCancel);
      return;
    }
    const std::string step = FSteps.front();
    FSteps.pop_front();
    std::printf("> %s\n", step.c_str());
    try {
      FStep(step);
    } catch (const std::exception& e) {
      FError = e.what();
      FSteps.clear();
      FDialog.SetModalResult(mrCancel);
    }
    std::fflush(stdout);
  }

  ThxForm& FDialog;
  std::function<bool()> FReady;
  std::deque<std::string> FSteps;
  std::function<void(const std::string&)> FStep;
  QTimer* FTimer = nullptr;
  std::string FError;
};

}  // namespace zv::probe
