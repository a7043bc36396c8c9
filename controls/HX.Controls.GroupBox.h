// The system group box as our windowed control: a frame with its caption
// set into the top edge, in the active theme's colours. Which parts the
// style paints follows StyleElements (client, font, border), as the VCL's.
#pragma once

#include <string>

#include "HX.Controls.h"

namespace zv {

enum TStyleElement : uint8_t { seFont = 1, seClient = 2, seBorder = 4 };
using TStyleElements = uint8_t;

class TGroupBox : public ThxWinControl {
 public:
  explicit TGroupBox(ThxComponent* AOwner);

  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& Value);
  TStyleElements StyleElements() const { return FStyleElements; }
  void SetStyleElements(TStyleElements Value) { FStyleElements = Value; Invalidate(); }
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
  // Painted over the parent's background (csParentBackground).
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool Value) { FParentBackground = Value; Invalidate(); }
  // The client area less the frame and caption: where children align.
  void AdjustClientRect(TRect& Rect) const override;

  // The group box as the system paints it: frame and caption.
  virtual void Paint(ThxCanvas& Canvas) override;

 protected:
  void PaintWindow(ThxCanvas& Canvas) override;

 private:
  std::u16string FCaption;
  TStyleElements FStyleElements = seFont | seClient | seBorder;
  bool FDoubleBuffered = false;
  bool FParentBackground = true;
};

}  // namespace zv
