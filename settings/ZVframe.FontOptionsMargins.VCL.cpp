/*
 * Shows the four text margins as whole pixels and stores them as fractions of the target's size.
 * The constructor ties all four spin boxes to one handler, which tells them apart by the sender's
 * pointer. UpdateControls turns the stored fractions into pixels, and the handler turns an edited
 * count back into a fraction, with the same side of the target as the reference.
 */
#include "ZVframe.FontOptionsMargins.VCL.h"

#include "HX.Strings.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"

namespace zv {

namespace {

constexpr char16_t kMargins[] = u"Text_Margins";

}  // namespace

TFrame_FontOptionsMargins::TFrame_FontOptionsMargins(ThxComponent* AOwner) : TFrame_FontOptionsBase(AOwner) {
  SetName(u"Frame_FontOptionsMargins");
  SetBounds(0, 0, 340, 100);
  ThxFrameLayout frame(this, this);
  Panel_TextMargins = frame.Add<ThxPanel>(u"Panel_TextMargins", 0, 0, 340, 100);
  Panel_TextMargins->SetBevelOuter(bvNone);
  Panel_TextMargins->SetAlign(alClient);
  ThxFrameLayout m(this, Panel_TextMargins);
  MakeCaption(m, u"Label_MarginsHeader", u"Margins", 8, 4);
  auto box = [&](const char16_t* Name, const char16_t* Caption, int Left, int Top) {
    MakeCaption(m, u"", Caption, Left, Top + 2);
    auto* spin = m.Add<ThxSpinEdit>(Name, Left + 60, Top, 70);
    spin->SetMinValue(0);
    spin->SetMaxValue(10000);
    // The handler is called after the constructor has returned, so it copies the spin pointer
    // instead of referring to the local variable.
    spin->OnChange = [this, spin](ThxComponent*) { SpinEdit_TextMarginChange(spin); };
    return spin;
  };
  SpinEdit_TextMarginLeft = box(u"SpinEdit_TextMarginLeft", u"Left", 8, 28);
  SpinEdit_TextMarginTop = box(u"SpinEdit_TextMarginTop", u"Top", 170, 28);
  SpinEdit_TextMarginBottom = box(u"SpinEdit_TextMarginBottom", u"Bottom", 170, 58);
  SpinEdit_TextMarginRight = box(u"SpinEdit_TextMarginRight", u"Right", 8, 58);
}

void TFrame_FontOptionsMargins::UpdateControls() {
  // A stored 0.05 over a target 1920 wide shows as 96. SetValueNoChange keeps the load from
  // writing whole pixels back over the exact fraction.
  SpinEdit_TextMarginLeft->SetValueNoChange(RatioToPixels(FTargetWidth, SectionValue(kMargins, u"Left").ToDouble()));
  SpinEdit_TextMarginRight->SetValueNoChange(RatioToPixels(FTargetWidth, SectionValue(kMargins, u"Right").ToDouble()));
  SpinEdit_TextMarginTop->SetValueNoChange(RatioToPixels(FTargetHeight, SectionValue(kMargins, u"Top").ToDouble()));
  SpinEdit_TextMarginBottom->SetValueNoChange(
      RatioToPixels(FTargetHeight, SectionValue(kMargins, u"Bottom").ToDouble()));
}

void TFrame_FontOptionsMargins::SpinEdit_TextMarginChange(ThxSpinEdit* Sender) {
  // An emptied box writes nothing, so clearing it to type a new number keeps the stored margin.
  if (Trim(Sender->Text()).empty()) return;
  const bool horizontal = Sender == SpinEdit_TextMarginLeft || Sender == SpinEdit_TextMarginRight;
  double ratio = 0;
  if (!PixelsToRatio(horizontal ? FTargetWidth : FTargetHeight, Sender->Value(), ratio)) return;
  const std::u16string field = Sender == SpinEdit_TextMarginLeft    ? u"Left"
                               : Sender == SpinEdit_TextMarginRight ? u"Right"
                               : Sender == SpinEdit_TextMarginTop   ? u"Top"
                                                                    : u"Bottom";
  UnderOneLock([&] { ApplyStyleValue(kMargins, field, dtNumeric, ThxVariant::Double(ratio)); });
}

}  // namespace zv
