/*
 * Shows the shapes of one category as a grid of thumbnails and hands out the stored shape as shape
 * XML. Row ids flow from the shape list through the category and the search text into the visible
 * ids, and each visible row is then drawn from its stored text unless its picture is already
 * cached. The shape list's lock is held around the direct database reads made here. A data source
 * keeps the list it was created with, so a change of list needs a new data source.
 */
#include "ZVctrl.ShapeSelector.VCL.h"

#include <cmath>
#include <exception>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.DataSet.h"
#include "HX.LogList.h"
#include "HX.SQLiteDB.h"
#include "HX.SVGImage.h"
#include "HX.SearchUtils.h"
#include "HX.Shape.BVE.SVGObj.h"
#include "HX.Shape.BitmapFactory.h"
#include "HX.Shape.DrawingML.PaintStyle.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.Factories.h"
#include "HX.Shape.Intf.h"
#include "HX.Shape.List.h"
#include "HX.Shape.XMLNS.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"

namespace zv {

namespace {

// These numbers are compared with the type column of shape_item, so they must match the stored
// rows.
constexpr int kShapeTypeDrawingML = 0;
constexpr int kShapeTypeSVG = 1;
constexpr float kThumbnailStroke = 6;

// Cuts toward zero instead of rounding: with a factor of 1.25, 36 becomes 45 and 2 becomes 2.
int TruncScaled(double Value, double Scale) { return int(std::trunc(Value * Scale)); }

void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Text});
}

// The stored text and type of a shape item; false without the row.
bool ReadShapeItem(ThxShapeList& List, int64_t RowID, std::string& XML, int& Type) {
  ThxSQLDB* db = List.Database();
  if (!db) return false;
  List.Lock();
  // The guard unlocks on every way out, including the return for a missing row and an exception
  // from the query. The result table is declared after it and so is freed while the list is still
  // locked.
  struct TUnLock {
    ThxShapeList& L;
    ~TUnLock() { L.UnLock(); }
  } unlock{List};
  std::unique_ptr<ThxDataSet> rows =
      db->ExecSQLResultTable(FormatSQL(u"SELECT xml, type FROM shape_item WHERE rowid=%d LIMIT 1", RowID));
  if (!rows || !rows->First()) return false;
  XML = Utf16ToUtf8(rows->GetField(0)->AsString());
  Type = int(rows->GetField(1)->AsInteger());
  return true;
}

// Splits at line feeds and keeps empty lines: "a\n" gives "a" and "", and an empty text gives one
// empty line. The comparison with <= is what lets the part after a final line feed through.
std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= Text.size()) {
    const size_t end = Text.find('\n', start);
    lines.push_back(Text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// An unknown type, or DrawingML text that yields no shape, leaves a picture that has its size but
// no drawing, and raises nothing.
void DrawShapeThumbnail(ThxBitmap& Picture, const std::string& XML, int Type, int Width, int Height) {
  if (Type == kShapeTypeSVG) {
    ThxSVGImage svg;
    svg.SetSVG(Lines(XML));
    svg.RenderToBitmap(Picture, Width, Height, true);
    return;
  }
  if (Type != kShapeTypeDrawingML) {
    Picture.SetSize(Width, Height);
    return;
  }
  IhxShapePtr shape = ShapeFromXML(WrapDMLShapeXML(XML));
  if (!shape) {
    Picture.SetSize(Width, Height);
    return;
  }
  // The style is cloned so that the thumbnail's stroke size does not change the shared default.
  IhxShapePaintStylePtr style = GetDefaultShapePaintStyle()->Clone();
  style->SetStrokeSize(kThumbnailStroke);
  if (auto drawing = std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(shape)) drawing->SetPaintStyle(style);
  Picture.SetSize(Width, Height);
  try {
    ThxShapeBitmapFactory::RenderShapeFit(shape, Picture, true);
  } catch (const std::exception&) {
    // One more try: a first render may raise while the shape's caches fill.
    Picture.SetSize(Width, Height);
    // An exception from this second attempt goes to the caller; DoPrepareRowData logs it and keeps
    // an undrawn picture.
    ThxShapeBitmapFactory::RenderShapeFit(shape, Picture, true);
  }
}

}  // namespace

// The text is inserted as markup, not escaped, so it must be a well-formed fragment without an XML
// declaration of its own. Its unprefixed elements fall into the shapes namespace through the
// default xmlns.
std::string WrapDMLShapeXML(const std::string& XML) {
  return std::string("<xml><DMLShape xmlns='") + kShapesNamespace + "'>" + XML + "</DMLShape></xml>";
}

// ---------------------------------------------------------------------------
// The data source

ThxDataSourceShapes::ThxDataSourceShapes(ThxShapeSelector* Selector)
    : ThxDataSourceSelector(Selector, false), FShapeSelector(Selector), FShapeList(Selector->ShapeList()) {}

// The refresh is ended here, while LoadRowIDs and the fields it uses still exist, and not left to
// the base destructor.
ThxDataSourceShapes::~ThxDataSourceShapes() { EndRefresh(); }

void ThxDataSourceShapes::LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                                     int32_t SearchFlag, const std::u16string& SearchText) {
  if ((Thread && Thread->GetAbortThread()) || !FShapeList) return;
  const ThxDataSourceData* current = ShownData();
  // The category is read again only for a data, collection or sort change. Any other refresh
  // copies the base ids already shown.
  if (Options & (sroData | sroCollection | sroSort))
    FShapeList->LoadCategoryArray(FShapeSelector->CategoryRowID(), *NewData.BaseIDs());
  else if (current)
    NewData.BaseIDs()->Assign(*current->BaseIDs(), slaCopy);
  // The whole category is visible from the start, so leaving at the next test still gives a
  // complete, unfiltered list.
  NewData.VisibleIDs()->Assign(*NewData.BaseIDs(), slaCopy);
  if ((Thread && Thread->GetAbortThread()) || SearchText.empty() || NewData.VisibleIDs()->Count() == 0) return;
  // A sort alone does not repeat the search. The earlier matches are intersected with the newly
  // loaded ids: with a category of 5, 3 and 9 and matches 3 and 9, rows 3 and 9 stay visible.
  if (Options & (sroData | sroCollection | sroSearch)) {
    NewData.SearchIDs()->Assign(*NewData.VisibleIDs(), slaCopy);
    const ThxSearchData search(SearchText, SearchFlag);
    // The search runs directly on the list's database, so the lock spans all of it and is also
    // released when the search raises.
    FShapeList->Lock();
    try {
      SearchWordKeys(Thread, *FShapeList->Database(), u"", 0, {}, *NewData.SearchIDs(), 1, search);
    } catch (...) {
      FShapeList->UnLock();
      throw;
    }
    FShapeList->UnLock();
    NewData.VisibleIDs()->Assign(*NewData.SearchIDs(), slaCopy);
  } else if (current) {
    NewData.SearchIDs()->Assign(*current->SearchIDs(), slaCopy);
    NewData.VisibleIDs()->Assign(*NewData.SearchIDs(), slaAnd);
  }
}

bool ThxDataSourceShapes::DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames,
                                           ThxDataSet& Data) {
  ThxDataSourceSelector::DoPrepareRowData(Index, FieldNames, Data);
  ThxField* field = Data.AddDefaultField(u"thumbnail", dtIMG, true);
  ThxField* revision = Data.AddDefaultField(u"$cache_rev_thumbnail", dtInt64, false);
  Data.AddRecord();
  // The revision is a constant 1, the same number the cache is asked for below, so a picture once
  // cached for a row id does not become outdated through this value.
  revision->SetAsInt64(1);
  const int64_t row = GetRowID(Index);
  ThxSelectorLayout* layout = FShapeSelector->ActiveLayout();
  ThxSelectorView* view = layout ? layout->GetViewByRecType(GetRecType(Index)) : nullptr;
  auto* cell = view ? dynamic_cast<ThxSelectorImageCell*>(view->GetItemByName(u"thumbnail")) : nullptr;
  if (cell && cell->ThumbnailExistsInCache(1, row)) {
    // With a cached picture the revision goes back to 0 and the image field stays empty, which
    // saves reading and drawing the shape.
    revision->SetAsInt64(0);
    return true;
  }
  ThxBitmap* picture = BitmapOfFieldImage(field->GetBitmap());
  if (!picture || !FShapeList) return !Data.Empty();
  const int width = FShapeSelector->ThumbWidth(), height = FShapeSelector->ThumbHeight();
  try {
    std::string xml;
    int type = -1;
    // A row that no longer exists is skipped without a log entry, and its picture is left as it
    // was created.
    if (ReadShapeItem(*FShapeList, row, xml, type)) DrawShapeThumbnail(*picture, xml, type, width, height);
  } catch (const std::exception& E) {
    Log(u"Shape picker: shape " + Utf8ToUtf16(std::to_string(row)) + u" could not be drawn: " + Utf8ToUtf16(E.what()));
    // One shape that cannot be drawn costs only its own picture; the row is still delivered.
    picture->SetSize(width, height);
  }
  return !Data.Empty();
}

// ---------------------------------------------------------------------------
// The grid

ThxShapeSelector::ThxShapeSelector(ThxComponent* AOwner) : ThxBaseSelector(AOwner) {
  // Gives the thumbnail size a usable value before InitSelector has built the layout.
  const double s = ScaledPercent();
  FThumbWidth = FThumbHeight = TruncScaled(36, s);
}

ThxShapeSelector::~ThxShapeSelector() {
  // The control holds a bare pointer to the data source, so it is detached first and freed
  // afterwards. The other places that replace the source keep this order.
  SetDataSource(nullptr);
  FDataSource.reset();
}

void ThxShapeSelector::SetShapeList(ThxShapeList* Value) {
  if (Value == FShapeList) return;
  FShapeList = Value;
  // Without a window only the old source is dropped; InitSelector creates the new one when it runs
  // with a window.
  if (FShapeList && HandleAllocated()) {
    InitSelector();
  } else {
    SetDataSource(nullptr);
    FDataSource.reset();
  }
}

// May run repeatedly: the layout is built once, while the data source is replaced on each run so
// that it takes up the current shape list.
void ThxShapeSelector::InitSelector() {
  if (!HandleAllocated() || !FShapeList) return;
  BeginUpdate();
  try {
    SetDataSource(nullptr);
    FDataSource.reset();
    const double s = ScaledPercent();
    if (LayoutCount() == 0) {
      ThxSelectorLayout* layout = ThxSelectorLayout::Create(this, sltIcon, u"Thumbnail");
      layout->SetOptions(sloIconCentering | sloIconSpreadPaddingFirstRow);
      layout->SetMinItemSpacing(TruncScaled(2, s));
      auto* view = new ThxSelectorView(layout, u"Main");
      auto* main = new ThxSelectorContainer(view, u"MainPanel");
      main->SetAlign(alClient);
      // This name must equal the field name in DoPrepareRowData, which also looks the cell up by
      // it to query the picture cache.
      auto* thumbnail = new ThxSelectorImageCell(main, u"thumbnail");
      thumbnail->SetAlign(alClient);
      thumbnail->CacheImage = true;
      thumbnail->Transparent = true;
      FThumbWidth = FThumbHeight = TruncScaled(36, s);
      thumbnail->SetMinWidth(FThumbWidth);
      thumbnail->SetMinHeight(FThumbHeight);
      const int margin = TruncScaled(8, s);
      thumbnail->Margins().SetLeft(margin);
      thumbnail->Margins().SetTop(margin);
      thumbnail->Margins().SetRight(margin);
      thumbnail->Margins().SetBottom(margin);
      layout->ReAlign();
      SetActiveLayout(layout);
    }
    FDataSource = std::make_unique<ThxDataSourceShapes>(this);
    SetDataSource(FDataSource.get());
    RefreshData();
  } catch (...) {
    // EndUpdate has to match BeginUpdate on the failing path as well, or the control would stay in
    // its update state.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// On failure XML is empty. ShapeType then tells the cases apart: -1 when no row was read, the
// stored number when the type is neither of the two known ones.
bool ThxShapeSelector::GetHXShapeXMLFromRowID(int& ShapeType, std::string& XML, int64_t RowID) {
  ShapeType = -1;
  XML.clear();
  std::string stored;
  if (!FShapeList || !ReadShapeItem(*FShapeList, RowID, stored, ShapeType)) return false;
  if (ShapeType == kShapeTypeDrawingML) {
    XML = ExpandPresetShapeXML(WrapDMLShapeXML(stored));
    return true;
  }
  if (ShapeType == kShapeTypeSVG) {
    XML = SVGToShapeXML(stored);
    return true;
  }
  return false;
}

}  // namespace zv
