/*
 * Shows a short status text with an optional turning picture and keeps the strip sized and
 * centred. BeforeDataChanged starts a wait; if it runs out, TimerTimer shows the spinner, and
 * DataChanged ends either state by stopping the timer, hiding the spinner and writing the counts.
 * Both go through SetText, which measures the text, sets the width and then repositions the strip.
 */
#include "ZVframe.LoadingStatus.VCL.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "HX.DPIHelper.VCL.h"
#include "HX.Gradient.VCL.h"
#include "HX.SVGFile.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"

namespace zv {

namespace {

// Read while a TFrame_LoadingStatus is constructed, so it must be set earlier; frames that already
// exist keep their pictures.
std::string g_folder;

QImage IndicatorPicture(const char* File) {
  if (g_folder.empty()) return {};
  return SVGFileImage(g_folder + "/" + File, 16, 16);
}

std::u16string Number(int Value) {
  const std::string text = std::to_string(Value);
  // Decimal digits and the minus sign are ASCII, so widening each char gives valid UTF-16.
  return std::u16string(text.begin(), text.end());
}

}  // namespace

void SetLoadingIndicatorFolder(const std::string& Folder) { g_folder = Folder; }

ThxAnimatedImage::ThxAnimatedImage(ThxComponent* AOwner) : ThxControl(AOwner), FTimer(std::make_unique<QTimer>()) {
  FTimer->setInterval(FSpeed);
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] { Step(); });
}

ThxAnimatedImage::~ThxAnimatedImage() = default;

void ThxAnimatedImage::SetPicture(const QImage& Value) {
  FPicture = Value;
  Invalidate();
}

void ThxAnimatedImage::SetAnimate(bool Value) {
  FAnimate = Value;
  // Stopping keeps the current angle, and the next run goes on from there.
  if (Value) FTimer->start();
  else FTimer->stop();
}

void ThxAnimatedImage::SetSpeed(int Value) {
  FSpeed = Value;
  FTimer->setInterval(Value);
}

void ThxAnimatedImage::Step() {
  // Twelve steps make a full turn, 330 wrapping to 0: 1.2 s at the default 100 ms, 2.4 s at the
  // 200 ms used while loading.
  FAngle = (FAngle + 30) % 360;
  Invalidate();
}

void ThxAnimatedImage::Paint(ThxCanvas& Canvas) {
  if (FPicture.isNull()) return;
  QPainter& p = Canvas.Painter();
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The origin moves to the control's centre and the picture is drawn from minus half its size, so
  // it turns about its own middle.
  p.translate(Width() / 2.0, Height() / 2.0);
  p.rotate(FAngle);
  p.drawImage(QPointF(-FPicture.width() / 2.0, -FPicture.height() / 2.0), FPicture);
  p.restore();
}

TFrame_LoadingStatus::TFrame_LoadingStatus(ThxComponent* AOwner)
    : TFrame_Base(AOwner, false), FTimer(std::make_unique<QTimer>()) {
  TFont font = Font();
  font.Name = u"Segoe UI";
  font.Height = -12;
  SetFont(font);
  SetBounds(0, 0, 99, 25);
  ToolBar = new ThxToolBarMini(this);
  ToolBar->SetParent(this);
  ToolBar->SetAlign(alClient);
  ToolBar->Gradient().AddGradientBar(ThxGradientType::gtVertical, 0xE5E5E5, 0xF4F4F4);
  ToolBar->SetBorderStyleEx(sbsSingle);
  ToolBar->BorderColors().SetLeftColor(clNone);
  ToolBar->BorderColors().SetRightColor(clNone);
  ToolBar->BorderColors().SetBottomColor(clNone);
  ToolBar->BorderColors().SetTopColor(0x646464);
  Panel_Main = new ThxPanel(this);
  Panel_Main->SetParent(ToolBar);
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetParentColor(true);
  Panel_Main->SetAlign(alClient);
  auto image = [this](const char16_t* Name) {
    auto* i = new ThxAnimatedImage(this);
    i->SetName(Name);
    i->SetParent(Panel_Main);
    i->SetBounds(0, 0, 16, 16);
    i->SetAlign(alLeft);
    i->SetVisible(false);
    return i;
  };
  Image_Loading = image(u"Image_Loading");
  // The light and dark images stay hidden and only hold their pictures; Image_Loading is the one
  // shown.
  Image_Loading_Light = image(u"Image_Loading_Light");
  Image_Loading_Dark = image(u"Image_Loading_Dark");
  Image_Loading_Light->SetPicture(IndicatorPicture("LoadingLight.svg"));
  Image_Loading_Dark->SetPicture(IndicatorPicture("LoadingDark.svg"));
  Panel_Status = new ThxPanel(this);
  Panel_Status->SetParent(Panel_Main);
  Panel_Status->SetBevelOuter(bvNone);
  Panel_Status->SetParentColor(true);
  Panel_Status->SetAlign(alClient);
  FTimer->setInterval(1500);
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] { TimerTimer(); });
  // Has to follow the two SetPicture calls above, since it copies one of those pictures.
  UpdateIndicatorPicture();
  ThemeOnCreate();
}

TFrame_LoadingStatus::~TFrame_LoadingStatus() {
  Destroying();
  FTimer->stop();
}

void TFrame_LoadingStatus::WndProc(TMessage& Message) {
  if (Message.Msg == WM_HX_THEMEREFRESH) UpdateIndicatorPicture();
  TFrame_Base::WndProc(Message);
}

void TFrame_LoadingStatus::UpdateIndicatorPicture() {
  // Swapping the picture keeps a running turn and its speed.
  const ThxThemeColorItem* theme = ThemeColors().ActiveColorItem();
  const bool dark = theme && theme->InterfaceColor == icDark;
  Image_Loading->SetPicture((dark ? Image_Loading_Dark : Image_Loading_Light)->Picture());
}

const std::u16string& TFrame_LoadingStatus::Text() const { return Panel_Status->Caption(); }
bool TFrame_LoadingStatus::TimerEnabled() const { return FTimer->isActive(); }

void TFrame_LoadingStatus::BeforeDataChanged() {
  // A new load restarts the full 1.5 s wait.
  FTimer->stop();
  FTimer->start();
}

void TFrame_LoadingStatus::WithoutPainting(const std::function<void()>& Change) {
  Perform(WM_SETREDRAW, 0);
  Change();
  Perform(WM_SETREDRAW, 1);
  // The parent is repainted, not just the strip, because the change may have moved or narrowed it
  // and uncovered what lies behind.
  if (Parent()) Parent()->Repaint();
}

void TFrame_LoadingStatus::TimerTimer() {
  // Makes the repeating timer fire once per load.
  FTimer->stop();
  WithoutPainting([this] {
    // Shown before SetText, which adds the spinner's width only while it is visible; DataChanged
    // hides it first for the same reason.
    Image_Loading->SetVisible(true);
    Image_Loading->SetSpeed(200);
    Image_Loading->SetAnimate(true);
    SetText(u"loading...");
  });
}

void TFrame_LoadingStatus::DataChanged(int SelectedCount, int Count, ThxCollectionLoadContext LoadContext) {
  FTimer->stop();
  WithoutPainting([&] {
    Image_Loading->SetVisible(false);
    Image_Loading->SetAnimate(false);
    // With the postfixes "book" and "books", a count of 12 and 3 selected give "12 books  |  3
    // books selected". A count of 0 takes the plural, and a single selected item is not mentioned.
    std::u16string text = Number(Count) + u" " + (Count == 1 ? FPostFix : FPostFixPlural);
    if (SelectedCount > 1) text += u"  |  " + Number(SelectedCount) + u" " + FPostFixPlural + u" " + u"selected";
    if (LoadContext == clcInclusions) text += u" (inclusions)";
    if (LoadContext == clcExclusions) text += u" (exclusions)";
    SetText(text);
  });
}

void TFrame_LoadingStatus::SetText(const std::u16string& Value) {
  Panel_Status->SetCaption(Value);
  // The one-pixel image only provides a canvas to measure with; nothing is drawn on it.
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  ThxCanvas canvas(scratch);
  canvas.Font = Panel_Status->Font();
  int width = canvas.TextWidth(Value);
  if (Image_Loading->Visible()) width += Image_Loading->Width();
  // Room around the text, scaled with the control: a factor of 1.5 gives 24 pixels.
  width += static_cast<int>(Round(16 * GetControlScaledPercent(this)));
  SetWidth(width);
  AdjustSize();
}

void TFrame_LoadingStatus::AdjustSize() {
  // Without a parent and a window handle the strip keeps its place, though SetText has already set
  // its width.
  if (!Parent() || InState(csLoading) || !HandleAllocated()) return;
  // A strip 120 wide in a parent 800 wide gets its left edge at 340; its top lies one pixel above
  // the parent's client area.
  SetBounds((Parent()->ClientRect().Width() - ClientRect().Width()) / 2, -1, Width(), Height());
}

}  // namespace zv
