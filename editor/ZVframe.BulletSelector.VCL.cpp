/*
 * Fills the bullet popup with fifteen three-line samples and reads a chosen bullet back out of the
 * controls, not out of the character table. When an id is selected or previewed, the overrides
 * find its button, go down through the image panel to the label and pass the label's first
 * character on with the id.
 */
#include "ZVframe.BulletSelector.VCL.h"

#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"

namespace zv {

namespace {

constexpr char16_t kBullets[15] = {u'\u25CF', u'\u25C6', u'\u2751', u'\u2756', u'\u2731',
                                   u'\u2713', u'\u203B', u'\u27A2', u'\u2726', u'\u2605',
                                   u'\u271C', u'\u25BA', u'\u273D', u'\u27AA', u'\u2718'};

// The first windowed control under Parent, depth first, whose Tag is ID.
ThxWinControl* FindTagged(ThxWinControl* Parent, int ID) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    auto* child = dynamic_cast<ThxWinControl*>(Parent->Controls(i));
    if (!child) continue;
    // The control's own Tag is tested before its children, so an outer match wins over one nested
    // in it.
    if (child->Tag == ID) return child;
    if (ThxWinControl* found = FindTagged(child, ID)) return found;
  }
  return nullptr;
}

}  // namespace

std::u16string BulletSampleChar(int ID) {
  if (ID < 1 || ID > 15) return {};
  return std::u16string(1, kBullets[ID - 1]);
}

TFrame_BulletSelector::TFrame_BulletSelector(ThxComponent* AOwner) : TFrame_BaseInspectorSelector(AOwner) {
  SetName(u"Frame_BulletSelector");
  AddSampleButton(0, u"None");
  for (int id = 1; id <= 15; ++id) {
    const std::u16string c = BulletSampleChar(id);
    const std::u16string line = c + u" \u2014\u2014\u2014";
    AddSampleButton(id, line + u"\n" + line + u"\n" + line);
  }
  LayoutSamples();
}

void TFrame_BulletSelector::ThemeChanged() { LayoutSamples(); }

std::u16string TFrame_BulletSelector::BulletTextOf(int ID) const {
  // The search would find the "None" row and return its first letter, "N", as a bullet.
  if (ID == 0) return {};
  auto* button = dynamic_cast<ThxHighlightButton*>(FindTagged(Panel_Main, ID));
  if (!button || button->ControlCount() == 0) return {};
  auto* image = dynamic_cast<ThxCustomImagePanel*>(button->Controls(0));
  if (!image || image->ControlCount() == 0) return {};
  auto* label = dynamic_cast<ThxLabel*>(image->Controls(0));
  if (!label || label->Caption().empty()) return {};
  // One char16_t is the whole bullet, since the table holds single UTF-16 units.
  return label->Caption().substr(0, 1);
}

void TFrame_BulletSelector::DoSelect(int ID) {
  if (OnSelect) OnSelect(this, ID, BulletTextOf(ID));
}

void TFrame_BulletSelector::DoPreview(int ID) {
  if (OnPreview) OnPreview(this, ID, BulletTextOf(ID));
}

}  // namespace zv
