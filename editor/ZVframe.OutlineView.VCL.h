// The outline view: a slide gutter and an outline editor side by side,
// wired to each other (the gutter serves the editor, the editor repaints
// the gutter). It is the outline pane of the main window's live and preview
// outlines and of the presentation compare dialog. Main thread only.
#pragma once

#include "HXframe.Base.VCL.h"

namespace zv {

class ThxOutlineEdit;
class ThxSlideGutter;

class TFrame_OutlineView : public TFrame_Base {
 public:
  explicit TFrame_OutlineView(ThxComponent* AOwner);

  // The editor's selector mode (which also makes it read only).
  bool SelectorMode() const;
  void SetSelectorMode(bool Value);
  // The gutter's colours from the active theme: the window colour outside
  // the slide bands, the mix-bar colour inside them. Owners call it again
  // after every theme change.
  void ThemeChanged() override;

  ThxSlideGutter* SlideGutter;
  ThxOutlineEdit* OutlineEdit;
};

}  // namespace zv
