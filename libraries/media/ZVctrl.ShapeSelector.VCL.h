// The thumbnail grid of the shape picker: the shapes of one category of the
// shape library (ThxShapeList), or of all categories, narrowed by a search
// of the shapes' words. Each row is a shape item of the library's database
// drawn at 36 x 36 (scaled): an SVG item from its SVG text, a DrawingML item
// as its shape in the default paint style with a 6-pixel stroke. A shape
// that cannot be drawn shows an empty thumbnail; the list never fails for
// it. GetHXShapeXMLFromRowID gives the shape XML a new shape element is made
// from: a DrawingML preset expanded to its full geometry, an SVG item
// converted to shape XML; items of other types cannot be picked.
//
// Threads: LoadRowIDs runs on the grid's refresh thread; drawing and the
// handlers on the main thread. Every query of the shape database is made
// under the shape list's lock (a leaf for this unit).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HXctrl.BaseSelector.h"

namespace zv {

class ThxShapeList;
class ThxShapeSelector;

// The shape XML of a stored DrawingML item: its shape-properties XML inside
// a "DMLShape" element of the shapes namespace.
std::string WrapDMLShapeXML(const std::string& XML);

class ThxDataSourceShapes : public ThxDataSourceSelector {
 public:
  explicit ThxDataSourceShapes(ThxShapeSelector* Selector);
  ~ThxDataSourceShapes() override;

  void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                  int32_t SearchFlag, const std::u16string& SearchText) override;
  bool DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames, ThxDataSet& Data) override;

 private:
  ThxShapeSelector* FShapeSelector;
  ThxShapeList* FShapeList;
};

class ThxShapeSelector : public ThxBaseSelector {
 public:
  explicit ThxShapeSelector(ThxComponent* AOwner);
  ~ThxShapeSelector() override;

  ThxShapeList* ShapeList() const { return FShapeList; }
  // A changed list lays the grid out again (once the window exists); none
  // frees the data source.
  void SetShapeList(ThxShapeList* Value);
  // 0: all shapes.
  int64_t CategoryRowID() const { return FCategoryRowID; }
  void SetCategoryRowID(int64_t Value) { FCategoryRowID = Value; }
  int ThumbWidth() const { return FThumbWidth; }
  int ThumbHeight() const { return FThumbHeight; }

  // The shape XML of a shape item and its stored type (0 DrawingML, 1 SVG,
  // -1 without a row); false without a row or for another type.
  bool GetHXShapeXMLFromRowID(int& ShapeType, std::string& XML, int64_t RowID);

  void InitSelector() override;

 private:
  std::unique_ptr<ThxDataSourceShapes> FDataSource;
  ThxShapeList* FShapeList = nullptr;
  int64_t FCategoryRowID = 0;
  int FThumbWidth = 36;
  int FThumbHeight = 36;
};

}  // namespace zv
