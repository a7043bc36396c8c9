/*
 * Builds a row of four captioned buttons whose loop index serves as tag, caption key and result,
 * and runs it as a popup that hands the clicked index back to the caller.
 */
#include "ZVframe.FeedIcon.VCL.h"

#include <memory>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.IconNames.h"
#include "ZV.PaneRows.h"

namespace zv {

namespace {

constexpr int kButtonWidth = 76, kButtonHeight = 64;

}  // namespace

std::u16string FeedIconCaption(int FeedType) {
  switch (FeedType) {
    case 1: return u"Mixer";
    case 2: return u"DVD Player";
    case 3: return u"Misc Player";
    default: return u"Camera";
  }
}

TFrame_FeedIcon::TFrame_FeedIcon(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetName(u"Frame_FeedIcon");
  // Four buttons plus 8 spare pixels each way: 4 x 76 + 8 = 312 wide, 64 + 8 = 72 high.
  SetBounds(0, 0, 4 * kButtonWidth + 8, kButtonHeight + 8);
  Panel_Main = MakePaneChild<ThxPanel>(this, this, alClient, Width(), u"Panel_Main");
  Panel_Main->SetBevelOuter(bvNone);
  for (int i = 0; i < 4; ++i) {
    auto* button = MakePaneChild<ThxSpeedButton>(this, Panel_Main, alLeft, kButtonWidth,
                                                 (u"Button_Icon" + std::u16string(1, char16_t(u'0' + i))).c_str());
    button->SetCaption(FeedIconCaption(i));
    button->Tag = i;
    // Captures i by value, because the handler runs after the loop variable is gone.
    button->OnClick = [this, i](ThxComponent*) { ButtonClick(i); };
    Button_Icon[i] = button;
  }
  SetPopupPanel(Panel_Main);
}

void TFrame_FeedIcon::ButtonClick(int Tag) {
  FSelectedIcon = Tag;
  CloseUp();
}

int TFrame_FeedIcon::Popup(ThxWinControl* Parent, const TRect& Rect) {
  auto frame = std::make_unique<TFrame_FeedIcon>(Parent);
  PopupFrameRect(Parent, frame.get(), Rect);
  // Relies on PopupFrameRect returning only after the popup has closed; the frame must still be
  // alive for this read.
  return frame->SelectedIcon();
}

}  // namespace zv
