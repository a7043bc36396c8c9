/*
 * Connects the Qt side to the control library's process-wide registration points and disconnects
 * it again. The constructor hands over services and creator functions that the library calls
 * later, and the destructor walks the undo calls from the last step back to the first. The cursor
 * service and the colour tables turn the library's own numbers into Qt shapes and TColor values.
 */
#include "HX.ControlsStartup.h"

#include <QCursor>
#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "HX.Clipboard.h"
#include "HX.Cursor.h"
#include "HX.DragDrop.DataObject.h"
#include "HX.ImageList.h"
#include "HX.Screens.h"
#include "HX.StyleEngine.VCL.h"
#include "HX.ThemeColors.VCL.h"
#include "HX.ThemeRenderColors.h"
#include "HX.Themes.VCL.h"
#include "HXform.MessageDlg.VCL.h"
#include "HXform.PleaseWait.VCL.h"

namespace zv {
namespace {

// RGB of the Windows 10 defaults, by COLOR_* index.
constexpr uint32_t kSystemColorsRGB[] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,  // 0-7
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,  // 8-15
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,  // 16-23
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x0078D7, 0xF0F0F0,            // 24-30
};

// The screen cursor: crDefault (0) leaves each window its own cursor.
class QtCursorService : public IhxCursorService {
 public:
  // FCurrent is what callers get back, while FOverridden tells whether our entry lies on Qt's
  // override stack. Example: SetCursor(-11) pushes the wait cursor and returns 0, then
  // SetCursor(0) pops it and returns -11.
  TCursor SetCursor(TCursor cursor) override {
    TCursor old = FCurrent;
    FCurrent = cursor;
    // Before the application object exists, the cursor is only remembered.
    if (QGuiApplication::instance()) {
      // Qt stacks override cursors, so the old entry must go before a new one is pushed; otherwise
      // a later 0 would uncover a stale cursor.
      if (FOverridden) QGuiApplication::restoreOverrideCursor();
      FOverridden = cursor != 0;
      if (FOverridden) QGuiApplication::setOverrideCursor(QCursor(CursorShapeOf(cursor)));
    }
    return old;
  }

 private:
  TCursor FCurrent = 0;
  bool FOverridden = false;
};

}  // namespace

TColor DefaultSystemColor(int Index) {
  if (Index < 0 || Index >= static_cast<int>(std::size(kSystemColorsRGB))) return 0;
  uint32_t rgb = kSystemColorsRGB[Index];
  // TColor keeps red in the low byte, so the outer bytes change places: index 13, 0x0078D7, comes
  // out as 0xD77800.
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// The final 1 overwrites a value already set in the environment.
void ThxControlsStartup::PrepareQtApplication() { setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1); }

// Some numbers share a shape, such as -11 and -17. SetCursor does not ask for 0, since it removes
// the override instead.
Qt::CursorShape CursorShapeOf(TCursor cursor) {
  switch (cursor) {
    case -3: return Qt::CrossCursor;
    case -4: return Qt::IBeamCursor;
    case -6: return Qt::SizeBDiagCursor;
    case -7: return Qt::SizeVerCursor;
    case -8: return Qt::SizeFDiagCursor;
    case -9: return Qt::SizeHorCursor;
    case -10: return Qt::UpArrowCursor;
    case -11: case -17: return Qt::WaitCursor;
    case -12: case -16: return Qt::DragMoveCursor;
    case -13: case -18: return Qt::ForbiddenCursor;
    case -14: return Qt::SplitHCursor;
    case -15: return Qt::SplitVCursor;
    case -19: return Qt::BusyCursor;
    case -20: return Qt::WhatsThisCursor;
    case -21: return Qt::PointingHandCursor;
    case -22: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

ThxControlsStartup::ThxControlsStartup() {
  ThxScreens::RegisterQtScreens();
  RegisterCursorService(std::make_shared<QtCursorService>());
  // The theme state is asked at each lookup, so a theme switch needs no new registration.
  RegisterSystemColorResolver([](int Index) { return ThemeColorToRGB(Index, VisualThemesOn()); });
  RegisterThemeRenderColors();
  InstallApplicationStyle();
  RegisterDataTypes();
  ThxClipboard::RegisterDefaultCreateMethod(CreateQtClipboard);
  ThxDataObject::RegisterDefaultCreateMethod(CreateQtDataObject);
  ThxMessageDlg::RegisterDefaultCreateMethod(ThxMessageDlgVcl::CreateMessageDlg);
  ThxPleaseWaitDlg::RegisterDefaultCreateMethod(ThxPleaseWaitDlgVcl::CreatePleaseWaitDlg);
  InitializeImageCollectionList();
}

ThxControlsStartup::~ThxControlsStartup() {
  // Set up last, so taken down first, while the services registered before it are still in place.
  FinalizeImageCollectionList();
  ThxPleaseWaitDlg::RegisterDefaultCreateMethod(nullptr);
  ThxMessageDlg::RegisterDefaultCreateMethod(nullptr);
  ThxDataObject::RegisterDefaultCreateMethod(nullptr);
  ThxClipboard::RegisterDefaultCreateMethod(nullptr);
  UnregisterThemeRenderColors();
  RemoveApplicationStyle();
  RegisterSystemColorResolver(nullptr);
  RegisterCursorService(nullptr);
  ThxScreens::UnregisterQtScreens();
}

}  // namespace zv
