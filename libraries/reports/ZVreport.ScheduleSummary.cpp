/*
 * Lists the top-level items of a schedule, one detail band each with a type icon and a title. The
 * constructor builds the bands once and keeps pointers to the items that change. SetDB then
 * supplies the rows and the icon collection, and each PrintRecord call puts one row into the
 * detail items for the engine to copy.
 */
#include "ZVreport.ScheduleSummary.h"

#include "HX.Bitmap.h"
#include "HX.DataSet.h"
#include "HX.ImageList.h"
#include "HX.SQLiteDB.h"
#include "HX.SVGImage.h"
#include "ZV.ReportLayout.h"

namespace zv {

// Types count from 1: 1 is "video", 6 is "song", 10 is "powerpoint". Values outside 1 to 10 give
// an empty name, which TypeImage turns into no icon.
std::u16string ScheduleItemImageName(int64_t PresentationType) {
  static const char16_t* const kNames[] = {u"video", u"image",     u"feed",         u"dvd", u"audio",
                                           u"song",  u"scripture", u"presentation", u"web", u"powerpoint"};
  if (PresentationType < 1 || PresentationType > int64_t(std::size(kNames))) return u"";
  return kNames[PresentationType - 1];
}

TReport_ScheduleSummary::TReport_ScheduleSummary() {
  ReportTitle = u"Schedule Summary";
  ThxReportBand* header = AddBand(rbPageHeader, 52);
  AddReportTitle(*header, u"Schedule Summary");
  header->AddLabel(u"QRLabelFor", u"for", {0, 28, 24, 16}, true);
  QRLabelScheduleName = header->AddLabel(u"QRLabelScheduleName", u"", {28, 28, 500, 16}, true);
  ThxReportBand* detail = AddBand(rbDetail, 22);
  QRImageType = detail->AddImage(u"QRImageType", {0, 2, 18, 18});
  QRLabelTitle = detail->AddLabel(u"QRLabelTitle", u"", {24, 4, 500, 14});
  AddPageDateFooter(*AddBand(rbPageFooter, 20));
}

void TReport_ScheduleSummary::SetScheduleName(const std::u16string& Name) {
  QRLabelScheduleName->Caption = Name;
}

void TReport_ScheduleSummary::SetDB(ThxSQLDB* DB) {
  // The old rows go before the connection they came from is replaced. A null DB leaves the report
  // without rows.
  FDataSet.reset();
  FDB = DB;
  Restart();
  if (!FDB) return;
  FDataSet = FDB->ExecSQLResultTable(
      u"SELECT title, presentation_type FROM presentation WHERE group_level=0 ORDER BY group_level, "
      u"order_index");
  // Without a collection list FImages is null and the rows print without icons.
  FImages =
      ImageCollectionList() ? ImageCollectionList()->FindImageCollection(u"svg_buttons_small") : nullptr;
}

QImage TReport_ScheduleSummary::TypeImage(int64_t PresentationType) const {
  const std::u16string name = ScheduleItemImageName(PresentationType);
  ThxSVGImage* svg = FImages && !name.empty() ? FImages->GetSVG(name) : nullptr;
  if (!svg) return QImage();
  // A drawing narrower or lower than one unit would truncate to 0, so at least one pixel is asked
  // for.
  const int width = std::max(1, int(svg->Width()));
  const int height = std::max(1, int(svg->Height()));
  ThxBitmap bitmap;
  svg->RenderToBitmap(bitmap, width, height, true);
  TBitmapData data;
  if (!bitmap.Map(TMapAccess::Read, data)) return QImage();
  // QImage only wraps the mapped memory here; copy() gives it pixels of its own, which must happen
  // before Unmap.
  QImage image = QImage(static_cast<const uchar*>(data.Data), data.Width, data.Height, data.Pitch,
                        QImage::Format_ARGB32_Premultiplied)
                     .copy();
  bitmap.Unmap(data);
  return image;
}

bool TReport_ScheduleSummary::PrintRecord() {
  QRLabelTitle->Caption = FDataSet->FieldByName(u"title")->AsString();
  // Assigned for every row, so an unknown type clears the icon of the row before.
  QRImageType->Image = TypeImage(FDataSet->FieldByName(u"presentation_type")->AsInt64());
  ++FRecNo;
  return true;
}

}  // namespace zv
