// ThxSlide: the snap offset and guide lines of a selection the operator
// drags or sizes in the editor, against the other elements and the screen
// grid of an output made of several screens side by side.
#include <cmath>

#include "HX.Context.h"
#include "HX.SysUtils.h"
#include "Platform.VirtualKeys.h"
#include "ZV.Presentations.h"

namespace zv {
namespace {

constexpr TAlphaColor kGuideLineColor = 0xFFF7F77F;
constexpr float kSnapDistance = 8;
constexpr float kGuideTolerance = 0.49f;

struct TSnapEdges {
  bool Left = false, Right = false, Top = false, Bottom = false;
};

TSnapEdges MovingEdges(ThxSlideElementSizer Sizer) {
  TSnapEdges e;
  e.Left = Sizer == esMove || Sizer == esTopLeft || Sizer == esBottomLeft || Sizer == esLeftCenter;
  e.Right = Sizer == esMove || Sizer == esTopRight || Sizer == esRightCenter || Sizer == esBottomRight;
  e.Top = Sizer == esMove || Sizer == esTopLeft || Sizer == esTopCenter || Sizer == esTopRight;
  e.Bottom = Sizer == esMove || Sizer == esBottomRight || Sizer == esBottomCenter || Sizer == esBottomLeft;
  return e;
}

// The offset of one axis: the nearest target so far; an exact hit counts
// as found, so that a farther target cannot replace it.
struct TSnapAxis {
  bool Found = false;
  float Offset = 0;
  void Offer(float Candidate) {
    if (!Found || std::fabs(Candidate) < std::fabs(Offset)) {
      Offset = Candidate;
      Found = true;
    }
  }
};

// Width of the first screen of an output made of equal screens side by
// side: the first of 1 to 6 parts whose aspect, to one decimal, lies
// strictly between 0.5 and 2; 0 when none does.
float FirstScreenWidth(const ThxVectorRectF& Output) {
  if (Output.Width <= 0 || Output.Height <= 0) return 0;
  for (int parts = 1; parts <= 6; ++parts) {
    const float width = Output.Width / float(parts);
    const double aspect = double(Round(double(width) / Output.Height * 10)) / 10;
    if (aspect > 0.5 && aspect < 2) return width;
  }
  return 0;
}

class ThxSnapper {
 public:
  ThxSnapper(IhxContext* Context, bool Paint, bool Sizing, float LineWidth)
      : FContext(Context), FPaint(Paint), FSizing(Sizing), FLineWidth(LineWidth) {}

  // Target line L against selection coordinate C on the X axis (Vertical:
  // the line is vertical); Span is the extent along the other axis.
  void Test(TSnapAxis& Axis, float C, float L, bool Centre, bool Vertical, float SpanFrom, float SpanTo) {
    if (FPaint && FContext && std::fabs(C - L) <= kGuideTolerance) {
      if (Vertical)
        FContext->PaintLine(C, SpanFrom, C, SpanTo, kGuideLineColor, FLineWidth);
      else
        FContext->PaintLine(SpanFrom, C, SpanTo, C, kGuideLineColor, FLineWidth);
    }
    const float factor = Centre && FSizing ? 2.0f : 1.0f;
    if (std::fabs(C - L) <= kSnapDistance / factor) Axis.Offer((L - C) * factor);
  }

 private:
  IhxContext* FContext;
  bool FPaint;
  bool FSizing;
  float FLineWidth;
};

}  // namespace

void ThxSlide::SnapSelection(bool Paint, TPointF& Offset) {
  Offset = TPointF(0, 0);
  ThxShowController* controller = ShowController();
  if (!controller || !controller->MouseDragging()) return;
  ThxSlideElementSizer sizer = controller->MouseSizer();
  if (sizer == esNone) sizer = esMove;
  ThxSlideElement* downElement = controller->MouseDownElement();
  if (sizer != esMove && downElement && downElement->Rotation() % 90 != 0) return;

  ThxVectorRectF selection;
  if (sizer != esMove && downElement) {
    selection = downElement->ScreenOuterAngleDims(false);
  } else {
    bool has = false;
    for (int i = 0; i < ElementCount(); ++i)
      if (Elements(i)->Selected()) {
        const ThxVectorRectF r = Elements(i)->ScreenOuterAngleDims(false);
        selection = has ? ThxVectorRectF::Union(selection, r) : r;
        has = true;
      }
  }
  const TSnapEdges edges = MovingEdges(sizer);
  const bool sizing = sizer != esMove;
  const bool ctrl = (controller->ShiftState() & platform::ssCtrl) != 0;
  const std::shared_ptr<IhxContext> context = Context();
  ThxSnapper snapper(context.get(), Paint && !ctrl, sizing, float(controller->ScaledFactor()));
  TSnapAxis x, y;
  const float centreX = selection.Left + selection.Width / 2;
  const float centreY = selection.Top + selection.Height / 2;

  const auto testX = [&](float L, float From, float To) {
    const float spanFrom = std::min(selection.Top, From), spanTo = std::max(selection.Bottom(), To);
    if (edges.Left) snapper.Test(x, selection.Left, L, false, true, spanFrom, spanTo);
    if (edges.Right) snapper.Test(x, selection.Right(), L, false, true, spanFrom, spanTo);
    if (edges.Left || edges.Right) snapper.Test(x, centreX, L, true, true, spanFrom, spanTo);
  };
  const auto testY = [&](float L, float From, float To) {
    const float spanFrom = std::min(selection.Left, From), spanTo = std::max(selection.Right(), To);
    if (edges.Top) snapper.Test(y, selection.Top, L, false, false, spanFrom, spanTo);
    if (edges.Bottom) snapper.Test(y, selection.Bottom(), L, false, false, spanFrom, spanTo);
    if (edges.Top || edges.Bottom) snapper.Test(y, centreY, L, true, false, spanFrom, spanTo);
  };

  const ThxVectorRectF output = OutputRect();
  const float screenWidth = FirstScreenWidth(output);
  const int screens = screenWidth > 0 ? int(Round(output.Width / screenWidth)) : 0;
  if (screens >= 2)
    for (int d = 0; d <= 2 * screens; ++d)
      testX(output.Left + output.Width / float(2 * screens) * float(d), output.Top, output.Bottom());

  for (int i = 0; i < ElementCount(); ++i) {
    ThxSlideElement* element = Elements(i);
    if (element->Selected() || element->Hidden()) continue;
    if (element->UID() == u"AUDIO" && !element->HasResource()) continue;
    const ThxVectorRectF t = element->ScreenOuterAngleDims(false);
    for (float line : {t.Left, t.Right(), t.Left + t.Width / 2}) testX(line, t.Top, t.Bottom());
    for (float line : {t.Top, t.Bottom(), t.Top + t.Height / 2}) testY(line, t.Left, t.Right());
  }
  Offset = TPointF(x.Offset, y.Offset);
}

}  // namespace zv
