// Panels painted with a picture per state, for skinned surfaces: the
// Disabled picture while disabled, the Selected picture while hovered or
// selected, the Normal picture otherwise (and whenever the state's own is
// missing), fitted into the panel keeping its aspect ratio and centred over
// what lies behind the panel (the parent, or a chosen ThemeParent, and with
// PaintSiblings the sibling windows behind). BackgroundTile tiles the Normal
// picture instead.
//
// Hover is tracked only when there is something to switch to: a Normal
// picture with a Disabled or a Selected one. The change between two states
// cross-fades over the theme's transition time of the edit background; our
// style keeps no transition times, so, as with a theme that has none for
// the pair, the new state shows at once. While a fade runs, child image
// buttons are repainted over each frame. Main thread only.
#pragma once

#include <memory>

#include "HX.PictureHelper.h"
#include "HXctrl.Panel.VCL.h"

namespace zv {

class ThxPanelPictures : public ThxPictureSet<ThxPictureHelper, 3> {
 public:
  const char* ClassName() const override { return "ThxPanelPictures"; }

  ThxPictureHelper& Disabled() { return *FPictures[0]; }
  ThxPictureHelper& Normal() { return *FPictures[1]; }
  ThxPictureHelper& Selected() { return *FPictures[2]; }
  void SetDisabled(const ThxPictureHelper& V) { FPictures[0]->Assign(V); }
  void SetNormal(const ThxPictureHelper& V) { FPictures[1]->Assign(V); }
  void SetSelected(const ThxPictureHelper& V) { FPictures[2]->Assign(V); }

  // The state's picture when valid, else Normal.
  ThxPictureHelper* GetPictureHelper(const ThxThemeState& State);
};

class ThxCustomImagePanel : public ThxCustomPanel {
 public:
  explicit ThxCustomImagePanel(ThxComponent* AOwner);
  ~ThxCustomImagePanel() override;

  void WndProc(TMessage& Message) override;
  void Loaded() override;
  void Notification(ThxComponent* AComponent, TOperation Operation) override;
  void Paint(ThxCanvas& Canvas) override;
  uint16_t GetRedrawFlags() override { return 3; }
  bool IsEditBorder() override;
  void BorderChanged() override;

  ThxPictureHelper& Background() { return *FBackground; }
  void SetBackground(const ThxPictureHelper& V) { FBackground->Assign(V); }
  ThxPanelPictures& Pictures() { return *FPictures; }
  void SetPictures(const ThxPanelPictures& V) { FPictures->Assign(V); }
  bool BackgroundTile() const { return FBackgroundTile; }
  void SetBackgroundTile(bool V);
  ThxWinControl* ThemeParent() const { return FThemeParent; }
  void SetThemeParent(ThxWinControl* V);
  bool Animate() const { return FAnimate; }
  void SetAnimate(bool V) { FAnimate = V; }
  bool Animating() const { return FAnimating; }
  const ThxThemeState& LastState() const { return FLastState; }

  // One state's look: what is behind the panel, then the state's picture.
  void PaintPicture(ThxCanvas& DC, const ThxThemeState& State);

 private:
  void PaintTiled(ThxCanvas& Canvas);
  uint32_t TransitionDuration(const ThxThemeState& From, const ThxThemeState& To) const;

  bool FBackgroundTile = false;
  std::unique_ptr<ThxPictureHelper> FBackground;
  std::unique_ptr<ThxPanelPictures> FPictures;
  ThxThemeState FLastState;
  ThxWinControl* FThemeParent = nullptr;
  bool FAnimate = true;
  bool FAnimating = false;
  bool FPainted = false;
};

class ThxImagePanel : public ThxCustomImagePanel {
 public:
  using ThxCustomImagePanel::ThxCustomImagePanel;
};

}  // namespace zv
