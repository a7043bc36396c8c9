// The golive script's alert lines: what the operator does in the alerts
// popup (its frames, made as the main window makes them, never popped up
// here) and with the alert templates, so that a frame taken afterwards
// shows the overlays of that state.
//   nursery add ID | nursery remove ID   a nursery number, as typed in the
//                          popup's edit / removed with its row's button
//   nursery delay MS       the live nursery style takes numbers down after MS
//                          (-1: by hand), applied as the options window applies it
//   message TEXT...        a simple live message, as answered in its input box
//   message hide|show      the live list's Show/Hide button
//   message remove N       row N (from 1) of the live list removed
//   template NAME [static] TEXT...  a live template of the text stored in the
//                          profile's "Alerts.db" (static: shown still, not
//                          scrolled); in TEXT {clock} stands for a clock token
//                          ("hh:nn")
//   use NAME               the live template sent, as from its drop-down
//   foldback-setting on|off   the fold-back output switched in its settings
//                          (applied as the options window applies it)
//   wait MS                the outputs run on for MS milliseconds
// After each: nursery: (the live numbers) and messages: (the live queue's
// count, the shown message's caption).
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditTextData.h"
#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.Edit.VCL.h"
#include "ZV.Alerts.h"
#include "ZV.FileMgr.h"
#include "ZV.MessageAlerts.h"
#include "ZV.NurseryAlerts.h"
#include "ZV.Presentations.h"
#include "ZV.TokenData.h"
#include "ZVform.AlertMgr.VCL.h"
#include "ZVframe.AlertsList2.VCL.h"
#include "ZVframe.MessageList.VCL.h"
#include "ZVframe.MessageListItem.VCL.h"
#include "ZVframe.Messages.VCL.h"
#include "ZVframe.NurseryList.VCL.h"
#include "ZVframe.NurseryListItem.VCL.h"
#include "main.h"
#include "probe_form.h"

namespace zv::probe {
namespace {

constexpr const char16_t* kClockUID = u"PROBE_CLOCK";

std::unique_ptr<TFrame_AlertsList2>& Popup() {
  static std::unique_ptr<TFrame_AlertsList2> popup;
  return popup;
}

// The popup's frames as the main window makes them for these settings.
TFrame_AlertsList2& Frames(TFormZevarinthalMain& Form) {
  std::unique_ptr<TFrame_AlertsList2>& popup = Popup();
  if (!popup)
    popup = std::make_unique<TFrame_AlertsList2>(nullptr, Form.NurseryEnabled() || Form.AltNurseryEnabled(),
                                                 Form.MessageAlertEnabled() || Form.AltMessageAlertEnabled(),
                                                 Form.FoldBackMessageAlertEnabled(), ThxAlertFocus::apfDontCare);
  return *popup;
}

std::string Rest(const std::vector<std::string>& W, size_t From) {
  std::string text;
  for (size_t i = From; i < W.size(); ++i) text += (text.empty() ? "" : " ") + W[i];
  return text;
}

std::unique_ptr<ThxSQLDB> AlertsDB() {
  std::string folder = FileMgr().SharedDataOptionsProfileDataPath();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return std::make_unique<ThxSQLDB>(folder + "Alerts.db", u"");
}

// The text as the alert editor stores it, {clock} a clock token's placeholder.
std::u16string TemplateRTF(const std::u16string& Text, bool& WithClock) {
  TaeTextData text;
  WithClock = false;
  size_t from = 0;
  for (size_t at; (at = Text.find(u"{clock}", from)) != std::u16string::npos; from = at + 7) {
    if (at > from) text.AppendText(Text.substr(from, at - from), nullptr);
    text.AppendImmutable(TaeTextRunImmutableType::itTagText, u"Clock", kClockUID, nullptr);
    WithClock = true;
  }
  if (from < Text.size()) text.AppendText(Text.substr(from), nullptr);
  return text.RTF();
}

void StoreTemplate(const std::u16string& Name, bool Static, const std::u16string& Text) {
  std::unique_ptr<ThxSQLDB> db = AlertsDB();
  ThxAlert alert;
  alert.Name = Name;
  if (Static) alert.DisplayType = ThxAlertDisplayType::dtStatic;
  bool withClock = false;
  alert.RTF = TemplateRTF(Text, withClock);
  ThxTokenData tokens;
  if (withClock) {
    ThxTokenItem clock;
    clock.UID = kClockUID;
    clock.Name = u"Clock";
    clock.TokenType = ttClock;
    clock.SetFormat(u"hh:nn");
    ThxTokenData::AddUpdateTokenItemToDB(*db, clock);
    tokens.AddUpdate(clock);
  }
  if (!ThxAlert::UpdateAlertTemplateInDB(*db, alert, &tokens)) throw Error("the template name is taken");
}

int64_t TemplateRow(ThxSQLDB& DB, const std::u16string& Name) {
  std::unique_ptr<ThxDataSet> rows = ThxAlert::GetAlertTemplatesFromDB(DB, ThxAlertType::atLive);
  for (rows->First(); !rows->Eof(); rows->Next())
    if (rows->FieldByName(u"name")->AsString() == Name) return rows->FieldByName(u"rowid")->AsInt64();
  throw Error("no live template " + Utf16ToUtf8(Name));
}

void SetNurseryDelay(TFormZevarinthalMain& Form, int Ms) {
  ThxPresentation* theme = Form.LiveNurseryGlobalTheme();
  if (!theme) throw Error("no live nursery theme");
  theme->SetGlobalStylePropertyValue(u"P", u"Nursery_Attributes", u"Auto_Remove", dtBoolean,
                                     ThxVariant::Bool(Ms >= 0));
  if (Ms >= 0)
    theme->SetGlobalStylePropertyValue(u"P", u"Nursery_Attributes", u"Delay", dtInt, ThxVariant::Int(Ms));
  Form.ApplyGlobalThemeSettings(1u << gtbLiveNursery);
}

TFrame_NurseryListItem* NurseryRow(TFrame_AlertsList2& Frames, const std::u16string& ID) {
  for (TFrame_NurseryListItem* row : Frames.Frame_NurseryList->Items())
    if (row->ID() == ID) return row;
  throw Error("no nursery row " + Utf16ToUtf8(ID));
}

void PrintAlerts() {
  std::cout << "nursery: " << Utf16ToUtf8(LiveNurseryAlerts().NurseryText()) << "\n";
  ThxMessageAlertsPtr live = GetMessageAlerts(ThxAlertType::atLive);
  ThxMessageAlertItemPtr current = live->CurrentMessage();
  std::cout << "messages: " << live->Count() << " \"" << (current ? Utf16ToUtf8(current->Caption()) : "") << "\""
            << (live->Visible() ? "" : " hidden") << "\n";
}

void MessageLine(TFormZevarinthalMain& Form, const std::vector<std::string>& W) {
  TFrame_Messages* live = Frames(Form).Frame_MessagesLive;
  ThxMessageAlertsPtr queue = GetMessageAlerts(ThxAlertType::atLive);
  const std::string word = W.size() > 1 ? W[1] : "";
  if (word == "hide" || word == "show") {
    if ((word == "show") != queue->Visible()) live->Frame_MessageList->Button_ShowHideClick();
  } else if (word == "remove" && W.size() > 2) {
    const std::vector<TFrame_MessageListItem*> rows = live->Frame_MessageList->Items();
    const int64_t row = ToInt(W[2], "row");
    if (row < 1 || row > int64_t(rows.size())) throw Error("no message row " + W[2]);
    const int before = queue->Count();
    live->Frame_MessageList->RemMessageID(rows[size_t(row - 1)]);
    Pump([&] { return queue->Count() < before; }, "the message to go");
  } else {
    const std::u16string text = Utf8ToUtf16(Rest(W, 1));
    if (text.empty()) throw Error("message TEXT | hide | show | remove N");
    SetSimpleMessageAskHook([text](const std::u16string&, std::u16string& Answer) {
      Answer = text;
      return true;
    });
    const int before = queue->Count();
    live->PostNewSimpleTextMessage();
    Pump([&] { return queue->Count() > before; }, "the message to be queued");
    SetSimpleMessageAskHook(nullptr);
  }
}

}  // namespace

bool RunAlertLine(TFormZevarinthalMain& Form, const std::vector<std::string>& W) {
  const std::string& c = W[0];
  if (c == "nursery") {
    if (W.size() < 3) throw Error("nursery add|remove ID | nursery delay MS");
    TFrame_AlertsList2& frames = Frames(Form);
    if (W[1] == "add") {
      frames.Edit_LiveNursery->SetText(Utf8ToUtf16(W[2]));
      frames.SpeedButton_NurseryAddClick();
    } else if (W[1] == "remove") {
      const std::u16string id = Utf8ToUtf16(W[2]);
      frames.Frame_NurseryList->RemNurseryID(NurseryRow(frames, id));
      Pump([&] { return LiveNurseryAlerts().IndexOfID(id) < 0; }, "the number to go");
    } else if (W[1] == "delay") {
      SetNurseryDelay(Form, int(ToInt(W[2], "delay")));
    } else {
      throw Error("nursery add|remove ID | nursery delay MS");
    }
  } else if (c == "message") {
    MessageLine(Form, W);
  } else if (c == "template") {
    const bool still = W.size() > 3 && W[2] == "static";
    if (W.size() < 3) throw Error("template NAME [static] TEXT...");
    StoreTemplate(Utf8ToUtf16(W[1]), still, Utf8ToUtf16(Rest(W, still ? 3 : 2)));
  } else if (c == "foldback-setting") {
    if (W.size() < 2 || (W[1] != "on" && W[1] != "off")) throw Error("foldback-setting on|off");
    ThxPresentation* theme = Form.FoldBackGlobalTheme();
    if (!theme) throw Error("no fold-back theme");
    theme->SetGlobalStylePropertyValue(u"C", u"Computer_Settings", u"FoldBack_Enabled", dtBoolean,
                                       ThxVariant::Bool(W[1] == "on"));
    Form.ApplyGlobalThemeSettings(1u << gtbFoldBack);
  } else if (c == "wait") {
    if (W.size() < 2) throw Error("wait MS");
    PumpFor(int(ToInt(W[1], "milliseconds")));
  } else if (c == "use") {
    if (W.size() < 2) throw Error("use NAME");
    std::unique_ptr<ThxSQLDB> db = AlertsDB();
    if (!SendAlertTemplate(*db, TemplateRow(*db, Utf8ToUtf16(W[1])), ThxAlertType::atLive))
      throw Error("the template was not sent");
  } else {
    return false;
  }
  PrintAlerts();
  return true;
}

void EndAlertLines() { Popup().reset(); }

}  // namespace zv::probe
