// zvprobe-alerts clock SCRIPT: the service clock on stepped time.
//   add DAY HH:MM HH:MM            an interval on weekday DAY (1 Monday .. 7 Sunday)
//   clear                          no intervals
//   now YYYY-MM-DDTHH:MM:SS        the wall clock (and now) jump there
//   advance MS                     time moves on
//   countdown start|end|auto FMT   the count-down text at now
//   diff FMT NOW TARGET            the text from NOW to TARGET
//   --overrun                      count-downs and diffs after it overrun
//                                  (also at the end of one line)
//   db FILE                        connect to a service-interval database
//   save                           write the list to it
//   wait-reload                    wait (up to 10 s) for another's save;
//                                  reloaded: and loads: (loads so far)
//   list                           the intervals
#include <cstdio>

#include "HX.DateFormat.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "ZV.Clock.h"
#include "probe_alerts.h"
#include "zvprobe.h"

namespace zv::probe {
namespace {

void PrintText(const std::u16string& Text, bool Expired) {
  std::printf("text: %s\nexpired: %d\n", Utf16ToUtf8(Text).c_str(), Expired ? 1 : 0);
}

std::string FixedText(TDateTime Value) {
  return std::to_string(TzvClock::DayOfTheWeek(Value)) + " " +
         Utf16ToUtf8(FormatDateTimeText(u"hh:nn", Value, InvariantFormatSettings()));
}

TDateTime FixedTime(const std::string& Day, const std::string& Time) {
  const long long day = ToInt(Day, "day");
  if (day < 1 || day > 7) throw Error("a day is 1 (Monday) to 7 (Sunday): " + Day);
  return TzvClock::EncodeFixedDayOfWeek(static_cast<int>(day), ParseTime(Time));
}

int ClockCommand(const Args& args) {
  NeedArgs(args, 1, "clock SCRIPT");
  AlertsProbe probe;
  TzvClock& clock = GlobalClock();
  bool overrun = false;
  for (std::vector<std::string> line : ReadScript(args[0])) {
    bool line_overrun = overrun;
    if (line.size() > 1 && line.back() == "--overrun") {
      line_overrun = true;
      line.pop_back();
    }
    const std::string& command = line[0];
    if (command == "--overrun") {
      overrun = true;
    } else if (command == "add") {
      Need(line, 3, "add DAY HH:MM HH:MM");
      const bool accepted = clock.AddServiceInterval(FixedTime(line[1], line[2]), FixedTime(line[1], line[3]));
      std::printf("accepted: %d\n", accepted ? 1 : 0);
    } else if (command == "clear") {
      clock.ClearServiceIntervals();
    } else if (command == "now") {
      Need(line, 1, "now YYYY-MM-DDTHH:MM:SS");
      probe.Time().Set(ParseDateTime(line[1]));
    } else if (command == "advance") {
      Need(line, 1, "advance MS");
      probe.Time().Advance(ParseMs(line[1]));
    } else if (command == "countdown") {
      Need(line, 2, "countdown start|end|auto FMT");
      const std::u16string format = Utf8ToUtf16(line[2]);
      const TDateTime start = clock.Now();
      bool expired = false;
      std::u16string text;
      if (line[1] == "start")
        text = clock.GetCountDownStartTime(format, start, line_overrun, expired);
      else if (line[1] == "end")
        text = clock.GetCountDownEndTime(format, start, line_overrun, expired);
      else if (line[1] == "auto")
        text = clock.GetCountDownAuto(format, start, line_overrun, expired);
      else
        throw Error("countdown start|end|auto: " + line[1]);
      PrintText(text, expired);
    } else if (command == "diff") {
      Need(line, 3, "diff FMT NOW TARGET");
      const TDateTime now = ParseDateTime(line[2]);
      bool expired = false;
      const std::u16string text = TzvClock::FormatDateDiff(Utf8ToUtf16(line[1]), now, now, ParseDateTime(line[3]),
                                                           false, line_overrun, expired);
      PrintText(text, expired);
    } else if (command == "db") {
      Need(line, 1, "db FILE");
      clock.ConnectToServiceIntervals(line[1]);
      std::printf("intervals: %zu\n", clock.ServiceIntervals().size());
    } else if (command == "save") {
      clock.SaveServiceIntervals();
      std::printf("saved: %zu\n", clock.ServiceIntervals().size());
    } else if (command == "wait-reload") {
      const int before = clock.LoadCount();
      for (int i = 0; i < 1000 && clock.LoadCount() == before; ++i) ThxThread::CheckSynchronize(10);
      std::printf("reloaded: %d\nloads: %d\n", clock.LoadCount() != before ? 1 : 0, clock.LoadCount());
    } else if (command == "list") {
      for (const TzvClockInterval& interval : clock.ServiceIntervals())
        std::printf("interval: %s %s\n", FixedText(interval.StartTime).c_str(), FixedText(interval.EndTime).c_str());
    } else {
      throw Error("unknown clock command: " + command);
    }
  }
  clock.DisconnectFromServiceIntervals();
  clock.ClearServiceIntervals();
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("clock", "SCRIPT", ClockCommand);

}  // namespace zv::probe
