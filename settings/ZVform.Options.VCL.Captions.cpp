// The captions of the options pages' combo boxes, spin edits, track bars,
// colour and time boxes, which show no text of their own: each caption
// stands left of its control (the control moves right to make room), a
// group's caption (a position, the margins) left of the group's first row
// with the group's own captions ("Left", "Top", ...) between it and the
// boxes. A caption follows its control's visible and enabled state.
#include <QEvent>
#include <QObject>
#include <QWidget>

#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "ZVform.Options.VCL.h"

namespace zv {

namespace {

constexpr int kCaptionLeft = 8;
// Where a captioned control starts, and the boxes of a captioned group.
constexpr int kControlLeft = 130;
constexpr int kGroupControlLeft = 200;
constexpr int kCaptionHeight = 17;

struct TCaptionRow {
  const char16_t* Control;
  const char16_t* Caption;
};

// A group: its panel, its caption and its boxes with their own captions.
struct TCaptionGroup {
  const char16_t* Panel;
  const char16_t* Caption;
  TCaptionRow Boxes[4];
};

// Controls captioned beside them, page by page.
constexpr TCaptionRow kRows[] = {
    // Main output: General and Alerts.
    {u"ComboBox_SelectLiveMonitor", u"Output Monitor"},
    {u"ComboBox_LiveAlphaChannel", u"Alpha Channel"},
    {u"ComboBox_NewTekOutputFormat", u"Output Format"},
    {u"ColorCombo_LiveNurseryBKColor", u"Background Color"},
    {u"ComboBox_LiveNurseryLocation", u"Screen Location"},
    {u"TimeEdit_LiveNurseryRemoveAfter", u"After"},
    {u"TrackBar_LiveNurseryOpacity", u"Background Opacity"},
    {u"ColorCombo_LiveMessageBKColor", u"Background Color"},
    {u"ComboBox_LiveMessageLocation", u"Screen Location"},
    {u"TrackBar_LiveMessageOpacity", u"Background Opacity"},
    {u"TrackBar_LiveMessageScrollSpeed", u"Scroll Speed"},
    // Alternate output: General and Alerts.
    {u"ComboBox_SelectAltOutMonitor", u"Output Monitor"},
    {u"ComboBox_AltOutAlphaChannel", u"Alpha Channel"},
    {u"ComboBox_AltOutNewTekOutputFormat", u"Output Format"},
    {u"ColorCombo_AltOutNurseryBKColor", u"Background Color"},
    {u"ComboBox_AltOutNurseryLocation", u"Screen Location"},
    {u"TimeEdit_AltOutNurseryRemoveAfter", u"After"},
    {u"TrackBar_AltOutNurseryOpacity", u"Background Opacity"},
    {u"ColorCombo_AltOutMessageBKColor", u"Background Color"},
    {u"ComboBox_AltOutMessageLocation", u"Screen Location"},
    {u"TrackBar_AltOutMessageOpacity", u"Background Opacity"},
    {u"TrackBar_AltOutMessageScrollSpeed", u"Scroll Speed"},
    // Fold-back output: General, Alerts and Clocks.
    {u"ComboBox_SelectFoldbackMonitor", u"Output Monitor"},
    {u"ComboBox_FoldBackNewTekOutputFormat", u"Output Format"},
    {u"ColorCombo_FoldbackClockBKColor", u"Background Color"},
    {u"ComboBox_FoldbackClockLocation", u"Screen Location"},
    {u"ComboBox_FoldBackClockFormat", u"Format"},
    {u"ColorCombo_FoldbackSIBKColor", u"Background Color"},
    {u"ComboBox_FoldbackSILocation", u"Screen Location"},
    {u"ComboBox_FoldBackSIFormat", u"Format"},
    {u"ColorCombo_FoldBackMessageBKColor", u"Background Color"},
    {u"ComboBox_FoldBackMessageLocation", u"Screen Location"},
    {u"TrackBar_FoldBackMessageOpacity", u"Background Opacity"},
    {u"TrackBar_FoldBackMessageScrollSpeed", u"Scroll Speed"},
    // Advanced.
    {u"Edit_RemoteControlName", u"Name"},
};

constexpr TCaptionGroup kGroups[] = {
    {u"Panel_LiveCustomPosition",
     u"Output Position",
     {{u"SpinEdit_LiveCustomLeft", u"Left"},
      {u"SpinEdit_LiveCustomTop", u"Top"},
      {u"SpinEdit_LiveCustomWidth", u"Width"},
      {u"SpinEdit_LiveCustomHeight", u"Height"}}},
    {u"Panel_LiveMarginsInner",
     u"Screen Margins",
     {{u"SpinEdit_LiveMarginLeft", u"Left"},
      {u"SpinEdit_LiveMarginTop", u"Top"},
      {u"SpinEdit_LiveMarginBottom", u"Bottom"},
      {u"SpinEdit_LiveMarginRight", u"Right"}}},
    {u"Panel_AltOutCustomPosition",
     u"Output Position",
     {{u"SpinEdit_AltOutCustomLeft", u"Left"},
      {u"SpinEdit_AltOutCustomTop", u"Top"},
      {u"SpinEdit_AltOutCustomWidth", u"Width"},
      {u"SpinEdit_AltOutCustomHeight", u"Height"}}},
    {u"Panel_AltOutMarginsInner",
     u"Screen Margins",
     {{u"SpinEdit_AltOutMarginLeft", u"Left"},
      {u"SpinEdit_AltOutMarginTop", u"Top"},
      {u"SpinEdit_AltOutMarginBottom", u"Bottom"},
      {u"SpinEdit_AltOutMarginRight", u"Right"}}},
    {u"Panel_FoldbackCustomPosition",
     u"Custom Position",
     {{u"SpinEdit_FoldbackCustomLeft", u"Left"},
      {u"SpinEdit_FoldbackCustomTop", u"Top"},
      {u"SpinEdit_FoldbackCustomWidth", u"Width"},
      {u"SpinEdit_FoldbackCustomHeight", u"Height"}}},
    {u"Panel_FoldbackMarginsInner",
     u"Screen Margins",
     {{u"SpinEdit_FoldbackMarginLeft", u"Left"},
      {u"SpinEdit_FoldbackMarginTop", u"Top"},
      {u"SpinEdit_FoldbackMarginBottom", u"Bottom"},
      {u"SpinEdit_FoldbackMarginRight", u"Right"}}},
};

// The opacity's spin edit beside its track bar, under the same caption.
constexpr TCaptionRow kBesideTrack[] = {
    {u"SpinEdit_LiveNurseryOpacity", u"TrackBar_LiveNurseryOpacity"},
    {u"SpinEdit_LiveMessageOpacity", u"TrackBar_LiveMessageOpacity"},
    {u"SpinEdit_AltOutNurseryOpacity", u"TrackBar_AltOutNurseryOpacity"},
    {u"SpinEdit_AltOutMessageOpacity", u"TrackBar_AltOutMessageOpacity"},
    {u"SpinEdit_FoldBackMessageOpacity", u"TrackBar_FoldBackMessageOpacity"},
};

// Keeps a caption shown and enabled as its control is.
class TCaptionFollower : public QObject {
 public:
  TCaptionFollower(ThxWinControl* Control, ThxLabel* Caption) : QObject(Control->Widget()), FCaption(Caption) {
    Control->Widget()->installEventFilter(this);
  }
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    auto* widget = static_cast<QWidget*>(Watched);
    switch (Event->type()) {
      case QEvent::EnabledChange:
        FCaption->SetEnabled(widget->isEnabled());
        break;
      case QEvent::ShowToParent:
        FCaption->SetVisible(true);
        break;
      case QEvent::HideToParent:
        FCaption->SetVisible(false);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  ThxLabel* FCaption;
};

}  // namespace

void TForm_Options::CaptionControls() {
  auto control = [this](const char16_t* Name) { return dynamic_cast<ThxControl*>(FindComponent(Name)); };
  auto caption = [this](ThxControl* For, const char16_t* Text, int Left, int Top) {
    auto* label = new ThxLabel(this);
    label->SetParent(For->Parent());
    label->SetCaption(Text);
    label->SetBounds(Left, Top, kControlLeft - kCaptionLeft - 4, kCaptionHeight);
    label->SetVisible(For->Visible());
    label->SetEnabled(For->Enabled());
    if (auto* win = dynamic_cast<ThxWinControl*>(For)) new TCaptionFollower(win, label);
    return label;
  };
  for (const TCaptionRow& row : kRows) {
    ThxControl* c = control(row.Control);
    if (!c) continue;
    FCaptions[row.Control] = caption(c, row.Caption, kCaptionLeft, c->Top() + 3);
    c->SetLeft(kControlLeft);
  }
  for (const TCaptionRow& spin : kBesideTrack) {
    ThxControl* box = control(spin.Control);
    ThxControl* track = control(spin.Caption);
    if (!box || !track || box->Parent() != track->Parent()) continue;
    // Up beside the track bar; the rows below move up by its height.
    const int freed = box->Height() + 4;
    const int top = box->Top();
    box->SetBounds(track->Left() + track->Width() + 6, track->Top(), box->Width(), box->Height());
    for (int i = 0; i < box->Parent()->ControlCount(); ++i)
      if (ThxControl* below = box->Parent()->Controls(i); below != box && below->Top() > top)
        below->SetTop(below->Top() - freed);
  }
  for (const TCaptionGroup& group : kGroups) {
    ThxControl* panel = control(group.Panel);
    bool first = true;
    for (const TCaptionRow& row : group.Boxes) {
      ThxControl* box = control(row.Control);
      if (!box) continue;
      if (first && panel) {
        ThxLabel* title = caption(box, group.Caption, kCaptionLeft, box->Top() + 3);
        title->SetVisible(true);
        title->SetEnabled(true);
        FCaptions[group.Panel] = title;
      }
      first = false;
      ThxLabel* label = caption(box, row.Caption, kControlLeft, box->Top() + 3);
      label->SetWidth(kGroupControlLeft - kControlLeft - 4);
      FCaptions[row.Control] = label;
      box->SetLeft(kGroupControlLeft);
    }
  }
}

std::u16string TForm_Options::CaptionOf(const std::u16string& ControlName) const {
  auto found = FCaptions.find(ControlName);
  return found == FCaptions.end() ? std::u16string() : found->second->Caption();
}

}  // namespace zv
