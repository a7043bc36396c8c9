// Probe subcommand of the reports.
//
// report KIND SOURCE OUT.pdf|.csv|.txt [--from D --to D] [--added-only]
//        [--print]
//   KIND song-list (SOURCE a profile data folder), song-activity (the
//   same; the period --from/--to as yyyy-mm-dd, all dates up to today by
//   default) or schedule-summary (SOURCE a schedule database file).
//   The report is written as PDF, CSV or text by the file's extension;
//   with --print (PDF only) it goes through the printing path onto a PDF
//   printer instead of the PDF writer. With --preview (any file) the
//   report is shown in the program's preview dialog first, which is
//   closed once shown: "preview_pages: N". For the file exports the labels are
//   set to their automatic size first, as the main window does.
//   Prints "pages: N", "lines: N" (detail lines) and "songs_recorded: N"
//   (uses written to the song usage history; these reports write none).
#include <QDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>

#include "HX.DateFormat.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.ReportEngine.h"
#include "ZVreport.ScheduleSummary.h"
#include "ZVreport.SongActivity.h"
#include "ZVreport.SongList.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

TDateTime DateArg(const std::string& Text) {
  TDateTime value = 0;
  if (!TryInvariantTextToDateTime(Utf8ToUtf16(Text), value)) throw probe::Error("bad date: " + Text);
  return value;
}

bool EndsWith(const std::string& Text, const std::string& End) {
  return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

int ReportCommand(const probe::Args& args) {
  probe::NeedArgs(args, 3, "KIND SOURCE OUT.pdf|.csv|.txt [--from D --to D] [--added-only] [--print]");
  const std::string& kind = args[0];
  const std::string& source = args[1];
  const std::string& out = args[2];
  TDateTime from = EncodeDateSafe(1980, 1, 1);
  TDateTime to = NowSafe();
  bool added_only = false, print = false, preview = false;
  for (size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "--from" && i + 1 < args.size())
      from = DateArg(args[++i]);
    else if (args[i] == "--to" && i + 1 < args.size())
      to = DateArg(args[++i]);
    else if (args[i] == "--added-only")
      added_only = true;
    else if (args[i] == "--print")
      print = true;
    else if (args[i] == "--preview")
      preview = true;
    else
      throw probe::Error("unknown option: " + args[i]);
  }
  probe::TProgram program;
  std::unique_ptr<ThxReport> report;
  std::unique_ptr<ThxSQLDB> schedule;
  if (kind == "song-list") {
    report = std::make_unique<TReport_SongList>(source);
  } else if (kind == "song-activity") {
    auto activity = std::make_unique<TReport_SongActivity>(source);
    activity->FFromDate = from;
    activity->FToDate = to;
    activity->ApplyFilter(added_only);
    report = std::move(activity);
  } else if (kind == "schedule-summary") {
    if (!FileExists(source)) throw probe::Error("no schedule " + source);
    schedule = std::make_unique<ThxSQLDB>(source, u"", true);
    auto summary = std::make_unique<TReport_ScheduleSummary>();
    summary->SetScheduleName(Utf8ToUtf16(ExtractFileName(source)));
    summary->SetDB(schedule.get());
    report = std::move(summary);
  } else {
    throw probe::Error("unknown kind: " + kind + " (song-list, song-activity, schedule-summary)");
  }

  if (preview) {
    SetReportPreviewShowHook([](QDialog& Dialog, QPrintPreviewWidget& View) {
      QTimer::singleShot(0, &Dialog, [&Dialog, &View] {
        View.updatePreview();
        std::printf("preview_pages: %d\n", View.pageCount());
        Dialog.reject();
      });
    });
    std::printf("preview_printed: %s\n", PreviewReport(*report, nullptr) ? "yes" : "no");
    SetReportPreviewShowHook(nullptr);
  }
  ThxReportDocument document;
  int pages = -1;
  if (EndsWith(out, ".pdf") && print) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(out));
    int printed = 0;
    report->AfterPrint = [&printed](ThxReport&) { ++printed; };
    if (!PrintReportOn(*report, printer)) throw probe::Error("cannot print to " + out);
    std::printf("printed: %d\n", printed);
    document = report->Prepare(false);
    pages = int(document.Pages.size());
  } else if (EndsWith(out, ".pdf")) {
    pages = ExportReportToPDF(*report, out, &document);
  } else {
    report->EnableAutoSizeLabels();
    std::unique_ptr<IhxReportExportFilter> filter;
    if (EndsWith(out, ".csv"))
      filter = std::make_unique<ThxReportCSVFilter>(out);
    else
      filter = std::make_unique<ThxReportTextFilter>(out);
    if (filter->Export(*report)) {
      document = filter->Document();
      pages = int(document.Pages.size());
    }
  }
  if (pages < 0) throw probe::Error("cannot write " + out);
  std::printf("pages: %d\nlines: %d\nsongs_recorded: 0\n", pages, ReportDetailLines(document));
  return 0;
}

ZV_PROBE_COMMAND("report",
                 "KIND SOURCE OUT.pdf|.csv|.txt [--from D --to D] [--added-only] [--print] [--preview] "
                 "(song-list, song-activity, schedule-summary)",
                 ReportCommand);

}  // namespace
}  // namespace zv
