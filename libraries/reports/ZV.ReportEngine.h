// The band engine the printable reports are built on: a report is a list
// of bands (page header, column header, detail, page footer, summary),
// each a height and items placed in it (labels, system data such as the
// page number, images, rich text). The detail band is printed once per
// OnNeedData call that answers true; pages are Letter portrait.
//
// A run lays the whole report out first into pages of printed bands, with
// every text fixed at the time its band was printed; the outputs then draw
// that document: onto any QPainter device (a PDF by QPdfWriter, a printer
// or the preview by Qt Print Support) or into the text and CSV writers.
// Texts are drawn as text, so PDFs hold real, searchable text.
//
// Rich text items hold a laid-out text of the text engine, drawn as its
// runs (font, size, style and colour of each), so the editor's and the
// schedule details' printouts stay text in a PDF too.
//
// Lengths are points (1/72 inch), from the page's top-left corner inside
// the margins. Main thread only (fonts and painters are Qt's).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QPainter;
class QPagedPaintDevice;
class QPrintPreviewWidget;
class QPrinter;
class QWidget;

namespace zv {

enum ThxReportBandType : uint8_t { rbPageHeader, rbColumnHeader, rbDetail, rbPageFooter, rbSummary };

enum ThxReportSysData : uint8_t {
  rsdNone,
  rsdPageNumber,   // the page's number
  rsdDate,         // the date of the run, in the user's short date format
  rsdDetailCount,  // detail bands printed so far
};

class ThxReport;
class ThxReportBand;

// One run of formatted text: what a rich text item draws.
struct ThxReportTextRun {
  std::u16string Text;
  QFont Font;
  QColor Color = Qt::black;
  QPointF Position;  // the base line's start, in points from the item's top-left
};

// A placed item of a band.
class ThxReportItem {
 public:
  enum TKind : uint8_t { rkLabel, rkImage, rkRichText };
  ThxReportItem(ThxReportBand* Band, TKind Kind, const std::u16string& Name);

  TKind Kind() const { return FKind; }
  const std::u16string& Name() const { return FName; }
  ThxReportBand* Band() const { return FBand; }

  // Labels: the caption (or, with SysData, the text before the value).
  std::u16string Caption;
  ThxReportSysData SysData = rsdNone;
  QFont Font;
  Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignTop;
  // Automatic size: the text is never cut to the item's width.
  bool AutoSize = false;
  bool WordWrap = false;
  bool Enabled = true;
  QRectF Rect;  // in the band, points
  // Images: drawn at their natural size in points (at most the item's
  // rectangle) when not empty.
  QImage Image;
  // Rich text: the runs and the height they take; the text written by the
  // text and CSV outputs is PlainText.
  std::vector<ThxReportTextRun> Runs;
  double RichHeight = 0;
  std::u16string PlainText;

  void SetBold(bool Value) { Font.setBold(Value); }

 private:
  ThxReportBand* FBand;
  TKind FKind;
  std::u16string FName;
};

class ThxReportBand {
 public:
  ThxReportBand(ThxReport* Report, ThxReportBandType Type, double Height);
  ThxReportBandType Type() const { return FType; }
  ThxReport* Report() const { return FReport; }
  double Height = 0;
  bool Enabled = true;
  // Grows to fit its rich text items.
  bool Stretch = false;

  ThxReportItem* AddLabel(const std::u16string& Name, const std::u16string& Caption, const QRectF& Rect,
                          bool Bold = false);
  ThxReportItem* AddSysData(const std::u16string& Name, ThxReportSysData Data, const std::u16string& Prefix,
                            const QRectF& Rect, bool Bold = false);
  ThxReportItem* AddImage(const std::u16string& Name, const QRectF& Rect);
  ThxReportItem* AddRichText(const std::u16string& Name, const QRectF& Rect);
  int ItemCount() const { return int(FItems.size()); }
  ThxReportItem* Items(int Index) const { return FItems[size_t(Index)].get(); }
  ThxReportItem* FindItem(const std::u16string& Name) const;

  // Before the band is printed; clearing Print leaves it out this time.
  std::function<void(ThxReportBand& Band, bool& Print)> BeforePrint;

 private:
  ThxReportItem* Add(std::unique_ptr<ThxReportItem> Item);
  ThxReport* FReport;
  ThxReportBandType FType;
  std::vector<std::unique_ptr<ThxReportItem>> FItems;
};

// The laid-out report: each page's printed bands with their items as they
// were when printed.
struct ThxPrintedItem {
  ThxReportItem::TKind Kind = ThxReportItem::rkLabel;
  std::u16string Text;
  QFont Font;
  Qt::Alignment Alignment;
  bool AutoSize = false;
  bool WordWrap = false;
  QRectF Rect;  // on the page, points
  QImage Image;
  std::vector<ThxReportTextRun> Runs;
};

struct ThxPrintedBand {
  ThxReportBandType Type = rbDetail;
  double Top = 0;
  double Height = 0;
  std::vector<ThxPrintedItem> Items;
};

struct ThxPrintedPage {
  std::vector<ThxPrintedBand> Bands;
};

struct ThxReportDocument {
  std::vector<ThxPrintedPage> Pages;
  QSizeF PageSize;  // points, with the margins
  QMarginsF Margins;
};

class ThxReport {
 public:
  ThxReport();
  virtual ~ThxReport();
  ThxReport(const ThxReport&) = delete;
  ThxReport& operator=(const ThxReport&) = delete;

  std::u16string ReportTitle;
  // Letter portrait with half-inch margins.
  QSizeF PageSize{612, 792};
  QMarginsF Margins{36, 36, 36, 36};

  ThxReportBand* AddBand(ThxReportBandType Type, double Height);
  // The first band of the type, or null.
  ThxReportBand* Band(ThxReportBandType Type) const;
  int BandCount() const { return int(FBands.size()); }
  ThxReportBand* Bands(int Index) const { return FBands[size_t(Index)].get(); }
  // Every label of every band switched to automatic size (before an
  // export, so that exported texts are not cut to the label widths).
  void EnableAutoSizeLabels();

  // True while the run is for an export to a text or CSV file.
  bool Exporting() const { return FExporting; }
  // The page being laid out (from 1) and the detail bands printed so far.
  int PageNumber() const { return FPageNumber; }
  int DetailCount() const { return FDetailCount; }
  // The date of the run as the date items print it.
  const std::u16string& RunDate() const { return FRunDate; }

  // Lays the report out: OnNeedData is asked before each detail band.
  // Without OnNeedData no detail band is printed.
  ThxReportDocument Prepare(bool ForExport = false);

  std::function<bool(ThxReport& Report)> OnNeedData;
  // Before a run (Prepare) and after its output went to a printer (Print).
  std::function<void(ThxReport&Report)> BeforePrint, AfterPrint;
  std::function<void(ThxReport& Report)> OnEndPage;

 protected:
  // A run starts: the report goes back to its first row.
  virtual void Restart() {}
  // The printed copy of a band as it is now.
  ThxPrintedBand PrintBand(ThxReportBand& Band, double Top);
  double BandHeight(ThxReportBand& Band) const;

 private:
  std::vector<std::unique_ptr<ThxReportBand>> FBands;
  bool FExporting = false;
  int FPageNumber = 0;
  int FDetailCount = 0;
  std::u16string FRunDate;
};

class ThxDataSet;
class ThxSQLDB;

// A report fed from an in-memory result set, row by row: each detail band
// first empties the detail labels; past the last row there is more data
// only on the very first call (so an empty report still prints its page
// with headers and footers); otherwise PrintRecord fills the band from row
// FRecNo (1-based) and advances FRecNo.
class ThxDataReport : public ThxReport {
 public:
  ThxDataReport();
  ~ThxDataReport() override;
  int RowCount() const;

 protected:
  void Restart() override;
  // Fills the detail band from FRecNo on and advances FRecNo past the rows
  // it used; false when no line is to be printed (the rows ran out).
  virtual bool PrintRecord();
  bool NeedData();
  void ClearDetail();
  // The connection read (owned or not) and the rows.
  ThxSQLDB* FDB = nullptr;
  std::unique_ptr<ThxSQLDB> FOwnDB;
  std::unique_ptr<ThxDataSet> FDataSet;
  int FRecNo = 1;
  bool FFirstCall = true;
};

// The text of a label item as printed now (system data filled in).
std::u16string ReportItemText(const ThxReport& Report, const ThxReportItem& Item);
// The width of a text in points.
double ReportTextWidth(const QFont& Font, const std::u16string& Text);

// ---------------------------------------------------------------------------
// Outputs

// Draws one page of the document onto a painter whose device has its own
// resolution (logical DPI): points are scaled to it.
void DrawReportPage(QPainter& Painter, const ThxReportDocument& Document, int PageIndex);
// Draws every page onto a paged device (a PDF writer or a printer),
// starting a new page between them. False when the painter cannot start.
bool DrawReportDocument(QPagedPaintDevice& Device, const ThxReportDocument& Document);

// Writes the report as a PDF (Letter portrait, the title as the PDF's
// title): the written page count, -1 when the file cannot be written.
// Laid, when given, gets the laid-out document.
int ExportReportToPDF(ThxReport& Report, const std::string& FileName, ThxReportDocument* Laid = nullptr);
// The detail bands of a laid-out document.
int ReportDetailLines(const ThxReportDocument& Document);

// The export filters of the report pack: a file the laid-out report is
// written to as UTF-8 text.
class IhxReportExportFilter {
 public:
  virtual ~IhxReportExportFilter() = default;
  const std::string& FileName() const { return FFileName; }
  // Lays the report out for an export and writes it; false when the file
  // cannot be written.
  bool Export(ThxReport& Report);
  // What the last export laid out.
  const ThxReportDocument& Document() const { return FDocument; }

 protected:
  explicit IhxReportExportFilter(std::string FileName) : FFileName(std::move(FileName)) {}
  virtual std::string DocumentBytes(const ThxReportDocument& Document) const = 0;
  std::string FFileName;
  ThxReportDocument FDocument;
};

// Plain text: each printed band is a line (or lines), its items in
// columns by their left edge (six points a character).
class ThxReportTextFilter : public IhxReportExportFilter {
 public:
  explicit ThxReportTextFilter(std::string FileName) : IhxReportExportFilter(std::move(FileName)) {}
  static std::string DocumentText(const ThxReportDocument& Document);

 protected:
  std::string DocumentBytes(const ThxReportDocument& Document) const override {
    return DocumentText(Document);
  }
};

// Comma-separated values: each printed band a record of its items' texts
// from left to right, quoted where a text holds a comma, quote or line
// break.
class ThxReportCSVFilter : public IhxReportExportFilter {
 public:
  explicit ThxReportCSVFilter(std::string FileName) : IhxReportExportFilter(std::move(FileName)) {}
  static std::string DocumentText(const ThxReportDocument& Document);

 protected:
  std::string DocumentBytes(const ThxReportDocument& Document) const override {
    return DocumentText(Document);
  }
};

// Lays the report out and prints it on the printer as it is set up; true
// when it printed, and AfterPrint ran.
bool PrintReportOn(ThxReport& Report, QPrinter& Printer);
// Prints on the printer the user chooses in the print dialog (shown first
// when AskPrinter); true when it printed, and AfterPrint ran.
bool PrintReport(ThxReport& Report, QWidget* Parent, bool AskPrinter = true);
// The modal preview of Qt Print Support: printing from it runs AfterPrint.
// With PrintAtOnce the printer setup opens right away and a chosen printer
// prints. True when the report was printed.
bool PreviewReport(ThxReport& Report, QWidget* Parent, bool PrintAtOnce = false);

// Called when Qt's preview dialog has been made, before it runs (tests and
// probes look at it and close it); none to stop.
void SetReportPreviewShowHook(std::function<void(QDialog& Dialog, QPrintPreviewWidget& Preview)> Hook);

// The program's preview and printing; tests and probes register their own
// (none: back to Qt Print Support's).
class IhxReportPrinter {
 public:
  virtual ~IhxReportPrinter() = default;
  virtual bool Print(ThxReport& Report, QWidget* Parent, bool AskPrinter) = 0;
  virtual bool Preview(ThxReport& Report, QWidget* Parent, bool PrintAtOnce) = 0;
};
std::shared_ptr<IhxReportPrinter> RegisterReportPrinter(std::shared_ptr<IhxReportPrinter> Printer);

}  // namespace zv
