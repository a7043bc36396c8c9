// zvprobe-controls dateedit and calendar: the masked date field typed into
// key by key (text, format map, date and beeps after each key, then the
// text once the focus has left), and the month calendar's grid of day
// numbers, optionally painted into a PNG. Names and patterns are the
// process-wide locale's; "today" can be pinned.
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DatBase.h"
#include "DatCal.h"
#include "HX.DateTime.h"
#include "HX.Messages.h"
#include "HX.Strings.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

// Types keys into a date field and prints its state after each keystroke, and prints a month as a
// grid of day numbers, with a picture on request. Both commands check their options, start a
// TProbeApp, set up one control without showing a window, and read the results back from it. The
// date controls' clock is shared state outside the field: DateEdit may pin it before the field is
// created and resets it at the end.
TDateTime ParseIsoDate(const std::string& Text) {
  int y = 0, m = 0, d = 0;
  TDateTime value = 0;
  // TryEncodeDate runs only when all three numbers were read, and it rejects days that do not
  // exist. Leading zeros are optional: 2026-3-1 reads like 2026-03-01.
  if (std::sscanf(Text.c_str(), "%d-%d-%d", &y, &m, &d) != 3 || !TryEncodeDate(y, m, d, value))
    throw probe::Error("bad date: " + Text + " (YYYY-MM-DD)");
  return value;
}

std::string IsoDate(TDateTime Value, uint16_t Y, uint16_t M, uint16_t D) {
  // The typed parts decide whether there is a date at all; Value is decoded only after they pass,
  // so an incomplete entry prints as "invalid".
  if (!DatUtils::IsValidDate(Y, M, D)) return "invalid";
  int y = 0, m = 0, d = 0;
  DecodeDateSafe(Value, y, m, d);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, m, d);
  return buffer;
}

void ParseCentury(const std::string& Value, TCenturyOptions& Options) {
  // For "fixed,1950" the comma is at 5, so the method is "fixed" and n is 1950. Without a comma,
  // find gives npos and substr takes the whole text; the method is then set and its number left as
  // it was.
  const size_t comma = Value.find(',');
  const std::string method = Value.substr(0, comma);
  const bool hasN = comma != std::string::npos;
  const int n = hasN ? probe::ToInt<int>(Value.substr(comma + 1), "century number") : 0;
  if (method == "current") {
    Options.SetMethod(cmCurrent);
  } else if (method == "fixed") {
    Options.SetMethod(cmFixed);
    if (hasN) Options.SetFixed(n);
  } else if (method == "lookahead") {
    Options.SetMethod(cmLookAhead);
    if (hasN) Options.SetYearsToLookAhead(n);
  } else {
    throw probe::Error("bad century method: " + method + " (current, fixed, lookahead)");
  }
}

int DateEdit(const Args& args) {
  const char* usage = "dateedit FORMAT KEYS [--today YYYY-MM-DD] [--century METHOD[,N]]";
  probe::NeedArgs(args, 2, usage);
  std::string today, century;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--today" && i + 1 < args.size())
      today = args[++i];
    else if (args[i] == "--century" && i + 1 < args.size())
      century = args[++i];
    else
      throw probe::Error(std::string("usage: ") + usage);
  }
  probe::TProbeApp app;
  if (!today.empty()) {
    const TDateTime pinned = ParseIsoDate(today);
    // Captured by value, because the clock is called after this block has ended.
    SetDateControlsClock([pinned] { return pinned; });
  }
  TDateEditPlusNoBDE edit(nullptr);
  // Century rules and format are set before the focus message and the first key, so all the typing
  // runs under them.
  if (!century.empty()) ParseCentury(century, edit.CenturyOptions());
  edit.SetCustomEditFormat(Utf8ToUtf16(args[0]));
  edit.SetDisplayFormat(dfEditFormat);
  edit.ClearDate();
  edit.Perform(WM_SETFOCUS);
  // The beeps printed below are counted from here and add up over the keys; they are not a figure
  // for each key.
  const int beepsBefore = MessageBeepCount();
  const std::u16string keys = Utf8ToUtf16(args[1]);
  std::u16string keystroke;
  for (char16_t key : keys) {
    edit.Perform(WM_CHAR, key);
    keystroke += key;
    // A character beyond U+FFFF arrives as two WM_CHAR messages. U+1F600 is D83D then DE00: the
    // first half is only collected, and the state is printed once after the second, when keystroke
    // can be converted to UTF-8.
    if (key >= 0xD800 && key <= 0xDBFF) continue;  // the second half completes the keystroke
    std::printf("key: %s\ntext: %s\nmap: %s\ncell: %d\ndate: %s\nbeeps: %d\n", Utf16ToUtf8(keystroke).c_str(),
                Utf16ToUtf8(edit.Text()).c_str(), Utf16ToUtf8(edit.FormatMap()).c_str(), edit.CurrentCell(),
                IsoDate(edit.Date(), edit.Year(), edit.Month(), edit.Day()).c_str(),
                MessageBeepCount() - beepsBefore);
    keystroke.clear();
  }
  edit.Perform(WM_KILLFOCUS);
  std::printf("left: %s\ndate: %s\n", Utf16ToUtf8(edit.Text()).c_str(),
              IsoDate(edit.Date(), edit.Year(), edit.Month(), edit.Day()).c_str());
  SetDateControlsClock(nullptr);
  return 0;
}

int Calendar(const Args& args) {
  const char* usage = "calendar YEAR MONTH START [--nonmonth] [--dark] [--png OUT.png]";
  probe::NeedArgs(args, 3, usage);
  const int year = probe::ToInt<int>(args[0], "year");
  const int month = probe::ToInt<int>(args[1], "month");
  const int start = probe::ToInt<int>(args[2], "week start");
  // Checked before the casts to uint16_t and TStartOfWeek below, so those cannot cut a value short
  // or produce a weekday out of range.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || start < 0 || start > 6)
    throw probe::Error("year 1-9999, month 1-12, week start 0 (Sunday) to 6");
  bool nonMonth = false, dark = false;
  std::string png;
  for (size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "--nonmonth")
      nonMonth = true;
    else if (args[i] == "--dark")
      dark = true;
    else if (args[i] == "--png" && i + 1 < args.size())
      png = args[++i];
    else
      throw probe::Error(std::string("usage: ") + usage);
  }
  probe::TProbeApp app;
  const char* root = std::getenv("ZV_SOURCE_ROOT");
  SetDateGlyphFolder(std::string(root ? root : ".") + "/data/controls/date");
  TCustomCalendarEdit calendar(nullptr);
  calendar.SetStartOfWeek(static_cast<TStartOfWeek>(start));
  calendar.SetNonMonthDays(nonMonth);
  calendar.SetYearValue(static_cast<uint16_t>(year));
  calendar.SetMonthValue(static_cast<uint16_t>(month));
  if (dark) {
    calendar.SetColor(0x303030);
    calendar.SetDayColor(0x202020);
    calendar.SetDayHeaderColor(0x303030);
    // This is a copy, so the new colour reaches the calendar only through SetDayFont.
    TFont font = calendar.DayFont();
    font.Color = 0xE0E0E0;
    calendar.SetDayFont(font);
  }
  const int first = calendar.FirstCellDay();
  const int length = DatUtils::DaysInMonth(static_cast<uint16_t>(month), static_cast<uint16_t>(year));
  // The previous month's length numbers the leading cells. January looks back to December of the
  // year before; for March the year matters because February's length depends on it.
  const int prevLength = DatUtils::DaysInMonth(static_cast<uint16_t>(month == 1 ? 12 : month - 1),
                                               static_cast<uint16_t>(month == 1 ? year - 1 : year));
  std::printf("first_cell: %d\n", first);
  // Six rows give 42 cells, enough for the longest case of six leading cells and 31 days, which
  // takes 37.
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 7; ++column) {
      const int n = first + row * 7 + column;
      const bool outside = n < 1 || n > length;
      // Cell numbers run on through the month's edges. With first at -2 and a previous month of 31
      // days, the row starts -2, -1, 0, 1 and shows 29, 30, 31, 1; in a month of 30 days, cell 31
      // shows 1.
      const int shown = n < 1 ? n + prevLength : (n > length ? n - length : n);
      if (outside && !nonMonth)
        std::printf("%s%3s", column ? " " : "", ".");
      else
        std::printf("%s%3d", column ? " " : "", shown);
    }
    std::printf("\n");
  }
  if (!png.empty()) {
    QImage image(calendar.Width(), calendar.Height(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is filled before the calendar paints on it.
    image.fill(Qt::white);
    {
      // The inner block destroys the canvas before the image is saved.
      ThxCanvas canvas(image);
      calendar.Paint(canvas);
    }
    if (!image.save(QString::fromStdString(png), "PNG")) throw probe::Error("cannot write " + png);
    std::printf("png: %s %dx%d\n", png.c_str(), image.width(), image.height());
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("dateedit",
                 "dateedit FORMAT KEYS [--today YYYY-MM-DD] [--century METHOD[,N]]  type into a date field",
                 DateEdit);
ZV_PROBE_COMMAND("calendar", "calendar YEAR MONTH START [--nonmonth] [--dark] [--png OUT.png]  month grid",
                 Calendar);
