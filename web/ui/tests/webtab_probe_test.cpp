// The web tab and the Getting Started window as a user meets them, through
// the probe: the bar from a fixture "attribs.xml", contexts, snapshots of
// a watch page answered No or closed, a song-service page parsed by the
// parser library built in the tree whose song goes into the schedule, the
// open web shown again after hiding, and the opt-out per minor version.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "web_ui_test_env.h"
#include "zv_test_support.h"

namespace zv {
namespace {

test::ProcessResult Probe(const std::vector<std::string>& Args) { return test::RunProbe("zvprobe-web-ui", Args); }

bool Has(const std::string& Out, const std::string& Line) { return Out.find(Line + "\n") != std::string::npos; }

void Write(const std::string& Path, const std::string& Text) {
  std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
  std::ofstream(Path, std::ios::binary) << Text;
}

// What the probe said after one script line.
std::string After(const std::string& Out, const std::string& Line, int Occurrence = 1) {
  size_t at = 0;
  for (int i = 0; i < Occurrence; ++i) {
    at = Out.find("> " + Line + "\n", at == 0 ? 0 : at + 1);
    if (at == std::string::npos) return "";
  }
  const size_t next = Out.find("\n> ", at + 1);
  return Out.substr(at, next == std::string::npos ? std::string::npos : next - at + 1);
}

class WebTabProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    Write(Dir.file("attribs.xml"),
          "<attribs homeurl=\"{store}home\" ccli-profile-url=\"{songs}\">"
          "<toolbar><color percentfrom=\"0\" percentto=\"1\" colorfrom=\"4539717\" colorto=\"3355443\"/></toolbar>"
          "<menus><button id=\"Media\" title=\"Media\" url=\"{store}media/\"/>"
          "<button id=\"Support\" title=\"Help\" url=\"{store}media/help/\"/>"
          "<button id=\"SongSelect\" title=\"Songs\" url=\"{songs}\"/>"
          "<button id=\"Web\" title=\"Web\" url=\"{web}page.html\"/></menus></attribs>");
    const std::string page = "<html><head><title>%</title></head><body>%</body></html>";
    for (const char* p : {"store/home", "store/media/index.html", "store/media/help/faq.html", "store/other.html"})
      Write(Dir.file(p), page);
    Write(Dir.file("foreign/page.html"), "<html><head><title>Web page</title></head><body>web</body></html>");
    Write(Dir.file("foreign/youtube.com/watch"), "<html><head><title>Video</title></head><body>v</body></html>");
    Write(Dir.file("songs/1/viewlyrics"),
          "<html><head><title>Amazing Grace</title></head><body>"
          "<h2 class=\"song-viewer-title\">Amazing Grace</h2><div class=\"songnumber\">CCLI Song # 22025</div>"
          "<div class=\"contributor\">John Newton</div><div class=\"copyright\">Public Domain</div>"
          "<input name=\"__RequestVerificationToken\" value=\"tok\"/>"
          "<a id=\"downloadLyrics\" data-song-id=\"22025\" data-songis-pd=\"true\" href=\"#\">Download</a>"
          "</body></html>");
    Write(Dir.file("lyrics.txt"),
          "Amazing Grace\n\nVerse 1\nAmazing grace\n\nCCLI Song # 22025\nJohn Newton\nPublic Domain\n"
          "For use solely with the SongSelect Terms of Use.\n");
  }
  test::ProcessResult Run(const std::string& Script) {
    // The live output on a monitor of its own, beside the main window (on
    // one monitor it covers the window and the page draws no frame).
    test::ScopedEnv monitors("ZV_TEST_MONITORS", "1920x1080+0+0,1920x1080+1920+0");
    // The machine-wide folders of each run its own (the probe makes them in
    // its home), not the test program's: the library starts empty.
    test::ScopedEnv appdata = test::ScopedEnv::Unset("ZV_COMMON_APPDATA");
    test::ScopedEnv documents = test::ScopedEnv::Unset("ZV_COMMON_DOCUMENTS");
    Write(Dir.file("script.txt"), Script);
    return Probe({"webtab", Dir.path(), Dir.file("script.txt")});
  }
  test::TempDir Dir;
};

TEST_F(WebTabProbe, TheBarContextsAndSnapshots) {
  const test::ProcessResult r = Run(
      "init\nurl store/home\nurl store/media/index.html\nurl store/other.html\nurl store/media/help/faq.html\n"
      "url foreign/page.html\ngolive\ngolive\nwait 15000\n"
      "url foreign/youtube.com/watch?v=abc123\nanswer no\ngolive\nwait 15000\n"
      "answer cancel\ngolive\nwait 15000\nanswer yes\nschedule\nwait 15000\nhide\nshow\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_TRUE(Has(After(r.out, "init"), "buttons: Button_Home, Media, Help, Songs, Web, Button_Back (disabled), "
                                        "Button_Forward (disabled), My Account, Login, Close"))
      << After(r.out, "init");
  EXPECT_TRUE(Has(After(r.out, "url store/home"), "context: wcHome"));
  EXPECT_TRUE(Has(After(r.out, "url store/media/index.html"), "context: wcMedia"));
  // The home host outside the dictionary keeps the media store.
  EXPECT_TRUE(Has(After(r.out, "url store/other.html"), "context: wcMedia")) << After(r.out, "url store/other.html");
  // Media and Support both match: the last one decides.
  EXPECT_TRUE(Has(After(r.out, "url store/media/help/faq.html"), "context: wcSupport"));
  EXPECT_TRUE(Has(After(r.out, "url foreign/page.html"), "context: wcWeb"));
  EXPECT_TRUE(Has(After(r.out, "golive", 2),
                  "log: canceling TFrame_WebBrowser.CreatePresentationFromWebPage because a snapshot is already "
                  "pending."))
      << After(r.out, "golive", 2);
  EXPECT_NE(After(r.out, "wait 15000", 1).find("presentation: live Web page http://127.0.0.1:"), std::string::npos)
      << After(r.out, "wait 15000", 1);
  // No: the watch page itself goes live; closed: nothing; Yes: the embed address.
  const std::string no = After(r.out, "wait 15000", 2);
  EXPECT_NE(no.find("question: Would you like to display this video full screen? -> no"), std::string::npos) << no;
  EXPECT_NE(no.find("/youtube.com/watch?v=abc123\n"), std::string::npos) << no;
  EXPECT_EQ(After(r.out, "wait 15000", 3).find("presentation:"), std::string::npos);
  EXPECT_TRUE(Has(After(r.out, "wait 15000", 4), "presentation: schedule Video https://www.youtube.com/embed/abc123"));
  EXPECT_TRUE(Has(After(r.out, "hide"), "url: about:blank"));
  EXPECT_NE(After(r.out, "show").find("/youtube.com/watch?v=abc123\n"), std::string::npos) << After(r.out, "show");
}

TEST_F(WebTabProbe, ScheduleOnAParsedSongPageAddsTheSong) {
  const char* built = std::getenv("ZV_LYRICGRAB2");
  ASSERT_TRUE(built && *built) << "ZV_LYRICGRAB2 names the built parser library";
  std::filesystem::create_directories(Dir.file("extensions"));
  std::filesystem::copy_file(built, Dir.file("extensions/liblyricgrab2.so"));
  const test::ProcessResult r = Run("init\nurl songs/1/viewlyrics\nschedule\nwait 15000\nclick Import\nwait 15000\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_TRUE(Has(After(r.out, "url songs/1/viewlyrics"), "context: wcSongSelect"));
  EXPECT_NE(After(r.out, "url songs/1/viewlyrics").find(", Import, Schedule,"), std::string::npos)
      << "Import enabled once the page was parsed\n" << After(r.out, "url songs/1/viewlyrics");
  // The song itself, not a snapshot of the page; nothing stored.
  const std::string scheduled = After(r.out, "wait 15000", 1);
  EXPECT_TRUE(Has(scheduled, "presentation: schedule Amazing Grace")) << scheduled;
  EXPECT_TRUE(Has(scheduled, "songs: 0"));
  EXPECT_TRUE(Has(After(r.out, "wait 15000", 2), "songs: 1"));
}

TEST_F(WebTabProbe, ALyricsFileOver1MiBIsNotRead) {
  const char* built = std::getenv("ZV_LYRICGRAB2");
  ASSERT_TRUE(built && *built) << "ZV_LYRICGRAB2 names the built parser library";
  std::filesystem::create_directories(Dir.file("extensions"));
  std::filesystem::copy_file(built, Dir.file("extensions/liblyricgrab2.so"));
  // Lyrics that would import, grown past the limit by blank lines.
  std::ifstream in(Dir.file("lyrics.txt"));
  std::string lyrics((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Write(Dir.file("lyrics.txt"), lyrics + std::string(1024 * 1024, '\n'));
  const test::ProcessResult r = Run("init\nurl songs/1/viewlyrics\nclick Import\nwait 15000\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const std::string out = After(r.out, "wait 15000") + After(r.out, "click Import");
  EXPECT_TRUE(Has(out, "log: TFrame_WebBrowser: the lyrics download passed 1 MiB and is cancelled")) << r.out;
  EXPECT_TRUE(Has(After(r.out, "wait 15000"), "songs: 0")) << r.out;
}

TEST_F(WebTabProbe, WithoutMenusTheBarStaysHidden) {
  Write(Dir.file("attribs.xml"), "<attribs homeurl=\"{store}home\"><toolbar/></attribs>");
  const test::ProcessResult r = Run("init\nurl store/home\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_TRUE(Has(After(r.out, "init"), "webbar: hidden"));
  EXPECT_TRUE(Has(After(r.out, "url store/home"), "buttons: (bar hidden)"));
}

TEST(OnboardingProbe, TheOptOutTheNewMinorAndTheSize) {
  test::TempDir home;
  test::ProcessResult r = Probe({"onboarding", home.path(), "--message", "{\"show\":false}", "--size", "500", "420",
                                 "--build", "7.5.100"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "shown: 1"));
  EXPECT_TRUE(Has(r.out, "window: 500x420"));
  EXPECT_TRUE(Has(r.out, "dont_show: 1"));
  std::ifstream ini(home.file("Onboarding.ini"));
  std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("DontShowOnboarding_7.5=1"), std::string::npos) << text;
  // The same minor does not open at start; a new one does.
  r = Probe({"onboarding", home.path(), "--size", "500", "420", "--build", "7.5.200"});
  EXPECT_TRUE(Has(r.out, "shown: 0")) << r.out;
  r = Probe({"onboarding", home.path(), "--size", "100000", "100000", "--build", "7.6.0", "--monitor", "1000x800"});
  EXPECT_TRUE(Has(r.out, "shown: 1")) << r.out;
  EXPECT_TRUE(Has(r.out, "window: 800x640")) << "within 80 % of the monitor";
  EXPECT_NE(r.out.find("welcome.html?show=true&noprompt=false"), std::string::npos);
  // A page that never reports its size never shows.
  r = Probe({"onboarding", home.path(), "--build", "7.7.0"});
  EXPECT_TRUE(Has(r.out, "shown: 0")) << r.out;
  EXPECT_NE(r.out.find("url: file://"), std::string::npos) << "the window was made";
}

}  // namespace
}  // namespace zv
