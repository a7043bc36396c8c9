// The reports over profiles made by zvprobe-storage: the song list as a PDF
// read back by pdftotext (titles, authors, "Total Songs", pages), an empty
// report as one page with its headers and footers, the song activity
// lines (one title and number on one line, added-only, a period ending
// today), the period dialog's time frames and month buttons, its export
// (no page footer, the extension of the chosen kind, a cancelled choice)
// and its preview, the CSV and text writers, the schedule summary, and
// the report probe.
#include <gtest/gtest.h>

#include <QTimer>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "../../controls/tests/test_app.h"
#include "../../controls/tests/xvfb.h"
#include "DatBase.h"
#include "HX.FileDialogs.h"
#include "HX.Files.h"
#include "HX.ImageList.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "ZV.ReportEngine.h"
#include "ZV.ReportExport.h"
#include "ZV.ReportRichText.h"
#include "ZVform.SongActivityReportOptions.VCL.h"
#include "ZVreport.ScheduleSummary.h"
#include "ZVreport.SongActivity.h"
#include "ZVreport.SongList.h"
#include "zv_test_support.h"

namespace zv {
namespace {

bool Has(const std::string& Out, const std::string& Text) { return Out.find(Text) != std::string::npos; }

int Occurrences(const std::string& Text, const std::string& Part) {
  int count = 0;
  // The search goes on one character after the last hit, so overlapping hits count too: "aa"
  // occurs twice in "aaa".
  for (size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1)) ++count;
  return count;
}

std::string PdfText(const std::string& File) {
  // -layout keeps texts that stand side by side on the page on one line, which TotalLine needs to
  // find the number beside its label; "-" sends the text to stdout.
  test::ProcessResult r = test::RunProcess({"/usr/bin/env", "pdftotext", "-layout", File, "-"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

// The line of "Total Songs", with its line break.
std::string TotalLine(const std::string& Text) {
  const size_t at = Text.find("Total Songs");
  if (at == std::string::npos) return "<no total>";
  // The line break stays in the result so that callers can pin the whole number: " 3\n" does not
  // match a total of 13.
  return Text.substr(at, Text.find('\n', at) + 1 - at);
}

int PdfPages(const std::string& File) {
  test::ProcessResult r = test::RunProcess({"/usr/bin/env", "pdfinfo", File});
  const size_t at = r.out.find("Pages:");
  // Skips the six characters of "Pages:"; stoi passes over the padding and stops at the line end.
  // The result is -1 when pdfinfo printed no such line.
  return at == std::string::npos ? -1 : std::stoi(r.out.substr(at + 6));
}

// Records what the reports ask to preview or print; prints nothing.
class TRecordingPrinter : public IhxReportPrinter {
 public:
  bool Print(ThxReport& Report, QWidget*, bool AskPrinter) override {
    Calls.push_back("print " + Utf16ToUtf8(Report.ReportTitle) + (AskPrinter ? " ask" : ""));
    return false;
  }
  bool Preview(ThxReport& Report, QWidget*, bool PrintAtOnce) override {
    Calls.push_back("preview " + Utf16ToUtf8(Report.ReportTitle) + (PrintAtOnce ? " print-at-once" : ""));
    // Prepares the report during the call, while its filter and data are in place, so a test can
    // check how many detail lines the chosen period let through.
    Lines = ReportDetailLines(Report.Prepare(false));
    return false;
  }
  std::vector<std::string> Calls;
  // Stays -1 until a preview is asked for, which tells "no preview" from "a preview with no
  // lines".
  int Lines = -1;
};

// Gives each test its own library folder with fresh databases. Tests fill it through Open,
// AddSongs and AddUse, then point a report, the period dialog or the probe at the same folder.
class Reports : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // library that was not created.
    ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", Data(), "en_US"}).exit_code, 0);
  }
  std::string Data() const { return FDir.file("data"); }
  // Opens a new connection on every call, with the locale name taken from the library itself. The
  // caller owns it, and it closes when the pointer goes.
  std::unique_ptr<ThxSQLDB> Open(int Database) {
    return std::make_unique<ThxSQLDB>(Data() + "/" + DatabaseFileName(Database),
                                      TzvDatabase::GetLocaleName(Data() + "/"));
  }
  void AddSongs(int Count, const std::u16string& Prefix = u"Song ") {
    auto db = Open(ldbSongs);
    db->BeginTransaction();
    for (int i = 0; i < Count; ++i) {
      // Starting at 1000 keeps the numbers at four digits, so title order equals insertion order:
      // 130 songs run from Song 1000 to Song 1129.
      const std::u16string n = Utf8ToUtf16(std::to_string(1000 + i));
      // The texts go into the SQL unescaped, so Prefix must not contain a single quote.
      db->ExecSQL(u"INSERT INTO song (song_item_uid, title, author) VALUES ('u" + n + u"', '" + Prefix + n +
                  u"', 'Author " + n + u"')");
    }
    db->Commit();
  }
  // One use of a history song (made when new) at a local date-time.
  void AddUse(int64_t SongRow, const std::u16string& Title, const std::u16string& Number, int Action,
              TDateTime When) {
    auto db = Open(ldbSongHistory);
    const std::u16string row = Utf8ToUtf16(std::to_string(SongRow));
    // A second use of the same row id leaves the stored song as it is, and the title and number
    // passed then have no effect. Both go into the SQL unescaped, so they must not contain a
    // single quote.
    db->ExecSQL(u"INSERT OR IGNORE INTO song (rowid, song_uid, title, author, reference_number) VALUES (" +
                row + u", 'uid" + row + u"', '" + Title + u"', 'Someone', '" + Number + u"')");
    db->ExecSQL(FormatSQL(u"INSERT INTO action (song_id, date, action_type) VALUES (%d, %d, %d)", SongRow,
                          DateTimeToSQLTime(When), Action));
  }

  test::TempDir FDir;
};

TEST_F(Reports, TheSongListPdfShowsEachTitleAndAuthorAndTheTotal) {
  const std::string data = Data();
  auto db = Open(ldbSongs);
  // The rows go in out of title order, so the order found below comes from the report. By plain
  // character code "Ábba" would sort after "How"; it must come first, as in the library's locale.
  db->ExecSQL(
      u"INSERT INTO song (song_item_uid, title, author) VALUES ('a', 'How Great Thou Art', 'Boberg'), "
      u"('b', 'Amazing Grace', 'John Newton'), ('c', 'Ábba Father', 'Dave Bilbrough')");
  // Closes the writing connection before the report reads the same database.
  db.reset();
  TReport_SongList report(data);
  const std::string pdf = FDir.file("songs.pdf");
  EXPECT_EQ(ExportReportToPDF(report, pdf), 1);
  EXPECT_EQ(PdfPages(pdf), 1);
  const std::string text = PdfText(pdf);
  for (const char* part : {"Song List", "Title", "Author", "How Great Thou Art", "Boberg", "Amazing Grace",
                           "John Newton", "Ábba Father", "Dave Bilbrough", "Page 1"})
    EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
  EXPECT_TRUE(Has(TotalLine(text), " 3\n")) << text;
  // Title order.
  EXPECT_LT(text.find("Ábba Father"), text.find("Amazing Grace"));
  EXPECT_LT(text.find("Amazing Grace"), text.find("How Great Thou Art"));
}

TEST_F(Reports, ALongSongListRunsOverPagesAndCountsEverySong) {
  AddSongs(130);
  TReport_SongList report(Data());
  const std::string pdf = FDir.file("songs.pdf");
  const int pages = ExportReportToPDF(report, pdf);
  // The exact number depends on the layout, so the test asks for at least three pages and then
  // checks that the export, pdfinfo and the page numbers agree on it.
  EXPECT_GE(pages, 3);
  EXPECT_EQ(PdfPages(pdf), pages);
  const std::string text = PdfText(pdf);
  // The heading repeats on every page, while the total further down may appear once in the whole
  // document.
  EXPECT_EQ(Occurrences(text, "Song List"), pages);
  EXPECT_TRUE(Has(text, "Page " + std::to_string(pages)));
  EXPECT_TRUE(Has(text, "Song 1129"));
  EXPECT_EQ(Occurrences(text, "Total Songs"), 1);
  EXPECT_TRUE(Has(text, "130")) << text;
}

TEST_F(Reports, AReportWithoutRowsIsOnePageWithItsHeadersAndFooters) {
  std::filesystem::remove(Data() + "/" + DatabaseFileName(ldbSongs));
  TReport_SongList report(Data());
  // Building the report must not bring back the missing database as an empty file.
  EXPECT_FALSE(std::filesystem::exists(Data() + "/" + DatabaseFileName(ldbSongs)));
  const std::string pdf = FDir.file("empty.pdf");
  EXPECT_EQ(ExportReportToPDF(report, pdf), 1);
  const std::string text = PdfText(pdf);
  for (const char* part : {"Song List", "Title", "Author", "Page 1", "Total Songs"})
    EXPECT_TRUE(Has(text, part)) << part;
  // The one empty detail line counts as no song.
  EXPECT_TRUE(Has(TotalLine(text), " 0\n")) << text;
  TReport_SongActivity activity(Data());
  // The period is set before ApplyFilter, and the header prints it as month, day and two-digit
  // year.
  activity.FFromDate = EncodeDateSafe(2020, 1, 1);
  activity.FToDate = EncodeDateSafe(2020, 12, 31);
  activity.ApplyFilter(false);
  EXPECT_EQ(ExportReportToPDF(activity, pdf), 1);
  const std::string empty = PdfText(pdf);
  for (const char* part :
       {"Song Activity Report", "Reporting Period", "01/01/20 thru 12/31/20", "Song #", "Project", "Page 1"})
    EXPECT_TRUE(Has(empty, part)) << part << "\n" << empty;
}

TEST_F(Reports, SongActivityJoinsOneTitleAndNumberOnALineAndCountsEachUse) {
  // A TDateTime counts days and its fraction is the time of day, so this is noon.
  const TDateTime day = EncodeDateSafe(2026, 3, 10) + 0.5;
  // The action numbers 0, 1 and 2 end up in the Add, Print and Project columns. History songs 1
  // and 2 share title and number, so their uses at 0, 1 and 2 join into one line with 1,1,1. Song
  // 3 differs in number and gets a line of its own with 0,0,1.
  AddUse(1, u"Amazing Grace", u"22", 0, day);
  AddUse(2, u"Amazing Grace", u"22", 1, day);  // another version of the same song
  AddUse(3, u"Amazing Grace", u"23", 2, day);  // same title, another number
  AddUse(1, u"Amazing Grace", u"22", 2, day);
  AddUse(4, u"Be Still", u"7", 2, day);
  AddUse(4, u"Be Still", u"7", 2, EncodeDateSafe(2025, 1, 1));  // outside the period
  TReport_SongActivity report(Data());
  report.FFromDate = EncodeDateSafe(2026, 3, 1);
  // A bare date means midnight at the start of that day, so the fraction is needed to take in the
  // 31st itself.
  report.FToDate = EncodeDateSafe(2026, 3, 31) + 0.99999;
  report.ApplyFilter(false);
  const std::string csv = ThxReportCSVFilter::DocumentText(report.Prepare(true));
  // The leading line break ties the match to the start of a line, and the unbroken text proves the
  // order and that no other line stands between. Be Still shows 1 and not 2, because its use in
  // 2025 is outside the period.
  EXPECT_TRUE(Has(
      csv,
      "\r\nAmazing Grace,Someone,22,1,1,1\r\nAmazing Grace,Someone,23,0,0,1\r\nBe Still,Someone,7,0,0,1\r\n"))
      << csv;
  // Added-only drops whole lines that have no add in the period. A line that stays keeps its print
  // and project counts, so number 22 still reads 1,1,1.
  report.ApplyFilter(true);
  const std::string added = ThxReportCSVFilter::DocumentText(report.Prepare(true));
  EXPECT_TRUE(Has(added, "Amazing Grace,Someone,22,1,1,1\r\n"));
  EXPECT_FALSE(Has(added, "Be Still"));
  EXPECT_FALSE(Has(added, ",23,"));
  EXPECT_EQ(ReportDetailLines(report.Prepare(true)), 1);
}

TEST_F(Reports, PreviousMonthFromTheEndOfMarchIsTheWholeOfFebruary) {
  struct TCase {
    int Year;
    // The last day of February in that year; 2024 is a leap year.
    int LastDay;
  } cases[] = {{2023, 28}, {2024, 29}};
  for (const TCase& c : cases) {
    TForm_SongActivityReportOptions form(nullptr, Data());
    // Both dates start on the 31st, a day February does not have, so moving just the month number
    // would give an invalid date.
    form.DateEdit_From->SetDate(EncodeDateSafe(c.Year, 3, 31));
    form.DateEdit_To->SetDate(EncodeDateSafe(c.Year, 3, 31));
    form.PreviousMonthClick();
    EXPECT_EQ(form.DateEdit_From->Date(), EncodeDateSafe(c.Year, 2, 1));
    EXPECT_EQ(form.DateEdit_To->Date(), EncodeDateSafe(c.Year, 2, c.LastDay));
    // The year has two digits without padding here, so a case year needs a remainder of at least
    // 10: 2023 gives 02/28/23.
    EXPECT_EQ(form.DateEdit_To->Text(), u"02/" + Utf8ToUtf16(std::to_string(c.LastDay)) + u"/" +
                                            Utf8ToUtf16(std::to_string(c.Year % 100)));
    // Going forward must end on 31 March and not on the 28th or 29th carried over from February.
    form.NextMonthClick();
    EXPECT_EQ(form.DateEdit_From->Date(), EncodeDateSafe(c.Year, 3, 1));
    EXPECT_EQ(form.DateEdit_To->Date(), EncodeDateSafe(c.Year, 3, 31));
  }
  TDateTime from = EncodeDateSafe(2026, 1, 15), to = EncodeDateSafe(2026, 1, 20);
  // Changes both dates in place. A part of a month becomes the whole neighbouring month, here
  // across the year's end: 15 to 20 January 2026 turns into 1 to 31 December 2025.
  ShiftReportPeriod(from, to, -1);
  EXPECT_EQ(from, EncodeDateSafe(2025, 12, 1));
  EXPECT_EQ(to, EncodeDateSafe(2025, 12, 31));
}

TEST_F(Reports, TheTimeFramesSetTheirPeriods) {
  TForm_SongActivityReportOptions form(nullptr, Data());
  const TDateTime now = EncodeDateSafe(2026, 6, 15) + 0.25;
  // A fixed clock keeps the expected dates independent of the day the test runs.
  form.Now = [now] { return now; };
  form.ApplyTimeFrame(rtfCurrentYear);
  // This frame is the 365 days up to now and not the calendar year: 15 June 2026 gives 15 June
  // 2025. Rounding down leaves the time of day out of the comparison.
  EXPECT_EQ(std::floor(form.DateEdit_From->Date()), std::floor(now - 365));
  EXPECT_EQ(std::floor(form.DateEdit_To->Date()), std::floor(now));
  form.ApplyTimeFrame(rtfAllDates);
  EXPECT_EQ(std::floor(form.DateEdit_From->Date()), EncodeDateSafe(1980, 1, 1));
  // Custom dates must leave alone what the edits already hold, so a date no other frame would set
  // is put in first.
  form.DateEdit_From->SetDate(EncodeDateSafe(2001, 2, 3));
  form.ApplyTimeFrame(rtfCustomDates);
  EXPECT_EQ(std::floor(form.DateEdit_From->Date()), EncodeDateSafe(2001, 2, 3));
}

TEST_F(Reports, ThePeriodDialogPreviewsWithPrintingAtOnceAndAPeriodEndingTodayTakesAllOfToday) {
  auto printer = std::make_shared<TRecordingPrinter>();
  // Registering hands back the printer set before, which has to be put back so that later tests do
  // not reach this recorder.
  auto previous = RegisterReportPrinter(printer);
  const TDateTime today = std::floor(NowSafe());
  // At 23:30 today this use lies after the midnight that the To date stands for, so it is found
  // only if the dialog extends the period to the end of that day.
  AddUse(1, u"Late Song", u"1", 2, today + 23.5 / 24);
  AddUse(2, u"Early Song", u"2", 2, today - 2);
  TForm_SongActivityReportOptions form(nullptr, Data());
  // The frame is chosen before the dates are set, because other frames write their own dates into
  // the edits.
  form.ApplyTimeFrame(rtfCustomDates);
  form.DateEdit_From->SetDate(today);
  form.DateEdit_To->SetDate(today);
  // The recorder's Preview returns false, yet OK still counts as done.
  EXPECT_TRUE(form.OKClick());
  // Put back before the ASSERT below, since a failing ASSERT leaves the test at once.
  RegisterReportPrinter(previous);
  ASSERT_EQ(printer->Calls.size(), 1u);
  EXPECT_EQ(printer->Calls[0], "preview Song Activity Report print-at-once");
  // Just the late song; the early one lies two days before the period.
  EXPECT_EQ(printer->Lines, 1);
}

TEST_F(Reports, ThePeriodDialogRunModallyClosesWithOKAfterThePreview) {
  auto printer = std::make_shared<TRecordingPrinter>();
  auto previous = RegisterReportPrinter(printer);
  TForm_SongActivityReportOptions form(nullptr, Data());
  EXPECT_EQ(form.Widget()->windowTitle().toStdU16String(), u"Select Report Period");
  EXPECT_FALSE(form.FSaveToFile);
  EXPECT_EQ(form.CheckBox_AddedOnly->Caption(), u"Only display songs added within the report period");
  // ShowModal blocks until the form closes, so the click is queued beforehand and runs once the
  // modal event loop starts.
  QTimer::singleShot(0, [&] { form.Button_OK->Click(); });
  EXPECT_EQ(form.ShowModal(), mrOk);
  RegisterReportPrinter(previous);
  EXPECT_EQ(printer->Calls, std::vector<std::string>{"preview Song Activity Report print-at-once"});
}

TEST_F(Reports, ExportingActivityLeavesOutThePageFooterAndTakesTheChosenKindsExtension) {
  // The comma and the quotes make the CSV writer quote this field and double the quotes inside it.
  AddUse(1, u"Grace, Mercy \"and\" Peace", u"9", 0, NowSafe() - 1);
  auto dialogs = std::make_shared<ThxScriptedFileDialogs>();
  auto previous = RegisterFileDialogs(dialogs);
  const std::string folder = FDir.file("exports");
  std::filesystem::create_directories(folder);
  // The scripted answers are used up in the order they are pushed: the first export gets this
  // file, the second is cancelled.
  dialogs->Push({folder + "/activity", 1});  // the CSV kind, no extension typed
  dialogs->PushCancel();
  // The program's settings store, in the test program's private home.
  TForm_SongActivityReportOptions form(nullptr, Data());
  form.FSaveToFile = true;
  EXPECT_TRUE(form.OKClick());
  EXPECT_EQ(form.LastOutcome(), "exported " + folder + "/activity.csv");
  const std::string csv = test::ReadFile(folder + "/activity.csv");
  EXPECT_TRUE(Has(csv, "\"Grace, Mercy \"\"and\"\" Peace\",Someone,9,1,0,0\r\n")) << csv;
  EXPECT_TRUE(Has(csv, "Title,Author,Song #,Add,Print,Project"));
  // The column headings stay in the export, but the page footer must not.
  EXPECT_FALSE(Has(csv, "Page")) << csv;
  ASSERT_EQ(dialogs->Requests().size(), 1u);
  EXPECT_EQ(dialogs->Requests()[0].Title, u"Save Song Activity Report");
  EXPECT_EQ(dialogs->Requests()[0].Filter, u"Comma Separated Values|*.csv|Text File|*.txt");
  // The dialog proposes the second kind, text, while the scripted answer picks the first. The .csv
  // name above therefore comes from the choice and not from the proposal.
  EXPECT_EQ(dialogs->Requests()[0].FilterIndex, 2);
  // The next export starts in that folder; a cancelled one writes nothing.
  EXPECT_TRUE(form.OKClick());
  EXPECT_EQ(form.LastOutcome(), "cancelled");
  ASSERT_EQ(dialogs->Requests().size(), 2u);
  // Both sides get a closing delimiter, so the check does not depend on whether the dialog was
  // given one.
  EXPECT_EQ(AddPathDelimiter(dialogs->Requests()[1].InitialDir), AddPathDelimiter(folder));
  // The folder still holds the first export alone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
            1);
  RegisterFileDialogs(previous);
}

TEST_F(Reports, TheTextWriterPutsItemsInColumnsAndAutoSizeKeepsLongTexts) {
  ThxReport report;
  ThxReportBand* detail = report.AddBand(rbDetail, 16);
  ThxReportItem* left = detail->AddLabel(u"Left", u"", {0, 0, 60, 14});
  detail->AddLabel(u"Right", u"", {120, 0, 60, 14});
  int rows = 0;
  // Called before each detail line: it sets the captions for that line and returns false when
  // there are no more. Here calls one and two give lines and the third ends the report.
  report.OnNeedData = [&](ThxReport&) {
    left->Caption = u"A title much longer than its label " + Utf8ToUtf16(std::to_string(rows));
    detail->FindItem(u"Right")->Caption = u"right";
    return ++rows <= 2;
  };
  // The text grid has one column per 6 units of width. The 60-unit label is cut to 10 characters,
  // "A title mu", and the item at 120 starts in column 20.
  EXPECT_EQ(ThxReportTextFilter::DocumentText(report.Prepare(true)),
            "A title mu          right\nA title mu          right\n");
  // The handler's counter is at 3 after the first run, so without this reset the second document
  // would have no lines.
  rows = 0;
  report.EnableAutoSizeLabels();
  // With auto-size the long text is kept whole and pushes the next item along, with one blank
  // between them.
  EXPECT_EQ(ThxReportTextFilter::DocumentText(report.Prepare(true)),
            "A title much longer than its label 0 right\nA title much longer than its label 1 right\n");
}

TEST_F(Reports, TheScheduleSummaryListsTheTopLevelItemsInOrder) {
  const std::string file = FDir.file("Sunday.db");
  {
    // The inner scope closes this connection before the report's own one opens the file.
    ThxSQLDB db(file, u"");
    db.ExecSQL(
        u"CREATE TABLE presentation (title text, presentation_type int8, group_level integer, "
        u"order_index integer)");
    // The rows are stored out of order_index order, and the child has group_level 1, so the report
    // has to sort and leave it out by itself.
    db.ExecSQL(
        u"INSERT INTO presentation VALUES ('Welcome', 8, 0, 1), ('Opening Hymn', 6, 0, 0), "
        u"('Hidden child', 2, 1, 2), ('Reading', 7, 0, 3)");
  }
  // The report is handed a plain pointer, so this connection is declared first and outlives it.
  ThxSQLDB db(file, u"", true);
  TReport_ScheduleSummary report;
  report.SetScheduleName(u"Sunday Service");
  report.SetDB(&db);
  const std::string pdf = FDir.file("summary.pdf");
  EXPECT_EQ(ExportReportToPDF(report, pdf), 1);
  const std::string text = PdfText(pdf);
  EXPECT_TRUE(Has(text, "Schedule Summary"));
  EXPECT_TRUE(Has(text, "Sunday Service"));
  EXPECT_LT(text.find("Opening Hymn"), text.find("Welcome"));
  EXPECT_LT(text.find("Welcome"), text.find("Reading"));
  EXPECT_FALSE(Has(text, "Hidden child"));
  EXPECT_EQ(ScheduleItemImageName(6), u"song");
  EXPECT_EQ(ScheduleItemImageName(10), u"powerpoint");
  // A type without a picture gives an empty name.
  EXPECT_EQ(ScheduleItemImageName(11), u"");
  // With the program's pictures loaded, an item type with a picture prints
  // it (the committed collection holds "image" of these).
  {
    // The pictures are loaded for this block alone; the export above ran without them.
    ThxProgramImageCollections pictures(test::SourceRoot() + "/data/controls");
    ThxSQLDB with_image(file, u"");
    // Changes the item through a second connection, and the export below must show the new type.
    // The other two items have no picture in the collection, so exactly one is expected.
    with_image.ExecSQL(u"UPDATE presentation SET presentation_type=2 WHERE title='Welcome'");
    report.SetDB(&db);
    EXPECT_EQ(ExportReportToPDF(report, pdf), 1);
    test::ProcessResult images = test::RunProcess({"/usr/bin/env", "pdfimages", "-list", pdf});
    // One picture (with its alpha mask) on the page.
    EXPECT_TRUE(Has(images.out, "     0 image ")) << images.out;
    // pdfimages numbers its rows from 0: the picture is row 0 and its mask row 1, so a row 2 would
    // mean a second picture.
    EXPECT_FALSE(Has(images.out, "     2 image ")) << images.out;
  }
  // Without a connection: one page, headers and footers only.
  report.SetDB(nullptr);
  EXPECT_EQ(ExportReportToPDF(report, pdf), 1);
  EXPECT_TRUE(Has(PdfText(pdf), "Page 1"));
}

TEST_F(Reports, TheProbeWritesEachKindAndPrintsThroughThePrinterPath) {
  AddSongs(3);
  // The extension of the output file decides which writer the probe uses; the page and line counts
  // are the same for all three.
  for (const char* out : {"list.pdf", "list.csv", "list.txt"}) {
    test::ProcessResult r =
        test::RunProbe("zvprobe-libraries", {"report", "song-list", Data(), FDir.file(out)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "pages: 1\nlines: 3\n")) << r.out;
  }
  EXPECT_TRUE(Has(test::ReadFile(FDir.file("list.csv")), "Song 1001,Author 1001\r\n"));
  test::ProcessResult printed = test::RunProbe(
      "zvprobe-libraries", {"report", "song-list", Data(), FDir.file("printed.pdf"), "--print"});
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  EXPECT_TRUE(Has(printed.out, "printed: 1\n"));
  EXPECT_TRUE(Has(PdfText(FDir.file("printed.pdf")), "Song 1002"));
  // An unknown report name has to end with exit code 1, not with an empty file and success.
  test::ProcessResult bad =
      test::RunProbe("zvprobe-libraries", {"report", "nothing", Data(), FDir.file("x.pdf")});
  EXPECT_EQ(bad.exit_code, 1);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// The program's preview dialog on a real X display shows every page and
// prints nothing when closed.
TEST_F(Reports, XThePreviewShowsEveryPage) {
  test::XvfbServer x;
  // Without a virtual X server the test is skipped and not failed, so it can run on machines that
  // lack one.
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb";
  test::XcbProbeEnv env(x.Display());
  // Enough songs for a second page, so a preview that showed just the first page would fail.
  AddSongs(60);
  test::ProcessResult r = test::RunProbe("zvprobe-libraries",
                                         {"report", "song-list", Data(), FDir.file("list.pdf"), "--preview"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "preview_pages: 2\npreview_printed: no\npages: 2\n")) << r.out;
}

// Rich text laid out by the text engine prints as text: every word in a
// PDF, in order, over as many lines as the width makes, and the band grows
// to hold it.
TEST_F(Reports, RichTextIsLaidOutByTheTextEngineAndPrintedAsText) {
  ThxReport report;
  report.ReportTitle = u"Words";
  ThxReportBand* detail = report.AddBand(rbDetail, 20);
  // Lets the band grow past its 20 units to the height of the text.
  detail->Stretch = true;
  ThxReportItem* words = detail->AddRichText(u"QRRichTextWords", {0, 0, 200, 20});
  // RTF gives font sizes in half points, so fs24 is the same 12 points as the font passed below.
  LoadReportRichTextRTF(
      *words,
      u"{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 Amazing grace how sweet the sound\\par "
      u"That saved a \\b wretch\\b0  like me\\par}",
      QFont(QStringLiteral("DejaVu Sans"), 12));
  // The runs and the height are there right after loading, before the report is prepared.
  ASSERT_FALSE(words->Runs.empty());
  EXPECT_GT(words->RichHeight, 20);
  EXPECT_TRUE(Has(Utf16ToUtf8(words->PlainText), "wretch"));
  bool bold = false;
  // The word and the bold font must be in the same run, which shows that the formatting survived
  // the layout and did not end up on other words.
  for (const ThxReportTextRun& run : words->Runs)
    bold = bold || (run.Font.bold() && run.Text.find(u"wretch") != std::u16string::npos);
  EXPECT_TRUE(bold);
  int rows = 0;
  report.OnNeedData = [&](ThxReport&) { return ++rows == 1; };
  const ThxReportDocument document = report.Prepare(false);
  ASSERT_EQ(document.Pages.size(), 1u);
  // Detail is the one band of this report, so it is the first on the page, and its height is that
  // of the laid-out text.
  EXPECT_EQ(document.Pages[0].Bands[0].Height, words->RichHeight);
  const std::string pdf = FDir.file("words.pdf");
  // The export prepares the report again, and the counter has to start over for its single row to
  // be delivered.
  rows = 0;
  EXPECT_EQ(ExportReportToPDF(report, pdf), 1);
  const std::string text = PdfText(pdf);
  EXPECT_TRUE(Has(text, "Amazing")) << text;
  // The words are compared by position, because where the lines break depends on the width and the
  // font.
  EXPECT_LT(text.find("Amazing"), text.find("sound"));
  EXPECT_LT(text.find("sound"), text.find("wretch"));
  EXPECT_TRUE(Has(text, "like me")) << text;
}

}  // namespace
}  // namespace zv
