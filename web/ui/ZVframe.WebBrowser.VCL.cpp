/*
 * Runs the browser tab: it builds the tool bar from a downloaded description, decides from each
 * address which context the tab is in, and shows the buttons that belong to that context. Init
 * fetches the files on a worker, and its end step loads them through InitDone and LoadAttribs.
 * After that the browser's navigation events pass through ContextFromURL, which settles the
 * context in SetWebContext and remembers the page for Show and NavigateWebContext. Lyrics
 * downloads and page snapshots are requests with a pending mark: one method sets the mark and
 * starts the work, and the completion handler takes the mark back before it uses the result.
 */
#include "ZVframe.WebBrowser.VCL.h"

#include <QAction>
#include <QColor>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "HX.Bitmap.h"
#include "HX.Downloader.h"
#include "HX.Files.h"
#include "HX.InternetUtils.h"
#include "HX.LogList.h"
#include "HX.MessageDlg.h"
#include "HX.Streams.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HX.ThreadServices.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "HX.WebBrowser.Win.h"
#include "HXctrl.AnimatedPicture.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.Spacer.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZV.AccountSession.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementWeb.h"
#include "ZV.SongSelectParser2.h"
#include "ZVctrl.WebBrowser.Cloud.VCL.h"
#include "ZVform.Login.VCL.h"
#include "ZVframe.WebURL.VCL.h"
#include "mainIntf.h"

namespace zv {
namespace {

std::u16string U16(const std::string& S) { return Utf8ToUtf16(S); }
std::string U8(const std::u16string& S) { return Utf16ToUtf8(S); }

// Without regard to case.
bool BeginsWith(const std::u16string& Text, const std::u16string& Prefix) {
  return StartsWithText(CloudLowerCase(Text), CloudLowerCase(Prefix));
}

bool ContainsText(const std::u16string& Text, const std::u16string& Part) {
  return CloudLowerCase(Text).find(CloudLowerCase(Part)) != std::u16string::npos;
}

bool SameHost(const std::u16string& A, const std::u16string& B) {
  // An address without a host matches nothing, not even another one without a host.
  const std::u16string a = URLHost(A);
  return !a.empty() && CloudLowerCase(a) == CloudLowerCase(URLHost(B));
}

void Log(const std::u16string& Line) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Line});
}

int TextWidthIn(const TFont& Font, const std::u16string& Text) {
  // A one-pixel image is enough to get a canvas to measure with, so this works for a button that
  // has no window yet.
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  ThxCanvas canvas(scratch);
  canvas.Font = Font;
  return canvas.TextWidth(Text);
}

// The attribute's text with a leading "[integrated]" or "[zvn]" expanded.
std::u16string ExpandedURL(const pugi::xml_node& Node, const char* Name) {
  // A missing attribute gives the expansion an empty string, not a null pointer.
  return U16(TzvFileMgr::RelativeWebPathToAbsoluteWebPath(Node.attribute(Name).as_string()));
}

bool IsHexOrColon(char16_t C) {
  return (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F') || C == u':';
}

// The control's window and those of everything in it, shown or not.
void AllocateHandles(ThxWinControl* Control) {
  Control->HandleNeeded();
  for (int i = 0; i < Control->ControlCount(); ++i)
    if (auto* win = dynamic_cast<ThxWinControl*>(Control->Controls(i))) AllocateHandles(win);
}

// The fixed buttons a description may name, by id.
constexpr const char16_t* kFixedIDs[] = {u"Close", u"Import", u"Web", u"Schedule",
                                         u"Support", u"Account", u"Login", u"Logout"};

}  // namespace

// ---- Rules --------------------------------------------------------------------

ThxWebContext WebContextOfURL(const ThxWebURLDictionary& URLs, const std::u16string& CCLIPage,
                              const std::u16string& HomePage, const std::u16string& URL) {
  // The lyrics service's page is tested before the dictionary, so no entry there can give such an
  // address another context.
  if (!CCLIPage.empty() && BeginsWith(URL, CCLIPage)) return wcSongSelect;
  ThxWebContext context = wcWeb;
  for (const auto& [id, target] : URLs) {
    if (target.empty() || !BeginsWith(URL, target)) continue;
    if (id == u"Media") context = wcMedia;
    else if (id == u"SongSelect") context = wcSongSelect;
    else if (id == u"Support") context = wcSupport;
  }
  if (context != wcWeb) return context;
  const std::u16string hostAndPath = URLHostAndPath(URL);
  // Home needs equal host and path; a prefix test would also take in the pages below it.
  if (!hostAndPath.empty() && hostAndPath == URLHostAndPath(HomePage)) return wcHome;
  // Another page on the home host gets wcNone, which tells SetWebContext to keep the context it
  // has.
  if (SameHost(URL, HomePage)) return wcNone;
  return wcWeb;
}

// Turns the address of a video page into that of its embedded player. An empty result means the
// address is not such a page, and DoSnapshotCompleted then asks no question.
std::u16string WebVideoEmbedURL(const std::u16string& URL) {
  const std::u16string youTube = std::u16string(kVideoDomains.YouTube);
  std::u16string id;
  if (ContainsText(URL, youTube + u"/watch?") && VideoIDParam(URL, id))
    return u"https://www." + youTube + u"/embed/" + id;
  const std::u16string vimeo = std::u16string(kVideoDomains.Vimeo);
  const std::u16string lower = CloudLowerCase(URL);
  const size_t at = lower.find(CloudLowerCase(vimeo) + u"/");
  if (at == std::u16string::npos) return u"";
  // The id is what follows the last slash, so folders in between do not matter:
  // ".../channels/staff/12345" gives "12345".
  const size_t slash = URL.rfind(u'/');
  if (slash < at + vimeo.size()) return u"";
  const std::u16string last = URL.substr(slash + 1);
  // A trailing slash leaves nothing to use, and a word such as "about" fails on its letters "o",
  // "u" and "t". An id followed by a query, such as "12345?x=1", is turned down as well.
  if (last.empty() || !std::all_of(last.begin(), last.end(), IsHexOrColon)) return u"";
  return u"https://player." + vimeo + u"/video/" + last;
}

bool IsLyricsDownloadURL(const std::u16string& URL, const std::u16string& CCLIPage) {
  // Both conditions must hold: the https scheme, and the host of the lyrics service's page.
  // DownloadLyrics asks this before it starts a transfer.
  const TURI uri = ParseURL(URL);
  return CloudLowerCase(uri.Scheme) == u"https" && SameHost(URL, CCLIPage);
}

// ---- Frame --------------------------------------------------------------------

TFrame_WebBrowser::TFrame_WebBrowser(ThxComponent* AOwner)
    : TFrame_WebBrowserStore(AOwner), FHomePage(CloudEndpoints().StoreBaseURL) {
  // Builds the fixed controls, which exist before any description is loaded and outlive each one.
  // FHomePage already holds the store's base address, so Home has a target even if no description
  // comes.
  SetName(u"Frame_WebBrowser");
  WebBar = new ThxWebBar(this);
  WebBar->SetName(u"WebBar");
  WebBar->SetParent(this);
  WebBar->SetAlign(alTop);
  WebBar->SetHeight(31);
  // The bar stays hidden until InitDone has loaded a description.
  WebBar->SetVisible(false);
  Button_Home = MakeFixedButton(u"Home", u"", alLeft);
  Button_Web = MakeFixedButton(u"Web", u"Web", alLeft);
  Button_Web->SetCheckButton(true);
  Button_Back = MakeFixedButton(u"Back", u"", alLeft);
  Button_Forward = MakeFixedButton(u"Forward", u"", alLeft);
  Button_Back->SetEnabled(false);
  Button_Forward->SetEnabled(false);
  Frame_WebURL = new TFrame_WebURL(this);
  Frame_WebURL->SetName(u"Frame_WebURL");
  Frame_WebURL->SetParent(WebBar);
  Frame_WebURL->SetAlign(alClient);
  Frame_WebURL->SetVisible(false);
  Frame_WebURL->OnAction = [this](TFrame_WebURL* Sender, ThxURLButtonAction Action) {
    if (Action == ubaGo) NavigateTo(Sender->Web_URL()->Text());
    else if (Action == ubaStop) Stop();
    else Reload();
  };
  Button_Close = MakeFixedButton(u"Close", u"Close", alRight);
  Panel_Progress = new ThxPanel(this);
  Panel_Progress->SetName(u"Panel_Progress");
  Panel_Progress->SetParent(WebBar);
  Panel_Progress->SetAlign(alRight);
  Panel_Progress->SetWidth(24);
  Image_Progress = new ThxAnimatedPicture(this);
  Image_Progress->SetName(u"Image_Progress");
  Image_Progress->SetParent(Panel_Progress);
  Image_Progress->SetAlign(alClient);
  Image_Progress->SetSpeed(100);
  Image_Progress->SetVisible(false);
  Button_Schedule = MakeFixedButton(u"Schedule", u"Schedule", alRight);
  Button_Import = MakeFixedButton(u"Import", u"Import", alRight);
  Button_Import->SetVisible(false);
  // Import is enabled by DoSongSelectParsed, once a page has given valid song data.
  Button_Import->SetEnabled(false);
  Spacer1 = new ThxSpacer(this);
  Spacer1->SetName(u"Spacer1");
  Spacer1->SetParent(WebBar);
  Spacer1->SetAlign(alRight);
  Spacer1->SetWidth(8);
  Button_Login = MakeFixedButton(u"Login", u"Login", alRight);
  Button_Logout = MakeFixedButton(u"Logout", u"Logout", alRight);
  Button_Login->SetVisible(false);
  Button_Logout->SetVisible(false);
  Button_Account = MakeFixedButton(u"Account", u"My Account", alRight);
  Button_Support = MakeFixedButton(u"Support", u"Support", alRight);
  hxWebBrowser_Web()->SetStatusBarEnabled(false);
  // The base frame remembers the addresses first, then the tab reads them.
  auto baseStep = hxWebBrowser_Web()->OnBeforeNavigation;
  // The handler set by the base class is copied into the new one, since the assignment replaces
  // it.
  hxWebBrowser_Web()->OnBeforeNavigation = [this, baseStep](ThxComponent* Sender, std::u16string& URL,
                                                            bool& Cancel) {
    if (baseStep) baseStep(Sender, URL, Cancel);
    // An address that the base step cancelled changes neither the context nor the remembered
    // pages.
    if (!Cancel) BeforeNavigation(URL, Cancel);
  };
  hxWebBrowser_Web()->OnDownloadProgress = [this](ThxComponent*, const std::u16string&, int64_t Done, int64_t) {
    DownloadProgress(Done);
  };
  FSnapshotTimer = std::make_unique<QTimer>();
  // Each snapshot request starts the timer anew, and it fires at most once for that start.
  FSnapshotTimer->setSingleShot(true);
  QObject::connect(FSnapshotTimer.get(), &QTimer::timeout, [this] { SnapshotTimedOut(); });
}

TFrame_WebBrowser::~TFrame_WebBrowser() {
  // Both marks are set before anything is torn down: InitDone returns on FDestroying, and the end
  // step of Init returns when the shared flag is false.
  FDestroying = true;
  *FAlive = false;
  FSnapshotTimer->stop();
  ThreadAbort();
  // These handlers hold a pointer to this frame, so they are taken off the browser before the
  // frame is gone.
  hxWebBrowser_Web()->OnBeforeNavigation = nullptr;
  hxWebBrowser_Web()->OnDownloadProgress = nullptr;
  // The name is set only while a lyrics download is pending; its file would otherwise stay in the
  // temporary folder.
  if (!FDownloadFile.empty()) DeleteFileName(FDownloadFile);
  ClearDescription();
}

// The name given here without its "Button_" prefix is also the id that ButtonClick receives:
// "Home" makes a button named "Button_Home" that sends "Home".
ThxSpeedButton* TFrame_WebBrowser::MakeFixedButton(const char16_t* Name, const char16_t* Caption, TAlign Align) {
  auto* b = new ThxSpeedButton(this);
  b->SetName(std::u16string(u"Button_") + Name);
  b->SetParent(WebBar);
  b->SetAlign(Align);
  b->SetCaption(Caption);
  // A caption 40 pixels wide gives a button of 54; a button without a caption gets 28.
  b->SetWidth(Caption[0] ? TextWidthIn(b->Font(), Caption) + 14 : 28);
  const std::u16string id = Name;
  b->OnClick = [this, id](ThxComponent*) { ButtonClick(id); };
  SetDarkSelection(b);
  return b;
}

// Looks through the description's buttons first, by plain or prefixed name, then through the fixed
// ones by id. The result is null for an unknown id.
ThxSpeedButton* TFrame_WebBrowser::ButtonOf(const std::u16string& ID) const {
  for (ThxSpeedButton* b : FButtons)
    if (b->Name() == ID || b->Name() == u"Button_" + ID) return b;
  const std::pair<const char16_t*, ThxSpeedButton*> fixed[] = {
      {u"Home", Button_Home},       {u"Web", Button_Web},         {u"Close", Button_Close},
      {u"Forward", Button_Forward}, {u"Back", Button_Back},       {u"Import", Button_Import},
      {u"Schedule", Button_Schedule}, {u"Logout", Button_Logout}, {u"Login", Button_Login},
      {u"Account", Button_Account}, {u"Support", Button_Support}};
  for (const auto& [id, b] : fixed)
    if (ID == id) return b;
  return nullptr;
}

// An unknown id gives an empty address, which NavigateTo ignores, so a click on a button without a
// target does nothing.
std::u16string TFrame_WebBrowser::URLOf(const std::u16string& ID) const {
  for (const auto& [id, url] : FURLS)
    if (id == ID) return url;
  return u"";
}

// A known id keeps its place in the list and gets the new address; a new id goes to the end. The
// order matters, because WebContextOfURL lets the later match win.
void TFrame_WebBrowser::SetURLOf(const std::u16string& ID, const std::u16string& URL) {
  for (auto& [id, url] : FURLS)
    if (id == ID) {
      url = URL;
      return;
    }
  FURLS.emplace_back(ID, URL);
}

// ---- Set-up -------------------------------------------------------------------

void TFrame_WebBrowser::Init() {
  // A worker from an earlier call is ended first, so two of them do not update the same files.
  ThreadAbort();
  FSetUpEnded = false;
  // The worker gets its own copies of the paths and does not touch the frame.
  const std::string web = U8(CloudEndpoints().WebPath);
  const std::string source = ExtensionsURL();
  // The worker's own abort event, set before the action is freed: it exists
  // before the worker starts, so the worker never reads it half made.
  IhxEventObjPtr abort = ThxEventObj::Create(false);
  FInitAbort = abort;
  auto alive = std::weak_ptr<bool>(FAlive);
  FThreadInit = std::make_unique<ThxThreadAction>(
      "WebBrowserInit",
      [web, source, abort] {
        if (web.empty() || source.empty()) return;
        // The result tells only whether an abort was asked for, not whether the file came, so the
        // next file is skipped only on an abort.
        auto update = [&](const char* Name) {
          ThxFileUpdater::UpdateFile(web + Name, source + Name, false, false, nullptr, abort);
          return !ThxEventObj::IsSet(abort);
        };
        if (!update("attribs.xml") || !update("progress.gif")) return;
        // This picture is fetched only when it is missing, while the other two are handed to the
        // updater on each run.
        if (!FileExists(web + "loading.gif")) update("loading.gif");
      },
      [this, alive] {
        // The end step can be delivered after the frame has been destroyed, so the shared flag is
        // looked at before any member is used.
        if (alive.expired() || !*alive.lock()) return;
        InitDone();
        // Set even when InitDone found no usable description: it says that the set-up is over, not
        // that it succeeded.
        FSetUpEnded = true;
      });
}

void TFrame_WebBrowser::ThreadAbort() {
  // The event is set before the action is freed, so that a running transfer can see it and give up
  // early.
  ThxEventObj::SetEvent(FInitAbort);
  FInitAbort.reset();
  FThreadInit.reset();
}

void TFrame_WebBrowser::InitDone() {
  // If the first load fails, the bar stays hidden and the main window is not told that the tab is
  // ready.
  if (FDestroying || !LoadAttribs()) return;
  // A missing or broken picture leaves the panel empty.
  Image_Progress->LoadFromFile(U8(CloudEndpoints().WebPath) + "progress.gif");
  // A page may already be loading when the picture arrives, so its visibility is worked out again
  // here.
  UpdateProgressImage();
  if (ThxSongSelectParserLib::SongSelectParserAvailable())
    hxWebBrowser_Web()->InitSongSelectParsing(ThxSongSelectParserLib::GetSongSelectParserScript(),
                                              ThxSongSelectParserLib::DoSongSelectJSResultParseData);
  WebBar->SetVisible(true);
  // The bar was hidden when the form showed, so its controls have no
  // windows yet; the buttons track the pointer only with one.
  AllocateHandles(WebBar);
  // The context itself does not change, but the buttons and menu items are new and need their
  // visibility and places set.
  SetWebContext(FWebContext);
  if (IhxMain* main = MainWindowIntf()) main->WebReady();
}

// Tells the buttons made once by the constructor from those made for a description.
// ClearDescription may delete only the latter.
bool TFrame_WebBrowser::IsFixedButton(const ThxSpeedButton* Button) const {
  const ThxSpeedButton* const fixed[] = {Button_Home,   Button_Web,      Button_Close,  Button_Forward,
                                         Button_Back,   Button_Import,   Button_Schedule, Button_Logout,
                                         Button_Login,  Button_Account,  Button_Support};
  return std::find(std::begin(fixed), std::end(fixed), Button) != std::end(fixed);
}

void TFrame_WebBrowser::ClearDescription() {
  // FButtons also lists fixed buttons that the description named; these leave the list but live on
  // for the next description.
  for (ThxSpeedButton* b : FButtons)
    if (!IsFixedButton(b)) delete b;
  FButtons.clear();
  FMenus.clear();
  FURLS.clear();
  // The actions belonged to the menus just freed, so these pointers must not outlast them.
  FMItemAccount = FMItemLogin = FMItemLogout = nullptr;
}

// Reads the description and rebuilds the bar from it. The returns before ClearDescription leave
// the buttons, menus and addresses of an earlier load in place; false tells InitDone to stop.
bool TFrame_WebBrowser::LoadAttribs() {
  Image_Progress->SetAnimate(false);
  Image_Progress->SetVisible(false);
  const std::string file = U8(CloudEndpoints().WebPath) + "attribs.xml";
  if (!FileExists(file)) return false;
  pugi::xml_document doc;
  if (!doc.load_file(file.c_str())) return false;
  const pugi::xml_node root = doc.child("attribs");
  if (!root) return false;
  if (root.attribute("homeurl")) {
    FHomePage = ExpandedURL(root, "homeurl");
    // Gives the first Show a page to go to, without overwriting one the tab has already gone to.
    if (FLastNavigatedURL.empty()) FLastNavigatedURL = FHomePage;
  }
  if (root.attribute("ccli-profile-url")) FCCLIPage = ExpandedURL(root, "ccli-profile-url");
  const pugi::xml_node toolbar = root.child("toolbar");
  if (!toolbar) return false;
  ThxGradientItems& gradient = WebBar->Gradient();
  gradient.Clear();
  ThxGradientItem* item = gradient.Add();
  for (const pugi::xml_node color : toolbar.children("color")) {
    // A band needs its four attributes; one that lacks any of them is left out and the rest still
    // count.
    if (!color.attribute("percentfrom") || !color.attribute("percentto") || !color.attribute("colorfrom") ||
        !color.attribute("colorto"))
      continue;
    ThxGradientColorItem* band = item->ColorItems().Add();
    band->SetPercentFrom(color.attribute("percentfrom").as_float());
    band->SetPercentTo(color.attribute("percentto").as_float());
    band->SetColorFrom(TColor(color.attribute("colorfrom").as_int()));
    band->SetColorTo(TColor(color.attribute("colorto").as_int()));
  }
  const pugi::xml_node menus = root.child("menus");
  if (!menus) return false;
  // An absent attribute leaves the colour as it was. The colours are read before the buttons are
  // made, since each menu's style sheet is built from them.
  auto colour = [&](const char* Name, TColor& Field) {
    if (menus.attribute(Name)) Field = TColor(menus.attribute(Name).as_int());
  };
  colour("color", FMenuColor);
  colour("selcolor", FMenuSelColor);
  colour("fontcolor", FMenuFontColor);
  colour("selfontcolor", FMenuSelFontColor);
  ClearDescription();
  // A button without an id or a title is passed over here, and so are its menu items and
  // addresses.
  std::vector<pugi::xml_node> buttons;
  for (const pugi::xml_node b : menus.children("button"))
    if (b.attribute("id") && b.attribute("title")) buttons.push_back(b);
  const double scale = WebBar->ScaledPercent() > 0 ? WebBar->ScaledPercent() : 1.0;
  // Made from the last to the first, so FButtons holds them in reverse; LineUpButtons relies on
  // that when it walks the list backwards.
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    const pugi::xml_node node = *it;
    const std::u16string id = U16(node.attribute("id").as_string());
    const bool hasItems = static_cast<bool>(node.child("menuitem"));
    // An id in kFixedIDs restyles the button that already exists instead of adding a second one
    // beside it.
    const bool fixed = std::any_of(std::begin(kFixedIDs), std::end(kFixedIDs),
                                   [&](const char16_t* f) { return id == f; });
    ThxSpeedButton* b = fixed ? ButtonOf(id) : nullptr;
    if (!fixed) {
      b = new ThxSpeedButton(this);
      b->SetName(id);
      b->SetParent(WebBar);
      b->SetAlignWithMargins(true);
      b->Margins().SetBounds(2, 0, 0, 0);
      b->SetCheckButton(true);
      b->SetDrawComboArrow(hasItems);
      SetDarkSelection(b);
      // The id is captured by value, because the string read from the document is gone by the time
      // of a click.
      b->OnClick = [this, id, b](ThxComponent*) {
        // The press that opened the drop-down goes no further.
        if (std::exchange(FSuppressClick, nullptr) == b) return;
        ButtonClick(id);
      };
    }
    b->OnMouseDown = [this, b](ThxControl*, TMouseButton, TShiftState, int X, int) {
      // The value is not used after the call; what stops the click that follows is FSuppressClick.
      bool handled = false;
      ButtonMouseDown(b, X, handled);
    };
    if (hasItems) {
      // The menu has no Qt parent; FMenus owns it, and clearing that list frees it together with
      // its actions.
      auto menu = std::make_unique<QMenu>();
      menu->setStyleSheet(QStringLiteral("QMenu { background: %1; color: %2; } "
                                         "QMenu::item { padding: 2px 12px 2px 4px; } "
                                         "QMenu::item:selected { background: %3; color: %4; } "
                                         "QMenu::separator { height: 1px; background: %2; margin: 3px 0; }")
                              .arg(ToQColor(FMenuColor).name(), ToQColor(FMenuFontColor).name(),
                                   ToQColor(FMenuSelColor).name(), ToQColor(FMenuSelFontColor).name()));
      // The tag is the index the menu is about to get: 0 for the first one made, 1 for the next.
      // Buttons without items get -1, which ButtonMouseDown turns away.
      b->Tag = static_cast<intptr_t>(FMenus.size());
      for (const pugi::xml_node mi : node.children("menuitem")) {
        if (!mi.attribute("id") || !mi.attribute("title")) continue;
        const std::u16string itemID = U16(mi.attribute("id").as_string());
        const std::u16string title = U16(mi.attribute("title").as_string());
        QAction* action = title == u"-" ? menu->addSeparator() : menu->addAction(QString::fromStdU16String(title));
        action->setObjectName(QString::fromStdU16String(itemID));
        // A title of "-" makes a separator, which needs no click handler.
        if (title != u"-")
          QObject::connect(action, &QAction::triggered, [this, itemID] { MenuItemClick(itemID); });
        // These three are kept so that SetWebContext can show or hide them as the login state
        // changes.
        if (itemID == u"mLogin") FMItemLogin = action;
        else if (itemID == u"mLogout") FMItemLogout = action;
        else if (itemID == u"mAccount") FMItemAccount = action;
      }
      FMenus.push_back(std::move(menu));
    } else {
      b->Tag = -1;
    }
    const std::u16string title = U16(node.attribute("title").as_string());
    b->SetCaption(title);
    // The padding follows the bar's scale: a title 60 pixels wide at scale 1.5 gives 60 + 21 = 81,
    // plus the arrow's width if one is drawn.
    b->SetWidth(TextWidthIn(b->Font(), title) + int(Round(14 * scale)) +
                (b->DrawComboArrow() ? b->GetDropDownArrowWidth() : 0));
    // A missing or unknown value counts as left.
    if (std::u16string(U16(node.attribute("align").as_string())) == u"right") {
      b->SetAlign(alRight);
    } else {
      b->SetAlign(alLeft);
    }
    if (node.attribute("fontcolor")) {
      TFont font = b->Font();
      font.Color = TColor(node.attribute("fontcolor").as_int());
      b->SetFont(font);
    }
    FButtons.push_back(b);
  }
  // The addresses in document order: of two prefixes matching one address,
  // the later one decides its context.
  for (const pugi::xml_node& node : buttons) {
    SetURLOf(U16(node.attribute("id").as_string()), ExpandedURL(node, "url"));
    // An item gets an entry only if it has an address. The account, login and logout items need
    // none, as MenuItemClick handles them by id.
    for (const pugi::xml_node mi : node.children("menuitem"))
      if (mi.attribute("id") && mi.attribute("title") && mi.attribute("url"))
        SetURLOf(U16(mi.attribute("id").as_string()), ExpandedURL(mi, "url"));
  }
  LineUpButtons();
  return true;
}

void TFrame_WebBrowser::ButtonMouseDown(ThxSpeedButton* Button, int X, bool& Handled) {
  // The tag is checked against the list, because it indexes FMenus directly below.
  if (!Button->DrawComboArrow() || Button->Tag < 0 || Button->Tag >= intptr_t(FMenus.size())) return;
  const double scale = WebBar->ScaledPercent() > 0 ? WebBar->ScaledPercent() : 1.0;
  // Only a press near the right edge opens the menu. With a width of 100, an arrow of 12 and scale
  // 1 the limit is 78: X = 79 opens it, X = 78 is left to the normal click.
  if (X <= Button->Width() - Button->GetDropDownArrowWidth() - int(Round(10 * scale))) return;
  Handled = true;
  const TPoint origin = Button->ClientOrigin();
  // The popup call returns at once, so the click of this same press still arrives. The mark lets
  // the button drop it, and the next click on a button made from the description clears the mark.
  FSuppressClick = Button;
  FMenus[size_t(Button->Tag)]->popup(QPoint(origin.X, origin.Y + Button->Height()));
}

// ---- Contexts -----------------------------------------------------------------

void TFrame_WebBrowser::SetWebContext(ThxWebContext Context) {
  // wcNone keeps the present context, and if there is none yet it becomes wcHome, so FWebContext
  // is never wcNone after this.
  if (Context != wcNone) FWebContext = Context;
  if (FWebContext == wcNone) FWebContext = wcHome;
  const bool song = FWebContext == wcSongSelect;
  Button_Import->SetVisible(song);
  // Each call disables Import, even for the same context; it takes a newly parsed song to enable
  // it again.
  Button_Import->SetEnabled(false);
  // Schedule has two uses: it imports the lyrics of a parsed song, or makes a presentation from a
  // snapshot of the page.
  Button_Schedule->SetVisible(song || FWebContext == wcWeb);
  hxWebBrowser_Web()->SetWantSongSelectParsing(song);
  const bool store = FWebContext == wcHome || FWebContext == wcMedia || FWebContext == wcSupport;
  // An empty hash means that nobody is logged in. Login and Logout are therefore never shown
  // together.
  const bool loggedIn = !AccountSession().SecureLoginHash().empty();
  Spacer1->SetVisible(store);
  Button_Account->SetVisible(store);
  Button_Logout->SetVisible(store && loggedIn);
  Button_Login->SetVisible(store && !loggedIn);
  if (FMItemAccount) FMItemAccount->setVisible(true);
  if (FMItemLogin) FMItemLogin->setVisible(!loggedIn);
  if (FMItemLogout) FMItemLogout->setVisible(loggedIn);
  Button_Support->SetVisible(store);
  LineUpButtons();
  WebBar->Invalidate();
}

void TFrame_WebBrowser::LineUpButtons() {
  // One pass with the alignment held: it then orders each side by position.
  WebBar->DisableAlign();
  // Positions run on from Home with gaps of 2: if Home ends at 28, a button 60 wide is put at 28
  // and the next one at 90.
  int left = Button_Home->Left() + Button_Home->Width();
  auto place = [&left](ThxControl* C) {
    C->SetLeft(left);
    left += C->Width() + 2;
  };
  // The description's buttons after "Home" in document order (made from
  // the last to the first), then the history buttons.
  for (auto it = FButtons.rbegin(); it != FButtons.rend(); ++it)
    if ((*it)->Align() == alLeft) place(*it);
  place(Button_Back);
  place(Button_Forward);
  ThxControl* const order[] = {Button_Close, Panel_Progress, Button_Schedule, Button_Import, Spacer1,
                               Button_Login, Button_Logout, Button_Account, Button_Support};
  // The right-hand group starts well past the left-hand one even on a narrow bar, so the two
  // cannot mix. With a client width of 400 and left at 300 it starts at 1300; the alignment later
  // moves the buttons to their real places.
  int right = std::max(WebBar->ClientWidth(), left + 1000);
  auto placeRight = [&right](ThxControl* C) {
    right -= C->Width();
    C->SetLeft(right);
  };
  // The list runs from the right edge inwards, so Close is outermost. A fixed button that the
  // description moved to the left is skipped, as the first loop has placed it.
  for (ThxControl* c : order)
    if (c->Align() == alRight) placeRight(c);
  // Right-aligned buttons of the description go inside the fixed ones; those already placed from
  // the list are left out, or they would be moved twice.
  for (ThxSpeedButton* b : FButtons)
    if (b->Align() == alRight && std::find(std::begin(order), std::end(order), b) == std::end(order)) placeRight(b);
  WebBar->EnableAlign();
}

ThxWebContext TFrame_WebBrowser::ContextFromURL(const std::u16string& URL, bool UpdateButtons) {
  // With UpdateButtons false, as before a navigation, the selected buttons stay as they are; they
  // change once the address is the active one.
  const ThxWebContext context = WebContextOfURL(FURLS, FCCLIPage, FHomePage, URL);
  // On wcNone the buttons show the context that SetWebContext is going to keep, so the two agree.
  const ThxWebContext shown = context == wcNone ? (FWebContext == wcNone ? wcHome : FWebContext) : context;
  if (UpdateButtons) {
    const std::pair<const char16_t*, ThxWebContext> selecting[] = {
        {u"Media", wcMedia}, {u"SongSelect", wcSongSelect}, {u"Web", wcWeb}, {u"Support", wcSupport}};
    for (ThxSpeedButton* b : FButtons) {
      bool selected = false;
      for (const auto& [name, c] : selecting)
        if (b->Name() == name && c == shown) selected = true;
      if (b != Button_Web) b->SelectedNoChange(selected);
    }
    // Done apart from the loop, because the description need not name this button and it may be
    // missing from FButtons.
    Button_Web->SelectedNoChange(shown == wcWeb);
    Frame_WebURL->SetVisible(Button_Web->Selected());
  } else if (!Button_Web->Selected()) {
    Frame_WebURL->SetVisible(false);
  }
  SetWebContext(context);
  // Must follow SetWebContext, since RememberPage files the address under the context just set.
  RememberPage(URL);
  hxWebBrowser_Web()->SetContextMenuEnabled(!(FWebContext == wcHome || FWebContext == wcMedia ||
                                              FWebContext == wcSupport));
  return context;
}

void TFrame_WebBrowser::RememberPage(const std::u16string& URL) {
  // Hide loads this blank page, which must not replace the page that Show is to bring back.
  if (CloudLowerCase(URL) == u"about:blank") return;
  if (FWebContext == wcMedia && !IsStoreGuiURL(URL)) FLastStorePage = URL;
  else if (FWebContext == wcWeb) FLastWebPage = URL;
}

void TFrame_WebBrowser::BeforeNavigation(std::u16string& URL, bool&) { ContextFromURL(URL, false); }

void TFrame_WebBrowser::DoActiveURLChanged() {
  const std::u16string url = hxWebBrowser_Web()->URL();
  Frame_WebURL->SetNewURL(url);
  // The same address passes here a second time, now to move the selection on the bar as well.
  ContextFromURL(url, true);
  TFrame_WebBrowserStore::DoActiveURLChanged();
}

void TFrame_WebBrowser::DoStateChange() {
  Frame_WebURL->SetBusy(Navigating());
  Button_Back->SetEnabled(hxWebBrowser_Web()->CanGoBack());
  Button_Forward->SetEnabled(hxWebBrowser_Web()->CanGoForward());
  UpdateProgressImage();
  TFrame_WebBrowserStore::DoStateChange();
}

void TFrame_WebBrowser::SetNavigating(bool Value) {
  // The base call comes first, because UpdateProgressImage asks Navigating() for the state.
  TFrame_WebBrowserStore::SetNavigating(Value);
  UpdateProgressImage();
  Button_Import->SetEnabled(false);
  // The song data belongs to the page that was parsed. It is dropped at the start and at the end
  // of a navigation, so Import cannot take the song of a page already left.
  FCurrentSongData.reset();
}

const std::vector<uint8_t>& TFrame_WebBrowser::ProgressImage() const { return Image_Progress->PictureData(); }

bool TFrame_WebBrowser::ProgressAnimating() const { return Image_Progress->Visible() && Image_Progress->Playing(); }

void TFrame_WebBrowser::UpdateProgressImage() {
  // Without a picture the control stays hidden, even while a page loads.
  const bool loading = Navigating() && Image_Progress->HasPicture();
  Image_Progress->SetVisible(loading);
  Image_Progress->SetAnimate(loading);
}

void TFrame_WebBrowser::DoNavigate(const std::u16string& URL) {
  // Remembered for Show, and for AccountChanged, which checks whether the tab was on an account
  // page.
  FLastNavigatedURL = URL;
  TFrame_WebBrowserStore::DoNavigate(URL);
}

void TFrame_WebBrowser::NavigateTo(const std::u16string& URL) {
  if (!URL.empty()) WebNavigate(URL);
}

void TFrame_WebBrowser::NavigateToID(const std::u16string& ID) { NavigateTo(URLOf(ID)); }

void TFrame_WebBrowser::NavigateWebContext(ThxWebContext Context) {
  if (Context == wcNone) Context = FWebContext == wcNone ? wcHome : FWebContext;
  // Choosing the context the tab is already in does not load its page again.
  if (Context == FWebContext) return;
  // Set before navigating: if the target gives wcNone, the context chosen here stays instead of
  // the old one.
  SetWebContext(Context);
  switch (Context) {
    case wcHome: NavigateTo(FHomePage); break;
    case wcMedia: NavigateTo(FLastStorePage.empty() ? URLOf(u"Media") : FLastStorePage); break;
    case wcSongSelect: NavigateTo(URLOf(u"SongSelect")); break;
    case wcWeb: NavigateTo(FLastWebPage.empty() ? U16(MakerSiteURL()) : FLastWebPage); break;
    default: break;
  }
}

void TFrame_WebBrowser::Show() {
  TzvWebBrowserCloud* web = hxWebBrowser_Web();
  web->SetVisible(true);
  // The tab's panel was hidden when the main window showed, so the browser
  // has no window yet; its view is made with it, and without one the tab
  // showed nothing of its own (only what the panel covers).
  web->HandleNeeded();
  // After Hide the blank page is the newest entry in the history. Going back returns to the real
  // page without adding a new entry.
  if (FWebContext == wcWeb && FHasBeenShown && CloudLowerCase(web->URL()) == u"about:blank" && web->CanGoBack()) {
    web->GoBack();
    return;
  }
  // The media and web contexts return to their own last page; otherwise the tab goes to the last
  // address it was sent to.
  if (FWebContext == wcMedia && !FLastStorePage.empty()) NavigateTo(FLastStorePage);
  else if (FWebContext == wcWeb && !FLastWebPage.empty()) NavigateTo(FLastWebPage);
  else NavigateTo(FLastNavigatedURL);
}

void TFrame_WebBrowser::Hide() {
  // Until LoadAttribs or a navigation has set an address there is no page to come back to, and the
  // browser is left as it is.
  if (FLastNavigatedURL.empty()) return;
  FHasBeenShown = true;
  hxWebBrowser_Web()->SetVisible(false);
  // Not through DoNavigate: the blank page is no page the tab went to.
  hxWebBrowser_Web()->SetURL(u"about:blank");
}

// ---- Buttons ------------------------------------------------------------------

void TFrame_WebBrowser::ButtonClick(const std::u16string& ID) {
  // Import is enabled only while a parsed song is at hand, so this tells a song page ready for
  // import from the other pages of the service.
  const bool songPage = FWebContext == wcSongSelect && Button_Import->Enabled();
  if (ID == u"Back") hxWebBrowser_Web()->GoBack();
  else if (ID == u"Forward") hxWebBrowser_Web()->GoForward();
  else if (ID == u"Home") NavigateTo(FHomePage);
  else if (ID == u"Web") NavigateWebContext(wcWeb);
  else if (ID == u"Close") {
    if (OnClose) OnClose(this);
  } else if (ID == u"Import") {
    if (FWebContext == wcSongSelect) DownloadLyrics(iaImport);
  } else if (ID == u"Schedule") {
    // On a song page ready for import the lyrics go to the schedule; elsewhere a snapshot of the
    // page does.
    if (songPage) DownloadLyrics(iaAddToSchedule);
    else CreatePresentationFromWebPage(pcSchedule);
  } else if (ID == u"Login") LoginClick();
  else if (ID == u"Logout") LogoutClick();
  else NavigateToID(ID);  // "Account", "Support" and the description's own buttons
}

void TFrame_WebBrowser::MenuItemClick(const std::u16string& ID) {
  if (ID == u"mAccount") ButtonClick(u"Account");
  else if (ID == u"mLogout") LogoutClick();
  else if (ID == u"mLogin") LoginClick();
  else NavigateToID(ID);
}

void TFrame_WebBrowser::LoginClick() {
  if (TForm_Login::LoginStore(this, true) == mrOk) AccountChanged();
}

void TFrame_WebBrowser::LogoutClick() { TForm_Login::StoreLogout(); }

void TFrame_WebBrowser::AccountChanged() {
  const bool loggedIn = !AccountSession().SecureLoginHash().empty();
  // A logged-out user is taken off the account pages: the store's base address followed by
  // "account/orders" begins with the tested text, so the tab goes home.
  if (!loggedIn && BeginsWith(FLastNavigatedURL, CloudEndpoints().StoreBaseURL + u"account"))
    NavigateTo(FHomePage);
  // The context stays the same; the call swaps the Login and Logout buttons.
  SetWebContext(FWebContext);
}

void TFrame_WebBrowser::GoLive() {
  // The same choice as for Schedule: lyrics if a parsed song is ready, else a snapshot.
  if (FWebContext == wcSongSelect && Button_Import->Enabled()) DownloadLyrics(iaGoLive);
  else CreatePresentationFromWebPage(pcLive);
}

// ---- Lyrics -------------------------------------------------------------------

void TFrame_WebBrowser::DoSongSelectParsed(ThxParsedSongDataPtr ParsedSongData) {
  // A result that is missing or invalid leaves the earlier song and the button untouched.
  if (!ParsedSongData || !ParsedSongData->GetValid()) return;
  FCurrentSongData = std::move(ParsedSongData);
  Button_Import->SetEnabled(true);
}

void TFrame_WebBrowser::DownloadLyrics(TzvImportAction Action) {
  // FDownloadContext doubles as the pending mark, so a second request is ignored until the first
  // has completed or failed to start.
  if (!FCurrentSongData || !FCurrentSongData->GetValid() || FDownloadContext != iaNone) return;
  const std::u16string url = FCurrentSongData->GetDownloadURL();
  if (!IsLyricsDownloadURL(url, FCCLIPage)) {
    Log(u"TFrame_WebBrowser: lyrics download refused, not an https address on the song service's host: " +
        U16(URLForLog(U8(url))));
    return;
  }
  // File name and action are stored before the call below, so that a completion reported during
  // that call would find them.
  FDownloadFile = UniqueFileName(GetTempFolder(), "lyrics", ".txt");
  FDownloadContext = Action;
  try {
    hxWebBrowser_Web()->DownloadURL(url, U16(FDownloadFile), true, FCurrentSongData->GetUserAgent(),
                                    FCurrentSongData->GetReferringURL());
  } catch (const std::exception& e) {
    Log(u"TFrame_WebBrowser: lyrics download failed: " + U16(e.what()));
    // A transfer that did not start will report no end, so the mark is cleared here; otherwise
    // each later import would be refused.
    FDownloadContext = iaNone;
    FDownloadFile.clear();
  }
}

void TFrame_WebBrowser::DownloadProgress(int64_t CompletedBytes) {
  // A file of exactly the limit is still accepted. Progress of downloads that this frame did not
  // ask for is ignored.
  if (FDownloadContext == iaNone || CompletedBytes <= kMaxLyricsFileSize) return;
  // The engine's transfer stops at its next chunk; the end reports failure.
  if (!FDownloadCancelled) Log(u"TFrame_WebBrowser: the lyrics download passed 1 MiB and is cancelled");
  // More reports can arrive before the transfer stops; the flag keeps the log to one line.
  FDownloadCancelled = true;
  if (auto* binding = dynamic_cast<ThxWebBrowserWin*>(hxWebBrowser_Web()->Browser())) binding->CancelDownloads();
}

void TFrame_WebBrowser::DoDownloadCompleted(const std::u16string& URL, const std::u16string& FileName,
                                            bool Success) {
  // The pending state is taken back before any check, so a new download can start however this one
  // ends.
  const TzvImportAction action = std::exchange(FDownloadContext, iaNone);
  FDownloadCancelled = false;
  const std::string file = U8(FileName);
  // Only the file named by DownloadLyrics is read and deleted; one from another download is left
  // alone.
  const bool ours = !FDownloadFile.empty() && file == FDownloadFile;
  FDownloadFile.clear();
  if (!ours) return;
  std::u16string text;
  bool read = false;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // The address must still be that of the current song. If the user has moved on, the song data is
  // gone and the file is deleted unread. The size is tested again on the finished file.
  if (Success && !ec && int64_t(size) <= kMaxLyricsFileSize && action != iaNone && FCurrentSongData &&
      URL == FCurrentSongData->GetDownloadURL()) {
    // Binary mode keeps the bytes as they came, without a change of line ends.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    text = U16(s.str());
    read = static_cast<bool>(in);
  } else if (!ec && int64_t(size) > kMaxLyricsFileSize) {
    Log(u"TFrame_WebBrowser: lyrics file over 1 MiB not read");
  }
  // The stream was closed at the end of its block, which matters on Windows, where an open file
  // usually cannot be deleted. The text is in memory by now.
  DeleteFileName(file);
  if (read) TzvMainImport::ImportLyrics(text, u"CCLI", action);
}

// ---- Snapshots ----------------------------------------------------------------

void TFrame_WebBrowser::CreatePresentationFromWebPage(TWBCreatePresentationContext Context) {
  // One snapshot at a time: the answer carries no request of its own, so two pending ones could
  // not be told apart by their context.
  if (FSnapshotContext != pcUndefined) {
    Log(u"canceling TFrame_WebBrowser.CreatePresentationFromWebPage because a snapshot is already pending.");
    return;
  }
  if (!hxWebBrowser_Web()->IsLoaded()) {
    Log(u"TFrame_WebBrowser: no snapshot, the page has not loaded");
    return;
  }
  // The mark and the timer are set before the snapshot is asked for, so an answer that came at
  // once would find them.
  FSnapshotContext = Context;
  ++FSnapshotRequest;
  FSnapshotTimer->start(FSnapshotTimeoutMs);
  hxWebBrowser_Web()->TakeSnapshot(1920, 1080);
}

void TFrame_WebBrowser::ClearSnapshot() {
  FSnapshotContext = pcUndefined;
  FSnapshotTimer->stop();
}

void TFrame_WebBrowser::SnapshotTimedOut() {
  // A timeout that comes after the request has ended finds no mark and does nothing.
  if (FSnapshotContext == pcUndefined) return;
  Log(u"TFrame_WebBrowser: the snapshot did not come; its request is dropped");
  ClearSnapshot();
}

void TFrame_WebBrowser::DoSnapshotCompleted(const std::u16string& URL, std::vector<uint8_t>& ImageStream, bool&) {
  // An answer that comes after its timeout finds no mark, and one for a page already left has
  // another address; both are dropped.
  if (FSnapshotContext == pcUndefined || URL != hxWebBrowser_Web()->URL()) {
    if (FSnapshotContext != pcUndefined) Log(u"TFrame_WebBrowser: a snapshot of another page was dropped");
    ClearSnapshot();
    return;
  }
  const TWBCreatePresentationContext context = FSnapshotContext;
  // Cleared before the decoding and the question below, so the timer cannot fire while the dialog
  // is open, and a failure leaves nothing pending.
  ClearSnapshot();
  ThxBitmap bitmap;
  TMemoryStream stream;
  stream.Write(ImageStream.data(), int64_t(ImageStream.size()));
  // Writing leaves the position at the end, so the stream is rewound before the bitmap reads it.
  stream.SetPosition(0);
  try {
    bitmap.LoadFromStream(stream);
  } catch (const std::exception& e) {
    Log(u"TFrame_WebBrowser: the snapshot does not decode: " + U16(e.what()));
    return;
  }
  std::u16string url = URL;
  const std::u16string embed = WebVideoEmbedURL(URL);
  if (!embed.empty()) {
    const TModalResult answer = ThxMessageDlg::hxMessageDlg(u"Would you like to display this video full screen?",
                                                            mtConfirmation, {mbYes, mbNo}, 0, mrYes);
    // Yes uses the player's address and No keeps the page's own; any other answer makes no
    // presentation at all.
    if (answer == mrYes) url = embed;
    else if (answer != mrNo) return;
  }
  std::unique_ptr<ThxPresentation> presentation = ThxPresentationsLoader::CreateWebPresentation(
      &FileMgr(), hxWebBrowser_Web()->Title(), url, false, bitmap);
  if (!presentation) return;
  // The receivers are lent the object: this method owns it and frees it on return.
  if (context == pcSchedule) TzvMainImport::AddPresentationToSchedule(presentation.get());
  else if (IhxMain* main = MainWindowIntf()) main->GoLivePresentation(presentation.get(), false, true, false);
}

}  // namespace zv
