// The font and transition popups' probe commands, in the program as its
// entry starts it (offscreen unless on an X server), and the options
// window's size rules (in the window the main window opened) and
// conversions.
//
//   fontpopup SLIDE/UID STYLE [--relative SRC] [--target WxH] [--dpi N]
//             [--twin] [--horz none|normal] [--vert none|normal|limited] ACTION...
//       the font options popup over element UID of slide SLIDE of the
//       built-in live theme (and, with --twin, of a second copy) for text
//       style STYLE; each ACTION is "set CONTROL VALUE" (a combo's item
//       text, a box's text, a slider's position, a check box's true/false,
//       memo lines joined by "|"), "drag CONTROL POS" (a slider moved with
//       the left button held) or "click CONTROL" (a button, check box,
//       radio button or page caption). After each action the style's stored
//       values in both elements ("working STYLE/FIELD: value", "twin ..."),
//       at the end each control's shown value.
//   transition [--section S] [--fx FILE ...] ACTION...
//       the transition options popup over a theme slide and its on-screen
//       copy, the transitions being FILE sources compiled into the scratch
//       folder; ACTION is "pick NAME" (or "pick None"), "set CONTROL VALUE",
//       "click CONTROL", "param FIELD VALUE" or "wait MS" (the clock moves
//       on). After each action "UID", "Duration", "Ramp", "LockBackground"
//       of both slides, the combo's and the button's captions and
//       "previews:".
//   sizerule copyright|nextitem|message SIZE [--two-lines] [--hidden]
//       the options window's rule after its font popup stored SIZE: the
//       stored size and the element's rectangle.
//   convert to-fraction PIXELS TARGET | to-pixels FRACTION TARGET
//       the options window's pixel conversions ("none" over a target of 0).
#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "HX.DateTime.h"
#include "HX.DPIHelper.h"
#include "HX.PropertySet.h"
#include "HX.Screens.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.Memo.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.RadioButton.VCL.h"
#include "main.h"
#include "probe_options_program.h"
#include "probe_settings_print.h"
#include "probe_settings_script.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsTransition.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SteppedTime.h"
#include "ZVform.Base.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVform.Options.VCL.h"
#include "ZVframe.ColorPicker.VCL.h"
#include "ZVframe.FontOptionsPopup.VCL.h"
#include "ZVframe.TransitionOptions.VCL.h"
#include "ZVframe.TransitionSelector.VCL.h"
#include "zvprobe_program.h"
#include "zvprobe_x.h"

namespace zv {
namespace {

using probe::Args;
using probe::Error;
using namespace settings_probe;

constexpr char kFontPopupUsage[] =
    "fontpopup SLIDE/UID STYLE [--relative SRC] [--target WxH] [--dpi N] [--twin] [--show] [--horz none|normal] "
    "[--vert none|normal|limited] (set CONTROL VALUE|drag CONTROL POS|click CONTROL)...";
constexpr char kTransitionUsage[] =
    "transition [--show] [--section S] [--fx FILE ...] (pick NAME|set CONTROL VALUE|click CONTROL|param FIELD VALUE|wait MS)...";
constexpr char kSizeRuleUsage[] = "sizerule copyright|nextitem|message SIZE [--two-lines] [--hidden]";
constexpr char kConvertUsage[] = "convert to-fraction PIXELS TARGET | to-pixels FRACTION TARGET";

// NaN is caught first because printf may spell it differently or with a sign from one platform to
// another, which would break a comparison of outputs. Nine significant digits hide rounding noise:
// 0.1 + 0.2 prints as 0.3 and one third as 0.333333333.
std::string Number(double Value) {
  if (std::isnan(Value)) return "nan";
  char text[48];
  std::snprintf(text, sizeof text, "%.9g", Value);
  return text;
}

// The empty and null test must come first, since such a variant holds nothing to convert.
// Booleans, doubles and strings are then told apart by their type tag, and whatever is left is
// printed as a whole number.
std::string Shown(const ThxVariant& V) {
  if (V.IsEmpty() || V.IsNull()) return "(none)";
  if (V.type == ThxVariant::varBoolean) return V.ToBoolean() ? "true" : "false";
  if (V.type == ThxVariant::varDouble) return Number(V.d);
  if (V.type == ThxVariant::varString) return Quoted(V.s);
  return std::to_string(V.ToInt64());
}

// The named control under Root, depth first; null when there is none.
ThxControl* FindControl(ThxWinControl* Root, const std::u16string& Name) {
  // A control is compared before its own children are searched, so with duplicate names the first
  // one in this order wins. Root itself is not compared. A child that is not a ThxWinControl
  // cannot hold others and ends the descent there.
  for (int i = 0; i < Root->ControlCount(); ++i) {
    ThxControl* c = Root->Controls(i);
    if (c->Name() == Name) return c;
    if (auto* w = dynamic_cast<ThxWinControl*>(c))
      if (ThxControl* found = FindControl(w, Name)) return found;
  }
  return nullptr;
}

// Gathers the controls worth reporting, parents before their children. A control without a name,
// or one named Label_ or Panel_ something, is left out of the list, but its children are still
// visited, so an edit box inside a Panel_ container is reported. Out is appended to and not
// cleared.
void CollectNamed(ThxWinControl* Root, std::vector<ThxControl*>& Out) {
  for (int i = 0; i < Root->ControlCount(); ++i) {
    ThxControl* c = Root->Controls(i);
    if (!c->Name().empty() && !c->Name().starts_with(u"Label_") && !c->Name().starts_with(u"Panel_"))
      Out.push_back(c);
    if (auto* w = dynamic_cast<ThxWinControl*>(c)) CollectNamed(w, Out);
  }
}

// The lookup for names typed by the user: a misspelt name ends the command with an error, so
// callers can use the result without a null test.
ThxControl* Need(ThxWinControl* Root, const std::string& Name) {
  ThxControl* c = FindControl(Root, Utf8ToUtf16(Name));
  if (!c) throw Error("no control " + Name);
  return c;
}

// The control's own change path with a typed value.
void SetControl(ThxControl* C, const std::string& Value) {
  const std::u16string text = Utf8ToUtf16(Value);
  if (auto* b = dynamic_cast<ThxComboBox*>(C)) {
    const int index = b->Items().IndexOf(text);
    // The item has to match the text given. A missing item is an error and leaves the selection as
    // it was, so a script cannot carry on with the wrong choice.
    if (index < 0) throw Error("no item " + Value + " in " + Utf8(C->Name()));
    b->SelectItem(index);
  } else if (auto* b = dynamic_cast<ThxSpinEdit*>(C)) {
    b->SetText(text);
  } else if (auto* b = dynamic_cast<ThxTrackBar*>(C)) {
    b->SetPosition(probe::ToInt<int>(Value, "position"));
  } else if (auto* b = dynamic_cast<ThxTimeEdit*>(C)) {
    b->SetMilliseconds(probe::ToInt<uint32_t>(Value, "milliseconds"));
  } else if (auto* b = dynamic_cast<ThxCheckBox*>(C)) {
    // The box is clicked, not assigned, so its click handling runs as for a user. A click toggles,
    // hence the comparison first: asking for true on a box already checked does nothing. Any value
    // other than "true" counts as false.
    if (b->Checked() != (Value == "true")) b->Click();
  } else if (auto* b = dynamic_cast<ThxMemo*>(C)) {
    // Splits the text at the bars. For "a|b" the loop finds the bar at 1, stores "a" and moves
    // start to 2; the line after the loop stores the rest, "b". That last push also means a text
    // without a bar gives one line, and a trailing bar gives an empty last line.
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (size_t bar; (bar = text.find(u'|', start)) != std::u16string::npos; start = bar + 1)
      lines.push_back(text.substr(start, bar - start));
    lines.push_back(text.substr(start));
    b->SetLines(lines);
  } else {
    throw Error("cannot set " + Utf8(C->Name()));
  }
}

// Buttons and check or radio buttons are clicked directly. A label goes through the Caption
// callback, because the page captions are handled by the frame that owns them; a caller that
// passes no callback gets the "cannot click" error for a label.
void ClickControl(ThxControl* C, const std::function<void(ThxLabel*)>& Caption) {
  if (auto* b = dynamic_cast<ThxCustomButtonBase*>(C))
    b->Click();
  else if (auto* b = dynamic_cast<ThxCheckRadioButtonBase*>(C))
    b->Click();
  else if (auto* l = dynamic_cast<ThxLabel*>(C); l && Caption)
    Caption(l);
  else
    throw Error("cannot click " + Utf8(C->Name()));
}

// One line per control, in the order CollectNamed finds them: name, shown value, enabled state,
// visibility. The enabled state comes from EffectivelyEnabled, while the visibility is the
// control's own flag, so a visible control on a hidden page still reads "visible".
void PrintControls(ThxWinControl* Root) {
  std::vector<ThxControl*> controls;
  CollectNamed(Root, controls);
  for (ThxControl* c : controls)
    std::cout << Utf8(c->Name()) << ": " << ValueOf(c) << " " << (EffectivelyEnabled(c) ? "enabled" : "disabled")
              << " " << (c->Visible() ? "visible" : "hidden") << "\n";
}

// What the X server shows of each open popup, in the order they opened.
void PrintXPopups(const std::vector<ThxPopupContainer*>& Open) {
  // Popups are numbered from 1 in opening order, so a popup nested in another has the higher
  // number.
  for (size_t n = 0; n < Open.size(); ++n)
    probe::PrintXWindow("popup " + std::to_string(n + 1) + " x_window", Open[n]->MainPanel()->Widget());
}

// A shown window with a button for a popup to drop down under.
struct TShownHost {
  // Members are built in the order they are declared, so Form must stay declared before Anchor:
  // the button is created with Form as its owner. The form is shown last, once the button is
  // placed, so that a popup has a visible anchor to drop down under.
  TShownHost() : Anchor(new ThxButton(&Form)) {
    Form.SetBounds(100, 100, 400, 300);
    Anchor->SetParent(Form.Panel_Form);
    Anchor->SetBounds(10, 10, 120, 25);
    Form.Show();
  }
  TForm_Base Form{nullptr};
  ThxButton* Anchor;
};

// ---- fontpopup ------------------------------------------------------------------------

struct TThemeCopy {
  // The controller owns the presentation list that the theme is handed to. Theme and Element are
  // plain pointers into it and are good only as long as Controller lives.
  std::unique_ptr<ThxShowController> Controller = std::make_unique<ThxShowController>();
  ThxPresentation* Theme = nullptr;
  ThxSlideElement* Element = nullptr;
};

// Fields read from the section named after the text style, so the same list serves any style
// number. The order here is the order of the output.
const char16_t* const kFontFields[] = {
    u"Font_Name",       u"Font_Size",        u"Font_Relative_Size", u"Font_Color",     u"Font_Bold",
    u"Font_Italic",     u"Font_Underline",   u"Font_Superscript",   u"Font_Subscript", u"Font_Opacity",
    u"Text_Alignment",  u"Outline_Enabled",  u"Outline_Position",   u"Outline_Color",  u"Outline_Join",
    u"Outline_Size",    u"Outline_Opacity",  u"Shadow_Enabled",     u"Shadow_Color",   u"Shadow_Angle",
    u"Shadow_Offset",   u"Shadow_Blur",      u"Shadow_Opacity"};
// Section and field pairs that do not depend on the style number. They are read from the element's
// style directly and not through the text style lookup.
const std::pair<const char16_t*, const char16_t*> kOtherFields[] = {
    {u"Text_Layout", u"Vertical_Alignment"}, {u"Text_Margins", u"Left"},      {u"Text_Margins", u"Top"},
    {u"Text_Margins", u"Right"},             {u"Text_Margins", u"Bottom"},    {u"Text_Format", u"Word_Wrapping"},
    {u"Text_Format", u"Capitalize_All"},     {u"Text_Format", u"Capitalize_First"},
    {u"Text_Format", u"Capitalize_Proper"},  {u"Text_Format", u"Auto_Size"}, {u"Text_Format", u"Normalize_Text"}};

// Reads the values back from the element and not from the popup's controls, so the output shows
// what an action really stored. Side tells the two copies apart. Proper_Words is the exception: it
// is a global property of the presentation the element belongs to, not of the element.
void PrintStyle(const char* Side, ThxSlideElement* E, int Style) {
  const std::u16string section = TextStyleName(Style);
  for (const char16_t* field : kFontFields)
    std::cout << Side << " " << Utf8(section) << "/" << Utf8(field) << ": "
              << Shown(E->GetTextStylePropertyValue(section, field)) << "\n";
  for (const auto& [s, field] : kOtherFields)
    std::cout << Side << " " << Utf8(s) << "/" << Utf8(field) << ": " << Shown(E->GetStylePropertyValue(s, field))
              << "\n";
  std::cout << Side << " P/Text_Attributes/Proper_Words: "
            << Shown(E->Presentation()->GetGlobalStylePropertyValue(u"P", u"Text_Attributes", u"Proper_Words"))
            << "\n";
}

int FontPopup(const Args& args) {
  if (args.size() < 2) throw Error(std::string("usage: ") + kFontPopupUsage);
  // The first slash divides the argument: "A/B" gives slide "A" and element "B". Any further slash
  // stays in the element's UID.
  const size_t slash = args[0].find('/');
  if (slash == std::string::npos) throw Error("the element is SLIDE/UID: " + args[0]);
  ThxFontPopupOptions options;
  options.TextStyle = probe::ToInt<int>(args[1], "style");
  int width = 1920, height = 1080, dpi = 96;
  bool twin = false, show = false;
  size_t i = 2;
  // Options have to come before the actions: the loop stops at the first argument without a
  // leading "--" and leaves i there for the action loop to go on from.
  for (; i < args.size() && args[i].starts_with("--"); ++i) {
    // Steps i on to the option's value and returns it, so the loop's own ++i then lands on the
    // next option. The range test comes before the step, which lets the error name the option that
    // lacks its value.
    auto next = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw Error(args[i] + " needs a value");
      return args[++i];
    };
    if (args[i] == "--relative") {
      options.FontSizeOption = fsoRelative;
      options.RelSrcFontSize = probe::ToDouble(next(), "source size");
    } else if (args[i] == "--target") {
      const std::string t = next();
      // For "1280x720" x is 4, so the width is read from "1280" and the height from "720", which
      // starts at position 5.
      const size_t x = t.find('x');
      if (x == std::string::npos) throw Error("--target takes WxH: " + t);
      width = probe::ToInt<int>(t.substr(0, x), "width");
      height = probe::ToInt<int>(t.substr(x + 1), "height");
    } else if (args[i] == "--dpi") {
      dpi = probe::ToInt<int>(next(), "dpi");
    } else if (args[i] == "--twin") {
      twin = true;
    } else if (args[i] == "--show") {
      show = true;
    } else if (args[i] == "--horz") {
      options.HorzAlignOption = next() == "none" ? fhaoNone : fhaoNormal;
    } else if (args[i] == "--vert") {
      const std::string v = next();
      options.VertAlignOption = v == "none" ? fvaoNone : v == "limited" ? fvaoLimited : fvaoNormal;
    } else {
      throw Error(std::string("usage: ") + kFontPopupUsage);
    }
  }
  // Locals are destroyed in reverse order, and the code below relies on it: the popup goes first,
  // then the theme copies whose elements it edits, then the screen override, and the program last.
  // Keep the declarations in this order.
  probe::TProgram program;
  ThxScreensOverride screens({MakeScreen(1920, 1080, 96, true)});
  // Sized once and not grown afterwards. Index 0 is the copy reported as "working" and index 1, if
  // asked for, the "twin"; the elements list is filled in the same order.
  std::vector<TThemeCopy> copies(twin ? 2 : 1);
  const std::u16string slide = Utf8ToUtf16(args[0].substr(0, slash)), uid = Utf8ToUtf16(args[0].substr(slash + 1));
  ThxSlideElements elements;
  for (TThemeCopy& copy : copies) {
    // The controller's list takes ownership of the new theme, and the returned pointer is kept for
    // the lookups. The program's global options are merged into it before the slide and the
    // element are looked up.
    copy.Theme =
        copy.Controller->PresentationList().Append(std::make_unique<TzvLiveGlobalTheme>(copy.Controller.get()));
    if (ThxPropertySet* globals = copy.Theme->Globals()) globals->Merge(GlobalOptions(), true);
    ThxSlide* s = copy.Theme->FindSlideByUID(slide);
    copy.Element = s ? s->FindElementByUID(uid) : nullptr;
    if (!copy.Element) throw Error("no element " + args[0] + " in the live theme");
    // Target size and DPI are set on each controller before the popup is created, so the popup
    // finds them in place from the start and both copies have the same measures.
    copy.Controller->SetTargetSize(TRect(0, 0, width, height));
    copy.Controller->DPIHelper()->SetDPI(dpi);
    elements.push_back(copy.Element);
  }
  // Create may return null, which is reported here as an error; the code below uses the popup
  // without further tests.
  std::unique_ptr<TFrame_FontOptionsPopup> popup = TFrame_FontOptionsPopup::Create(nullptr, elements, options, nullptr);
  if (!popup) throw Error("the popup has nothing to edit");
  auto print = [&] {
    PrintStyle("working", copies[0].Element, options.TextStyle);
    if (twin) PrintStyle("twin", copies[1].Element, options.TextStyle);
  };
  // Each action consumes its own arguments: three for set and drag, two for click. The control is
  // looked up before the verb is examined. The stored values are printed after each action, so a
  // change can be traced to the action that caused it.
  for (; i < args.size(); ++i) {
    const std::string& verb = args[i];
    if (i + 1 >= args.size()) throw Error(verb + " needs a control");
    ThxControl* c = Need(popup.get(), args[++i]);
    if (verb == "set" || verb == "drag") {
      if (i + 1 >= args.size()) throw Error(verb + " needs a value");
      const std::string value = args[++i];
      if (verb == "drag") {
        auto* track = dynamic_cast<ThxTrackBar*>(c);
        if (!track) throw Error("cannot drag " + Utf8(c->Name()));
        // The position changes between the two mouse handlers, so the popup sees the change while
        // the button is held and the release after it. A plain "set" on the same slider moves it
        // without these calls. Either handler may be unset, hence the tests.
        if (track->OnMouseDown) track->OnMouseDown(track, mbLeft, 0, 1, 1);
        track->SetPosition(probe::ToInt<int>(value, "position"));
        if (track->OnMouseUp) track->OnMouseUp(track, mbLeft, 0, 1, 1);
      } else {
        SetControl(c, value);
      }
      std::cout << "after: " << verb << " " << Utf8(c->Name()) << " " << value << "\n";
    } else if (verb == "click") {
      ClickControl(c, [&](ThxLabel* L) { popup->LinkClick(L); });
      std::cout << "after: click " << Utf8(c->Name()) << "\n";
    } else {
      throw Error(std::string("usage: ") + kFontPopupUsage);
    }
    print();
  }
  if (show) {
    // The popup as the program shows it: dropped down under a button of a
    // shown window, its own loop running until it is closed.
    TShownHost shown;
    TForm_Base& host = shown.Form;
    ThxButton* anchor = shown.Anchor;
    // The timer must be armed before PopupFrame, which does not return until the popup is closed.
    // It fires inside the popup's own loop, prints what is open and closes the popup, and that
    // lets PopupFrame return. The captured locals are still alive then, since this function is
    // waiting in that call.
    QTimer::singleShot(200, [&] {
      const std::vector<ThxPopupContainer*> open = ThxPopupContainer::OpenPopups();
      std::cout << "popups open: " << open.size() << "\n";
      PrintXPopups(open);
      ThxPopupContainer::ClosePopup(popup->Panel_Main);
    });
    const TModalResult result = PopupFrame(&host, popup.get(), anchor);
    std::cout << "popup closed: " << result << "\n";
  }
  if (i == 2) print();
  PrintControls(popup.get());
  return 0;
}

// ---- transition -------------------------------------------------------------------------

int Transition(const Args& args) {
  std::string section;
  std::vector<std::string> sources;
  bool show = false;
  size_t i = 0;
  for (; i < args.size() && args[i].starts_with("--"); ++i) {
    // "--show" is the one option that takes no value, so it is exempt from the test for a
    // following argument.
    if (args[i] != "--show" && i + 1 >= args.size()) throw Error(args[i] + " needs a value");
    if (args[i] == "--show") {
      show = true;
    } else if (args[i] == "--section")
      section = args[++i];
    else if (args[i] == "--fx")
      sources.push_back(args[++i]);
    else
      throw Error(std::string("usage: ") + kTransitionUsage);
  }
  probe::TProgram program;
  // Starts the clock at a fixed moment, so results do not depend on when the probe runs; the
  // "wait" action moves this clock on. It is set up before the library and the frame, so both work
  // under it.
  ThxSteppedTimeScope time(EncodeDateSafe(2026, 1, 5));
  ThxPresentationsTransition& library = PresentationsTransition();
  for (const std::string& file : sources) {
    std::error_code error;
    // A file already in the folder under the same name is replaced, so of two sources with equal
    // names the later one wins. The error code form is used so that a failed copy can be reported
    // with the name of its source.
    std::filesystem::copy_file(file, library.TransitionsFolder() + "/" + std::filesystem::path(file).filename().string(),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) throw Error("cannot copy " + file + ": " + error.message());
  }
  // The library is refreshed after the copying, since it has to pick up the new files before the
  // frame and the pickers list its transitions.
  library.RefreshFX();
  library.RefreshData();
  const std::u16string sec = Utf8ToUtf16(section);
  // Two separate controllers, each with one presentation of one slide. Slide 0 is the one edited,
  // slide 1 stands for the copy on the screen; printing both shows whether a change reached the
  // second.
  ThxShowController working, screen;
  ThxSlide* slides[2] = {working.CreatePresentation(ptPresentation)->CreateSlide(),
                         screen.CreatePresentation(ptPresentation)->CreateSlide()};
  ThxButton button(nullptr);
  // The preview callback counts its calls through this variable, and the frame is given the
  // button's address. Both are declared before the frame so that they outlive it.
  int previews = 0;
  std::unique_ptr<TFrame_TransitionOptions> frame = TFrame_TransitionOptions::Create(
      nullptr, slides[0], slides[1], u"Slide Transition", &button, [&](ThxComponent*) { ++previews; }, sec);
  // The values are read from the slides and not from the frame. The section given is appended to
  // the name, so "--section X" reads "TransitionInX", and without the option "TransitionIn" is
  // read.
  auto print = [&] {
    for (int n = 0; n < 2; ++n)
      for (const char16_t* field : {u"UID", u"Duration", u"Ramp", u"LockBackground", u"Value-Direction"})
        std::cout << (n == 0 ? "working " : "screen ") << Utf8(field) << ": "
                  << Shown(slides[n]->GetStylePropertyValue(u"TransitionIn" + sec, field)) << "\n";
    std::cout << "combo: " << Quoted(frame->ComboBox_TransitionSelector->Text()) << "\n";
    std::cout << "button: " << Quoted(button.Caption()) << "\n";
    std::cout << "name: " << Quoted(TFrame_TransitionOptions::GetTransitionName(slides[0], sec)) << "\n";
    std::cout << "previews: " << previews << "\n";
  };
  print();
  if (show) {
    // The popup and, nested in it, the transition picker, as the program
    // shows them; the picker's first other transition is clicked, which
    // closes the picker only.
    TShownHost shown;
    TForm_Base& host = shown.Form;
    ThxButton* anchor = shown.Anchor;
    // Two popups mean two nested loops. This outer timer fires in the loop of the options popup.
    // It first arms the inner timer and then opens the picker, a call that returns when the picker
    // has closed. The inner timer therefore runs in the picker's loop and clicks there. Arming it
    // after the drop-down call would be too late.
    QTimer::singleShot(200, [&] {
      QTimer::singleShot(200, [&] {
        const std::vector<ThxPopupContainer*> open = ThxPopupContainer::OpenPopups();
        std::cout << "popups open: " << open.size() << "\n";
        PrintXPopups(open);
        // With exactly two popups open the last one is the picker. The cast from the main panel's
        // owner confirms it before its items are used.
        if (open.size() == 2)
          if (auto* picker = dynamic_cast<TFrame_TransitionSelector*>(open.back()->MainPanel()->Owner())) {
            // The first transition that is not the slide's own: the
            // library's enumeration order is not the probe's to rely on.
            const std::u16string current =
                slides[0]->GetStylePropertyValue(u"TransitionIn" + sec, u"UID").ToString();
            // Item numbers start at 1. The slide's current transition is passed over so that the
            // click makes a real change, and the loop ends at the first other one.
            for (int n = 1; n <= picker->ItemCount(); ++n)
              if (picker->GetTranItemFromID(n)->UID != current) {
                if (ThxHighlightButton* button = picker->ButtonOf(n)) button->Click();
                break;
              }
          }
      });
      frame->ComboBox_TransitionSelectorDropDown();
      std::cout << "picker closed, popups open: " << ThxPopupContainer::OpenPopups().size() << "\n";
      // Reached once the picker is gone. Closing the options popup here ends the loop PopupFrame
      // is running, and the state is then printed again to show the picked transition.
      ThxPopupContainer::ClosePopup(frame->Panel_TransitionOptions);
    });
    const TModalResult result = PopupFrame(&host, frame.get(), anchor);
    std::cout << "popup closed: " << result << "\n";
    print();
  }
  for (; i < args.size(); ++i) {
    const std::string verb = args[i];
    if (i + 1 >= args.size()) throw Error(verb + " needs an argument");
    const std::string what = args[++i];
    if (verb == "pick") {
      // This picker is not shown. It serves to turn the name into an item number and is passed as
      // the sender, so the selection takes the frame's own path.
      TFrame_TransitionSelector picker(frame.get());
      // 0 stands for None and -1 for not found yet. The loop runs only while id is negative: None
      // skips it, and a name stops it at its first match. With items "A" and "B", "B" gives 2.
      int id = what == "None" ? 0 : -1;
      for (int n = 1; n <= picker.ItemCount() && id < 0; ++n)
        if (Utf8(picker.GetTranItemFromID(n)->Name) == what) id = n;
      if (id < 0) throw Error("no transition " + what);
      frame->TransitionSelected(&picker, id);
    } else if (verb == "set") {
      if (i + 1 >= args.size()) throw Error("set needs a value");
      SetControl(Need(frame.get(), what), args[++i]);
    } else if (verb == "click") {
      ClickControl(Need(frame.get(), what), nullptr);
    } else if (verb == "param") {
      if (i + 1 >= args.size()) throw Error("param needs a value");
      const auto [type, value] = ParseValue(args[++i]);
      frame->ParameterChange(Utf8ToUtf16(what), type == dtInt ? 0 : 4, value);
    } else if (verb == "wait") {
      // Moves the clock and does nothing else; the print that follows shows whether the passing of
      // time alone changed something, such as the preview count.
      time.Time().Advance(probe::ToInt(what, "milliseconds"));
    } else {
      throw Error(std::string("usage: ") + kTransitionUsage);
    }
    std::cout << "after: " << verb << " " << what << "\n";
    print();
  }
  return 0;
}

// ---- sizerule ---------------------------------------------------------------------------

int SizeRule(const Args& args) {
  if (args.size() < 2 || (args[0] != "copyright" && args[0] != "nextitem" && args[0] != "message"))
    throw Error(std::string("usage: ") + kSizeRuleUsage);
  const double size = probe::ToDouble(args[1], "size");
  bool twoLines = false, hidden = false;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--two-lines")
      twoLines = true;
    else if (args[i] == "--hidden")
      hidden = true;
    else
      throw Error(std::string("usage: ") + kSizeRuleUsage);
  }
  TOptionsProgram program;
  ThxScreensOverride screens({MakeScreen(1920, 1080, 96, true)});
  // The work is done inside the callback because the form is handed over there. A false result
  // from Open means the window did not initialise, and is turned into an error below.
  const bool ok = program.Open([&](TForm_Options& form) {
    ThxSlideElement* element = nullptr;
    int style = 0;
    if (args[0] == "copyright") {
      element = form.PrevLiveCopyrightElement();
      style = 103;
    } else if (args[0] == "nextitem") {
      element = form.PrevFoldBack().NextItemElement;
      style = 400;
      // The line count goes into the foldback theme's globals before the layout runs, since the
      // layout is what is being measured. Of the three elements, this branch alone reads the
      // "--two-lines" option.
      form.PrevFoldBackGlobalTheme()->SetGlobalStylePropertyValue(u"P", u"NextLine_Attributes", u"Line_Count", dtInt,
                                                                  ThxVariant::Int(twoLines ? 2 : 1));
    } else {
      element = form.PrevLiveMessageAlertElement();
      style = 600;
    }
    if (!element) throw Error("the theme has no " + args[0] + " element");
    // Order matters: the hidden state and the size are stored first, then the form's own method
    // for that element is called, as after its font popup. Calling it earlier would lay out the
    // old values.
    element->SetHidden(hidden);
    element->SetStylePropertyValue(TextStyleName(style), u"Font_Size", dtNumeric, ThxVariant::Double(size));
    if (args[0] == "copyright")
      form.LayoutCopyrightElements();
    else if (args[0] == "nextitem")
      form.LayoutNextItemElement();
    else
      form.LiveMessageFontChanged();
    const ThxVectorRectF dims = element->Dims();
    // Size and rectangle are read back after the rule has run, so a size the rule changed shows
    // here as it was left and not as it was typed.
    std::cout << "stored: " << Shown(element->GetTextStylePropertyValue(TextStyleName(style), u"Font_Size")) << "\n";
    std::cout << "rect: " << Number(dims.Left) << " " << Number(dims.Top) << " " << Number(dims.Width) << " "
              << Number(dims.Height) << "\n";
  });
  if (!ok) throw Error("the options window did not initialise");
  return 0;
}


// ---- options --script ----------------------------------------------------------------

using TFlat = std::map<std::string, std::string>;

// Turns a nested property set into a flat list of paths, so two states can be compared key by key.
// A field "b" in a set "a" becomes "a/b". Sets themselves get no entry, so an empty one leaves no
// trace.
void Flatten(const ThxPropertySet& Set, const std::string& Path, TFlat& Out) {
  for (const auto& [name, value] : Set.Values()) {
    if (!value) continue;
    const std::string path = Path.empty() ? Utf8(name) : Path + "/" + Utf8(name);
    if (value->FieldType() == dtPropSet) {
      if (const ThxPropertySet* inner = value->GetPropSet()) Flatten(*inner, path, Out);
    } else {
      // The type name is part of the text, so a value that keeps its number but changes its type
      // still counts as a difference.
      Out[path] = std::string(FieldTypeName(value->FieldType())) + " " + Shown(value->AsVariant());
    }
  }
}

// The names become the prefixes in the script output: "working" for the themes the window edits,
// "screen" for those of the outputs. A theme may be null; Snapshot tests for that.
std::vector<std::pair<std::string, ThxPresentation*>> ScriptThemes(TForm_Options& Form) {
  return {{"working live", Form.PrevLive().GlobalTheme},      {"working alt", Form.PrevAltOut().GlobalTheme},
          {"working foldback", Form.PrevFoldBack().GlobalTheme}, {"screen live", Form.ScreenLive().GlobalTheme},
          {"screen alt", Form.ScreenAltOut().GlobalTheme},      {"screen foldback", Form.ScreenFoldBack().GlobalTheme}};
}

// Copies the values out as text, so the result stays unchanged while the form goes on editing the
// same themes.
std::map<std::string, TFlat> Snapshot(TForm_Options& Form) {
  std::map<std::string, TFlat> all;
  for (const auto& [name, theme] : ScriptThemes(Form))
    if (theme && theme->Globals()) Flatten(*theme->Globals(), "", all[name]);
  return all;
}

void PrintWindow(const char* Name, TForm_LiveOutput* Window) {
  if (!Window) return;
  const TRect r = Window->BoundsRect();
  std::cout << "window " << Name << ": " << r.Left << " " << r.Top << " " << r.Width() << "x" << r.Height() << " "
            << (Window->IsVisible() ? "shown" : "hidden") << " key " << Window->AlphaMonitor() << "\n";
}

// The element pair a background colour combo of the window colours.
std::pair<ThxSlideElement*, ThxSlideElement*> ColouredBy(TForm_Options& Form, const std::string& Combo) {
  // Takes a pointer to a member and reads that member from both the working and the screen
  // elements, so the two halves of a pair cannot name different elements. The next helper does the
  // same for the live and alternate outputs.
  const auto fold = [&](ThxSlideElement* TForm_Options::ThxFoldBackElements::* Field) {
    return std::pair{Form.PrevFoldBack().*Field, Form.ScreenFoldBack().*Field};
  };
  const auto output = [](const TForm_Options::ThxOutputElements& W, const TForm_Options::ThxOutputElements& S,
                         ThxSlideElement* TForm_Options::ThxOutputElements::*Field) {
    return std::pair{W.*Field, S.*Field};
  };
  using E = TForm_Options::ThxOutputElements;
  // Names are matched letter for letter, and the spelling varies between "Foldback" and
  // "FoldBack". A new background combo needs its own line here, or a script that sets it ends in
  // the error at the bottom.
  if (Combo == "ColorCombo_FoldbackClockBKColor") return fold(&TForm_Options::ThxFoldBackElements::ClockElement);
  if (Combo == "ColorCombo_FoldbackSIBKColor") return fold(&TForm_Options::ThxFoldBackElements::SIElement);
  if (Combo == "ColorCombo_FoldbackNextItemBKColor") return fold(&TForm_Options::ThxFoldBackElements::NextItemElement);
  if (Combo == "ColorCombo_FoldBackMessageBKColor")
    return fold(&TForm_Options::ThxFoldBackElements::MessageAlertElement);
  if (Combo == "ColorCombo_LiveNurseryBKColor")
    return output(Form.PrevLive(), Form.ScreenLive(), &E::NurseryAlertElement);
  if (Combo == "ColorCombo_LiveMessageBKColor")
    return output(Form.PrevLive(), Form.ScreenLive(), &E::MessageAlertElement);
  if (Combo == "ColorCombo_AltOutNurseryBKColor")
    return output(Form.PrevAltOut(), Form.ScreenAltOut(), &E::NurseryAlertElement);
  if (Combo == "ColorCombo_AltOutMessageBKColor")
    return output(Form.PrevAltOut(), Form.ScreenAltOut(), &E::MessageAlertElement);
  throw Error("not a background colour combo: " + Combo);
}

// Tells apart an element that does not exist, "(no element)", and one whose background has no
// painter or is not a plain colour, "(none)". A colour prints as eight hex digits with leading
// zeros: 255 gives 000000FF.
std::string ColourResourceOf(ThxSlideElement* Element) {
  if (!Element) return "(no element)";
  ThxElementPainter* painter = Element->BackgroundPainter();
  auto* colour = painter ? dynamic_cast<ThxColorResource*>(painter->Resource()) : nullptr;
  if (!colour) return "(none)";
  char text[16];
  std::snprintf(text, sizeof text, "%08X", unsigned(colour->Color()));
  return text;
}

// Drops the combo down as a click does and answers the colour picker it
// opens: "None" or a standard colour by its name.
void PickColour(TForm_Options& Form, ThxColorCombo* Combo, const std::string& Choice) {
  bool answered = false;
  std::string fault;
  // Runs from the event loop while the drop-down is open. If the topmost popup is not yet a colour
  // picker, it queues itself again and looks on the next turn. Problems are noted in fault and not
  // thrown, since an exception must not pass through Qt's event handling.
  std::function<void()> answer = [&] {
    const std::vector<ThxPopupContainer*> open = ThxPopupContainer::OpenPopups();
    auto* picker = open.empty() ? nullptr : dynamic_cast<TFrame_ColorPicker*>(open.back()->MainPanel()->Owner());
    if (!picker) {
      QTimer::singleShot(0, answer);
      return;
    }
    answered = true;
    if (Choice == "None") {
      if (picker->Button_None->Visible()) picker->Button_None->Click();
      else fault = "the picker offers no None";
    } else {
      ThxHighlightButton* cell = nullptr;
      // Cells and standard colours are parallel lists: the cell at index i shows the colour whose
      // name is at index i.
      for (size_t i = 0; i < picker->StandardCells().size(); ++i)
        if (Utf8(TFrame_ColorPicker::StandardColors()[i].first) == Choice) cell = picker->StandardCells()[i];
      if (cell) cell->Click();
      else fault = "no colour " + Choice;
    }
    // With no cell clicked the picker would stay open and the drop-down call would not return.
    // Closing it here lets control come back to where the fault is thrown.
    if (!fault.empty()) ThxPopupContainer::ClosePopup(open.back()->MainPanel());
  };
  // Queued before the drop-down is opened, because that call holds control until the picker
  // closes. The answer then runs inside it, and both flags can be read once it returns.
  QTimer::singleShot(0, answer);
  if (!Combo->OnDropDown) throw Error(Utf8(Combo->Name()) + " drops nothing down");
  Combo->OnDropDown(Combo);
  if (!answered) throw Error("no colour picker opened under " + Utf8(Combo->Name()));
  if (!fault.empty()) throw Error(fault);
  (void)Form;
}

}  // namespace

// Stands outside the unnamed namespace so that other source files can link to it. It applies the
// script one line at a time and prints what each line changed in the themes, by comparing
// snapshots taken before and after.
void RunOptionsScript(TForm_Options& Form, TFormZevarinthalMain& Main, const std::string& File) {
  std::ifstream in(File);
  if (!in) throw Error("cannot read " + File);
  std::string line;
  std::map<std::string, TFlat> before = Snapshot(Form);
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string verb, control, value, colours;
    words >> verb >> control;
    // The value is the rest of the line after leading blanks, so it may contain spaces: "set X a
    // b" gives control "X" and value "a b". A verb without a value leaves it empty.
    std::getline(words >> std::ws, value);
    if (verb == "set" || verb == "check" || verb == "select" || verb == "type") {
      ThxControl* c = Need(&Form, control);
      // Typed as keystrokes leave it: the box fits its range only when the
      // focus leaves or Enter is pressed.
      if (auto* combo = dynamic_cast<ThxColorCombo*>(c)) {
        // The colour is picked first and the elements are looked up afterwards, so the resources
        // printed are those in force after the choice. The text is held in colours until the
        // "line:" heading has been written.
        PickColour(Form, combo, value);
        const auto [working, screen] = ColouredBy(Form, control);
        colours = control + " resource: working " + ColourResourceOf(working) + " screen " +
                  ColourResourceOf(screen) + " shown " + ValueOf(combo) + "\n";
      } else if (auto* spin = dynamic_cast<ThxSpinEdit*>(c); spin && verb == "type")
        spin->Edit()->ThxEdit::SetText(Utf8ToUtf16(value));
      else if (auto* edit = dynamic_cast<ThxEdit*>(c); edit && verb == "type")
        edit->SetText(Utf8ToUtf16(value));
      else
        SetControl(c, value);
    } else if (verb == "preview") {
      // Clicks only when the state differs from the one asked for, since a click toggles. Any word
      // but "on" means off.
      if (Form.CheckBox_Preview->Checked() != (control == "on")) Form.CheckBox_Preview->Click();
    } else if (verb == "ok") {
      Form.Button_OKClick();
    } else if (verb == "cancel") {
      Form.CloseWithCancel();
    } else {
      throw Error("not a script line: " + line);
    }
    std::cout << "line: " << line << "\n" << colours;
    // The form is read again after ok and cancel too, so it must still exist once either has run.
    const std::map<std::string, TFlat> after = Snapshot(Form);
    for (const auto& [theme, values] : after) {
      // A theme that had no entry before gets an empty one here, and all its values are then
      // printed as new. A key is reported if it is new or its text differs, and keys that vanished
      // follow as "(removed)". If "a" went from 1 to 2 and "b" stayed, only "a" is printed.
      const TFlat& old = before[theme];
      for (const auto& [key, shown] : values) {
        const auto it = old.find(key);
        if (it == old.end() || it->second != shown) std::cout << theme << " " << key << ": " << shown << "\n";
      }
      for (const auto& [key, shown] : old)
        if (!values.count(key)) std::cout << theme << " " << key << ": (removed)\n";
    }
    // The new state becomes the base for the next line, so a change is reported once, under the
    // line that made it. The windows below are printed after each script line, changed or not.
    before = after;
    PrintWindow("live", Main.OptionsLiveOutput());
    PrintWindow("alt", Main.OptionsAltOutput());
    PrintWindow("foldback", Main.OptionsFoldBackOutput());
  }
}

namespace {

// ---- convert ----------------------------------------------------------------------------

int Convert(const Args& args) {
  if (args.size() != 3) throw Error(std::string("usage: ") + kConvertUsage);
  const int target = probe::ToInt<int>(args[2], "target");
  if (args[0] == "to-fraction") {
    double value = 0;
    // The conversion reports through its return value whether there is a ratio at all, and value
    // is printed only if it succeeded. A target of 0 therefore gives "none" and not a number.
    if (!TFrame_FontOptionsBase::PixelsToRatio(target, probe::ToInt<int>(args[1], "pixels"), value))
      std::cout << "fraction: none\n";
    else
      std::cout << "fraction: " << Number(value) << "\n";
  } else if (args[0] == "to-pixels") {
    std::cout << "pixels: " << TFrame_FontOptionsBase::RatioToPixels(target, probe::ToDouble(args[1], "fraction"))
              << "\n";
  } else {
    throw Error(std::string("usage: ") + kConvertUsage);
  }
  return 0;
}

ZV_PROBE_COMMAND("fontpopup", kFontPopupUsage, FontPopup);
ZV_PROBE_COMMAND("transition", kTransitionUsage, Transition);
ZV_PROBE_COMMAND("sizerule", kSizeRuleUsage, SizeRule);
ZV_PROBE_COMMAND("convert", kConvertUsage, Convert);

}  // namespace
}  // namespace zv
