// The shape grid over a copy of the program's shape list: items of a type
// other than DrawingML and SVG cannot be picked, a DrawingML item that does
// not parse draws an empty thumbnail instead of failing the list, and the
// stack's category tracking leaves content that does not scroll alone; the
// popup shows "Create New Shape" only with its event, and a category clicked
// during a search ends the search.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>

#include "../../controls/tests/test_app.h"
#include "../../storage/tests/loader_services.h"
#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HX.Shape.List.h"
#include "ZVctrl.ShapeSelector.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.ListBox.VCL.h"
#include "ZVframe.PopupShapeSelector.VCL.h"
#include "ZVframe.ShapeSelector.VCL.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class ShapeGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    RegisterPixelCodecs();
    Services.emplace(ptPresentation, false);
    std::filesystem::copy_file(test::SourceRoot() + "/data/HX.ShapesList.xml", FDir.file("HX.ShapesList.xml"));
    List = std::make_unique<ThxShapeList>(FDir.file("HX.ShapesList.xml"));
    ASSERT_TRUE(List->Init());
  }
  void TearDown() override {
    List.reset();
    Services.reset();
  }
  test::TempDir FDir;
  std::optional<test::TLoaderServices> Services;
  std::unique_ptr<ThxShapeList> List;
};

TEST_F(ShapeGrid, OnlyDrawingMLAndSvgItemsCanBePicked) {
  List->Database()->ExecSQL(u"UPDATE shape_item SET type=2 WHERE rowid=1");
  ThxShapeSelector grid(nullptr);
  grid.SetShapeList(List.get());
  int type = 9;
  std::string xml = "left over";
  EXPECT_FALSE(grid.GetHXShapeXMLFromRowID(type, xml, 1));
  EXPECT_EQ(type, 2);
  EXPECT_TRUE(xml.empty());
  EXPECT_FALSE(grid.GetHXShapeXMLFromRowID(type, xml, 999999));
  EXPECT_EQ(type, -1);
  EXPECT_TRUE(grid.GetHXShapeXMLFromRowID(type, xml, 2));
  EXPECT_EQ(type, 0);
}

TEST_F(ShapeGrid, ADrawingMLItemThatDoesNotParseDrawsAnEmptyThumbnail) {
  List->Database()->ExecSQL(u"UPDATE shape_item SET xml='<spPr><broken' WHERE rowid=1");
  ThxShapeSelector grid(nullptr);
  grid.SetBounds(0, 0, 300, 300);
  grid.HandleNeeded();
  grid.SetCategoryRowID(List->GetCategoryID(0));
  grid.SetShapeList(List.get());
  test::DrainSelector(grid);
  ASSERT_EQ(grid.Count(), 51);
  ThxField* field = grid.RowField(grid.DataSource()->GetIndex(1), u"thumbnail");
  ASSERT_NE(field, nullptr);
  ThxBitmap* picture = BitmapOfFieldImage(field->GetBitmap());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), grid.ThumbWidth());
  EXPECT_EQ(picture->Height(), grid.ThumbHeight());
  // The next row still draws its shape.
  ThxField* next = grid.RowField(grid.DataSource()->GetIndex(2), u"thumbnail");
  ASSERT_NE(next, nullptr);
  ThxBitmap* drawn = BitmapOfFieldImage(next->GetBitmap());
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->Width(), grid.ThumbWidth());
}

TEST_F(ShapeGrid, ContentThatDoesNotScrollNeverChangesTheCategory) {
  TFrame_ShapeSelector stack(nullptr);
  stack.SetBounds(0, 0, 2000, 4000);
  stack.HandleNeeded();
  stack.SetShapeList(List.get());
  ASSERT_EQ(stack.CategoryItemCount(), List->CategoryCount());
  ASSERT_LE(stack.TotHeight(), 4000);
  int changes = 0;
  stack.OnCategoryChange = [&changes](ThxComponent*) { ++changes; };
  stack.TrackScrollPosition();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(stack.SelectedCategory(), 0);
}

TEST_F(ShapeGrid, TheNewShapeButtonShowsOnlyWithItsEventAndAClickedCategoryEndsTheSearch) {
  List.reset();
  TFrame_PopupShapeSelector popup(nullptr, FDir.file("HX.ShapesList.xml"), FDir.file("popup.db"));
  popup.SetBounds(0, 0, 520, 400);
  popup.HandleNeeded();
  EXPECT_FALSE(popup.ButtonNewShape()->Visible());
  popup.SetOnNewShape([](ThxComponent*) {});
  EXPECT_TRUE(popup.ButtonNewShape()->Visible());
  popup.SetOnNewShape(nullptr);
  EXPECT_FALSE(popup.ButtonNewShape()->Visible());

  popup.EditSearch()->SetText(u"arrow");
  test::DrainSelector(*popup.ShapeSelectorSearch());
  EXPECT_TRUE(popup.ShapeSelectorSearch()->Visible());
  EXPECT_EQ(popup.ListBoxCategories()->ItemIndex(), -1);
  popup.ListBoxCategories()->SetItemIndex(4);
  popup.CategoryClick();
  EXPECT_EQ(popup.EditSearch()->Text(), u"");
  EXPECT_FALSE(popup.ShapeSelectorSearch()->Visible());
  EXPECT_EQ(popup.ListBoxCategories()->ItemIndex(), 4);
  EXPECT_EQ(popup.FrameShapeSelector()->SelectedCategory(), 4);
  // The categories draw themselves, the chosen one over the highlight.
  EXPECT_FALSE(popup.ListBoxCategories()->Widget()->grab().isNull());
}

}  // namespace
}  // namespace zv
