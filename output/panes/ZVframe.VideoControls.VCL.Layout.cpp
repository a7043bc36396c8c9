// The layout of a preview panel and its transport bar inside a host frame:
// the bar under the picture, or beside it (compact) when the host is too low.
#include <algorithm>

#include "HX.Colors.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.SysUtils.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZVframe.VideoControls.VCL.h"

namespace zv {

namespace {

// The largest size the fit gives for Output's proportions within Width by Height, returned at the
// origin for MovedTo to place. Negative room, which a low host can produce, counts as zero.
TRect Fit(const TRect& Output, int Width, int Height) {
  ThxRect fitted;
  FitSizeAspect(fitted, std::max(Width, 0), std::max(Height, 0), Output.Width(), Output.Height(), false, 2);
  return TRect(0, 0, fitted.Width(), fitted.Height());
}

TRect MovedTo(const TRect& R, int Left, int Top) {
  return TRect(Left, Top, Left + R.Width(), Top + R.Height());
}

}  // namespace

void LayoutPreviewAndControls(bool& Compact, int ExtraWidth, ThxWinControl* Host, const TRect& OutputRect,
                              TFrame_VideoControls* Controls, ThxWinControl* PreviewPanel,
                              ThxControl* TitleControl) {
  const TRect output = UsableOutputRect(OutputRect);
  const double scale = GetControlScaledPercent(Host);
  const int minW = Controls->MinWidth(), minH = Controls->MinHeight(), snapH = Controls->SnapHeight();
  const int gap = int(Round(4 * scale));
  const int clientW = Host->ClientWidth(), clientH = Host->ClientHeight();
  const int titleH = TitleControl ? TitleControl->Height() : 0;
  int extra = ExtraWidth;
  // With a snap height of 67 and a title of 20 the limit is 154: a host 153 high is compact, one
  // 154 high is not.
  Compact = clientH < 2 * snapH + titleH;

  int w = clientW;
  // Too narrow for the bar plus the extra width: the extra gives way first, down to 8 scaled
  // pixels. With minW 110 and extra 60, a host of 150 leaves extra 40; a host of 100 leaves 8 and
  // lays out for 118, wider than the host.
  if (clientW < minW + extra) {
    extra = std::max(clientW - minW, int(Round(8 * scale)));
    w = extra + minW;
  }

  // The bar arranges itself to its minimum height.
  const int barHeight = minH;
  TRect r;
  auto compactPlacement = [&] {
    r = Fit(output, w - extra, clientH - 2 * gap);
    r = MovedTo(r, extra, (clientH - r.Height()) / 2);
  };
  if (Compact) {
    compactPlacement();
  } else {
    r = Fit(output, w - extra, clientH - minH);
    // The bar takes the picture's width, so a picture narrower than minW is fitted again in the
    // height that minW needs. For 640 by 480, minW 120 and minH 67 that is at least 90 + 67 = 157,
    // even if the host is lower.
    if (r.Width() < minW) {
      const int h = std::max(clientH, int(Round(double(minW) * output.Height() / output.Width())) + minH);
      r = Fit(output, w - extra, h - minH);
    }
    r = MovedTo(r, extra / 2, (clientH - r.Height()) / 2);
    const int bottom = r.Bottom + minH;
    // The picture was centred without regard to the bar. In a host 300 high, a picture 220 high
    // starts at 40 and a bar of 67 would end at 327, so both move up 27. If that pushes the
    // picture above the top, the compact form is used after all.
    if (clientH < bottom) {
      r = MovedTo(r, r.Left, r.Top - (bottom - clientH));
      if (r.Top < 0) {
        Compact = true;
        compactPlacement();
      }
    }
  }

  // The border lies outside the picture, so the panel grows by it on each side.
  const int ring = PreviewPanel->BorderWidth();
  PreviewPanel->SetBounds(r.Left - ring, r.Top - ring, r.Width() + 2 * ring, r.Height() + 2 * ring);
  if (Compact) {
    const int left = r.Right + int(Round(12 * scale));
    Controls->SetBounds(left, clientH - barHeight, std::max(clientW - r.Right - extra, 0), barHeight);
    if (TitleControl) {
      // Worked out after the bar is placed, because the title sits on the bar's new top and lines
      // up with its slide counter.
      const int titleLeft =
          left + Controls->ToolBar_Controls->Padding().Left() + Controls->Panel_SlideInfo->Left();
      TitleControl->SetBounds(titleLeft, Controls->Top() - titleH, std::max(clientW - extra - titleLeft, 0),
                              titleH);
    }
  } else {
    Controls->SetBounds(r.Left, PreviewPanel->Top() + PreviewPanel->Height(), r.Width(), minH);
  }
  if (TitleControl) TitleControl->SetVisible(Compact);
}

// The title starts hidden; LayoutPreviewAndControls shows it in the compact form.
void MakePreviewTitle(ThxComponent* Owner, ThxWinControl* Parent, ThxPanel*& Panel, ThxLabel*& Label) {
  Panel = new ThxPanel(Owner);
  Panel->SetName(u"Panel_Title");
  Panel->SetParent(Parent);
  Panel->SetBevelOuter(bvNone);
  Panel->SetParentColor(true);
  Panel->SetBounds(0, 0, 200, 20);
  Panel->SetVisible(false);
  Label = new ThxLabel(Owner);
  Label->SetName(u"Label_Title");
  Label->SetParent(Panel);
  Label->SetAlign(alClient);
}

void PreviewMinimumSize(ThxControl* Frame, const TRect& OutputRect, int SnapHeight, bool SideBySide,
                        TFrame_VideoControls* Controls, int& MinWidth, int& MinHeight) {
  const TRect output = UsableOutputRect(OutputRect);
  const bool margins = Frame->AlignWithMargins();
  MinHeight = SnapHeight - (margins ? Frame->Margins().Top() + Frame->Margins().Bottom() : 0);
  // The width follows from the height already reduced by the margins: 90 at 640 by 480 gives 120.
  // UsableOutputRect rules out a zero divisor.
  MinWidth = int(Round(double(output.Width()) / output.Height() * MinHeight));
  if (SideBySide) MinWidth += Controls->MinWidth();
  if (margins) MinWidth -= Frame->Margins().Left() + Frame->Margins().Right();
}

}  // namespace zv
