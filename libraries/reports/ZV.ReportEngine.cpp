/*
 * Lays a report out into pages of positioned items that the outputs then paint or write. Prepare
 * drives it: it resets the counters, opens a page with its headers, pulls detail records through
 * OnNeedData until that returns false, and closes with the summary and the last footer. Bands are
 * copied as they are placed, so handlers may refill the same items for the next record. The data
 * report at the end supplies those records from a data set.
 */
#include "ZV.ReportEngine.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <utility>

#include "HX.DataSet.h"
#include "HX.DateFormat.h"
#include "HX.DateTime.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"

namespace zv {
namespace {

// Text is measured at 72 dots an inch, so one dot is one point.
const QImage& PointDevice() {
  static const QImage image = [] {
    QImage made(1, 1, QImage::Format_ARGB32);
    // 72 dots an inch divided by 0.0254 metres is 2834.6, rounded to 2835.
    made.setDotsPerMeterX(2835);
    made.setDotsPerMeterY(2835);
    return made;
  }();
  return image;
}

}  // namespace

// Gives the width in points of the widest line, splitting at line feeds; empty text is 0 wide.
double ReportTextWidth(const QFont& Font, const std::u16string& Text) {
  QImage device = PointDevice();
  const QFontMetricsF metrics(Font, &device);
  double width = 0;
  QString text = QString::fromStdU16String(Text);
  for (const QString& line : text.split(QLatin1Char('\n')))
    width = std::max(width, metrics.horizontalAdvance(line));
  return width;
}

ThxReportItem::ThxReportItem(ThxReportBand* Band, TKind Kind, const std::u16string& Name)
    : FBand(Band), FKind(Kind), FName(Name) {
  Font.setFamily(QStringLiteral("Arial"));
  Font.setPointSizeF(10);
}

ThxReportBand::ThxReportBand(ThxReport* Report, ThxReportBandType Type, double AHeight)
    : Height(AHeight), FReport(Report), FType(Type) {}

// The band owns the item. The returned pointer stays valid as more are added, because the vector
// moves the owning pointers and not the items.
ThxReportItem* ThxReportBand::Add(std::unique_ptr<ThxReportItem> Item) {
  FItems.push_back(std::move(Item));
  return FItems.back().get();
}

ThxReportItem* ThxReportBand::AddLabel(const std::u16string& Name, const std::u16string& Caption,
                                       const QRectF& Rect, bool Bold) {
  auto item = std::make_unique<ThxReportItem>(this, ThxReportItem::rkLabel, Name);
  item->Caption = Caption;
  item->Rect = Rect;
  item->SetBold(Bold);
  return Add(std::move(item));
}

ThxReportItem* ThxReportBand::AddSysData(const std::u16string& Name, ThxReportSysData Data,
                                         const std::u16string& Prefix, const QRectF& Rect, bool Bold) {
  // The prefix is kept as the caption, and the value is added when the band is printed.
  ThxReportItem* item = AddLabel(Name, Prefix, Rect, Bold);
  item->SysData = Data;
  return item;
}

ThxReportItem* ThxReportBand::AddImage(const std::u16string& Name, const QRectF& Rect) {
  auto item = std::make_unique<ThxReportItem>(this, ThxReportItem::rkImage, Name);
  item->Rect = Rect;
  return Add(std::move(item));
}

ThxReportItem* ThxReportBand::AddRichText(const std::u16string& Name, const QRectF& Rect) {
  auto item = std::make_unique<ThxReportItem>(this, ThxReportItem::rkRichText, Name);
  item->Rect = Rect;
  return Add(std::move(item));
}

ThxReportItem* ThxReportBand::FindItem(const std::u16string& Name) const {
  for (const auto& item : FItems)
    if (item->Name() == Name) return item.get();
  return nullptr;
}

// ---------------------------------------------------------------------------

ThxReport::ThxReport() = default;
ThxReport::~ThxReport() = default;

ThxReportBand* ThxReport::AddBand(ThxReportBandType Type, double Height) {
  FBands.push_back(std::make_unique<ThxReportBand>(this, Type, Height));
  return FBands.back().get();
}

// Returns the first band of the type or null. Prepare finds its bands through this, so a second
// band of the same type is not printed.
ThxReportBand* ThxReport::Band(ThxReportBandType Type) const {
  for (const auto& band : FBands)
    if (band->Type() == Type) return band.get();
  return nullptr;
}

// Affects only the labels that exist at the time of the call.
void ThxReport::EnableAutoSizeLabels() {
  for (const auto& band : FBands)
    for (int i = 0; i < band->ItemCount(); ++i)
      if (band->Items(i)->Kind() == ThxReportItem::rkLabel) band->Items(i)->AutoSize = true;
}

// Reads the report's counters at the moment a band is printed: on page 3 the caption "Page " gives
// "Page 3".
std::u16string ReportItemText(const ThxReport& Report, const ThxReportItem& Item) {
  switch (Item.SysData) {
    case rsdPageNumber:
      return Item.Caption + Utf8ToUtf16(std::to_string(Report.PageNumber()));
    case rsdDate:
      return Item.Caption + Report.RunDate();
    case rsdDetailCount:
      return Item.Caption + Utf8ToUtf16(std::to_string(Report.DetailCount()));
    case rsdNone:
      break;
  }
  return Item.Kind() == ThxReportItem::rkRichText ? Item.PlainText : Item.Caption;
}

double ThxReport::BandHeight(ThxReportBand& Band) const {
  double height = Band.Height;
  // Only enabled rich text stretches a band: text starting at 10 with a height of 50 makes a 40
  // high band 60 high.
  if (!Band.Stretch) return height;
  for (int i = 0; i < Band.ItemCount(); ++i) {
    const ThxReportItem& item = *Band.Items(i);
    if (!item.Enabled) continue;
    if (item.Kind() == ThxReportItem::rkRichText)
      height = std::max(height, item.Rect.top() + item.RichHeight);
  }
  return height;
}

// Copies the band's enabled items with their text and place on the page. With margins of 36 and
// Top at 100, an item at (10, 5) lands at (46, 141).
ThxPrintedBand ThxReport::PrintBand(ThxReportBand& Band, double Top) {
  ThxPrintedBand printed;
  printed.Type = Band.Type();
  printed.Top = Top;
  printed.Height = BandHeight(Band);
  const QPointF origin(Margins.left(), Margins.top() + Top);
  for (int i = 0; i < Band.ItemCount(); ++i) {
    const ThxReportItem& item = *Band.Items(i);
    if (!item.Enabled) continue;
    ThxPrintedItem out;
    out.Kind = item.Kind();
    out.Text = ReportItemText(*this, item);
    out.Font = item.Font;
    out.Alignment = item.Alignment;
    out.AutoSize = item.AutoSize;
    out.WordWrap = item.WordWrap;
    out.Rect = item.Rect.translated(origin);
    // An auto-sized label widens to fit its text but never gets narrower than its designed width.
    if (item.Kind() == ThxReportItem::rkLabel && item.AutoSize)
      out.Rect.setWidth(std::max(out.Rect.width(), ReportTextWidth(item.Font, out.Text)));
    if (item.Kind() == ThxReportItem::rkImage) out.Image = item.Image;
    if (item.Kind() == ThxReportItem::rkRichText) {
      out.Runs = item.Runs;
      out.Rect.setHeight(std::max(out.Rect.height(), item.RichHeight));
    }
    printed.Items.push_back(std::move(out));
  }
  return printed;
}

ThxReportDocument ThxReport::Prepare(bool ForExport) {
  FExporting = ForExport;
  FPageNumber = 0;
  FDetailCount = 0;
  Restart();
  FRunDate = FormatDateTimeText(SystemFormatSettings().ShortDateFormat, NowSafe(), SystemFormatSettings());
  // Runs before the page size, margins and bands are read, so the handler can still change them
  // for this run.
  if (BeforePrint) BeforePrint(*this);

  ThxReportDocument document;
  document.PageSize = PageSize;
  document.Margins = Margins;
  const double content = PageSize.height() - Margins.top() - Margins.bottom();
  ThxReportBand* header = Band(rbPageHeader);
  ThxReportBand* columns = Band(rbColumnHeader);
  ThxReportBand* detail = Band(rbDetail);
  ThxReportBand* footer = Band(rbPageFooter);
  ThxReportBand* summary = Band(rbSummary);
  // Asks the band's handler whether to print. It has to run before the band is measured or copied,
  // since the handler may change its items.
  const auto printable = [](ThxReportBand* band) {
    if (!band || !band->Enabled) return false;
    bool print = true;
    if (band->BeforePrint) band->BeforePrint(*band, print);
    return print;
  };
  // The space is kept on each page while the footer is enabled, even if its handler then declines
  // to print it.
  const double footer_height = footer && footer->Enabled ? footer->Height : 0;
  double y = 0;
  double body_top = 0;
  auto new_page = [&] {
    document.Pages.emplace_back();
    ++FPageNumber;
    y = 0;
    for (ThxReportBand* band : {header, columns})
      if (printable(band)) {
        document.Pages.back().Bands.push_back(PrintBand(*band, y));
        y += document.Pages.back().Bands.back().Height;
      }
    body_top = y;
  };
  auto end_page = [&] {
    // Comes before the footer is copied, so the handler can still fill it in for this page.
    if (OnEndPage) OnEndPage(*this);
    if (printable(footer))
      document.Pages.back().Bands.push_back(PrintBand(*footer, content - footer->Height));
  };
  // A band that does not fit goes to the next page, unless the page holds
  // nothing but its headers (then it is cut, never looped on).
  auto place = [&](ThxReportBand& band) {
    const double height = BandHeight(band);
    // A Letter page of 792 points with margins of 36 has 720 for content; a footer of 20 leaves
    // 700. A band of 15 at y 690 would end at 705 and so moves on.
    if (y + height > content - footer_height && y > body_top) {
      end_page();
      new_page();
    }
    document.Pages.back().Bands.push_back(PrintBand(band, y));
    y += height;
  };

  // Opened before any record is read, so a report without data still has one page.
  new_page();
  if (detail && OnNeedData)
    while (OnNeedData(*this)) {
      // A record whose detail band is declined is neither printed nor counted.
      if (!printable(detail)) continue;
      ++FDetailCount;
      place(*detail);
    }
  if (printable(summary)) place(*summary);
  end_page();
  FExporting = false;
  return document;
}

// ---------------------------------------------------------------------------

ThxDataReport::ThxDataReport() {
  // A caller that assigns its own OnNeedData replaces this walk through the data set.
  OnNeedData = [this](ThxReport&) { return NeedData(); };
}

ThxDataReport::~ThxDataReport() {
  // The explicit resets fix the order, data set first and database second, whatever order the
  // members are declared in.
  FDataSet.reset();
  FOwnDB.reset();
}

int ThxDataReport::RowCount() const { return FDataSet ? FDataSet->RecordCount() : 0; }

// Prepare calls this on each run, so the same report can be laid out again, such as for a preview
// and then for printing. Record numbers start at 1.
void ThxDataReport::Restart() {
  FRecNo = 1;
  FFirstCall = true;
}

void ThxDataReport::ClearDetail() {
  if (ThxReportBand* detail = Band(rbDetail))
    for (int i = 0; i < detail->ItemCount(); ++i) {
      ThxReportItem& item = *detail->Items(i);
      // Items with system data keep their caption, which is the prefix of their text. The others
      // are blanked so that nothing is carried over from the record before.
      if (item.SysData != rsdNone) continue;
      item.Caption.clear();
      item.Image = QImage();
      item.Runs.clear();
      item.PlainText.clear();
      item.RichHeight = 0;
    }
}

bool ThxDataReport::PrintRecord() {
  // NeedData stops only when this number passes the row count; without the step it would return
  // the same record forever.
  ++FRecNo;
  return true;
}

bool ThxDataReport::NeedData() {
  ClearDetail();
  const bool first = std::exchange(FFirstCall, false);
  // Without rows the first call still returns true, which prints one blank detail band, and the
  // second returns false. A missing data set counts as 0 rows, so it also ends here, before
  // FDataSet is used.
  if (FRecNo > RowCount()) return first;
  FDataSet->SetRecNo(FRecNo);
  return PrintRecord() || first;
}

}  // namespace zv
