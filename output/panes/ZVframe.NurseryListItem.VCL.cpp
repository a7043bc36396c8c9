/*
 * Builds one row of the nursery list, showing a number with a remove button, and switches its look
 * between plain and highlighted. The row holds a copy of its number and leaves the removal to the
 * owning list, which reads that copy through ID.
 */
#include "ZVframe.NurseryListItem.VCL.h"

#include "HX.Colors.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZVframe.NurseryList.VCL.h"

namespace zv {

namespace {

// Rows step by 25, as the constructor adds a gap of 1 below the preceding row.
constexpr int kRowHeight = 24;

void SetPicture(ThxPictureHelper& Picture, const char16_t* Name) {
  Picture.SetImageCollectionName(u"svg_light");
  Picture.SetImageName(Name);
}

}  // namespace

TFrame_NurseryListItem::TFrame_NurseryListItem(ThxComponent* AOwner, ThxWinControl* AParent, ThxControl* After,
                                               TFrame_NurseryList* Frame, const std::u16string& ID, int Index)
    : TFrame_Base(AOwner), FID(ID), FFrame(Frame) {
  SetName(u"NurseryItem" + Utf8ToUtf16(std::to_string(Index)));
  SetParent(AParent);
  // The first row, which has no After, starts at 0; the next starts at 0 + 24 + 1 = 25.
  SetBounds(0, After ? After->Top() + After->Height() + 1 : 0, AParent ? AParent->Width() : 300, kRowHeight);
  SetAlign(alTop);
  const auto* previous = dynamic_cast<ThxWinControl*>(After);
  SetTabOrder(previous ? previous->TabOrder() + 1 : 0);

  Panel_Main = new ThxPanel(this);
  Panel_Main->SetName(u"Panel_Main");
  Panel_Main->SetParent(this);
  Panel_Main->SetAlign(alClient);
  Button_Remove = new ThxImageButton(this);
  Button_Remove->SetName(u"Button_Remove");
  Button_Remove->SetParent(Panel_Main);
  // The width is what counts for a right-aligned button; its height follows the panel. The label,
  // aligned to the client area, takes the space left over.
  Button_Remove->SetWidth(24);
  Button_Remove->SetAlign(alRight);
  SetPicture(Button_Remove->Pictures().Normal(), u"searchcancel_off");
  SetPicture(Button_Remove->Pictures().NormalOver(), u"searchcancel_highlight_hover");
  SetPicture(Button_Remove->Pictures().Down(), u"searchcancel_highlight_on");
  Button_Remove->OnClick = [this](ThxComponent*) {
    if (FFrame) FFrame->RemNurseryID(this);
  };
  Label_NurseryNumber = new ThxLabel(this);
  Label_NurseryNumber->SetName(u"Label_NurseryNumber");
  Label_NurseryNumber->SetParent(Panel_Main);
  Label_NurseryNumber->SetAlign(alClient);
  Label_NurseryNumber->SetCaption(ID);
}

void TFrame_NurseryListItem::Panel_MainTracking(bool Hot) {
  FHot = Hot;
  QWidget* widget = Panel_Main->Widget();
  // Updates are held so that the new background, picture and text colour appear in a single paint
  // instead of one after another.
  if (widget) widget->setUpdatesEnabled(false);
  const ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  TFont font = Label_NurseryNumber->Font();
  // With no active theme item there are no highlight colours, so a hot row keeps the plain look
  // while FHot is still true.
  if (Hot && item) {
    Panel_Main->SetColor(AlphaColorToColorOrNone(item->SelectorSelection));
    font.Color = AlphaColorToColorOrNone(item->SelectorSelectionTextColor);
    SetPicture(Button_Remove->Pictures().Normal(), u"searchcancel_highlight_off");
  } else {
    Panel_Main->SetParentColor(true);
    font.Color = SystemColor(COLOR_WINDOWTEXT);
    SetPicture(Button_Remove->Pictures().Normal(), u"searchcancel_off");
  }
  // The font is a copy, so the colour chosen in either branch reaches the label only here.
  Label_NurseryNumber->SetFont(font);
  if (widget) {
    widget->setUpdatesEnabled(true);
    // Paints at once, without waiting for the event loop; updates must be on again first, or Qt
    // would skip the painting.
    widget->repaint();
  }
}

}  // namespace zv
