/*
 * Lays out sixteen gradient tiles in four rows and turns a tile's ID into the colors, angle and
 * mirror flag it stands for. The constructor builds the buttons, and Init renders one bitmap per
 * ID from the current two colors, which the buttons' paint handlers look up by tag. Selecting and
 * previewing both go through the same payload function, so both report the same values for an ID.
 * The angles and color order Init draws must stay in step with that function, or a tile would show
 * something other than what it applies.
 */
#include "ZVframe.InspectorGradientSelector.VCL.h"

#include "HX.Bitmap.VCL.h"
#include "HX.BitmapGradient.h"
#include "HX.Canvas.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"

namespace zv {

namespace {

constexpr int kTile = 40;  // a tile button, square
constexpr int kGap = 4;
constexpr int kHeader = 18;
constexpr int kInset = 3;  // the image panel inside its button

}  // namespace

// IDs 0 to 7 are plain gradients in 45 degree steps; from 8 on they are mirrored, and from 12 on
// the colors are also swapped. A negative ID hands back the arguments unchanged.
ThxGradientSelection GradientSelectPayload(int ID, int Angle, bool Mirror, TColor FromColor, TColor ToColor) {
  ThxGradientSelection r{FromColor, ToColor, Angle, Mirror};
  if (ID < 0) return r;
  if (ID <= 7) {
    r.Mirror = false;
    r.Angle = ID * 45;
    return r;
  }
  r.Mirror = true;
  // Mirrored angles repeat after 180 degrees: ID 13 gives 585 - 360 = 225, which becomes 45, the
  // same angle as ID 9.
  r.Angle = ((ID * 45 - 360) % 180 + 180) % 180;
  if (ID >= 12) std::swap(r.FromColor, r.ToColor);
  return r;
}

TFrame_InspectorGradientSelector::TFrame_InspectorGradientSelector(ThxComponent* AOwner)
    : TFrame_BaseInspectorSelector(AOwner) {
  SetName(u"Frame_InspectorGradientSelector");
  auto header = [this](const char16_t* Name, const char16_t* Caption) {
    auto* label = new ThxLabel(this);
    label->SetName(Name);
    label->SetParent(Panel_Main);
    label->SetCaption(Caption);
    return label;
  };
  Label_Horizontal = header(u"Label_Horizontal", u"Horizontal");
  Label_Vertical = header(u"Label_Vertical", u"Vertical");
  Label_Diagonal = header(u"Label_Diagonal", u"Diagonal");
  // The form's rows: a header, then its tiles.
  const std::vector<std::pair<ThxLabel*, std::vector<int>>> rows = {
      {Label_Horizontal, {6, 2, 10, 14}}, {Label_Vertical, {0, 4, 8, 12}}, {Label_Diagonal, {7, 3, 11, 15}},
      {nullptr, {1, 5, 9, 13}}};
  // Indexed by ID, not by screen position. The rows name each ID from 0 to 15 once, so no slot
  // stays null, which Init relies on.
  FButtons.assign(16, nullptr);
  int top = kGap;
  for (const auto& [label, ids] : rows) {
    // The last row has no label and so continues the diagonal group directly below the third.
    if (label) {
      label->SetBounds(kGap, top, 4 * (kTile + kGap), kHeader);
      top += kHeader;
    }
    int left = kGap;
    for (int id : ids) {
      auto* button = new ThxHighlightButton(this);
      button->SetParent(Panel_Main);
      button->SetHighlightOnMouseOver(true);
      button->SetBounds(left, top, kTile, kTile);
      button->Tag = id;
      HookIDButton(button);
      button->OnAfterPaint = [this](ThxCustomButtonBase* Sender, ThxCanvas& Canvas, intptr_t) {
        // Until Init has run there is no bitmap for the ID, and the button shows no tile.
        if (TVCLBitmap* tile = Tile(static_cast<int>(Sender->Tag))) Canvas.Draw(kInset + 1, kInset + 1, *tile);
      };
      FButtons[size_t(id)] = button;
      left += kTile + kGap;
    }
    top += kTile + kGap;
  }
  const int width = kGap + 4 * (kTile + kGap);
  SetBounds(0, 0, width, top);
  Panel_Main->SetBounds(0, 0, width, top);
}

TFrame_InspectorGradientSelector::~TFrame_InspectorGradientSelector() = default;

// Needs running again after a color change, since the bitmaps are replaced only here.
void TFrame_InspectorGradientSelector::Init() {
  // A tile is two pixels smaller than the image panel of the first
  // horizontal button.
  ThxHighlightButton* first = FButtons[6];
  // With the present constants 40 - 6 - 2 = 32 pixels; drawn at offset 4, that leaves 4 on every
  // side.
  const int w = std::max(1, first->Width() - 2 * kInset - 2);
  const int h = std::max(1, first->Height() - 2 * kInset - 2);
  for (int id = 0; id < 16; ++id) {
    ThxGradientColors colors;
    int angle;
    if (id <= 7) {
      colors.AddTColor(FFromColor, FToColor, 0, 1, ThxGradientRamp::grSin);
      angle = id * 45;
    } else {
      const bool fromFirst = id <= 11;
      const TColor a = fromFirst ? FFromColor : FToColor;
      const TColor b = fromFirst ? FToColor : FFromColor;
      // Two half ramps meet at 0.5, so the tile runs from a to b and back to a.
      colors.AddTColor(a, b, 0, 0.5f, ThxGradientRamp::grSin);
      colors.AddTColor(b, a, 0.5f, 1, ThxGradientRamp::grSinRev);
      angle = (id - (fromFirst ? 8 : 12)) * 45;
    }
    auto tile = std::make_unique<TVCLBitmap>(w, h);
    ThxBitmapData data;
    if (tile->Map(TMapAccess::Write, data)) {
      FillGradientAngle(data, colors, angle);
      tile->Unmap(data);
    }
    IC_Gradients[id] = std::move(tile);
    FButtons[size_t(id)]->Invalidate();
  }
}

// The map keeps ownership; the pointer is valid only until the next Init replaces the tile.
TVCLBitmap* TFrame_InspectorGradientSelector::Tile(int ID) const {
  auto it = IC_Gradients.find(ID);
  return it == IC_Gradients.end() ? nullptr : it->second.get();
}

ThxHighlightButton* TFrame_InspectorGradientSelector::ButtonOf(int ID) const {
  return ID >= 0 && ID < 16 ? FButtons[size_t(ID)] : nullptr;
}

// For a negative ID the result is the frame's current angle, mirror flag and colors.
ThxGradientSelection TFrame_InspectorGradientSelector::Payload(int ID) const {
  return GradientSelectPayload(ID, FAngle, FMirror, FFromColor, FToColor);
}

void TFrame_InspectorGradientSelector::DoSelect(int ID) {
  if (!OnSelect) return;
  const ThxGradientSelection p = Payload(ID);
  OnSelect(this, ID, p.FromColor, p.ToColor, p.Angle, p.Mirror);
}

void TFrame_InspectorGradientSelector::DoPreview(int ID) {
  if (!OnPreview) return;
  const ThxGradientSelection p = Payload(ID);
  OnPreview(this, ID, p.FromColor, p.ToColor, p.Angle, p.Mirror);
}

}  // namespace zv
