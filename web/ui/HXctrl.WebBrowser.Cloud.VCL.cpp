/*
 * Turns the web messages of a cloud page into host actions and drives the page through script
 * snippets held as variables. A raw message is tested for its origin on arrival, queued on the
 * message handle, parsed, and then dispatched by its type. In the other direction, a setter first
 * writes its values into variables, and RunPageFunction then expands those names inside the
 * snippet and evaluates it. The selected and the hovered item are tracked separately, and their
 * library status goes back to the page by that same route. Steps that can outlive the browser hold
 * its life token and test it before touching members.
 */
#include "HXctrl.WebBrowser.Cloud.VCL.h"

#include "HX.InternetUtils.h"
#include "HX.MsgHandler.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.WebBrowser.Cloud.Controller.h"

namespace zv {

namespace {

std::u16string Decimal(int64_t Value) { return Utf8ToUtf16(std::to_string(Value)); }

// Both log lines that name a refused page take its address through URLForLog, not straight from
// the URL.
std::u16string DroppedFrom(const std::u16string& PageURL) {
  return Utf8ToUtf16(URLForLog(Utf16ToUtf8(PageURL)));
}

}  // namespace

ThxWebBrowserCloud::ThxWebBrowserCloud(ThxComponent* AOwner)
    : ThxWebBrowser(AOwner), FVarList(std::make_unique<ThxwbcVariableList>()) {
  SetDefaultBackgroundIsTransparent(true);
  SetContextMenuEnabled(false);
  SetStatusBarEnabled(false);
  // The handler itself does nothing, because the work arrives as closures given to PostMessage.
  FMsgHandle = ThxMsgHandler::CreateMsgHandle([](const IhxMsgHandleMsgPtr&) {});
}

ThxWebBrowserCloud::~ThxWebBrowserCloud() {
  // The token goes first, so a script callback that still comes in finds it expired and leaves the
  // members alone. Removing the handle then discards queued messages, and the empty online name
  // takes the browser off the controller's list.
  FLifeToken.reset();
  ThxMsgHandler::RemoveHandle(FMsgHandle);
  SetOnlineName(u"");
}

void ThxWebBrowserCloud::SetOnlineName(const std::u16string& Value) {
  // Owner and parent fall back to the browser's own name on every call, even when the online name
  // is unchanged. A caller that wants other names has to set them after this.
  FOwnerName = Value;
  FParentName = Value;
  if (Value == FOnlineName) return;
  // Unregistering comes before the assignment, so the controller still sees the old name on the
  // browser during the removal.
  if (!FOnlineName.empty()) ThxWebBrowserCloudController::RemoveBrowser(this);
  FOnlineName = Value;
  if (!FOnlineName.empty()) ThxWebBrowserCloudController::AddBrowser(this, FOnlineName);
}

void ThxWebBrowserCloud::SetPostVarURL(const std::u16string& Value) { SetPostURL(ReplaceVariables(Value)); }

void ThxWebBrowserCloud::SetOnPreferredSize(ThxwbcPreferredSizeEvent Value) {
  FOnPreferredSize = std::move(Value);
  FWantPreferredSize = static_cast<bool>(FOnPreferredSize);
  // A handler attached after the page has loaded would miss the measuring done on DOM load, so the
  // size is asked for at once.
  if (FWantPreferredSize && FLoaded) LoadPreferredSize();
}

// ---- Variables --------------------------------------------------------------------

std::u16string ThxWebBrowserCloud::ReplaceVariables(const std::u16string& Text) {
  // The order matters: the global pass drops names it doesn't know, so run first it would wipe out
  // the browser's own.
  return ThxWebBrowserCloudController::ReplaceVariables(FVarList->ReplaceVariables(Text, false));
}

void ThxWebBrowserCloud::SetVariable(const std::u16string& Name, const std::u16string& Value) {
  if (IsBrowserVariableName(Name))
    FVarList->SetVariable(Name, Value);
  else
    ThxWebBrowserCloudController::UpdateVariable(Name, Value);
}

std::u16string ThxWebBrowserCloud::GetVariable(const std::u16string& Name) {
  // Lower-casing comes before the prefix test, so the case a caller uses affects neither the
  // choice of list nor the lookup.
  const std::u16string lower = CloudLowerCase(Name);
  if (IsBrowserVariableName(lower)) return FVarList->GetVariable(lower);
  return ThxWebBrowserCloudController::GetVariable(lower);
}

// The variable called Name holds the script itself. Callers must set the variables the snippet
// uses beforehand, since they are expanded only at the moment it runs. False means nothing was
// evaluated: no address although one was needed, no snippet, or a page that isn't ours.
bool ThxWebBrowserCloud::RunPageFunction(const std::u16string& Name, bool NeedsURL) {
  if (NeedsURL && URL().empty()) return false;
  const std::u16string script = GetVariable(Name);
  if (script.empty()) return false;
  // The snippet came from one of our pages; it never goes into another.
  if (!IsCloudOrigin(URL())) {
    LogCloud(u"Cloud page function " + Name + u" not run: the browser shows " + DroppedFrom(URL()));
    return false;
  }
  EvaluateJavaScript(ReplaceVariables(script), false);
  return true;
}

// ---- What the host sets -------------------------------------------------------------

void ThxWebBrowserCloud::SetSearchText(const std::u16string& Value) {
  if (Value == FSearchText) return;
  FSearchText = Value;
  SearchChanged();
}

void ThxWebBrowserCloud::SearchChanged() {
  // The variable is written even if no page function can run, so a snippet that runs later still
  // picks up the current text.
  SetVariable(u"hxpb_searchtext", FSearchText);
  RunPageFunction(u"hxpf_search", true);
  if (OnSearchChanged) OnSearchChanged(this);
}

void ThxWebBrowserCloud::SetImageSize(int32_t Size, double OutputAspectRatio) {
  // The call is skipped only when both values match. Since both start at 0, a first call with 0
  // and 0 does nothing.
  if (Size == FImageSize && OutputAspectRatio == FOutputAspectRatio) return;
  FImageSize = Size;
  FOutputAspectRatio = OutputAspectRatio;
  SizeChanged();
}

void ThxWebBrowserCloud::SizeChanged() {
  SetVariable(u"hxpb_imagesize", Decimal(FImageSize));
  std::u16string ratio = FloatToTextG(FOutputAspectRatio);
  // The page gets the ratio with the user's own decimal separator: 1.5 is sent as 1,5 where that
  // is a comma.
  const char16_t sep = UserDefaultFormatSettings().DecimalSeparator;
  for (char16_t& c : ratio)
    if (c == u'.') c = sep;
  SetVariable(u"hxpb_outputaspectratio", ratio);
  RunPageFunction(u"hxpf_setimagesize", true);
}

void ThxWebBrowserCloud::Import(const std::u16string& Type, const std::u16string& Action) {
  // The ID is the one RecordChanged last stored for this type. If there is none it is empty, and
  // the overload below returns without acting.
  Import(GetVariable(u"hxpb_id_" + Type), Type, Action);
}

void ThxWebBrowserCloud::Import(const std::u16string& ID, const std::u16string& Type, const std::u16string& Action) {
  if (ID.empty() || Type.empty() || Action.empty() || URL().empty()) return;
  // Each media type has its own page function: Type "Video" looks for hxpf_import_video.
  const std::u16string function = u"hxpf_import_" + CloudLowerCase(Type);
  // Tested before the variables are written, so an import the page doesn't support leaves them as
  // they were.
  if (GetVariable(function).empty()) return;
  SetVariable(u"hxpb_mediatype", Type);
  SetVariable(u"hxpb_id", GetVariable(u"hxpb_id_" + Type));
  SetVariable(u"hxpb_action", Action);
  RunPageFunction(function, true);
}

void ThxWebBrowserCloud::Logout() { RunPageFunction(u"hxpf_logout", true); }

void ThxWebBrowserCloud::SetColorTheme(const std::u16string& Value) {
  SetVariable(u"hxpg_colortheme", Value);
  RunPageFunction(u"hxpf_setcolortheme", true);
}

void ThxWebBrowserCloud::SetFont(const std::u16string& Value) {
  SetVariable(u"hxpg_font", Value);
  RunPageFunction(u"hxpf_setfont", true);
}

bool ThxWebBrowserCloud::ProcessKeyDown(uint16_t& Key, platform::TShiftState) {
  const char16_t* function = nullptr;
  switch (Key) {
    case 33: function = u"hxpf_navprevpage"; break;
    case 34: function = u"hxpf_navnextpage"; break;
    case 38: function = u"hxpf_navprev"; break;
    case 40: function = u"hxpf_navnext"; break;
    default: return false;
  }
  // The key is consumed only if the page function ran. Otherwise Key keeps its value and the
  // caller can handle it as usual.
  if (!RunPageFunction(function, false)) return false;
  Key = 0;
  return true;
}

bool ThxWebBrowserCloud::ProcessKeyUp(uint16_t& Key, platform::TShiftState) {
  // The release of these four keys is consumed without asking whether the press ran a page
  // function.
  if (Key != 33 && Key != 34 && Key != 38 && Key != 40) return false;
  Key = 0;
  return true;
}

void ThxWebBrowserCloud::FormClosing() {
  // A close the page asked for through OpenBrowserMessage has already had its redirect step, so
  // the close address and script are not sent on top of it.
  if (FCloseRequested || (FOnCloseURL.empty() && FOnCloseJS.empty())) return;
  // Still on the pre-check page, the request would navigate this browser.
  FInPreCheck = false;
  // Built like a page's own openbrowser message, addressed to "parent", so it takes the same path
  // through the controller. It carries no close or redirect entries.
  ThxJSONObject msg = ThxJSONObject::object();
  msg["name"] = "parent";
  msg["url"] = Utf16ToUtf8(FOnCloseURL);
  msg["js"] = Utf16ToUtf8(FOnCloseJS);
  OpenBrowserMessage(msg, URL());
}

// ---- The page's size ------------------------------------------------------------------

void ThxWebBrowserCloud::LoadPreferredSize() {
  // The script result arrives later, perhaps after the browser is gone. The captured token is what
  // tells the callback whether this may still be used.
  std::weak_ptr<void> alive = LifeToken();
  EvaluateJavaScriptWithCallback(kPreferredSizeScript, [this, alive](const std::u16string& Result) {
    if (alive.expired()) return;
    const TwbcPreferredSize size = ParsePreferredSize(Result);
    // Only an object result counts as loaded. After any other result FLoaded keeps its value, so
    // if it was false the next DOM load measures again, while the handler is called either way.
    if (size.IsObject) FLoaded = true;
    if (FOnPreferredSize) FOnPreferredSize(this, size.Width, size.Height);
  });
}

void ThxWebBrowserCloud::DoDOMLoadedEvent() {
  ThxWebBrowser::DoDOMLoadedEvent();
  // The pre-check page is only a stopover and must not mark the browser as loaded. Matching the
  // start of the address also covers it when a query follows.
  const std::u16string precheck = PreCheckPagePath();
  if (!precheck.empty() && StartsWithText(URL(), FileNameToURL(precheck))) return;
  // With no size handler, the first DOM load is enough. With one, FLoaded waits for the measuring
  // script's answer; once true, it stays true.
  FLoaded = FLoaded || !FWantPreferredSize;
  if (!FLoaded) LoadPreferredSize();
}

// ---- Web messages -----------------------------------------------------------------------

void ThxWebBrowserCloud::DoWebMessage(const std::u16string& WebMsg) {
  // The base class gets every message, including empty ones and those the origin test below drops.
  ThxWebBrowser::DoWebMessage(WebMsg);
  if (WebMsg.empty()) return;
  // The address is taken on arrival and travels with the message, because the browser may show
  // another page by the time it is handled.
  const std::u16string page = URL();
  if (!IsCloudOrigin(page)) {
    LogCloud(u"Cloud page message dropped: it came from " + DroppedFrom(page));
    return;
  }
  // The handle is removed before the browser goes, and with it every
  // message still queued.
  FMsgHandle->PostMessage([this, WebMsg, page] { HandleDeferredMessage(WebMsg, page); });
}

void ThxWebBrowserCloud::HandleDeferredMessage(const std::u16string& Text, const std::u16string& PageURL) {
  ThxJSONObject obj;
  // Text that doesn't parse ends here without an error or a log entry.
  if (!ParseWebMsg(Text, obj)) return;
  DoWebMessage(WebMsgText(obj, u"type"), obj, PageURL);
}

// Types are compared in lower case, and an unknown type is ignored. The origin is not tested here:
// that happened before the message was queued, so a new caller must do it itself.
void ThxWebBrowserCloud::DoWebMessage(const std::u16string& Type, const ThxJSONObject& Msg,
                                      const std::u16string& PageURL) {
  const std::u16string type = CloudLowerCase(Type);
  if (type == u"updatevariables") {
    // Entries lacking "param" or "value" are skipped one by one, and the rest still take effect.
    const ThxJSONObject* params = JSONGetArray(Msg, u"params");
    if (!params) return;
    for (const ThxJSONObject& item : *params)
      if (item.is_object() && item.contains("param") && item.contains("value"))
        SetVariable(WebMsgText(item, u"param"), WebMsgValueText(item["value"]));
  } else if (type == u"openbrowser") {
    OpenBrowserMessage(Msg, PageURL);
  } else if (type == u"import") {
    Import(WebMsgText(Msg, u"id"), WebMsgText(Msg, u"type"), WebMsgText(Msg, u"action"));
  } else if (type == u"importcomplete") {
    // A row of 0 leaves the tracked item alone. Any other row makes the imported item the current
    // one and reports its new status to the page and the host.
    const int64_t row = ThxWebBrowserCloudController::Import(Msg);
    if (row != 0) SetLastRecord(WebMsgText(Msg, u"mediatype"), WebMsgText(Msg, u"id"), row);
  } else if (type == u"recordchanged") {
    RecordChanged(Msg);
  } else if (type == u"onmouseenter") {
    MouseEnter(Msg);
  } else if (type == u"rightclick") {
    // Page coordinates are multiplied by the scale and rounded: at a factor of 1.5, xpos 100
    // becomes 150.
    const double scale = ScaledPercent();
    const TPoint at(static_cast<int32_t>(Round(WebMsgInt(Msg, u"xpos") * scale)),
                    static_cast<int32_t>(Round(WebMsgInt(Msg, u"ypos") * scale)));
    if (OnRightClick) OnRightClick(this, at);
  } else if (type == u"viewinlibrary") {
    ThxWebBrowserCloudController::ViewInLibrary(Msg);
  } else if (type == u"loginstatus") {
    const int32_t status = WebMsgInt(Msg, u"status");
    // Only 0 to 2 are cast to the enum; a status of 7, say, is stored as wbclsNone.
    FLoginStatus = status >= 0 && status <= 2 ? static_cast<ThxwbcLoginStatus>(status) : wbclsNone;
    if (OnLoginStatus) OnLoginStatus(this, FLoginStatus);
  } else if (type == u"nukecookie") {
    const std::u16string url = WebMsgText(Msg, u"url");
    if (!url.empty()) DeleteCookiesFromDomain(url);
  } else if (type == u"closebrowser") {
    if (OnWantClose) OnWantClose(this);
  }
}

void ThxWebBrowserCloud::OpenBrowserMessage(const ThxJSONObject& Msg, const std::u16string& PageURL) {
  std::weak_ptr<void> alive = LifeToken();
  if (!ThxWebBrowserCloudController::OpenBrowser(Msg, this, PageURL)) return;
  // A modal popup ran meanwhile; this browser may have gone with its window.
  if (alive.expired()) return;
  // The redirect can also end this browser's life, hence the second token test before the close
  // step reads or writes members.
  ThxWebBrowserCloudController::BrowserNavigate(this, PageURL, WebMsgText(Msg, u"redirecturl"),
                                                WebMsgText(Msg, u"redirectjs"));
  if (alive.expired()) return;
  if (WebMsgBool(Msg, u"close")) {
    // Set before the event, since the handler may close the window at once and FormClosing must
    // already see it.
    FCloseRequested = true;
    if (OnWantClose) OnWantClose(this);
  }
}

// ---- Items and their availability ----------------------------------------------------------

void ThxWebBrowserCloud::RecordChanged(const ThxJSONObject& Msg) {
  const std::u16string id = WebMsgText(Msg, u"id"), type = WebMsgText(Msg, u"mediatype"),
                       key = WebMsgText(Msg, u"key");
  const int32_t index = WebMsgInt(Msg, u"index");
  FCount = WebMsgInt(Msg, u"count");
  // Stored per media type, so that Import can later find the item from the type alone.
  SetVariable(u"hxpb_id_" + type, id);
  // A row ID belongs to one item. It is cleared when type or ID changes, and kept when the same
  // item is reported again so the lookup can start from it.
  if (type != FLastMediaType || id != FLastOnlineID) FLastRowID = 0;
  FLastMediaType = type;
  FLastOnlineID = id;
  ThxwbcAvailabilityStatus status = csDoesNotExist;
  // FLastRowID is passed by reference, so a row the lookup finds stays for RefreshStatus. Without
  // a status, the page and OnStatusChanged hear nothing, but the record change below is still
  // reported.
  if (DoGetRecordRowIDStatus(FLastMediaType, FLastOnlineID, key, FLastRowID, status)) {
    SendStatusToPage(FLastMediaType, FLastOnlineID, status);
    DoStatusChanged(FLastMediaType, status, FLastRowID);
  }
  DoRecordChanged(index, FCount, type, id, key);
}

void ThxWebBrowserCloud::MouseEnter(const ThxJSONObject& Msg) {
  const std::u16string id = WebMsgText(Msg, u"id"), type = WebMsgText(Msg, u"mediatype"),
                       key = WebMsgText(Msg, u"key");
  // Hovering has its own set of fields, so it never disturbs the selected item, and it raises no
  // status event for the host.
  if (type != FLastMediaTypeME || id != FLastOnlineIDME) FLastRowIDME = 0;
  FLastMediaTypeME = type;
  FLastOnlineIDME = id;
  ThxwbcAvailabilityStatus status = csDoesNotExist;
  if (DoGetRecordRowIDStatus(type, id, key, FLastRowIDME, status)) SendStatusToPage(type, id, status);
}

void ThxWebBrowserCloud::SendStatusToPage(const std::u16string& MediaType, const std::u16string& ID,
                                          ThxwbcAvailabilityStatus Status) {
  // A status goes out only for the item now selected or hovered; one for an item the page has
  // moved on from is dropped.
  const bool last = MediaType == FLastMediaType && ID == FLastOnlineID;
  const bool mouse = MediaType == FLastMediaTypeME && ID == FLastOnlineIDME;
  if (!last && !mouse) return;
  // Checked first, so that hxpb_id and hxpb_mediatype are not overwritten for a page that takes no
  // status.
  if (GetVariable(u"hxpf_status").empty()) return;
  SetVariable(u"hxpb_mediatype", MediaType);
  SetVariable(u"hxpb_id", ID);
  SetVariable(u"hxpb_avalstatus", Decimal(Status));
  RunPageFunction(u"hxpf_status", false);
}

void ThxWebBrowserCloud::SetLastRecord(const std::u16string& MediaType, const std::u16string& ID, int64_t RowID) {
  FLastMediaType = MediaType;
  FLastOnlineID = ID;
  FLastRowID = RowID;
  RefreshStatus(MediaType);
}

void ThxWebBrowserCloud::RefreshStatus(const std::u16string& MediaType) {
  ThxwbcAvailabilityStatus status = csDoesNotExist;
  // The lookup goes by row ID alone, with ID and key left empty, so an item whose row is still 0
  // is passed over.
  if (MediaType == FLastMediaType && FLastRowID != 0 &&
      DoGetRecordRowIDStatus(MediaType, u"", u"", FLastRowID, status)) {
    SendStatusToPage(MediaType, FLastOnlineID, status);
    DoStatusChanged(MediaType, status, FLastRowID);
  }
  // A hovered item with the same row ID as the selected one gets no second lookup.
  if (MediaType == FLastMediaTypeME && FLastRowIDME != 0 && FLastRowIDME != FLastRowID &&
      DoGetRecordRowIDStatus(MediaType, u"", u"", FLastRowIDME, status))
    SendStatusToPage(MediaType, FLastOnlineIDME, status);
}

void ThxWebBrowserCloud::DoRecordChanged(int32_t Index, int32_t Count, const std::u16string& MediaType,
                                         const std::u16string& ID, const std::u16string& Key) {
  if (OnRecordChanged) OnRecordChanged(this, Index, Count, MediaType, ID, Key);
}

bool ThxWebBrowserCloud::DoGetRecordRowIDStatus(const std::u16string& MediaType, const std::u16string& OnlineID,
                                                const std::u16string& Key, int64_t& RowID,
                                                ThxwbcAvailabilityStatus& Status) {
  return ThxWebBrowserCloudController::GetRecordRowIDStatus(MediaType, OnlineID, Key, RowID, Status);
}

void ThxWebBrowserCloud::DoStatusChanged(const std::u16string& MediaType, ThxwbcAvailabilityStatus Status,
                                         int64_t RowID) {
  // The fields are updated before the event, so a handler that reads AvalStatus or AvalRowID sees
  // the new values.
  FAvalType = MediaType;
  FAvalStatus = Status;
  FAvalRowID = RowID;
  if (OnStatusChanged) OnStatusChanged(this, MediaType, RowID, Status);
}

}  // namespace zv
