// Shared frame of the alert layer's probe: scripts of commands (a file, or
// the argument itself with ";" between commands), the program's start-up
// the commands need, stepped time, and the readers of the commands'
// arguments.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HX.DateTime.h"
#include "ZV.AlertTypes.h"
#include "ZV.SteppedTime.h"

namespace zv::probe {

// The lines of the script, each split at blanks; empty lines and lines
// starting with "#" are left out.
std::vector<std::vector<std::string>> ReadScript(const std::string& Script);
// The whole file, or the text itself when no file has that name.
std::string FileOrText(const std::string& Argument);

// What the commands run inside: foundation's services, the model's
// start-up and stepped time starting at the wall clock (set with "now").
class AlertsProbe {
 public:
  AlertsProbe();
  ~AlertsProbe();
  AlertsProbe(const AlertsProbe&) = delete;
  AlertsProbe& operator=(const AlertsProbe&) = delete;
  ThxSteppedTimeScope& Time() { return *FTime; }

 private:
  struct Services;
  std::unique_ptr<Services> FServices;
  std::unique_ptr<ThxSteppedTimeScope> FTime;
};

// "2026-12-20T10:00:00" (or with a blank written as "T"); an Error else.
TDateTime ParseDateTime(const std::string& Text);
// "HH:MM" or "HH:MM:SS" as a time of day.
TDateTime ParseTime(const std::string& Text);
// live|foldback|alt or 0..2.
ThxAlertType ParseAlertType(const std::string& Text);
// Milliseconds, not negative.
int64_t ParseMs(const std::string& Text);
void Need(const std::vector<std::string>& Line, size_t Count, const char* Usage);

}  // namespace zv::probe
