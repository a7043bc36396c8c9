/*
 * Walks the schedule's top-level rows and, for each, loads the presentation, runs it through the
 * private outline editor and puts its words in the detail band. SetScheduleSelector or
 * SetScheduleDB comes before printing, as they open the dataset that PrintRecord reads. Footer
 * texts go through member fields and PutFooter, so that the labels can lag one record behind the
 * item just loaded. Songs met on the way collect in FSongList until the destructor.
 */
#include "ZVreport.ScheduleDetails.h"

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ReportLayout.h"
#include "ZV.ReportRichText.h"
#include "ZV.SongActivity.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.ScheduleSelector.h"

namespace zv {

namespace {

// A type other than song or scripture gets the presentation theme, so an unknown type still has a
// default.
ThxPresentation* DefaultThemeFor(int64_t PresentationType) {
  if (PresentationType == ptSong) return GetDefaultThemeForType(ptSong);
  if (PresentationType == ptScripture) return GetDefaultThemeForType(ptScripture);
  return GetDefaultThemeForType(ptPresentation);
}

}  // namespace

TReport_ScheduleDetails::TReport_ScheduleDetails() : OutlineEdit_Words(std::make_unique<ThxOutlineEdit>(nullptr)) {
  ReportTitle = u"Schedule Detail";
  ThxReportBand* header = AddBand(rbPageHeader, 56);
  AddReportTitle(*header, u"Schedule Detail");
  header->AddLabel(u"QRLabelFor", u"for", {0, 22, 24, 14}, true);
  QRLabelScheduleName = header->AddLabel(u"QRLabelScheduleName", u"", {28, 22, 512, 14});
  QRLabelItemTitle = header->AddLabel(u"QRLabelItemTitle", u"", {0, 38, 540, 14}, true);
  ThxReportBand* detail = AddBand(rbDetail, 20);
  detail->Stretch = true;
  QRRichTextWords = detail->AddRichText(u"QRRichTextWords", {0, 0, 540, 20});
  QRLabelWords = detail->AddLabel(u"QRLabelWords", u"", {0, 0, 540, 14});
  ThxReportBand* footer = AddBand(rbPageFooter, 48);
  QRLabelLicense = footer->AddLabel(u"QRLabelLicense", u"", {0, 2, 540, 12});
  footer->AddSysData(u"QRSysDataPage", rsdPageNumber, u"Page ", {0, 16, 100, 12});
  QRLabelAuthor = footer->AddLabel(u"QRLabelAuthor", u"", {110, 16, 330, 12});
  QRLabelSongNumber = footer->AddLabel(u"QRLabelSongNumber", u"", {450, 16, 90, 12}, true);
  QRLabelCopyright = footer->AddLabel(u"QRLabelCopyright", u"", {110, 30, 430, 12});
  // Rich text on paper and in PDFs, plain text in the text exports.
  BeforePrint = [this](ThxReport&) {
    // Both items start at the same spot in the detail band, so exactly one of them is enabled for
    // a run.
    QRLabelWords->Enabled = Exporting();
    QRRichTextWords->Enabled = !Exporting();
    QRLabelScheduleName->Caption = ScheduleName;
  };
  AfterPrint = [this](ThxReport&) { FPrinted = true; };
  OnEndPage = [this](ThxReport&) { PutFooter(); };
}

TReport_ScheduleDetails::~TReport_ScheduleDetails() {
  // Nothing is recorded unless AfterPrint has run. A song scheduled twice is in the list twice and
  // is recorded for each.
  if (!FPrinted) return;
  for (const ThxSongData& song : FSongList) GetSongActivity().AddAction(song, saPrint);
}

void TReport_ScheduleDetails::SetScheduleSelector(ThxScheduleSelector* Selector) {
  // A null selector ends up as a null database and an empty file name, which leaves the report
  // without a dataset.
  ThxDataSourceSchedule* source = Selector ? Selector->DataSourceSchedule() : nullptr;
  SetScheduleDB(source ? source->DB() : nullptr, Selector ? Selector->FileName() : std::string(),
                Selector && Selector->PreferDBGlobal());
}

void TReport_ScheduleDetails::SetScheduleDB(ThxSQLDB* DB, const std::string& FileName, bool PreferDBGlobal) {
  FDB = DB;
  FFileName = FileName;
  FPreferDBGlobal = PreferDBGlobal;
  // The old result goes first, so with a null DB no dataset is left over from an earlier schedule.
  FDataSet.reset();
  if (FDB)
    FDataSet = FDB->ExecSQLResultTable(
        u"SELECT rowid, presentation_type FROM presentation WHERE group_level=0 ORDER BY group_level, order_index");
  FRecNo = 1;
  FInited = false;
}

void TReport_ScheduleDetails::PutFooter() {
  QRLabelAuthor->Caption = FAuthor;
  QRLabelCopyright->Caption = FCopyright;
  QRLabelLicense->Caption = FLicenseInfo;
  QRLabelSongNumber->Caption = FReferenceNumber;
}

bool TReport_ScheduleDetails::PrintRecord() {
  // The fields still hold the previous item here, so the labels keep its texts until the next
  // PutFooter, although the fields move on to the new item below.
  PutFooter();
  const int64_t row = FDataSet->FieldByName(u"rowid")->AsInt64();
  const int64_t type = FDataSet->FieldByName(u"presentation_type")->AsInt64();
  ++FRecNo;
  const std::u16string media = Utf8ToUtf16(ExtractFilePath(FFileName) + "media/");
  std::unique_ptr<ThxPresentation> item(ThxPresentationsLoader::DBToPresentation(
      &FileMgr(), nullptr, FDB, std::string(), FGlobalTheme, DefaultThemeFor(type), media,
      Utf8ToUtf16(FileMgr().MediaDataPath()), row, FPreferDBGlobal, false));
  if (!item) return true;
  QRLabelItemTitle->Caption = item->Title();
  if (type == ptSong) FSongList.push_back(ThxPresentationsLoader::PresentationToSongData(item.get()));
  FAuthor = item->Author();
  FCopyright = item->Copyright();
  FLicenseInfo = item->LicenseInfo();
  FReferenceNumber = item->ReferenceNumber();
  // The first item has no predecessor, so its texts go to the labels at once; otherwise they would
  // stay blank until the next PutFooter.
  if (!FInited) {
    FInited = true;
    PutFooter();
  }
  OutlineEdit_Words->SetPresentation(item.get());
  // The editor outlives item, which is freed when this method returns. Declared after item, detach
  // is destroyed first, so the editor lets go of the presentation while it still exists.
  struct TDetach {
    ThxOutlineEdit& Edit;
    ~TDetach() { Edit.SetPresentation(nullptr); }
  } detach{*OutlineEdit_Words};
  if (Exporting()) {
    QRLabelWords->Caption = OutlineEdit_Words->Text();
  } else {
    LoadReportRichTextRTF(*QRRichTextWords, OutlineEdit_Words->PrintedRTF());
  }
  return true;
}

}  // namespace zv
