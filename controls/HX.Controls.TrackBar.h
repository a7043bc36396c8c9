// The system track bar as our windowed control: a range with a position, the
// keyboard and mouse behaviour of a slider, and the channel and thumb
// rectangles that a control painting it itself needs.
//
// The slider logic is a QSlider that is never shown: the control keeps it
// at its client size, hands it its mouse messages (a press on the channel
// pages towards the point and repeats while held, a press on the thumb
// drags) and asks Qt's style for the groove and handle rectangles. Keys:
// Left and Up step back by LineSize, Right and Down forward, Page Up and
// Page Down by PageSize, Home and End to the ends. Every change of the
// position, by the user or by code, goes through Change, whose default
// fires OnChange. Values are clamped to the range, never rejected. A
// vertical bar has its minimum at the top, as the system's.
//
// The window style answers the TBS_ flags of the settings (orientation,
// tick-mark side, no thumb). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "HX.Controls.h"

namespace zv {

enum TTrackBarOrientation : uint8_t { trHorizontal, trVertical };
enum TTickMark : uint8_t { tmBottomRight, tmTopLeft, tmBoth };

enum : uint32_t {
  TBS_HORZ = 0x0000,
  TBS_VERT = 0x0002,
  TBS_TOP = 0x0004,
  TBS_LEFT = 0x0004,
  TBS_BOTH = 0x0008,
  TBS_NOTHUMB = 0x0080,
};

class ZvTrackBarSlider;
class ZvScaledSliderStyle;

class TTrackBar : public ThxWinControl {
 public:
  explicit TTrackBar(ThxComponent* AOwner);
  ~TTrackBar() override;

  void WndProc(TMessage& Message) override;

  int Min() const;
  void SetMin(int Value);
  int Max() const;
  void SetMax(int Value);
  int Position() const;
  void SetPosition(int Value);
  int LineSize() const { return FLineSize; }
  void SetLineSize(int Value);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  TTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TTrackBarOrientation Value);
  TTickMark TickMarks() const { return FTickMarks; }
  void SetTickMarks(TTickMark Value);
  bool SliderVisible() const { return FSliderVisible; }
  void SetSliderVisible(bool Value);
  uint32_t WindowStyle() const;

  // TBM_GETCHANNELRECT and TBM_GETTHUMBRECT, in client coordinates.
  TRect ChannelRect() const;
  TRect ThumbRect() const;

  std::function<void(ThxControl* Sender)> OnChange;

 protected:
  // Behind every change of the position; fires Changed.
  virtual void Change();
  // The notification: CM_CHANGED to the control, then OnChange.
  void Changed();
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  // The system's look, for bars that do not paint themselves.
  void PaintWindow(ThxCanvas& Canvas) override;
  void Resize() override;

 private:
  friend class ZvTrackBarSlider;
  void ForwardMouse(const TMessage& Message);
  void ApplySettings();

  // The slider's style outlives the slider, which uses it to the end.
  std::unique_ptr<ZvScaledSliderStyle> FSliderStyle;
  std::unique_ptr<ZvTrackBarSlider> FSlider;
  int FLineSize = 1;
  int FPageSize = 2;
  TTrackBarOrientation FOrientation = trHorizontal;
  TTickMark FTickMarks = tmBottomRight;
  bool FSliderVisible = true;
};

}  // namespace zv
