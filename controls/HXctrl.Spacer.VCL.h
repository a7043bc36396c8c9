// A gap filler for tool bars, menus and panels that can draw a separator
// in one of six looks: nothing (ssSeparator), a vertical divider, a raised
// edge, a menu gutter, a menu divider or the older flat menu divider. It
// has no window; its parent paints it, so nothing behind it is erased.
//
// On our platform the controls always draw with visual styles and the
// program's own theme colours, so the looks are those of a current system;
// the etched edges of the classic look remain for a program without theme
// colours. At design time a dotted outline marks the control. Main thread
// only.
#pragma once

#include <cstdint>

#include "HX.Controls.h"

namespace zv {

enum ThxSpacerStyle : uint8_t {
  ssSeparator,
  ssDivider,
  ssMenuGutter,
  ssMenuDivider,
  ssRaisedEdge,
  ssMenuDividerXP
};

class ThxSpacer : public ThxControl {
 public:
  explicit ThxSpacer(ThxComponent* AOwner);

  void Paint(ThxCanvas& Canvas) override;

  ThxSpacerStyle Style() const { return FStyle; }
  void SetStyle(ThxSpacerStyle Value);

 private:
  ThxSpacerStyle FStyle = ssSeparator;
};

}  // namespace zv
