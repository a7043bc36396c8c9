// The cloud controller without pages: the variables files and their save
// delay, the registry, "openbrowser" and navigation between browsers, and
// the look-ups of store items in song and media libraries made with the
// storage layer's own schemas.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "HX.Files.h"
#include "HX.InternetUtils.h"
#include "HX.SysUtils.h"
#include "HX.WebBrowserCloudStandIn.h"
#include "HXctrl.Controls.VCL.h"
#include "ZV.WebBrowser.Cloud.Controller.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.ProfileDB.h"
#include "cloud_test_libraries.h"
#include "web_ui_test_env.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// A registered browser without a page: it keeps what it is told and
// records the scripts and posted addresses it would load.
class TBrowserStandIn : public ThxComponent, public test::TWebBrowserCloudStandIn {
 public:
  TBrowserStandIn() : ThxComponent(nullptr) {}
  // Both ways of loading set URL but are kept in separate lists, so a test can tell which one the
  // controller chose: the pre-check page arrives in Navigated, the feature itself in Posted.
  void SetPostVarURL(const std::u16string& Value) override {
    URL = Value;
    Posted.push_back(Utf16ToUtf8(Value));
  }
  void SetURL(const std::u16string& Value) override {
    URL = Value;
    Navigated.push_back(Utf16ToUtf8(Value));
  }
  void EvaluateJavaScript(const std::u16string& Script, bool) override { Scripts.push_back(Utf16ToUtf8(Script)); }
  void RefreshStatus(const std::u16string& MediaType) override { Refreshed.push_back(Utf16ToUtf8(MediaType)); }
  // Registers as a real browser does.
  void SetOnlineName(const std::u16string& Value) override {
    OnlineName = OwnerName = ParentName = Value;
    ThxWebBrowserCloudController::AddBrowser(this, Value);
  }
  std::vector<std::string> Posted, Navigated, Scripts, Refreshed;
};

// The base controller with browsers made as stand-ins and shown nowhere.
class TRecordingController : public ThxWebBrowserCloudController {
 public:
  std::vector<std::unique_ptr<TBrowserStandIn>> Made;
  std::vector<std::string> Shown;

 protected:
  void CreateBrowser(const std::u16string&, const std::u16string&, ThxComponent*& Browser, TPoint, bool) override {
    Made.push_back(std::make_unique<TBrowserStandIn>());
    Browser = Made.back().get();
  }
  void ShowBrowser(const std::u16string&, const std::u16string& Name, ThxComponent*, TPoint, bool) override {
    Shown.push_back(Utf16ToUtf8(Name));
  }
};

class CloudControllerBase : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCloudEndpoints({u"https://store.example/", u"https://account.example/api/", Utf8ToUtf16(Dir.path() + "/web")});
    auto c = std::make_unique<TRecordingController>();
    // The plain pointer is taken before the move, after which c is empty. It is good until
    // Finalize in TearDown.
    Controller = c.get();
    Install(std::move(c));
  }
  void TearDown() override {
    ThxWebBrowserCloudController::Finalize();
    SetCloudEndpoints({});
  }
  // SetInstance is called from a derived struct, which has access to the controller's protected
  // members; this puts the recording controller in place of the program's own.
  struct TInstaller : ThxWebBrowserCloudController {
    static void Put(std::unique_ptr<ThxWebBrowserCloudController> C) { SetInstance(std::move(C)); }
  };
  static void Install(std::unique_ptr<ThxWebBrowserCloudController> C) { TInstaller::Put(std::move(C)); }
  // A browser registered under Name that shows Page.
  std::unique_ptr<TBrowserStandIn> Browser(const char16_t* Name, const char16_t* Page) {
    auto b = std::make_unique<TBrowserStandIn>();
    b->URL = Page;
    b->OnlineName = b->OwnerName = b->ParentName = Name;
    ThxWebBrowserCloudController::AddBrowser(b.get(), Name);
    return b;
  }
  test::TempDir Dir;
  TRecordingController* Controller = nullptr;
};

ThxJSONObject Json(const char* Text) { return ThxJSONObject::parse(Text); }

TEST_F(CloudControllerBase, RemovingABrowserLeavesAnEntryOfAnotherBrowserOfThatName) {
  auto first = Browser(u"store", u"https://store.example/");
  TBrowserStandIn second;
  second.OnlineName = u"store";
  // Adding under a name already taken answers true as well, so the answer doesn't tell whether the
  // entry now belongs to second.
  EXPECT_TRUE(ThxWebBrowserCloudController::AddBrowser(&second, u"store"));
  // Removal must compare the browser and not only the name: both are called "store", and going by
  // the name alone would drop the entry of first.
  ThxWebBrowserCloudController::RemoveBrowser(&second);
  EXPECT_EQ(ThxWebBrowserCloudController::FindBrowser(u"store"), first.get());
  ThxWebBrowserCloudController::RemoveBrowser(first.get());
  EXPECT_EQ(ThxWebBrowserCloudController::FindBrowser(u"store"), nullptr);
}

TEST_F(CloudControllerBase, OwnerThatIsNotRegisteredAnswersFalse) {
  TBrowserStandIn page;
  page.URL = u"https://store.example/x";
  page.OwnerName = u"gone";
  // "owner" and "parent" are looked up through the page's own OwnerName and ParentName, here an
  // unregistered name and an empty one. Neither these nor an empty name may be taken for a new
  // browser's name, so nothing is made.
  EXPECT_FALSE(ThxWebBrowserCloudController::OpenBrowser(Json(R"({"name":"owner","url":"/a"})"), &page, page.URL));
  EXPECT_FALSE(ThxWebBrowserCloudController::OpenBrowser(Json(R"({"name":"parent","url":"/a"})"), &page, page.URL));
  EXPECT_FALSE(ThxWebBrowserCloudController::OpenBrowser(Json(R"({"name":"","url":"/a"})"), &page, page.URL));
  EXPECT_TRUE(Controller->Made.empty());
}

TEST_F(CloudControllerBase, ANewNameOpensThePreCheckPageWhoseOwnRequestNavigatesInPlace) {
  auto store = Browser(u"store", u"https://store.example/home");
  // The name is unknown, so a browser is made, registered and shown, with the asking browser as
  // both parent and owner. It doesn't go to the feature directly but to the pre-check page, which
  // carries the feature's address as a parameter.
  ASSERT_TRUE(ThxWebBrowserCloudController::OpenBrowser(
      Json(R"({"name":"feature","url":"/store/item?id=1","oncloseurl":"/back"})"), store.get(), store->URL));
  ASSERT_EQ(Controller->Made.size(), 1u);
  TBrowserStandIn& popup = *Controller->Made[0];
  EXPECT_EQ(Controller->Shown, std::vector<std::string>{"feature"});
  EXPECT_EQ(ThxWebBrowserCloudController::FindBrowser(u"feature"), &popup);
  EXPECT_EQ(Utf16ToUtf8(popup.ParentName), "store");
  EXPECT_EQ(Utf16ToUtf8(popup.OwnerName), "store");
  // The close address is kept as it was given; it isn't completed with the host at this point.
  EXPECT_EQ(Utf16ToUtf8(popup.OnCloseURL), "/back");
  EXPECT_TRUE(popup.InPreCheck);
  ASSERT_EQ(popup.Navigated.size(), 1u);
  std::u16string feature, text;
  const std::u16string target = Utf8ToUtf16(popup.Navigated[0]);
  EXPECT_TRUE(StartsWithText(target, FileNameToURL(PreCheckPagePath())));
  ASSERT_TRUE(GetURLParameter(target, u"featureUrl", feature));
  // The message had no text, yet the parameter is there with an empty value: GetURLParameter
  // answers true.
  EXPECT_TRUE(GetURLParameter(target, u"featureText", text));
  EXPECT_EQ(Utf16ToUtf8(feature), "https://store.example/store/item?id=1");
  EXPECT_EQ(text, u"");
  // The pre-check page goes on to the feature: the popup itself navigates.
  popup.URL = target;
  // Now the popup asks for its own name. It is registered, so no second browser is made; the popup
  // leaves the pre-check state and loads the feature by SetPostVarURL.
  ASSERT_TRUE(ThxWebBrowserCloudController::OpenBrowser(
      Json(R"({"name":"feature","url":"https://store.example/store/item?id=1"})"), &popup, popup.URL));
  EXPECT_FALSE(popup.InPreCheck);
  EXPECT_EQ(popup.Posted, std::vector<std::string>{"https://store.example/store/item?id=1"});
  EXPECT_EQ(Controller->Made.size(), 1u);
  // The controller owns the popup, so its entry is taken out while the object still exists.
  ThxWebBrowserCloudController::RemoveBrowser(&popup);
  ThxWebBrowserCloudController::RemoveBrowser(store.get());
}

TEST_F(CloudControllerBase, RelativeAddressesKeepThePagesSchemeAndScriptsGoOnlyIntoOurPages) {
  auto store = Browser(u"store", u"https://store.example/a/b");
  auto other = Browser(u"other", u"https://elsewhere.example/");
  // The path starts with a slash and so replaces the whole of "/a/b", while scheme and host come
  // from the page's address.
  ThxWebBrowserCloudController::BrowserNavigate(store.get(), store->URL, u"/store/item", u"");
  EXPECT_EQ(store->Posted, std::vector<std::string>{"https://store.example/store/item"});
  // With an empty address and a script, the browser stays on its page and runs the script.
  ThxWebBrowserCloudController::BrowserNavigate(store.get(), store->URL, u"", u"go(1)");
  EXPECT_EQ(store->Scripts, std::vector<std::string>{"go(1)"});
  // The sender's address is the store's, but the browser that would run the script shows another
  // host. What counts is the page receiving the script, so it is dropped.
  ThxWebBrowserCloudController::BrowserNavigate(other.get(), store->URL, u"", u"go(1)");
  EXPECT_TRUE(other->Scripts.empty());
  ThxWebBrowserCloudController::RemoveBrowser(store.get());
  ThxWebBrowserCloudController::RemoveBrowser(other.get());
}

// ---- The program's controller: files and libraries ------------------------------------

class CloudController : public ::testing::Test {
 protected:
  // Init is left to each test, so that libraries can be made first and one test can do without
  // them. The paths are set here because Init already reads the variables files.
  void SetUp() override {
    SetCloudEndpoints({u"https://store.example/", u"https://account.example/api/", Utf8ToUtf16(Dir.path() + "/web")});
    TzvWebBrowserCloudController::SetVariablesFiles(Dir.file("computer.ini"), Dir.file("user.ini"));
    TzvWebBrowserCloudController::SetLibraryDataPath(Dir.path() + "/data");
    // The pre-check page's refresh goes to a closed loopback port, never the internet.
    SavedResourceBase = GetWebResourceBaseURL();
    SetWebResourceBaseURL("http://127.0.0.1:9/");
  }
  void TearDown() override {
    TzvWebBrowserCloudController::DeInit();
    // Finalize writes variables still waiting to be saved, so the file names may be cleared only
    // after it. Both calls must also bear a controller that is already gone, as one test finalizes
    // it itself.
    TzvWebBrowserCloudController::Finalize();
    TzvWebBrowserCloudController::SetVariablesFiles("", "");
    TzvWebBrowserCloudController::SetLibraryDataPath("");
    SetCloudEndpoints({});
    SetWebResourceBaseURL(SavedResourceBase);
  }
  std::string SavedResourceBase;
  void MakeLibraries() { test::MakeCloudLibraries(Dir.path() + "/data"); }
  // Row is read as well as written: a value other than 0 is a row id to try first, so callers
  // start with 0 when they know none.
  static bool Status(const char16_t* Type, const char16_t* ID, const char16_t* Key, int64_t& Row,
                     ThxwbcAvailabilityStatus& Status) {
    return ThxWebBrowserCloudController::GetRecordRowIDStatus(Type, ID, Key, Row, Status);
  }
  // A file that can't be opened reads as empty text, so a search for an expected line fails with a
  // plain message.
  static std::string ReadAll(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  test::TempDir Dir;
};

TEST_F(CloudController, SavesComputerAndUserVariablesAfterTheDelayAndLoadsThemAgain) {
  TzvWebBrowserCloudController::Init();
  ThxWebBrowserCloudController* c = ThxWebBrowserCloudController::Instance();
  // The prefix decides where a variable goes: hxpc_ into the computer's file, hxpu_ into the
  // user's, hxpg_ into neither. The prefix is matched with its case, so HXPC_d isn't saved.
  ThxWebBrowserCloudController::UpdateVariable(u"hxpc_a", u"1");
  ThxWebBrowserCloudController::UpdateVariable(u"hxpu_b", u"2");
  ThxWebBrowserCloudController::UpdateVariable(u"hxpg_c", u"3");
  ThxWebBrowserCloudController::UpdateVariable(u"HXPC_d", u"4");
  EXPECT_TRUE(c->SaveTimerActive());
  EXPECT_EQ(c->SaveTimerInterval(), 2000);
  // A change only starts the timer; nothing reaches the disk before the delay of 2000 ms is over.
  EXPECT_FALSE(FileExists(Dir.file("computer.ini")));
  c->SaveVariables();  // what the delay's end does
  EXPECT_FALSE(c->SaveTimerActive());
  const std::string computer = ReadAll(Dir.file("computer.ini")), user = ReadAll(Dir.file("user.ini"));
  EXPECT_NE(computer.find("hxpc_a=1"), std::string::npos) << computer;
  EXPECT_EQ(computer.find("hxpu_b"), std::string::npos);
  EXPECT_EQ(computer.find("hxpg_c"), std::string::npos);
  EXPECT_EQ(computer.find("HXPC_d"), std::string::npos);
  EXPECT_NE(user.find("hxpu_b=2"), std::string::npos) << user;
  EXPECT_EQ(user.find("hxpc_a"), std::string::npos);
  // A second Init starts with a fresh set of variables and loads the files. That hxpg_c is empty
  // afterwards shows the other two came from disk and not from memory.
  TzvWebBrowserCloudController::Init();
  EXPECT_EQ(ThxWebBrowserCloudController::GetVariable(u"hxpc_a"), u"1");
  EXPECT_EQ(ThxWebBrowserCloudController::GetVariable(u"hxpu_b"), u"2");
  EXPECT_EQ(ThxWebBrowserCloudController::GetVariable(u"hxpg_c"), u"");
}

TEST_F(CloudController, PendingVariablesAreSavedWhenTheControllerGoes) {
  TzvWebBrowserCloudController::Init();
  ThxWebBrowserCloudController::UpdateVariable(u"hxpc_a", u"x");
  // Called well within the save delay, so the file can only have been written by Finalize itself.
  TzvWebBrowserCloudController::Finalize();
  EXPECT_NE(ReadAll(Dir.file("computer.ini")).find("hxpc_a=x"), std::string::npos);
}

TEST_F(CloudController, MatchesStoreItemsAgainstTheLibraries) {
  MakeLibraries();
  TzvWebBrowserCloudController::Init();
  struct TCase {
    const char16_t *Type, *ID, *Key;
    // Answer tells whether the type is one the controller can look up, not whether the item was
    // found; that is Found, a row other than 0.
    bool Answer;
    ThxwbcAvailabilityStatus Status;
    bool Found;
  };
  // The type's case doesn't matter, and one matching hash is enough: "x" is unknown but "h1" is
  // found. A key that isn't JSON means not found, not an error. Authors must be in the library's
  // order, so A, B matches and B, A doesn't. The apostrophe in "It's" must survive the query, and
  // "video" is no known type, so it answers false.
  const TCase cases[] = {
      {u"media", u"42", u"", true, csDownloading, true},
      {u"MEDIA", u"", u"{\"hashes\":[\"x\",\"h1\"]}", true, csDoesExist, true},
      {u"media", u"43", u"", true, csDoesNotExist, false},
      {u"media", u"999", u"not json", true, csDoesNotExist, false},
      {u"song", u"", u"{\"title\":\"Amazing\",\"authors\":[\"A\",\"B\"]}", true, csDoesExist, true},
      {u"song", u"", u"{\"title\":\"Amazing\",\"authors\":[\"B\",\"A\"]}", true, csDoesNotExist, false},
      {u"song", u"", u"{\"title\":\"It's\",\"authors\":[\"C\"]}", true, csDoesExist, true},
      {u"video", u"42", u"", false, csDoesNotExist, false},
  };
  for (const TCase& c : cases) {
    // Set anew for each case, because a row left from the case before would be tried first and
    // could hide a failed search.
    int64_t row = 0;
    ThxwbcAvailabilityStatus status = csDoesNotExist;
    EXPECT_EQ(Status(c.Type, c.ID, c.Key, row, status), c.Answer) << Utf16ToUtf8(c.Key);
    EXPECT_EQ(status, c.Status) << Utf16ToUtf8(c.Type) << " " << Utf16ToUtf8(c.ID) << " " << Utf16ToUtf8(c.Key);
    EXPECT_EQ(row != 0, c.Found) << Utf16ToUtf8(c.Key);
  }
  // A known row id is checked first and kept.
  int64_t row = 0;
  ThxwbcAvailabilityStatus status = csDoesNotExist;
  ASSERT_TRUE(Status(u"media", u"42", u"", row, status));
  const int64_t known = row;
  // ID and key are empty, so only the row from the call before can lead to the item.
  ASSERT_TRUE(Status(u"media", u"", u"", row, status));
  EXPECT_EQ(row, known);
  EXPECT_EQ(status, csDownloading);
  // A row that no song has, with nothing else to search by: the row goes back to 0, and the
  // csDownloading left in status is overwritten.
  row = 12345;
  ASSERT_TRUE(Status(u"song", u"", u"", row, status));
  EXPECT_EQ(row, 0);
  EXPECT_EQ(status, csDoesNotExist);
}

TEST_F(CloudController, AChangedLibraryRefreshesTheRegisteredBrowsers) {
  MakeLibraries();
  TzvWebBrowserCloudController::Init();
  TBrowserStandIn page;
  page.SetOnlineName(u"store");
  int64_t row = 0;
  ThxwbcAvailabilityStatus status = csDoesNotExist;
  ASSERT_TRUE(Status(u"media", u"42", u"", row, status));  // opens the library with its monitor
  const int media[] = {ldbMedia};
  // A second connection to the same library, so the change comes from outside the one the
  // controller opened for its look-ups.
  auto other = TzvDatabase::OpenFileTypeDB(Dir.path() + "/data/", std::span<const int>(media));
  // The media table is named before the UPDATE runs, so that its revision is raised with the
  // change; the other connection's monitor goes by that.
  other->AddRevisionTableToUpdate(other->SQLDBPrefix(DatabaseAliasName(ldbMedia)) + u".media", 0);
  other->ExecSQL(u"UPDATE media SET location_flag=1 WHERE source_productid=42");
  // The notice comes later through the message loop. Each registered browser is then told the
  // media type that changed, not the item.
  ASSERT_TRUE(test::RunUntil([&] { return !page.Refreshed.empty(); }));
  EXPECT_EQ(page.Refreshed, std::vector<std::string>{"media"});
  // The row found earlier is enough to ask again. With location_flag set to 1 the item has gone
  // from downloading to existing, so the answer must come from the library and not from a kept
  // status.
  ASSERT_TRUE(Status(u"media", u"", u"", row, status));
  EXPECT_EQ(status, csDoesExist);
  // The page is a local variable, so its entry has to go before the function returns.
  ThxWebBrowserCloudController::RemoveBrowser(&page);
}

TEST_F(CloudController, NoLibraryAnswersNotInTheLibrary) {
  TzvWebBrowserCloudController::Init();
  // Row and status start with the opposite of what is expected; outputs left untouched would fail
  // the checks. The answer is still true, because "song" is a known type even without a library.
  int64_t row = 7;
  ThxwbcAvailabilityStatus status = csDoesExist;
  EXPECT_TRUE(Status(u"song", u"", u"{\"title\":\"x\",\"authors\":[]}", row, status));
  EXPECT_EQ(row, 0);
  EXPECT_EQ(status, csDoesNotExist);
}

}  // namespace
}  // namespace zv
