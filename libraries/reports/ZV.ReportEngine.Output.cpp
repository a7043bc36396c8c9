// The outputs of the band engine: painting pages, PDF, the text and CSV
// writers, printing and the preview.
#include <QDialog>
#include <QDialogButtonBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "HX.Strings.h"
#include "ZV.ReportEngine.h"

namespace zv {
namespace {

// Takes a rectangle from points to device dots.
QRectF Scaled(const QRectF& Rect, double Scale) {
  return QRectF(Rect.left() * Scale, Rect.top() * Scale, Rect.width() * Scale, Rect.height() * Scale);
}

}  // namespace

// Paints one laid-out page; an index out of range paints nothing. The painter's state is saved and
// restored around the page, so pen and font changes do not reach the caller.
void DrawReportPage(QPainter& Painter, const ThxReportDocument& Document, int PageIndex) {
  if (PageIndex < 0 || PageIndex >= int(Document.Pages.size())) return;
  // Layout is in points, 72 to the inch. At 600 dots an inch the scale is 8.33, so an item 72
  // points wide covers 600 dots.
  const double scale = Painter.device()->logicalDpiX() / 72.0;
  Painter.save();
  Painter.setPen(Qt::black);
  for (const ThxPrintedBand& band : Document.Pages[size_t(PageIndex)].Bands)
    for (const ThxPrintedItem& item : band.Items) {
      const QRectF rect = Scaled(item.Rect, scale);
      switch (item.Kind) {
        case ThxReportItem::rkLabel: {
          if (item.Text.empty()) break;
          Painter.setFont(item.Font);
          int flags = int(item.Alignment);
          if (item.WordWrap) flags |= Qt::TextWordWrap;
          if (item.AutoSize) flags |= Qt::TextDontClip;
          // The inner save and restore confine the clip to this one label. A label of fixed size
          // is cut at its rectangle, while an auto-sized one may run past it.
          Painter.save();
          if (!item.AutoSize) Painter.setClipRect(rect);
          Painter.drawText(rect, flags, QString::fromStdU16String(item.Text));
          Painter.restore();
          break;
        }
        case ThxReportItem::rkImage: {
          if (item.Image.isNull()) break;
          // Natural size: a pixel is a point at 96 dots an inch.
          QSizeF size(item.Image.width() * 72.0 / 96.0, item.Image.height() * 72.0 / 96.0);
          // An image is never enlarged, and each side is capped on its own: 192 by 96 pixels are
          // 144 by 72 points, drawn as 100 by 72 in a box of 100 by 100.
          size = size.boundedTo(item.Rect.size());
          Painter.drawImage(QRectF(rect.topLeft(), size * scale), item.Image);
          break;
        }
        case ThxReportItem::rkRichText:
          for (const ThxReportTextRun& run : item.Runs) {
            Painter.setFont(run.Font);
            Painter.setPen(run.Color);
            // Run positions are points from the item's top left corner, and drawing at a point
            // puts the text's baseline there, not its top.
            Painter.drawText(rect.topLeft() + run.Position * scale, QString::fromStdU16String(run.Text));
          }
          // The runs set their own colours, so the pen goes back to black for the labels that
          // follow.
          Painter.setPen(Qt::black);
          break;
      }
    }
  Painter.restore();
}

bool DrawReportDocument(QPagedPaintDevice& Device, const ThxReportDocument& Document) {
  QPainter painter;
  if (!painter.begin(&Device)) return false;
  for (int i = 0; i < int(Document.Pages.size()); ++i) {
    // The device starts out on its first page, so a new one is asked for only from the second page
    // on.
    if (i > 0) Device.newPage();
    DrawReportPage(painter, Document, i);
  }
  return painter.end();
}

namespace {

// The page layout of the engine on a paged device: Letter portrait, no
// margins of the device's own (the report keeps its margins).
void SetLetterLayout(QPagedPaintDevice& Device) {
  Device.setPageLayout(
      QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

}  // namespace

// Counts printed detail bands, one for each however tall it is; headers, footers and the summary
// are left out.
int ReportDetailLines(const ThxReportDocument& Document) {
  int lines = 0;
  for (const ThxPrintedPage& page : Document.Pages)
    for (const ThxPrintedBand& band : page.Bands) lines += band.Type == rbDetail ? 1 : 0;
  return lines;
}

// Returns the number of pages, or -1 when the file cannot be opened or painting fails. Laid is
// filled only on success.
int ExportReportToPDF(ThxReport& Report, const std::string& FileName, ThxReportDocument* Laid) {
  {
    // Opening for append tests that the file can be written without emptying it, and does so
    // before Prepare runs the report's handlers. The inner block closes the probe before the
    // writer opens the same file.
    std::ofstream probe(FileName, std::ios::binary | std::ios::app);
    if (!probe) return -1;
  }
  QPdfWriter writer(QString::fromStdString(FileName));
  SetLetterLayout(writer);
  writer.setResolution(600);
  writer.setTitle(QString::fromStdU16String(Report.ReportTitle));
  writer.setCreator(QStringLiteral("Zevarinthal"));
  const ThxReportDocument document = Report.Prepare(false);
  if (!DrawReportDocument(writer, document)) return -1;
  if (Laid) *Laid = document;
  return int(document.Pages.size());
}

// ---------------------------------------------------------------------------
// Text and CSV

namespace {

// Gives 12 text columns to the inch. With a left margin of 36, an item at 186 starts in column
// (186 - 36) / 6 = 25.
constexpr double kPointsPerColumn = 6;

// The pointers refer to items inside Band, so the result must not outlive it. The stable sort
// keeps items with the same left edge in the order they were added.
std::vector<const ThxPrintedItem*> ItemsLeftToRight(const ThxPrintedBand& Band) {
  std::vector<const ThxPrintedItem*> items;
  for (const ThxPrintedItem& item : Band.Items)
    if (item.Kind != ThxReportItem::rkImage) items.push_back(&item);
  std::stable_sort(items.begin(), items.end(), [](const ThxPrintedItem* a, const ThxPrintedItem* b) {
    return a->Rect.left() < b->Rect.left();
  });
  return items;
}

// Splits at CR, LF or CR LF, the pair counting as one break. Empty text gives one empty line, and
// a break at the end gives an empty last line.
std::vector<std::u16string> Lines(const std::u16string& Text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = Text.find_first_of(u"\r\n", start);
    lines.push_back(Text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
    if (end == std::u16string::npos) break;
    start = end + (Text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

bool WriteFile(const std::string& FileName, const std::string& Text) {
  std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << Text;
  // The flush brings out write errors that buffering would otherwise hide until the stream is
  // closed.
  return bool(out.flush());
}

// Quotes a field only if it holds a comma, a quote or a line break, and doubles the quotes inside:
// 5" pipe, steel becomes "5"" pipe, steel".
std::u16string CSVField(const std::u16string& Text) {
  if (Text.find_first_of(u",\"\r\n") == std::u16string::npos) return Text;
  std::u16string quoted = u"\"";
  for (char16_t c : Text) {
    if (c == u'"') quoted += u'"';
    quoted += c;
  }
  return quoted + u"\"";
}

}  // namespace

std::string ThxReportTextFilter::DocumentText(const ThxReportDocument& Document) {
  std::u16string text;
  const double left = Document.Margins.left();
  for (const ThxPrintedPage& page : Document.Pages)
    for (const ThxPrintedBand& band : page.Bands) {
      // Each item's lines in its column; the band as many lines as its
      // tallest item.
      std::vector<std::u16string> rows;
      for (const ThxPrintedItem* item : ItemsLeftToRight(band)) {
        const int column = std::max(0, int(std::lround((item->Rect.left() - left) / kPointsPerColumn)));
        const int width = std::max(1, int(item->Rect.width() / kPointsPerColumn));
        const std::vector<std::u16string> lines = Lines(item->Text);
        // The rows grow before empty lines are skipped, so a blank line within an item still takes
        // up a row.
        if (rows.size() < lines.size()) rows.resize(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
          if (lines[i].empty()) continue;
          std::u16string& row = rows[i];
          // Pads up to the item's column. If earlier text already reaches it, one space keeps the
          // two apart: after 14 characters, an item for column 10 starts at column 15.
          if (int(row.size()) < column)
            row.append(size_t(column) - row.size(), u' ');
          else if (!row.empty())
            row += u' ';
          // Fixed-size labels are cut to their width, 120 points giving 20 characters; auto-sized
          // labels and rich text are written in full.
          row += item->AutoSize || item->Kind == ThxReportItem::rkRichText
                     ? lines[i]
                     : lines[i].substr(0, size_t(width));
        }
      }
      // Pages run on without a mark between them, and a band that holds nothing but images writes
      // no row.
      for (const std::u16string& row : rows) text += TrimRight(row) + u"\n";
    }
  return Utf16ToUtf8(text);
}

bool IhxReportExportFilter::Export(ThxReport& Report) {
  // Handlers can tell an export from a print by the flag that Prepare sets. The document stays in
  // FDocument even if writing the file fails.
  FDocument = Report.Prepare(true);
  return WriteFile(FFileName, DocumentBytes(FDocument));
}

std::string ThxReportCSVFilter::DocumentText(const ThxReportDocument& Document) {
  std::u16string text;
  for (const ThxPrintedPage& page : Document.Pages)
    for (const ThxPrintedBand& band : page.Bands) {
      const std::vector<const ThxPrintedItem*> items = ItemsLeftToRight(band);
      // Each remaining band becomes a record, page headers and footers included. Disabled items
      // are not in a printed band and give no field, whereas an item with empty text still gives
      // an empty one.
      if (items.empty()) continue;
      std::u16string record;
      for (size_t i = 0; i < items.size(); ++i) record += (i ? u"," : u"") + CSVField(items[i]->Text);
      text += record + u"\r\n";
    }
  return Utf16ToUtf8(text);
}

// ---------------------------------------------------------------------------
// Printing and preview

bool PrintReportOn(ThxReport& Report, QPrinter& Printer) {
  const ThxReportDocument document = Report.Prepare(false);
  if (!DrawReportDocument(Printer, document)) return false;
  // Runs only once painting has succeeded; the PDF and text exports do not call it.
  if (Report.AfterPrint) Report.AfterPrint(Report);
  return true;
}

namespace {

std::function<void(QDialog&, QPrintPreviewWidget&)>& PreviewShowHook() {
  static std::function<void(QDialog&, QPrintPreviewWidget&)> hook;
  return hook;
}

class ThxQtReportPrinter : public IhxReportPrinter {
 public:
  // False means that the user cancelled the dialog or that painting failed; the two are not told
  // apart.
  bool Print(ThxReport& Report, QWidget* Parent, bool AskPrinter) override {
    QPrinter printer(QPrinter::HighResolution);
    SetLetterLayout(printer);
    printer.setDocName(QString::fromStdU16String(Report.ReportTitle));
    if (AskPrinter) {
      QPrintDialog dialog(&printer, Parent);
      if (dialog.exec() != QDialog::Accepted) return false;
    }
    return PrintReportOn(Report, printer);
  }

  bool Preview(ThxReport& Report, QWidget* Parent, bool PrintAtOnce) override {
    QPrinter printer(QPrinter::HighResolution);
    SetLetterLayout(printer);
    printer.setDocName(QString::fromStdU16String(Report.ReportTitle));
    const ThxReportDocument document = Report.Prepare(false);
    // The dialog is declared after the printer and the document, so it is destroyed before them,
    // together with the view that uses both.
    QDialog dialog(Parent);
    dialog.setWindowTitle(
        QString::fromStdU16String(Report.ReportTitle.empty() ? u"Print Preview" : Report.ReportTitle));
    dialog.resize(800, 900);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QPrintPreviewWidget(&printer, &dialog);
    // The preview paints the laid-out pages; printing lays the report out
    // anew, as the report pack's preview did.
    QObject::connect(view, &QPrintPreviewWidget::paintRequested,
                     [&document](QPrinter* target) { DrawReportDocument(*target, document); });
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QPushButton* print = buttons->addButton(QObject::tr("Print..."), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    bool printed = false;
    // Captures locals by reference, which holds because exec below does not return until the
    // dialog is closed. A successful print closes the preview; a cancelled or failed one leaves it
    // open for another try.
    auto print_now = [&] {
      QPrintDialog ask(&printer, &dialog);
      if (ask.exec() != QDialog::Accepted) return;
      printed = PrintReportOn(Report, printer) || printed;
      if (printed) dialog.accept();
    };
    QObject::connect(print, &QPushButton::clicked, print_now);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The zero timer fires once exec runs its event loop, so the print dialog comes up over a
    // preview that is already open.
    if (PrintAtOnce) QTimer::singleShot(0, &dialog, print_now);
    // Called after the view is wired up and before exec blocks, the last point at which a caller
    // can still reach the dialog from here.
    if (PreviewShowHook()) PreviewShowHook()(dialog, *view);
    dialog.exec();
    return printed;
  }
};

std::shared_ptr<IhxReportPrinter>& RegisteredPrinter() {
  static std::shared_ptr<IhxReportPrinter> printer;
  return printer;
}

// Uses the registered printer if there is one and the Qt printer otherwise, so registering null
// goes back to Qt.
IhxReportPrinter& ReportPrinter() {
  static ThxQtReportPrinter qt;
  return RegisteredPrinter() ? *RegisteredPrinter() : qt;
}

}  // namespace

void SetReportPreviewShowHook(std::function<void(QDialog& Dialog, QPrintPreviewWidget& Preview)> Hook) {
  PreviewShowHook() = std::move(Hook);
}

// Returns the printer it replaces, so that a caller can put it back later.
std::shared_ptr<IhxReportPrinter> RegisterReportPrinter(std::shared_ptr<IhxReportPrinter> Printer) {
  std::shared_ptr<IhxReportPrinter> previous = std::move(RegisteredPrinter());
  RegisteredPrinter() = std::move(Printer);
  return previous;
}

bool PrintReport(ThxReport& Report, QWidget* Parent, bool AskPrinter) {
  return ReportPrinter().Print(Report, Parent, AskPrinter);
}

bool PreviewReport(ThxReport& Report, QWidget* Parent, bool PrintAtOnce) {
  return ReportPrinter().Preview(Report, Parent, PrintAtOnce);
}

}  // namespace zv
