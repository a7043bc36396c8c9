// The output windows of the main window: where each goes (read from its
// global theme's computer settings), their making at the first profile
// load with their overlay layers, their closing order, and the stacking of
// outputs and main window.
#include "main.h"

#include <QWidget>

#include <algorithm>
#include <map>
#include <mutex>

#include "HX.ContextBase.h"
#include "HX.SysUtils.h"
#include "ZV.MainServices.h"
#include "ZV.MessageAlerts.h"
#include "ZV.NurseryAlerts.h"
#include "ZV.OptionsBase.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVframe.OutlineView.VCL.h"
#include "ZVframe.PresentationPreview.VCL.h"
#include "ZVctrl.PresentationWinShared.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVform.AlphaOutput.VCL.h"
#include "ZVform.LayeredWindow.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVframe.LivePreview.VCL.h"
#include "ZVframe.PreviewOutput.VCL.h"
#include "ZVframe.VideoControls.VCL.h"

namespace zv {

namespace {

// Being a function-local static, the stored callable is built on the first call, so a registration
// during another source file's static initialisation still finds it ready. It may be empty, and
// ReadOutputWindowSettings tests it before calling it.
ThxNDIFormatResolution& NDIFormats() {
  static ThxNDIFormatResolution resolution;
  return resolution;
}

// Written on the main thread as outputs are placed, read on the paint
// threads as their senders start.
std::mutex gNDIFormatLock;
// The key is the name ThxPresentationsRenderer::AirSendName gives for a display type, so a lookup
// must use that same name.
std::map<std::string, int32_t> gNDIFormats;

// Null means either that the field is missing or that it holds something other than a property
// set; callers cannot tell the two apart.
ThxPropertySet* SetOf(ThxPropertySet& Group, const std::u16string& Name) {
  ThxPropertyValue* value = Group.Field(Name);
  return value && value->FieldType() == dtPropSet ? value->GetPropSet() : nullptr;
}

// A margin is stored as a fraction of the side and cut to 0..0.5, so two opposite margins together
// can never exceed the side. On a side of 1920, 0.1 gives 192 pixels, while 0.8 is first cut to
// 0.5 and gives 960.
int MarginOf(const ThxPropertySet* Margins, const std::u16string& Name, int Side) {
  const double fraction = std::clamp(ReadSetFloat(Margins, Name, 0.0), 0.0, 0.5);
  return static_cast<int>(Round(fraction * Side));
}

// One null result covers a missing output, a missing frame and a missing presentation window, so
// callers need a single test and may pass an output that was never made.
ThxPresentationWin* DisplayOf(TForm_LiveOutput* Output) {
  return Output && Output->Frame_LiveOutput ? Output->Frame_LiveOutput->PresentationWin() : nullptr;
}

ThxPropertySet* ComputerGroupOf(ThxPresentation* GlobalTheme) {
  ThxPropertySet* globals = GlobalTheme ? GlobalTheme->Globals() : nullptr;
  return globals ? SetOf(*globals, u"C") : nullptr;
}

// An overlay layer shows its display presentation themed with a copy of
// the output's global theme, its first slide live.
void ThemeOverlayLayer(ThxPaintedShowController* Layer, ThxPresentation* GlobalTheme) {
  // The controller lock is held until the function returns, covering the empty-list test as well
  // as the use of the first item. The presentation's own lock is taken inside it; keep that
  // nesting, controller first, when adding code here.
  if (!Layer || !GlobalTheme) return;
  ThxScopedModelLock<ThxShowController> lock(Layer);
  if (Layer->PresentationList().Count() == 0) return;
  ThxPresentation* display = Layer->PresentationList().Items(0);
  ThxPresentation* theme = display->Themes().CreatePresentation(GlobalTheme->PresentationType());
  theme->Assign(GlobalTheme, true, false);
  display->Lock();
  display->FixThemeConnection(false);
  display->UnLock();
  // A presentation without slides is still themed, but nothing goes live, since Slides(0) needs at
  // least one slide.
  if (display->SlideCount() > 0) Layer->GoLive(lsSlide, display->Slides(0), false, true);
}

// The fold-back and alternate outputs' previews follow the live output.
void FollowLiveOutput(TForm_LiveOutput* Output, TForm_LiveOutput* Live) {
  // Neither window nor its frame is tested for null here, so both outputs must be fully made
  // before this is called. The only thing allowed to be missing is the preview.
  TFrame_PreviewOuput* preview = Output->Frame_LiveOutput->Frame_PreviewOuput;
  if (!preview) return;
  preview->SetFoldBackMode(true);
  preview->SetOutputSize(Live->OutputSize());
  preview->SetFrameLiveOutput(Live->Frame_LiveOutput);
}

// Rendering is paused and stopped before the display is torn down, so the renderer is not left
// drawing from a display that is going away. The window object itself survives; FreeOutputs
// deletes it afterwards.
void DeInitOutput(TForm_LiveOutput* Output) {
  ThxPresentationWin* display = DisplayOf(Output);
  if (!display) return;
  if (ThxPresentationsRenderer* renderer = display->Renderer()) {
    renderer->PauseAnimation();
    renderer->StopRendering();
  }
  display->DeInit();
}

}  // namespace

// The resolver has to be in place before CreateOutputs runs, because it is consulted while the
// windows are being placed. A later registration does not move outputs that already exist.
void RegisterNDIFormatResolution(ThxNDIFormatResolution Resolution) { NDIFormats() = std::move(Resolution); }

// The result 0 is ambiguous: it is returned for a sender that was never remembered, and it is also
// what a remembered output has when its NewTek_Format setting is absent.
int32_t OutputNDIFormat(const std::string& SenderName) {
  std::lock_guard guard(gNDIFormatLock);
  auto found = gNDIFormats.find(SenderName);
  return found != gNDIFormats.end() ? found->second : 0;
}

void RememberOutputNDIFormat(ThxPresentationDisplayType DisplayType, int32_t Format) {
  std::lock_guard guard(gNDIFormatLock);
  gNDIFormats[ThxPresentationsRenderer::AirSendName(DisplayType)] = Format;
}

// There are two outcomes. With NDI on and its format resolved, the window gets a rectangle of the
// format's size, no monitor, and margins left as a new result holds them. Otherwise the rectangle,
// both monitors and the margins come from the settings. WindowWidth and WindowHeight affect only
// the margins, so a caller that does not know the final size yet can still use the placement.
ThxOutputWindowSettings ReadOutputWindowSettings(ThxPropertySet& Group, const std::u16string& Prefix,
                                                 ThxPresentationDisplayType DisplayType, int WindowWidth,
                                                 int WindowHeight) {
  ThxOutputWindowSettings result;
  ThxPropertySet* monitorSet = SetOf(Group, Prefix + u"_Output_Monitor");
  // The main output keeps its NDI switch and format in the shared Computer_Settings set; the other
  // outputs keep theirs beside their monitor settings, for example in Alt_Output_Monitor for the
  // prefix Alt.
  const ThxPropertySet* ndiSet = DisplayType == dtMain ? SetOf(Group, u"Computer_Settings") : monitorSet;
  if (ReadSetBoolean(ndiSet, u"NewTek_Enabled", false)) {
    const int32_t format = ReadSetInteger(ndiSet, u"NewTek_Format", 0);
    // An unregistered resolver and a format it cannot resolve both leave rect empty, and the
    // output then falls through to ordinary monitor placement.
    std::optional<TRect> rect = NDIFormats() ? NDIFormats()(format) : std::nullopt;
    if (rect) {
      result.NDI = true;
      result.NDIFormat = format;
      // Only the size of the resolved rectangle is used; its origin is moved to 0,0.
      result.CustomOutputRect = TRect(0, 0, rect->Width(), rect->Height());
      result.OutputMonitor = -1;
      result.AlphaMonitor = 0;
      return result;
    }
    // The key contains the prefix, so one output's message does not stand in for another's.
    // CreateOutputWindow reads the settings twice for an output placed without NDI, so this line
    // can be reached twice while one window is made.
    LogOnce("ndi-" + Utf16ToUtf8(Prefix), "Output " + Utf16ToUtf8(Prefix) +
                                              ": NDI is switched on but its runtime is missing; placed without NDI");
  }
  // The settings store position and size, while TRect takes edges: Left 100 with Width 800 gives a
  // right edge of 900. Missing values count as 0.
  const int left = ReadSetInteger(monitorSet, u"Left", 0), top = ReadSetInteger(monitorSet, u"Top", 0);
  result.CustomOutputRect = TRect(left, top, left + ReadSetInteger(monitorSet, u"Width", 0),
                                  top + ReadSetInteger(monitorSet, u"Height", 0));
  // ReadOutputMonitorSettings takes a reference, so an empty set stands in when the output has no
  // monitor set. Both monitors are read from the same set and differ only by the Alpha_ prefix of
  // their fields.
  ThxPropertySet empty;
  ThxOutputMonitorSettings monitor, alpha;
  ReadOutputMonitorSettings(monitorSet ? *monitorSet : empty, u"", u"Monitor_Number", monitor, 0);
  ReadOutputMonitorSettings(monitorSet ? *monitorSet : empty, u"Alpha_", u"Monitor_Number", alpha, 0);
  result.OutputMonitor = monitor.OutputMonitor;
  result.AlphaMonitor = alpha.OutputMonitor;
  const ThxPropertySet* margins = SetOf(Group, Prefix + u"_Screen_Margins");
  // This TRect carries four separate distances, not edges, so its Width() and Height() mean
  // nothing. Left and right scale with the window's width, top and bottom with its height: a
  // fraction of 0.05 on all sides of a 1920x1080 window gives 96, 54, 96, 54.
  result.ScreenMargins = TRect(MarginOf(margins, u"Left", WindowWidth), MarginOf(margins, u"Top", WindowHeight),
                               MarginOf(margins, u"Right", WindowWidth), MarginOf(margins, u"Bottom", WindowHeight));
  return result;
}

// The list runs from front to back, with each overlay just ahead of the output it covers, and zero
// handles are left out. With Main and TopWindow both 5, Live 7 and LiveOverlay 8, the result is 8,
// 7, 5 when the live output is on top and 5, 8, 7 when it is not. Without a live window and with
// LiveOutputOnTop false, the list is empty.
std::vector<uintptr_t> LiveOutputStackingOrder(const ThxStackingWindows& W, bool LiveOutputOnTop) {
  const std::vector<uintptr_t> outputs = {W.LivePreview, W.LiveOverlay, W.Live, W.FoldBackOverlay, W.FoldBack,
                                          W.AltOverlay, W.Alt, W.LiveAlpha, W.AltAlpha};
  // When the top window is the main window itself, its first entry becomes 0 and is skipped, so no
  // handle appears twice.
  const std::vector<uintptr_t> main = {W.TopWindow != W.Main ? W.TopWindow : 0, W.Main};
  std::vector<uintptr_t> order;
  auto add = [&order](const std::vector<uintptr_t>& Windows) {
    for (uintptr_t window : Windows)
      if (window) order.push_back(window);
  };
  if (LiveOutputOnTop) {
    add(outputs);
    add(main);
  } else if (W.Live) {
    add(main);
    add(outputs);
  }
  return order;
}

// The height is 192 times the scale factor and the width follows the live output's proportions: a
// factor of 1.5 with a 1920x1080 output gives 512x288. A live height of 0 gives width 0 instead of
// a division by zero. The conversion to double keeps the fraction until the final rounding.
TPoint SharedLivePictureSize(double ScaleFactor, int LiveWidth, int LiveHeight) {
  const int height = static_cast<int>(Round(ScaleFactor * 192));
  const int width = LiveHeight > 0 ? static_cast<int>(Round(double(height) * LiveWidth / LiveHeight)) : 0;
  return TPoint(width, height);
}

// ---- Making the output windows ------------------------------------------------------

TForm_LiveOutput* TFormZevarinthalMain::CreateOutputWindow(ThxPresentation* GlobalTheme, const std::u16string& Prefix,
                                                           ThxShowController* MasterShowController,
                                                           ThxPresentationDisplayType DisplayType,
                                                           ThxPresentationDisplayMode DisplayMode) {
  // The caller receives a plain pointer; the windows made by CreateOutputs stay in the form's
  // fields until FreeOutputs deletes them.
  auto* output = new TForm_LiveOutput(nullptr);
  output->HideCursor();
  output->Widget()->setWindowTitle(QStringLiteral("Live Output"));
  output->FixStyles(this);
  ThxPropertySet empty;
  ThxPropertySet* group = ComputerGroupOf(GlobalTheme);
  // This first reading serves to place the window. Its margins are based on the size before
  // placement, so for an output without NDI they are replaced by the second reading below.
  ThxOutputWindowSettings settings =
      ReadOutputWindowSettings(group ? *group : empty, Prefix, DisplayType, output->Width(), output->Height());
  output->SetCustomOutputRect(settings.CustomOutputRect);
  output->SetOutputMonitor(settings.OutputMonitor);
  if (!settings.NDI) {
    // The margins are fractions of the placed window's sides.
    settings = ReadOutputWindowSettings(group ? *group : empty, Prefix, DisplayType, output->Width(),
                                        output->Height());
  }
  output->SetScreenMargins(settings.ScreenMargins);
  output->SetDisplayMode(DisplayMode);
  // The live output passes a null master; the alternate and fold-back outputs pass the live
  // controller and become its children.
  output->Init(DisplayType, MasterShowController);
  output->WantHide();
  output->SetAlphaMonitor(settings.AlphaMonitor);
  // The format is stored before sending is enabled below, so a sender that starts on a paint
  // thread finds it through OutputNDIFormat.
  if (settings.NDI) RememberOutputNDIFormat(DisplayType, settings.NDIFormat);
  if (ThxPresentationsRenderer* renderer = DisplayOf(output) ? DisplayOf(output)->Renderer() : nullptr) {
    renderer->Lock();
    renderer->SetEnableAirSend(settings.NDI);
    renderer->UnLock();
    if (Prefix == u"Live") renderer->SetEnableRemoteStream(RemoteStreamWanted());
  }
  return output;
}

void TFormZevarinthalMain::CreateOutputs() {
  // The live output doubles as the mark that the outputs exist, so repeated calls do nothing. A
  // call made before all three global themes are present also does nothing and can be repeated
  // later.
  if (FFormLiveOutput || !FLiveGlobalTheme || !FAltGlobalTheme || !FFoldBackGlobalTheme) return;
  // The destructor clears the flag however the function is left, exceptions included. It sets the
  // flag to false rather than restoring the earlier value, so this scope must not be nested in
  // another one that still needs the flag set.
  struct TBlock {
    bool& Flag;
    explicit TBlock(bool& F) : Flag(F) { Flag = true; }
    ~TBlock() { Flag = false; }
  } block(FBlockZOrderCheck);
  // The live output has to come first: LiveController() supplies the master for the other two, and
  // FollowLiveOutput reads the live window's size and frame.
  FFormLiveOutput = CreateOutputWindow(FLiveGlobalTheme.get(), u"Live", nullptr, dtMain, dmLive);
  ThxShowController* master = LiveController();
  FFormAltOutput = CreateOutputWindow(FAltGlobalTheme.get(), u"Alt", master, dtAltOutput, dmLive);
  FFormFoldBackOutput = CreateOutputWindow(FFoldBackGlobalTheme.get(), u"FoldBack", master, dtFoldBack, dmFoldBack);
  FollowLiveOutput(FFormFoldBackOutput, FFormLiveOutput);
  if (ThxPaintedShowController* alt = AltController()) alt->SetMute(true);
  FollowLiveOutput(FFormAltOutput, FFormLiveOutput);
  // The renderers shrink pictures with the filter unless the computer's
  // settings of the live output switch it off.
  SetShrinkFilterEnabled(
      !FLiveGlobalTheme->GetGlobalStylePropertyValue(u"C", u"Computer_Settings", u"Disable_Shrink_Filter").ToBoolean());
  if (SlideSelector_Prev) SlideSelector_Prev->SetEditorMode(emPartial);
  if (ThxPaintedShowController* live = LiveController()) {
    // These handlers capture this, so the live controller must not raise events after the main
    // form is gone.
    live->OnSlideChange = [this](ThxShowController&) { LiveSlideChanged(); };
    live->OnPrepareFailed = [this](const std::u16string& Title, const std::string& Message) {
      LiveItemFailed(Title, Message);
    };
    // The item stepped by its own navigation (a remote's next build, the
    // automatic advance) goes on every output as a slide sent from here.
    live->OnSlideWaiting = [this](ThxSlide* Waiting) { GoLiveSlide(Waiting); };
  }
  // A click on the live output steps its build; the slide it moves to goes
  // live as one the schedule or a slide list sends: on every output, then
  // prepared and painted.
  if (ThxPresentationWin* display = FFormLiveOutput->Frame_LiveOutput->PresentationWin())
    display->OnGoLiveWaiting = [this](ThxPresentationWin*, ThxSlide* Waiting) { GoLiveSlide(Waiting); };
  FFormLiveOutput->SetMainForm(this);
  FFormFoldBackOutput->SetMainForm(this);
  BindResourcePreview();
  // An earlier call would have returned at once for lack of a live output, so the lists, previews
  // and controllers get their size here.
  OutputSizeChanged();
  // The forced forms: a new output takes its state (an alternate output
  // switched off gets its black presentation) whatever the field held.
  ApplyAltEnabled(FAltGlobalTheme->GetGlobalStylePropertyValue(u"C", u"Computer_Settings", u"Alt_Enabled").ToBoolean());
  ApplyFoldBackEnabled(
      FFoldBackGlobalTheme->GetGlobalStylePropertyValue(u"C", u"Computer_Settings", u"FoldBack_Enabled").ToBoolean());
  Repaint();
  if (FLiveGlobalTheme->GetGlobalStylePropertyValue(u"U", u"User_Settings", u"Show_Live_On_Startup").ToBoolean())
    Action_ShowLiveOutputExecute();
  // This is bound after the optional startup show, so showing the live output above does not reach
  // UpdateLiveOutputZOrder through this handler.
  FFormLiveOutput->Frame_LiveOutput->OnUpdateZOrder = [this](TFrame_LiveOutput*) { UpdateLiveOutputZOrder(); };
  // The previews start with the next and previous buttons on their bars and
  // are made ready: until then they show nothing.
  if (Frame_ResourcePreview) {
    Frame_ResourcePreview->Frame_VideoControls->SetInitialPlayBackAttributes(pbaNextPrev);
    Frame_ResourcePreview->SetReady(true);
  }
  if (Frame_LiveOutput) {
    Frame_LiveOutput->Frame_VideoControls->SetInitialPlayBackAttributes(pbaNextPrev);
    Frame_LiveOutput->SetReady(true);
  }
  for (TForm_LiveOutput* output : {FFormFoldBackOutput, FFormAltOutput})
    if (TFrame_PreviewOuput* preview = output->Frame_LiveOutput->Frame_PreviewOuput) preview->SetReady(true);
  if (FFormLivePreview)
    if (TFrame_PreviewOuput* preview = FFormLivePreview->Frame_LiveOutput->Frame_PreviewOuput) preview->SetReady(true);
  // A null result is acceptable to ThemeOverlayLayer and to the message binding below, so an
  // output without a display simply gets no overlay content.
  auto layer = [](TForm_LiveOutput* Output, bool Nursery) -> ThxPaintedShowController* {
    ThxPresentationWin* display = DisplayOf(Output);
    if (!display) return nullptr;
    return Nursery ? display->ShowControllerNursery() : display->ShowControllerMessage();
  };
  // Nursery numbers have layers on the live and alternate outputs only, while messages have one on
  // all three. A global theme that is not loaded leaves its layer unthemed.
  ThemeOverlayLayer(layer(FFormLiveOutput, true), FLiveNurseryGlobalTheme.get());
  ThemeOverlayLayer(layer(FFormAltOutput, true), FAltOutNurseryGlobalTheme.get());
  ThemeOverlayLayer(layer(FFormLiveOutput, false), FLiveMessageGlobalTheme.get());
  ThemeOverlayLayer(layer(FFormFoldBackOutput, false), FFoldBackMessageGlobalTheme.get());
  ThemeOverlayLayer(layer(FFormAltOutput, false), FAltOutMessageGlobalTheme.get());
  // The overlay layers show the alert layer's nursery numbers and message queues.
  LiveNurseryAlerts().SetShowController(layer(FFormLiveOutput, true));
  AltNurseryAlerts().SetShowController(layer(FFormAltOutput, true));
  // Each queue is handed to its output's message layer now and whenever it
  // changes (shown or hidden included): a still output asks the queue only
  // when it paints, and its message layer repaints when it takes the queue.
  auto messages = [&layer](TForm_LiveOutput* Output, ThxAlertType Type) {
    // The hand function copies the controller pointer because it outlives this call inside
    // PresentationOnChanged. The pointer does not keep the controller alive, which is why
    // FreeOutputs clears those callbacks before it deletes the windows.
    ThxPaintedShowController* controller = layer(Output, false);
    if (!controller) return;
    const auto hand = [controller](const ThxMessageAlertsPtr& Queue) {
      ThxScopedModelLock<ThxShowController> lock(controller);
      if (controller->PresentationList().Count() > 0)
        SetOrUpdateMessageAlerts(*controller->PresentationList().Items(0), Queue);
    };
    const ThxMessageAlertsPtr queue = GetMessageAlerts(Type);
    // The first hand-over happens even when there is no queue; only the change callback needs an
    // existing one.
    hand(queue);
    // The callback takes the queue from its sender instead of capturing the shared pointer. A
    // captured one would make the queue own itself through its own callback and never be released.
    if (queue) queue->PresentationOnChanged = [hand](ThxMessageAlerts& Sender) { hand(Sender.shared_from_this()); };
  };
  messages(FFormLiveOutput, ThxAlertType::atLive);
  messages(FFormFoldBackOutput, ThxAlertType::atFoldBack);
  messages(FFormAltOutput, ThxAlertType::atAlt);
  // This comes last, so WebReady runs with the outputs made, sized and bound to their alerts.
  if (FWantWebReady) WebReady();
}

// Reached through the live controller's OnPrepareFailed. FLiveFailure holds one failure only, a
// new one replacing the last, and nothing here touches the live item itself.
void TFormZevarinthalMain::LiveItemFailed(const std::u16string& Title, const std::string& Message) {
  FLiveFailure = "\"" + Utf16ToUtf8(Title) + "\": " + Message;
  LogLine("Live output: \"" + Utf16ToUtf8(Title) + "\" cannot go live (" + Message +
          "); the output keeps what it showed");
  Repaint();
}

void TFormZevarinthalMain::BindResourcePreview() {
  if (!Frame_ResourcePreview) return;
  Frame_ResourcePreview->OnSlideChange = [this] { PreviewSlideChanged(); };
  Frame_ResourcePreview->OnDblClick = [this] { PreviewDBLClick(); };
  // The handlers are set before this call, so any event it raises already finds them.
  Frame_ResourcePreview->WantPresentationWin();
}

// Passes the live output's size to everything that depends on it. Each list, view and preview is
// tested first, so the method may run while some of them do not exist, but FShowController is
// required once there is a live output.
void TFormZevarinthalMain::OutputSizeChanged() {
  if (!FFormLiveOutput) return;
  const TRect size = FFormLiveOutput->OutputSize();
  FShowController->SetOutputSize(size);
  FShowController->SetTargetSize(size);
  // The remote clients' pictures are small copies of the live output.
  if (FPresWinLiveShared) {
    const TPoint shared = SharedLivePictureSize(ScaledPercent(), size.Width(), size.Height());
    // The shared picture's output size is the small copy, while its target size stays that of the
    // live output.
    FPresWinLiveShared->SetOutputSize(TRect(0, 0, shared.X, shared.Y));
    FPresWinLiveShared->SetTargetSize(size);
  }
  // Every list and view that draws slides draws them at the live output's
  // proportions.
  if (ScheduleSelector) ScheduleSelector->SetOutputSize(size);
  for (ThxSlideSelector* list : {SlideSelector_Prev, SlideSelector_Live})
    if (list) list->SetOutputSize(size);
  if (Frame_ResourcePreview) Frame_ResourcePreview->SetOutputSize(size);
  if (MediaSelector) MediaSelector->SetOutputSize(size);
  for (ThxPresentationSelector* list : {PresentationSelector, ThemeSelector})
    if (list) list->SetOutputSize(size);
  for (TFrame_OutlineView* ledger : {Frame_PrevOutlineView, Frame_LiveOutlineView})
    if (ledger && ledger->OutlineEdit) ledger->OutlineEdit->SetOutputSize(size);
  for (TForm_LiveOutput* output : {FFormFoldBackOutput, FFormAltOutput})
    if (TFrame_PreviewOuput* preview = output ? output->Frame_LiveOutput->Frame_PreviewOuput : nullptr)
      preview->SetOutputSize(size);
  UpdateLiveFoldBackOutputButton();
}

namespace {

// The names are indexed by the enumeration's value, so their order must match ThxGoLiveState:
// value 3 reads as "slide". A value added to the enumeration without a name here gives "?" instead
// of a read past the end of the table.
const char* GoLiveStateName(ThxGoLiveState State) {
  static const char* const names[] = {"none",
                                      "paint",
                                      "next_presentation",
                                      "slide",
                                      "black",
                                      "unblack",
                                      "clear",
                                      "unclear",
                                      "logo",
                                      "unlogo",
                                      "next_pres_save_bookmark",
                                      "restore_bookmark",
                                      "options",
                                      "restore_options",
                                      "reset"};
  return State < sizeof(names) / sizeof(names[0]) ? names[State] : "?";
}

}  // namespace

// Builds a line such as: abc "Psalm" 3 slide black. That is the UID, the quoted title, the slide
// number counted from 1, the go-live state and the optional flags. Without a controller the whole
// text is "none"; without a current presentation it begins "- - 0".
std::string TFormZevarinthalMain::OutputShowText(TForm_LiveOutput* Output) {
  ThxPresentationWin* display =
      Output && Output->Frame_LiveOutput ? Output->Frame_LiveOutput->PresentationWin() : nullptr;
  ThxPaintedShowController* c = display ? display->ShowController() : nullptr;
  if (!c) return "none";
  // Held until the return, so the presentation, slide, state and flags describe the same moment.
  ThxScopedModelLock<ThxShowController> lock(c);
  ThxPresentation* p = c->GetCurrentPresentation();
  std::string text;
  if (!p) {
    text = "- - 0";
  } else {
    ThxSlide* slide = c->GetCurrentSlide();
    // Stays 0 when the current slide is null or is not among the presentation's slides.
    int number = 0;
    for (int i = 0; i < p->SlideCount(); ++i)
      if (p->Slides(i) == slide) number = i + 1;
    text = Utf16ToUtf8(p->UID()) + " \"" + Utf16ToUtf8(p->Title()) + "\" " + std::to_string(number);
  }
  text += std::string(" ") + GoLiveStateName(c->ActiveGoLiveState());
  if (c->BlackScreen()) text += " black";
  if (c->LogoScreen()) text += " logo";
  return text;
}

// Each existing output gives one line ending in a newline, for example: output_live: 1920x1080+0+0
// shown. Outputs not yet made are left out, so the text is empty before CreateOutputs.
std::string TFormZevarinthalMain::OutputsStatusText() {
  std::string text;
  const std::pair<const char*, TForm_LiveOutput*> outputs[] = {
      {"live", FFormLiveOutput}, {"alt", FFormAltOutput}, {"foldback", FFormFoldBackOutput}};
  for (const auto& [name, output] : outputs) {
    if (!output) continue;
    // Where it shows: a hidden output may wait off the screen.
    const TRect r = output->BoundsRect();
    // The size comes from the window's bounds but the position from MainPlace(), so for a hidden
    // window the two can describe different places.
    const TPoint place = output->MainPlace();
    text += std::string("output_") + name + ": " + std::to_string(r.Width()) + "x" + std::to_string(r.Height()) +
            "+" + std::to_string(place.X) + "+" + std::to_string(place.Y) + " " +
            (output->IsVisible() ? "shown" : "hidden") + "\n";
  }
  return text;
}

// Collects the output handles that LiveOutputStackingOrder sorts. TopWindow and Main are not set
// here, and the fields of a switched-off fold-back or alternate output keep what the caller passed
// in, so stale handles must not be left in the structure.
void TFormZevarinthalMain::FillOutputStackingWindows(ThxStackingWindows& Windows) {
  const auto id = [](ThxWinControl* Control) -> uintptr_t {
    // In Qt, winId() gives a widget a native window if it has none yet, so this query can have a
    // side effect. A missing control or widget yields 0, which the stacking order skips.
    return Control && Control->Widget() ? static_cast<uintptr_t>(Control->Widget()->winId()) : 0;
  };
  const auto overlay = [&id](TForm_LiveOutput* Output) -> uintptr_t {
    // An overlay counts only while its layered form is active; otherwise it is reported as 0.
    return Output && Output->Frame_LiveOutput->LayeredFormActive() ? id(Output->Frame_LiveOutput->LayeredForm())
                                                                    : 0;
  };
  Windows.LivePreview = id(FFormLivePreview);
  Windows.Live = id(FFormLiveOutput);
  Windows.LiveOverlay = overlay(FFormLiveOutput);
  if (FFoldBackEnabled) {
    Windows.FoldBack = id(FFormFoldBackOutput);
    Windows.FoldBackOverlay = overlay(FFormFoldBackOutput);
  }
  if (FAltEnabled) {
    Windows.Alt = id(FFormAltOutput);
    Windows.AltOverlay = overlay(FFormAltOutput);
  }
  Windows.LiveAlpha = FFormLiveOutput ? id(FFormLiveOutput->AlphaOutputForm()) : 0;
  Windows.AltAlpha = FFormAltOutput && FAltEnabled ? id(FFormAltOutput->AlphaOutputForm()) : 0;
}

// Stops the outputs but leaves their windows and pointers in place. Outputs that were never made
// are accepted, since DeInitOutput ignores a null one.
void TFormZevarinthalMain::DeInitOutputs() {
  // The live controller's prepare pass also prepares its children's slides:
  // it ends before any of their presentations go.
  if (ThxPaintedShowController* live = LiveController()) live->AbortThreads();
  // The alternate and fold-back display controls are children of the live
  // one: they go first, so none is left attached to a freed master.
  DeInitOutput(FFormAltOutput);
  DeInitOutput(FFormFoldBackOutput);
  DeInitOutput(FFormLiveOutput);
}

// The order matters: the nursery lists and message queues first let go of the overlay controllers,
// then rendering stops, and only then are the windows deleted. Otherwise an alert changing in
// between could reach a freed controller.
void TFormZevarinthalMain::FreeOutputs() {
  LiveNurseryAlerts().SetShowController(nullptr);
  AltNurseryAlerts().SetShowController(nullptr);
  for (ThxAlertType type : {ThxAlertType::atLive, ThxAlertType::atFoldBack, ThxAlertType::atAlt})
    if (const ThxMessageAlertsPtr queue = GetMessageAlerts(type)) queue->PresentationOnChanged = nullptr;
  DeInitOutputs();
  // Pointers to the fields are used so that the fields themselves become null. That makes a second
  // call harmless to the deletes and lets CreateOutputs run again. The live output goes last
  // because the others were attached to it.
  for (TForm_LiveOutput** output : {&FFormAltOutput, &FFormFoldBackOutput, &FFormLivePreview, &FFormLiveOutput}) {
    delete *output;
    *output = nullptr;
  }
}

// Only the lists whose nursery theme changed are handed their layer again.
void TFormZevarinthalMain::RebindNurseryAlerts(ThxGlobalThemeChanges Changed) {
  const auto rebind = [Changed](int Bit, ThxNurseryAlerts& List, TForm_LiveOutput* Output) {
    ThxPresentationWin* display = DisplayOf(Output);
    ThxPaintedShowController* layer = display ? display->ShowControllerNursery() : nullptr;
    // Bit is a position, not a mask: position 3 tests the value 8 in Changed.
    if (!(Changed & (1u << Bit)) || !layer) return;
    // The text is renewed before the layer is handed over, so the list is up to date when it takes
    // the controller.
    List.UpdateNurseryText();
    List.SetShowController(layer);
  };
  rebind(gtbLiveNursery, LiveNurseryAlerts(), FFormLiveOutput);
  rebind(gtbAltOutNursery, AltNurseryAlerts(), FFormAltOutput);
}

// Makes every slide of every controller drop its text styles, then asks for new pictures. Each
// controller is locked only while its own slides are handled, so no two of these locks are held at
// once by this method.
void TFormZevarinthalMain::FontFallbacksChanged() {
  auto relayout = [](ThxShowController* Controller) {
    if (!Controller) return;
    ThxScopedModelLock<ThxShowController> lock(Controller);
    for (int i = 0; i < Controller->PresentationList().Count(); ++i) {
      ThxPresentation* presentation = Controller->PresentationList().Items(i);
      for (int s = 0; s < presentation->SlideCount(); ++s) presentation->Slides(s)->InvalidateTextStyles();
    }
  };
  // The main form's own controller belongs to none of the output windows in the loop below, so it
  // is handled separately.
  relayout(FShowController.get());
  for (TForm_LiveOutput* output : {FFormLiveOutput, FFormAltOutput, FFormFoldBackOutput, FFormLivePreview}) {
    ThxPresentationWin* display = DisplayOf(output);
    if (!display) continue;
    relayout(display->ShowController());
    relayout(display->ShowControllerMessage());
    relayout(display->ShowControllerNursery());
    // Invalidated after the display's three controllers are done, so the repaint it asks for does
    // not come before their styles are dropped.
    if (display->Renderer()) display->Renderer()->Invalidate();
  }
}

}  // namespace zv
