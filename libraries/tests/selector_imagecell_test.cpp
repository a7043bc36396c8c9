// Image cells of the selector templates: the picture fitted by the row's
// aspect mode with black bars around a kept ratio, a zoomed picture cropped
// to its cell, and the layout's thumbnail cache filled, used and emptied by
// the row's revision field.
#include <gtest/gtest.h>

#include <QImage>

#include "../../controls/tests/test_app.h"
#include "HX.BitmapFieldImage.h"
#include "HX.DataSet.h"
#include "HX.SelectorTestControl.h"
#include "HX.ThumbnailCache.h"
#include "HXctrl.SelectorLayout.h"

namespace zv {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000, kBlue = 0x0000FF;

class SelectorImageCellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    RegisterPixelCodecs();
    nlohmann::json rows = nlohmann::json::array({{{"rowid", 11}, {"title", "Row 1"}}});
    Selector = std::make_unique<test::TTestSelector>(nullptr, nlohmann::json{{"collections", {{"1", rows}}}});
    Selector->SetBounds(0, 0, 300, 300);
    Selector->OnAddLayouts = [this](test::TTestSelector& S) {
      S.BeginUpdate();
      ThxSelectorLayout* layout = ThxSelectorLayout::Create(&S, sltIcon, u"test");
      auto* view = new ThxSelectorView(layout, u"icon");
      view->SetMinWidth(100);
      view->SetMinHeight(60);
      Cell = new ThxSelectorImageCell(view, u"pic");
      Cell->SetAlign(alClient);
      S.EndUpdate();
    };
    Selector->HandleNeeded();
    test::DrainSelector(*Selector);
    Selector->SetCollectionID(1);
    Selector->RefreshCollection();
    test::DrainSelector(*Selector);
    Layout = Selector->ActiveLayout();
    ASSERT_NE(Layout, nullptr);
    Layout->ReAlign();
    ASSERT_EQ(Cell->Width(), 100);
    ASSERT_EQ(Cell->Height(), 60);

    Data.AddField(u"rowid", dtInt64);
    Picture = Data.AddField(u"pic", dtPNG);
    Aspect = Data.AddField(u"$aspect_ratio", dtByte);
    Revision = Data.AddField(u"$cache_rev_pic", dtInt64);
    Data.AddRecord();
    Data.FieldByName(u"rowid")->SetAsInt64(11);
    Layout->Views(0)->SetDataSet(&Data);
  }
  void TearDown() override {
    if (Layout) Layout->Views(0)->SetDataSet(nullptr);
    Selector.reset();
  }

  void SetPicture(int W, int H, TAlphaColor Color) {
    ThxBitmap* b = BitmapOfFieldImage(Picture->GetBitmap());
    ASSERT_NE(b, nullptr);
    b->SetSize(W, H);
    b->ClearColor(Color);
  }

  // The cell painted at (0, 0) of a white 100 x 100 picture.
  QImage Paint() {
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    ThxCanvas canvas(image);
    Cell->Paint(canvas, 1, TRect(0, 0, 100, 60), false, false, 1);
    return image;
  }
  static uint32_t At(const QImage& Image, int X, int Y) { return Image.pixel(X, Y) & 0xFFFFFF; }

  std::unique_ptr<test::TTestSelector> Selector;
  ThxSelectorLayout* Layout = nullptr;
  ThxSelectorImageCell* Cell = nullptr;
  ThxDataSet Data;
  ThxField* Picture = nullptr;
  ThxField* Aspect = nullptr;
  ThxField* Revision = nullptr;
};

struct FitCase {
  const char* Name;
  TAspectRatio Mode;
  bool Transparent;
  int PictureWidth, PictureHeight;
  // Expected colours at points of the 100 x 100 picture (the cell is its
  // top 100 x 60).
  std::vector<std::tuple<int, int, uint32_t>> Points;
};

class ImageCellFit : public SelectorImageCellTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(ImageCellFit, FitsThePictureAndFillsTheBars) {
  const FitCase& c = GetParam();
  Cell->Transparent = c.Transparent;
  Aspect->SetAsByte(uint8_t(c.Mode));
  SetPicture(c.PictureWidth, c.PictureHeight, 0xFFFF0000);
  const QImage image = Paint();
  for (const auto& [x, y, colour] : c.Points) EXPECT_EQ(At(image, x, y), colour) << c.Name << " at " << x << "," << y;
}

// A square in 100 x 60 keeps 60 x 60 from x 20 to 80; a 2:1 picture keeps
// 100 x 50 from y 5 to 55; zoomed, a square covers 100 x 100 from y -20.
INSTANTIATE_TEST_SUITE_P(
    Modes, ImageCellFit,
    ::testing::Values(
        FitCase{"maintain", arMaintain, false, 50, 50, {{5, 30, kBlack}, {95, 30, kBlack}, {50, 30, kRed}, {50, 80, kWhite}}},
        FitCase{"maintain transparent", arMaintain, true, 50, 50, {{5, 30, kWhite}, {95, 30, kWhite}, {50, 30, kRed}}},
        FitCase{"auto wide", arAuto, false, 200, 100, {{50, 2, kBlack}, {50, 57, kBlack}, {50, 30, kRed}, {2, 30, kRed}}},
        FitCase{"stretch", arStretch, false, 50, 50, {{1, 1, kRed}, {98, 58, kRed}, {50, 62, kWhite}}},
        FitCase{"zoom", arZoom, false, 50, 50, {{1, 1, kRed}, {98, 58, kRed}, {50, 65, kWhite}, {50, 90, kWhite}}},
        FitCase{"unknown mode fits as auto", TAspectRatio(9), false, 50, 50, {{5, 30, kBlack}, {50, 30, kRed}}}));

TEST_F(SelectorImageCellTest, NoPictureFieldPaintsNothing) {
  Aspect->SetAsByte(arMaintain);
  const QImage image = Paint();
  for (int x = 0; x < 100; x += 10) EXPECT_EQ(At(image, x, 30), kWhite) << x;
}

TEST_F(SelectorImageCellTest, CacheKeepsTheFittedPictureUntilTheRevisionIsNull) {
  Cell->CacheImage = true;
  Aspect->SetAsByte(arMaintain);
  const int64_t rowID = Selector->DataSource()->GetRowID(1);
  SetPicture(50, 50, 0xFFFF0000);
  Revision->SetAsInt64(7);
  EXPECT_EQ(At(Paint(), 50, 30), kRed);
  ASSERT_TRUE(Cell->ThumbnailExistsInCache(7, rowID));
  ThxBitmap cached;
  ASSERT_TRUE(Layout->ThumbnailCache().FindThumbnailInCache(rowID, u"pic", 7, TPoint{100, 60}, cached));
  EXPECT_EQ(cached.Width(), 60);
  EXPECT_EQ(cached.Height(), 60);

  // Same revision: the cached picture shows, not the changed field.
  SetPicture(50, 50, 0xFF0000FF);
  EXPECT_EQ(At(Paint(), 50, 30), kRed);
  // A new revision takes the field's picture again.
  Revision->SetAsInt64(8);
  EXPECT_EQ(At(Paint(), 50, 30), kBlue);
  EXPECT_TRUE(Cell->ThumbnailExistsInCache(8, rowID));

  Revision->Clear();
  EXPECT_EQ(At(Paint(), 50, 30), kBlue);
  EXPECT_FALSE(Cell->ThumbnailExistsInCache(8, rowID));
}

}  // namespace
}  // namespace zv
