// The image combo's items (freed exactly once, drawn with image and
// caption, selection end OK or Cancel) and the drive combo on the in-tree
// drive list: no drives, a drive that gains and loses a labelled disc, a
// drive that comes later, painting that never rereads the list, and a
// failing refresh that is logged instead of raising.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QTest>
#include <memory>

#include "HX.LogList.h"
#include "HX.Screens.h"
#include "HX.ThemeColors.VCL.h"
#include "HXctrl.DriveCombo.VCL.h"
#include "Platform.OpticalDrivesFake.h"
#include "UPTImageCombo.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::DrainEvents;
using test::EnsureApp;

// Calls PaintItem directly on an image, so a row can be checked in any state without opening the
// list. The white fill makes pixels left unpainted stand out.
QImage PaintRow(TCustomComboBox& Combo, int Index, TOwnerDrawState State, int Width = 200) {
  QImage image(Width, Combo.ItemHeight(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  ThxCanvas canvas(image);
  Combo.PaintItem(canvas, Index, TRect(0, 0, Width, Combo.ItemHeight()), State);
  return image;
}

TEST(ImageCombo, ItemsAreFreedExactlyOnceWithTheirRows) {
  EnsureApp();
  // Declared outside the inner block because the handler still runs while the combo is being
  // destroyed: one call comes from Delete, the other two from the destructor.
  int deleted = 0;
  {
    TPTCustomImageCombo combo(nullptr);
    combo.OnDeleteImageComboItemProc = [&](TPTCustomImageCombo*, TPTImageComboItem*) { ++deleted; };
    TPTImageComboItem* a = combo.AddItem(u"one", 0, 0);
    TPTImageComboItem* b = combo.AddItem(u"two", 1, 1);
    combo.AddItem(u"three", 2, 2);
    EXPECT_EQ(a->Index(), 0);
    EXPECT_EQ(b->Index(), 1);
    EXPECT_EQ(combo.GetImageComboItem(1), b);
    EXPECT_EQ(combo.GetImageComboItem(7), nullptr);
    EXPECT_EQ(a->OverlayIndex(), -1);
    // From here on the first item is gone and its pointer must not be used.
    combo.Delete(0);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(combo.Count(), 2);
  }
  EXPECT_EQ(deleted, 3);
}

TEST(ImageCombo, RowShowsImageAndCaptionOnTheSelectionColour) {
  EnsureApp();
  TPTCustomImageCombo combo(nullptr);
  TImageList images(16, 16);
  QImage red(16, 16, QImage::Format_ARGB32_Premultiplied);
  red.fill(Qt::red);
  images.Add(red);
  combo.SetImages(&images);
  EXPECT_GE(combo.ItemHeight(), 16);
  // The second argument is the image index, the third the indent level. One level is 12 pixels, so
  // the image covers x 14 to 29 in the list; on the edit face it covers 2 to 17.
  combo.AddItem(u"Caption", 0, 1);
  const QImage plain = PaintRow(combo, 0, 0);
  // The image stands one indent (12 pixels) and 2 more in.
  EXPECT_EQ(plain.pixel(12 + 2 + 8, combo.ItemHeight() / 2), QColor(Qt::red).rgb());
  EXPECT_NE(plain.pixel(12 + 2 - 1, combo.ItemHeight() / 2), QColor(Qt::red).rgb());
  // The edit face has no indent.
  const QImage face = PaintRow(combo, 0, odComboBoxEdit);
  EXPECT_EQ(face.pixel(2 + 8, combo.ItemHeight() / 2), QColor(Qt::red).rgb());
  const QImage selected = PaintRow(combo, 0, odSelected);
  // Image 16, gaps 4 and indent 12 put the caption's area at 32; one pixel further in, on row 1,
  // the background colour shows.
  const int textLeft = 16 + 4 + 12 + 1;
  EXPECT_EQ(selected.pixel(textLeft, 1), ToQColor(SystemColor(COLOR_HIGHLIGHT)).rgb());
  EXPECT_NE(plain.pixel(textLeft, 1), ToQColor(SystemColor(COLOR_HIGHLIGHT)).rgb());
  // Nothing to draw: the rectangle is filled.
  const QImage none = PaintRow(combo, -1, 0);
  EXPECT_EQ(none.pixel(5, 5), ToQColor(combo.Color()).rgb());
}

TEST(ImageCombo, ListClosedWithoutAPickEndsTheSelectionWithCancel) {
  EnsureApp();
  TPTCustomImageCombo combo(nullptr);
  combo.AddItem(u"one", -1, 0);
  combo.AddItem(u"two", -1, 0);
  int ok = 0, cancel = 0;
  combo.OnSelEndOkProc = [&](TPTCustomCombobox*) { ++ok; };
  combo.OnSelEndCancelProc = [&](TPTCustomCombobox*) { ++cancel; };
  combo.Show();
  combo.ShowList();
  DrainEvents();
  combo.HideList();
  // Events are drained before the counters are read, so that anything posted by closing the list
  // has been handled.
  DrainEvents();
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(ok, 0);
  combo.ShowList();
  DrainEvents();
  QAbstractItemView* view = combo.ComboWidget()->view();
  // Making row 1 current is not yet a pick; the Return key sent to the list confirms it and ends
  // the selection with OK.
  view->setCurrentIndex(view->model()->index(1, 0));
  QTest::keyClick(view, Qt::Key_Return);
  DrainEvents();
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(combo.ItemIndex(), 1);
}

// Counts the reads of the list, so a test sees what rereads it.
class TCountingDriveList : public platform::ThxFakeOpticalDriveList {
 public:
  std::vector<platform::ThxOpticalDrive> Drives() override {
    // Counted before the call is passed on, so a read that throws is counted as well.
    ++Reads;
    return ThxFakeOpticalDriveList::Drives();
  }
  int Reads = 0;
};

// Holds a counting drive list that the tests change while a combo is using it. After each change
// the tests drain the event queue, because the combo learns of drives and discs through events.
// The list is registered before any combo is made.
class DriveComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    // The system image list is made once per process: with the icons, as the program makes it.
    SetShellIconFolder(test::SourceRoot() + "/data/controls/shell");
    InitializeHXLogList();
    List = std::make_shared<TCountingDriveList>();
    platform::RegisterOpticalDriveList(List);
    DrainEvents();
  }
  void TearDown() override {
    // The combo goes first, while its drive list and the log still exist. A fresh, empty list then
    // replaces the registered one, so that no drive leaks into later tests.
    Combo.reset();
    platform::RegisterOpticalDriveList(std::make_shared<platform::ThxFakeOpticalDriveList>());
    DrainEvents();
    FinalizeHXLogList();
  }
  // Kept out of SetUp so that a test can add drives before the combo first reads the list.
  void Make() {
    Combo = std::make_unique<ThxDriveCombo>(nullptr);
    Combo->HandleNeeded();
  }
  // Index must be an existing row, since the item is dereferenced unchecked; the tests therefore
  // assert Count first.
  std::u16string Caption(int Index) { return Combo->GetImageComboItem(Index)->Caption(); }

  std::shared_ptr<TCountingDriveList> List;
  std::unique_ptr<ThxDriveCombo> Combo;
};

TEST_F(DriveComboTest, WithoutOpticalDrivesTheComboIsEmpty) {
  Make();
  EXPECT_EQ(Combo->Count(), 0);
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(Combo->Drive(), u"");
  EXPECT_EQ(Combo->SelectedDrivePath(), u"");
  EXPECT_EQ(Combo->SelectedDriveName(), u"");
}

TEST_F(DriveComboTest, InsertedDiscShowsItsLabelAndIconTheNextTimeTheRowIsDrawn) {
  List->AddDrive("/dev/sr0", "DVD-RW");
  DrainEvents();
  Make();
  ASSERT_EQ(Combo->Count(), 1);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  EXPECT_EQ(Caption(0), u"DVD-RW (sr0)");
  EXPECT_EQ(Combo->GetImageComboItem(0)->ImageIndex(), siDrive);
  EXPECT_EQ(Combo->Drive(), u"sr0");
  EXPECT_EQ(Combo->SelectedDrivePath(), u"");

  List->InsertDisc("/dev/sr0", "SUNDAY", "/media/user/SUNDAY");
  DrainEvents();
  // Drawing the row brings its caption and icon up to date, so it has to come before the checks.
  // The disc's label replaces the drive's model name, and the device name in brackets stays.
  PaintRow(*Combo, 0, 0);
  EXPECT_EQ(Caption(0), u"SUNDAY (sr0)");
  EXPECT_EQ(Combo->GetImageComboItem(0)->ImageIndex(), siDisc);
  EXPECT_EQ(Combo->SelectedDrivePath(), u"/media/user/SUNDAY");
  EXPECT_EQ(Combo->SelectedDriveName(), u"SUNDAY (sr0)");

  List->EjectDisc("/dev/sr0");
  DrainEvents();
  // Drawing the edit face updates the item just as drawing a list row does.
  PaintRow(*Combo, 0, odComboBoxEdit);
  EXPECT_EQ(Caption(0), u"DVD-RW (sr0)");
  EXPECT_EQ(Combo->GetImageComboItem(0)->ImageIndex(), siDrive);
}

TEST_F(DriveComboTest, DrivesThatComeOrGoRefillTheListKeepingTheSelection) {
  List->AddDrive("/dev/sr1", "B");
  DrainEvents();
  Make();
  ASSERT_EQ(Combo->Count(), 1);
  List->AddDrive("/dev/sr0", "A");
  DrainEvents();
  ASSERT_EQ(Combo->Count(), 2);
  // The refill keeps the selection by drive: sr1 stays chosen although the list has grown.
  EXPECT_EQ(Combo->Drive(), u"sr1");
  // SetDrive ignores case and also takes a full device path, as in the last call; an unknown name
  // such as sr9 leaves the selection alone.
  Combo->SetDrive(u"SR0");
  EXPECT_EQ(Combo->Drive(), u"sr0");
  Combo->SetDrive(u"sr9");
  EXPECT_EQ(Combo->Drive(), u"sr0");
  Combo->SetDrive(u"/dev/sr1");
  EXPECT_EQ(Combo->Drive(), u"sr1");
  List->RemoveDrive("/dev/sr0");
  DrainEvents();
  EXPECT_EQ(Combo->Count(), 1);
  EXPECT_EQ(Combo->Drive(), u"sr1");
}

TEST_F(DriveComboTest, PaintingNeverRereadsTheDriveList) {
  List->AddDrive("/dev/sr0", "DVD");
  DrainEvents();
  Make();
  // Taken after Make, because setting up the combo may itself read the list. From then on painting
  // and erasing must work from what the combo already holds, however often they run.
  const int reads = List->Reads;
  for (int i = 0; i < 20; ++i) {
    PaintRow(*Combo, 0, 0);
    PaintRow(*Combo, 0, odComboBoxEdit);
    Combo->Perform(WM_ERASEBKGND);
  }
  EXPECT_EQ(List->Reads, reads);
}

TEST_F(DriveComboTest, FailingRefreshIsLoggedAndDoesNotRaise) {
  List->AddDrive("/dev/sr0", "DVD");
  DrainEvents();
  Make();
  // Switched on only after Make, so the combo already holds one drive. A failed read must not
  // clear that row: each call returns normally, and the error shows up only in the log.
  List->SetFailing(true);
  EXPECT_NO_THROW(Combo->RefreshDriveCache());
  EXPECT_NO_THROW(Combo->FillItems());
  EXPECT_NO_THROW(Combo->SelectedDriveName());
  EXPECT_NE(GlobalLogList()->GetText().find(u"Drive combo"), std::u16string::npos);
  EXPECT_EQ(Combo->Count(), 1);  // the list read before stays
}

}  // namespace
}  // namespace zv
