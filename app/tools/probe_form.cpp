/*
 * Turns a probe script into word lists, runs the program's main window around a caller's function
 * and drives its schedule list. RunMainWindow owns the program, so the form it passes on must not
 * be kept after the callback returns. Within that callback OpenSchedule comes before
 * SelectScheduleRow, which throws while no schedule is active.
 */
#include "probe_form.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "HX.Strings.h"
#include "ZVctrl.ScheduleSelector.h"
#include "main.h"

namespace zv::probe {

std::vector<std::vector<std::string>> ReadScript(const std::string& File) {
  std::ifstream in(File);
  if (!in) throw Error("cannot read the script " + File);
  std::vector<std::vector<std::string>> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Cut before splitting, so "select 2 # second" yields {select, 2}; a '#' inside a word ends
    // the line there too.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // Callers read word 0 unchecked, so no empty list may get through.
    if (!w.empty()) lines.push_back(std::move(w));
  }
  return lines;
}

int RunMainWindow(const std::string& Home, const std::string& Profile,
                  const std::function<void(TFormZevarinthalMain& Form, TProgram& Program)>& Run) {
  TProgram program({Home, Profile});
  TFormZevarinthalMain& form = program.StartMainWindow();
  if (!form.FormLiveOutput()) throw Error("the profile load made no outputs");
  PumpFor(50);
  Run(form, program);
  return 0;
}

std::string Joined(const std::vector<std::string>& Line) {
  std::string joined;
  for (const std::string& w : Line) joined += (joined.empty() ? "" : " ") + w;
  return joined;
}

void OpenSchedule(TFormZevarinthalMain& Form, const std::string& File) {
  Form.OpenCommandLineFile(Utf8ToUtf16(std::filesystem::absolute(File).string()));
  ThxScheduleSelector* schedule = Form.GetScheduleSelectorCtrl();
  if (!schedule || !schedule->Active()) throw Error("the schedule did not open: " + File);
  // Being active does not mean the rows are there; a schedule with zero rows never meets this
  // condition.
  Pump(
      [&] {
        return !schedule->Busy() && schedule->DataSourceSchedule() &&
               schedule->DataSourceSchedule()->RecordCount() > 0;
      },
      "the schedule's rows");
}

void SelectScheduleRow(TFormZevarinthalMain& Form, int Row) {
  ThxScheduleSelector* schedule = Form.GetScheduleSelectorCtrl();
  if (!schedule || !schedule->Active()) throw Error("no schedule is open");
  // Row is passed on without a range check here.
  schedule->SetSelectedIndex(Row);
}

}  // namespace zv::probe
