// The system progress bar as our windowed control: a range with a position
// whose bar, as the themed system bar does, glides forward to a higher
// position over a few timer ticks but shows a position lower than the last
// one at once (also when a lower maximum cuts the position). The glide is what callers
// that want an exact display have to work around.
//
// Guarantees: the position is always clamped to Min..Max; ShownPosition is
// what the bar shows now and never passes Position. Main thread only.
#pragma once

#include "HX.Controls.h"

class QTimer;

namespace zv {

// pbstMarquee: no position, a block that keeps running through the bar to
// say that work goes on.
enum TProgressBarStyle : uint8_t { pbstNormal, pbstMarquee };

class TProgressBar : public ThxWinControl {
 public:
  explicit TProgressBar(ThxComponent* AOwner);
  ~TProgressBar() override;

  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  virtual void SetPosition(int Value);
  // The position the bar shows at the moment.
  int ShownPosition() const { return FShown; }
  TProgressBarStyle Style() const { return FStyle; }
  void SetStyle(TProgressBarStyle Value);
  // Where the running block starts, in pixels from the bar's left.
  int MarqueeOffset() const { return FMarqueeOffset; }
  // How many ticks a forward move takes to show fully.
  static constexpr int GlideSteps = 8;

 protected:
  void PaintWindow(ThxCanvas& Canvas) override;

 private:
  void Clamp();
  // The position change itself; a range change cuts the position through
  // it, never through a descendant's SetPosition.
  void ApplyPosition(int Value);
  void Glide();
  int FMin = 0, FMax = 100, FPosition = 0, FShown = 0;
  QTimer* FTimer = nullptr;
  TProgressBarStyle FStyle = pbstNormal;
  int FMarqueeOffset = 0;
  QTimer* FMarqueeTimer = nullptr;
};

}  // namespace zv
