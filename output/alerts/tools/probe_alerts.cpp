/*
 * Turns a script into lists of words, turns words into checked values, and sets up what the
 * commands run in. A command keeps an AlertsProbe alive while it walks the lines from ReadScript,
 * calls Need before it indexes a line's arguments, and passes those to the parsers. Bad input
 * throws an Error that quotes the text, except that Need gives the usage instead.
 */
#include "probe_alerts.h"

#include <fstream>
#include <sstream>

#include "HX.DPIHelper.h"
#include "HX.DateFormat.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.SQLite3Lib.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "ZV.Presentations.h"
#include "zvprobe.h"

namespace zv::probe {

std::string FileOrText(const std::string& Argument) {
  std::ifstream in(Argument, std::ios::binary);
  if (!in) return Argument;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::vector<std::string>> ReadScript(const std::string& Script) {
  std::string text = FileOrText(Script);
  for (char& c : text)
    if (c == ';') c = '\n';
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> parts;
    for (std::string word; words >> word;) parts.push_back(word);
    // A line that is kept has at least one word, so callers may read line[0] unchecked.
    if (!parts.empty() && parts[0][0] != '#') lines.push_back(parts);
  }
  return lines;
}

struct AlertsProbe::Services {
  Services() {
    ThxSQLite3Dependecies::CheckForErrors();
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
    RegisterSingleMonitorPPI(96);
    Model = std::make_unique<ThxModelStartup>();
  }
  ~Services() {
    // The model must go before the services it was created on; left to member destruction, it
    // would go only after this body had finalized them.
    Model.reset();
    FinalizeHXLogList();
    FinalizeHXMsgHandler();
    FinalizeHXSync();
  }
  std::unique_ptr<ThxModelStartup> Model;
};

AlertsProbe::AlertsProbe()
    : FServices(std::make_unique<Services>()), FTime(std::make_unique<ThxSteppedTimeScope>(NowSafe())) {}

AlertsProbe::~AlertsProbe() { FTime.reset(); }

TDateTime ParseDateTime(const std::string& Text) {
  TDateTime value = 0;
  if (!TryInvariantTextToDateTime(Utf8ToUtf16(Text), value)) throw Error("bad date-time (YYYY-MM-DDTHH:MM:SS): " + Text);
  return value;
}

TDateTime ParseTime(const std::string& Text) {
  int hour = 0, minute = 0, second = 0;
  char colon1 = 0, colon2 = ':';
  std::istringstream in(Text);
  in >> hour >> colon1 >> minute;
  // Reading the minute of "10:30" reaches the end, so second stays 0 and colon2 keeps its preset
  // ':' for the check below; "10:30:" fails for want of a second.
  if (!in.eof()) in >> colon2 >> second;
  TDateTime value = 0;
  if (in.fail() || colon1 != ':' || colon2 != ':' || !TryEncodeTime(hour, minute, second, 0, value))
    throw Error("bad time (HH:MM[:SS]): " + Text);
  return value;
}

ThxAlertType ParseAlertType(const std::string& Text) {
  static const char* const names[] = {"live", "foldback", "alt"};
  for (int i = 0; i < 3; ++i)
    if (Text == names[i] || Text == std::to_string(i)) return static_cast<ThxAlertType>(i);
  throw Error("bad alert type (live|foldback|alt): " + Text);
}

int64_t ParseMs(const std::string& Text) {
  const long long ms = ToInt(Text, "milliseconds");
  if (ms < 0) throw Error("milliseconds must not be negative: " + Text);
  return ms;
}

void Need(const std::vector<std::string>& Line, size_t Count, const char* Usage) {
  // Count leaves out the command word: 3 arguments need 4 words.
  if (Line.size() < Count + 1) throw Error(std::string("usage: ") + Usage);
}

}  // namespace zv::probe
