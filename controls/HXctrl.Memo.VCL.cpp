#include "HXctrl.Memo.VCL.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextOption>

#include "HX.ThemeColors.VCL.h"
#include "HXctrl.Controls.VCL.h"

namespace zv {

namespace {

Qt::Alignment QtAlignment(TAlignment Value) {
  switch (Value) {
    case taRightJustify:
      return Qt::AlignRight;
    case taCenter:
      return Qt::AlignHCenter;
    case taLeftJustify:
      break;
  }
  return Qt::AlignLeft;
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomMemo

TCustomMemo::TCustomMemo(ThxComponent* AOwner) : ThxWinControl(AOwner) {
  FEdit = new QPlainTextEdit(Widget());
  FEdit->setFrameShape(QFrame::NoFrame);
  FEdit->setTabChangesFocus(true);
  Widget()->setFocusProxy(FEdit);
  SetTabStop(true);
  SetColor(SystemColor(COLOR_WINDOW));
  QObject::connect(FEdit, &QPlainTextEdit::textChanged, [this] {
    if (!FNoChange && OnChange) OnChange(this);
  });
  SetBounds(0, 0, 185, 89);
  SetScrollBars(ssNone);
  ApplyFontAndColors();
}

TCustomMemo::~TCustomMemo() {
  Destroying();
  QObject::disconnect(FEdit, nullptr, nullptr, nullptr);
}

std::u16string TCustomMemo::Text() const { return FEdit->toPlainText().toStdU16String(); }

void TCustomMemo::SetText(const std::u16string& Value) {
  QString text = QString::fromStdU16String(Value);
  text.remove(QChar(u'\r'));
  if (text == FEdit->toPlainText()) return;
  FEdit->setPlainText(text);
  SetAlignment(FAlignment);
}

void TCustomMemo::SetTextNoChange(const std::u16string& Value) {
  FNoChange = true;
  SetText(Value);
  FNoChange = false;
}

std::vector<std::u16string> TCustomMemo::Lines() const {
  std::vector<std::u16string> lines;
  const QString text = FEdit->toPlainText();
  if (text.isEmpty()) return lines;
  for (const QString& line : text.split(QChar(u'\n'))) lines.push_back(line.toStdU16String());
  // A final line feed ends the last line; it starts none.
  if (text.endsWith(QChar(u'\n'))) lines.pop_back();
  return lines;
}

void TCustomMemo::SetLines(const std::vector<std::u16string>& Value) {
  std::u16string text;
  for (size_t i = 0; i < Value.size(); ++i) {
    if (i) text += u'\n';
    text += Value[i];
  }
  SetText(text);
}

void TCustomMemo::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  QTextOption option = FEdit->document()->defaultTextOption();
  option.setAlignment(QtAlignment(Value));
  FEdit->document()->setDefaultTextOption(option);
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  const bool vertical = Value == ssVertical || Value == ssBoth;
  const bool horizontal = Value == ssHorizontal || Value == ssBoth;
  FEdit->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  FEdit->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // A horizontal scroll bar turns wrapping off, as in the Windows memo.
  FEdit->setLineWrapMode(FWordWrap && !horizontal ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TCustomMemo::SetWantTabs(bool Value) {
  FWantTabs = Value;
  FEdit->setTabChangesFocus(!Value);
}

void TCustomMemo::SetWordWrap(bool Value) {
  FWordWrap = Value;
  SetScrollBars(FScrollBars);
}

bool TCustomMemo::ReadOnly() const { return FEdit->isReadOnly(); }
void TCustomMemo::SetReadOnly(bool Value) { FEdit->setReadOnly(Value); }

void TCustomMemo::UpdateBoundsLow() {
  ThxWinControl::UpdateBoundsLow();
  if (FEdit) FEdit->setGeometry(ToQRect(ClientInset()));
}

void TCustomMemo::ApplyFontAndColors() {
  ApplyWidgetFontAndColors(*FEdit, Font(), Color());
}

void TCustomMemo::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Enter stays in the memo only when it wants returns.
      Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | (FWantTabs ? DLGC_WANTTAB : 0) |
                       (FWantReturns ? DLGC_WANTALLKEYS : 0);
      return;
    case CM_WANTSPECIALKEY:
      Message.Result = Message.WParam == platform::VK_RETURN && FWantReturns ? 1 : 0;
      return;
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_PARENTFONTCHANGED:
    case CM_PARENTCOLORCHANGED:
      ThxWinControl::WndProc(Message);
      ApplyFontAndColors();
      return;
    case CM_ENABLEDCHANGED:
      ThxWinControl::WndProc(Message);
      FEdit->setEnabled(Enabled());
      return;
    default:
      ThxWinControl::WndProc(Message);
  }
}

// ---------------------------------------------------------------------------
// ThxCustomMemo

ThxCustomMemo::ThxCustomMemo(ThxComponent* AOwner)
    : TCustomMemo(AOwner), FControlState(std::make_unique<ThxControlState>(this)) {}

ThxCustomMemo::~ThxCustomMemo() {
  Destroying();
  FControlState.reset();
}

void ThxCustomMemo::PaintBackground(ThxCanvas& DC) {
  DC.Brush.Style = bsSolid;
  DC.Brush.Color = Color();
  DC.FillRect(TRect(0, 0, ClientWidth(), ClientHeight()));
}

void ThxCustomMemo::PaintWindow(ThxCanvas& Canvas) { PaintBackground(Canvas); }

void ThxCustomMemo::DrawNonClient(ThxCanvas& DC) {
  TRect r(0, 0, Width(), Height());
  DrawNonClient(DC, r);
}

void ThxCustomMemo::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      EraseControlBackground(
          this, Message, false, [this](ThxControl*, ThxCanvas& DC) { PaintBackground(DC); }, this);
      return;
    case WM_HX_THEMEREFRESH:
      // The memo keeps its own colours through a theme change.
      return;
    default:
      TCustomMemo::WndProc(Message);
  }
}

}  // namespace zv
