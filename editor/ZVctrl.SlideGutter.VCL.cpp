/*
 * Paints the strip beside an outline editor, with slide numbers, pictures, hint boxes and label
 * colours, and hands its mouse and drag input to that editor. The editor supplies positions,
 * colours and the active slide; its OnGutterUpdate event leads to RefreshData, which measures,
 * resizes and repaints. Two fields tie the steps together: UpdateWidth leaves FMaxTextWidth for
 * the number column in PaintToCanvas, and PaintToCanvas leaves FIconHeight for the hit test in
 * GetSlideIndexAtYPos. With no editor attached the strip paints its background only and hits
 * nothing.
 */
#include "ZVctrl.SlideGutter.VCL.h"

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "HX.Bitmap.VCL.h"
#include "HX.Canvas.h"
#include "HX.Messages.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.ThemeColors.VCL.h"
#include "ZVctrl.OutlineEdit.VCL.h"

namespace zv {

ThxSlideGutter::ThxSlideGutter(ThxComponent* AOwner)
    : ThxCustomControl(AOwner),
      FSlidePictureNormal(std::make_unique<ThxPictureHelper>()),
      FSlidePictureSelected(std::make_unique<ThxPictureHelper>()) {
  SetDoubleBuffered(true);
  for (ThxPictureHelper* picture : {FSlidePictureNormal.get(), FSlidePictureSelected.get()})
    picture->OnChange = [this, picture](ThxPersistent*) {
      // The cached bitmap was made from the old picture and must go before the repaint asks for it
      // again.
      picture->ClearCache();
      Invalidate();
    };
}

ThxSlideGutter::~ThxSlideGutter() {
  // Detaching clears the editor's event, whose callback holds a bare this.
  SetOutlineEdit(nullptr);
  FSlidePictureNormal.reset();
  FSlidePictureSelected.reset();
}

void ThxSlideGutter::SetOutlineEdit(ThxOutlineEdit* Value) {
  if (Value == FOutlineEdit) return;
  // The old editor is released in full before the new one is hooked; FreeNotification makes an
  // editor report its own end through Notification.
  if (FOutlineEdit) {
    FOutlineEdit->OnGutterUpdate = nullptr;
    FOutlineEdit->RemoveFreeNotification(this);
  }
  FOutlineEdit = Value;
  if (FOutlineEdit) {
    FOutlineEdit->FreeNotification(this);
    FOutlineEdit->OnGutterUpdate = [this](ThxComponent*) { RefreshData(); };
  }
  RefreshData();
}

void ThxSlideGutter::Notification(ThxComponent* AComponent, TOperation Operation) {
  ThxCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FOutlineEdit) {
    // The editor is going: its events are no longer ours to clear.
    FOutlineEdit = nullptr;
    // Runs after the pointer is cleared, since UpdateWidth would otherwise ask the dying editor
    // for its slide count.
    RefreshData();
  }
}

void ThxSlideGutter::SetGutterColor(TColor Value) {
  FGutterColor = Value;
  Invalidate();
}

int ThxSlideGutter::ScaledRound(double Value) const { return static_cast<int>(Round(Value * ScaledPercent())); }

// The slide count is the largest number to show, so its text sets the column: 120 slides measure
// "120", none measures "9". With a scale of 1.5 and a text 20 wide, the width is 27 + 20 + 21 =
// 68.
void ThxSlideGutter::UpdateWidth() {
  const int n = FOutlineEdit ? FOutlineEdit->SlideCount() : 0;
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  {
    ThxCanvas canvas(scratch);
    canvas.Font = Font();
    FMaxTextWidth = canvas.TextWidth(n > 0 ? Utf8ToUtf16(std::to_string(n)) : std::u16string(u"9"));
  }
  const int width = ScaledRound(18) + FMaxTextWidth + static_cast<int>(std::trunc(ScaledPercent() * 14));
  // WM_SIZE calls this method again, so an unchanged width is left alone and the round ends.
  if (width != Width()) SetWidth(width);
}

void ThxSlideGutter::Loaded() {
  ThxCustomControl::Loaded();
  UpdateWidth();
}

void ThxSlideGutter::RefreshData() {
  UpdateWidth();
  Invalidate();
  Update();
}

// A slide's top row, FIconHeight high, counts across the full width; below it only the left three
// quarters do, unless Anywhere is set. With a width of 68, a row of 27 and a slide from 100 to
// 300, y 120 hits at any x, but y 200 only for x below 51. No hit gives -1.
int ThxSlideGutter::GetSlideIndexAtYPos(int XPos, int YPos, bool Anywhere) {
  if (!FOutlineEdit) return -1;
  ThxOutlineEdit::TSlideStartScope slides(*FOutlineEdit);
  const int count = FOutlineEdit->SlideCount();
  const int right = static_cast<int>(Round(0.75 * Width()));
  for (int i = 0; i < count; ++i) {
    int first = 0, last = 0, lastPara = 0;
    FOutlineEdit->GetSlideLineRange(i, first, last, lastPara);
    if (first <= YPos && YPos <= last && (Anywhere || YPos <= first + FIconHeight || XPos < right)) return i;
  }
  return -1;
}

void ThxSlideGutter::PaintToCanvas(ThxCanvas& Canvas) {
  const TRect clip = Canvas.ClipRect();
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = Color();
  Canvas.FillRect(clip);
  ThxOutlineEdit* edit = FOutlineEdit;
  if (!edit) return;
  ThxOutlineEdit::TSlideStartScope slides(*edit);
  Canvas.Font = Font();
  const int pictureSize = ScaledRound(18);
  TVCLBitmap* normal = FSlidePictureNormal->GetCachedBitmapVCL(pictureSize, 0);
  TVCLBitmap* selected = FSlidePictureSelected->GetCachedBitmapVCL(pictureSize, 0);
  if (normal && normal->Empty()) normal = nullptr;
  if (selected && selected->Empty()) selected = nullptr;
  const int numberLeft = ScaledRound(10);
  const int numberRight = FMaxTextWidth + numberLeft;
  // The row fits the taller of the number and the two pictures.
  const int rowHeight = std::max({Canvas.TextHeight(u"9"), normal ? normal->Height() : 0,
                                  selected ? selected->Height() : 0});
  FIconHeight = rowHeight;
  const int pictureWidth = normal ? normal->Width() : 0;
  const int active = edit->ActiveSlideIndex();
  const int drag = edit->DragHightlightIndex();
  const int clientWidth = ClientWidth();
  const bool focused = edit->Focused();
  int first = 0, last = 0, lastPara = 0;
  if (drag != -1) {
    edit->GetSlideLineRange(drag, first, last, lastPara);
    edit->DrawHighlightShading(Canvas, 9, clientWidth - 1, first + 2, last - 2, lastPara,
                               OutlineThemeColor(&ThxThemeColorItem::MixBarSelection), clNone);
  }
  // A slide that is both active and drag-highlighted is shaded once, in the drag colour.
  if (drag != active && active != -1) {
    edit->GetSlideLineRange(active, first, last, lastPara);
    edit->DrawHighlightShading(Canvas, 9, clientWidth - 1, first + 2, last - 2, lastPara,
                               OutlineThemeColor(focused ? &ThxThemeColorItem::MixBarSelection
                                                         : &ThxThemeColorItem::MixBarSelectionInActive),
                               clNone);
  }
  Canvas.Brush.Style = bsSolid;
  const int count = edit->SlideCount();
  // Where each slide's band lies, for the pictures of the number rows.
  std::vector<std::pair<int, int>> bands(static_cast<size_t>(count));
  int bottom = 0;
  // Only the slides that reach into the painted rectangle.
  const int firstSlide = edit->FirstSlideReaching(clip.Top);
  // The loop skips the slides above the clip, yet a continued label starts at the bottom of the
  // slide before it. That bottom is worked out here for the first slide painted.
  if (firstSlide > 0 && firstSlide <= count) {
    edit->GetSlideLineRange(firstSlide - 1, first, last, lastPara);
    bottom = last + 2;
  }
  for (int i = std::max(0, firstSlide); i < count; ++i) {
    const bool continued = edit->IsLabelContinued(i);
    const bool marked = i == drag || i == active;
    edit->GetSlideLineRange(i, first, last, lastPara);
    if (first - 4 > clip.Bottom) break;
    // A continued slide shares its label with the one before and joins its band. If the previous
    // slide ended at 200, bottom is 202; a slide starting at 210 then begins at 202 when continued
    // and at 207 when not. A marked slide gets just the gap filled, up to 207, as its shading is
    // already drawn.
    if (continued) {
      if (marked) {
        Canvas.Brush.Color = FGutterColor;
        Canvas.FillRect(TRect(7, bottom, clientWidth, first - 3));
      }
      first = bottom;
    } else {
      first -= 3;
    }
    last += 2;
    bottom = last;
    // Filling a marked slide would cover the shading drawn before the loop.
    if (!marked) {
      Canvas.Brush.Color = FGutterColor;
      Canvas.FillRect(TRect(7, first + 1, clientWidth, last + 1));
    }
    TColor bar = clNone, text = clNone;
    edit->GetColors(bar, text, i, false, true, true);
    if (bar == clNone) bar = SystemColor(COLOR_WINDOWFRAME);
    Canvas.Brush.Color = bar;
    Canvas.FillRect(TRect(7, first, 8, last));
    if (!continued) edit->DrawBorder(Canvas, 7, clientWidth, first, bar);
    // The lower border waits for the last slide of a shared label, so the run reads as one frame.
    if (i == count - 1 || !edit->IsLabelContinued(i + 1)) edit->DrawBorder(Canvas, 7, clientWidth, last, bar);
    // Stored after widening, 3 above unless continued and 2 below; the number rows test their top,
    // y - 1, against these limits.
    bands[static_cast<size_t>(i)] = {first, last};
  }
  if (const int top = edit->DragLineTop(); top != -1) {
    const TColor line = OutlineThemeColor(&ThxThemeColorItem::DragLine);
    Canvas.Pen.Color = line;
    Canvas.Pen.Width = 3;
    Canvas.Pen.Style = psSolid;
    Canvas.MoveTo(0, top);
    Canvas.LineTo(clientWidth - 1, top);
    Canvas.Pen.Width = 1;
    DrawDragArrow(Canvas, line, {TPoint(0, top - 3), TPoint(2, top), TPoint(2, top + 1), TPoint(0, top + 3)});
    Canvas.Brush.Color = Color();
  }
  Canvas.Brush.Style = bsClear;
  const TaeTextData& data = edit->TextData();
  // Numbering starts at the first slide painted.
  const int startSlide = std::min(std::max(0, firstSlide), count);
  // Counts from 1 and is raised before use: with startSlide 4, the first new uid makes it 5, and
  // slide is 4.
  int number = startSlide;
  static const std::u16string kNoUID;
  const std::u16string* lastUID = &kNoUID;
  const TColor activeText = OutlineThemeColor(focused ? &ThxThemeColorItem::MixBarSelectionText
                                                      : &ThxThemeColorItem::MixBarSelectionTextInActive);
  const TColor plainText = OutlineThemeColor(&ThxThemeColorItem::WindowText);
  const int startPara = startSlide < count ? edit->GetSlideParaIndex(startSlide) : 0;
  for (int p = std::max(0, startPara); p < data.ParagraphCount(); ++p) {
    const int y = edit->GetParaYPos(p);
    if (y >= clip.Bottom) break;
    const TaeRawParagraph& para = data.Paragraph(p);
    if (para.OutlineHidden()) continue;
    const bool newSlide = para.UID() != *lastUID;
    if (newSlide) {
      lastUID = &para.UID();
      ++number;
    }
    const int slide = number - 1;
    Canvas.Font.Color = slide == drag || slide == active ? activeText : plainText;
    // Rows above the clip are dropped only here, after their uid was counted, or the numbers below
    // them would be too low.
    if (clip.Top >= y + rowHeight) continue;
    if (newSlide) {
      TRect r(numberLeft, y - 1, numberRight, y - 1 + rowHeight);
      Canvas.DrawText(Utf8ToUtf16(std::to_string(number)), r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
      // The selected picture for a row inside the active or drag-highlighted slide.
      const bool inMarked = slide >= 0 && slide < count && (slide == active || slide == drag) &&
                            y - 1 >= bands[static_cast<size_t>(slide)].first &&
                            y - 1 <= bands[static_cast<size_t>(slide)].second;
      TVCLBitmap* picture = inMarked && selected ? selected : normal;
      if (picture) DrawVCLBitmap(Canvas.Painter(), numberRight + 2, y - 1, *picture, true);
    } else {
      const std::u16string hint = edit->GetHintTextForParagraphIndex(p, true);
      if (hint.empty()) continue;
      TRect r(numberRight + 2, y, numberRight + 2 + pictureWidth, y - 1 + rowHeight - 2);
      Canvas.DrawText(hint, r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
      Canvas.Pen.Color = OutlineThemeColor(&ThxThemeColorItem::SplitterColor);
      Canvas.Pen.Width = 1;
      // The clear brush keeps the hint drawn just before visible inside the frame.
      Canvas.Brush.Style = bsClear;
      Canvas.Rectangle(r);
    }
  }
  Canvas.Brush.Style = bsSolid;
}

// Treats the editor as starting at the gutter's right edge: with a width of 68, an X of 100
// becomes 32, and 30 becomes 0 instead of a negative value.
int ThxSlideGutter::EditorX(int X) const { return std::max(0, X - Width()); }

void ThxSlideGutter::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
    case CM_FONTCHANGED:
      ThxCustomControl::WndProc(Message);
      UpdateWidth();
      return;
    case WM_LBUTTONDOWN:
      if (FOutlineEdit) {
        const int x = LParamX(Message.LParam), y = LParamY(Message.LParam);
        // The hit test uses the gutter's own x, before the shift; DoLButtonDown receives that x as
        // well and is told whether a slide was hit.
        const int hit = GetSlideIndexAtYPos(x, y, FOutlineEdit->SelectorMode());
        TMessage shifted = Message;
        shifted.LParam = MakeLParamPoint(EditorX(x), y);
        FOutlineEdit->DoLButtonDown(shifted, x, hit != -1);
      }
      ThxCustomControl::WndProc(Message);
      return;
    case WM_MOUSEMOVE:
      ThxCustomControl::WndProc(Message);
      if (FOutlineEdit && FOutlineEdit->CanDrag()) {
        const int x = LParamX(Message.LParam), y = LParamY(Message.LParam);
        const int hit = GetSlideIndexAtYPos(x, y, FOutlineEdit->SelectorMode());
        TMessage shifted = Message;
        shifted.LParam = MakeLParamPoint(EditorX(x), y);
        FOutlineEdit->DoMouseMove(shifted);
        if (QWidget* w = Widget()) w->setCursor(hit != -1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
      }
      return;
    case WM_LBUTTONUP:
      ThxCustomControl::WndProc(Message);
      if (FOutlineEdit) {
        TMessage shifted = Message;
        shifted.LParam = MakeLParamPoint(EditorX(LParamX(Message.LParam)), LParamY(Message.LParam));
        FOutlineEdit->DoLButtonUp(shifted);
      }
      return;
    case WM_LBUTTONDBLCLK:
      ThxCustomControl::WndProc(Message);
      // The double click is sent to the editor's window, so its handle must exist; HandleAllocated
      // tests this without creating one.
      if (FOutlineEdit && FOutlineEdit->SelectorMode() && FOutlineEdit->HandleAllocated())
        Message.Result =
            SendMessage(FOutlineEdit->Handle(), WM_LBUTTONDBLCLK, Message.WParam,
                        MakeLParamPoint(EditorX(LParamX(Message.LParam)), LParamY(Message.LParam)));
      return;
    default:
      ThxCustomControl::WndProc(Message);
  }
}

void ThxSlideGutter::DragOver(ThxComponent* Source, int X, int Y, int State, bool& Accept) {
  // Accept keeps the caller's value when no editor is attached.
  if (FOutlineEdit) FOutlineEdit->DragOver(Source, X, Y, static_cast<TDragState>(State), Accept);
}

void ThxSlideGutter::DragDrop(ThxComponent* Source, int X, int Y) {
  if (FOutlineEdit) FOutlineEdit->DragDrop(Source, X, Y);
}

}  // namespace zv
