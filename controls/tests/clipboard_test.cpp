/*
 * Checks the clipboard class in two ways. ClipboardTest works inside the process: it writes
 * through a ThxClipboard session and looks at the result through Qt's clipboard, or the other way
 * round, and tests the conversion between bytes and text directly. XClipboard starts the controls
 * probe as a separate process on an X server of its own and exchanges data with it through xclip.
 * There a test starts the serving, reads from outside and then calls Finish, which ends the probe.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "HX.Clipboard.h"
#include "test_app.h"
#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
};

TEST_F(ClipboardTest, OneSessionAddsTypesAndTheNextStartsAfresh) {
  {
    auto first = ThxClipboard::Create();
    ASSERT_TRUE(first);
    // The first set of a session replaces what was on the clipboard; the later ones in the same
    // session add to it.
    first->SetAsString(DataTypeText, u"caf\u00e9");
    first->SetAsString(DataTypeUnicodeText, u"\u00e9t\u00e9 \u2603");
    EXPECT_TRUE(first->IsValidType(DataTypeText));
    // With a list, one present type is enough: RTF was not set here.
    EXPECT_TRUE(first->IsValidType({DataTypeRTF, DataTypeUnicodeText}));
    EXPECT_EQ(first->GetAsString(DataTypeText), u"caf\u00e9");
    EXPECT_EQ(first->GetAsString(DataTypeUnicodeText), u"\u00e9t\u00e9 \u2603");
  }
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // The 8-bit text is stored in windows-1252, where the accented letter is the single byte E9.
  EXPECT_EQ(data->data("text/plain;charset=windows-1252"), QByteArray("caf\xe9"));
  auto second = ThxClipboard::Create();
  second->SetAsString(DataTypePresentationData, u"{copy-id}");
  EXPECT_FALSE(second->IsValidType(DataTypeText));
  EXPECT_EQ(second->GetAsString(DataTypePresentationData), u"{copy-id}");
  // Nine characters of two bytes each make 18, so no closing zero is stored.
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("Zevarinthal Presentation Data").size(), 18);
}

TEST_F(ClipboardTest, AnUnsupportedTypeStillStartsNewDataAndShellListsAreNoText) {
  ThxClipboard::Create()->SetAsString(DataTypeUnicodeText, u"before");
  auto session = ThxClipboard::Create();
  // A type the class does not know stores nothing, but as the first set of the session it still
  // clears the older text.
  session->SetAsString(0x7777, u"ignored");
  EXPECT_FALSE(session->IsValidType(DataTypeUnicodeText));
  auto* uris = new QMimeData();
  uris->setData("text/uri-list", "file:///tmp/a\r\n");
  // Qt's clipboard takes ownership of the object, so the test does not delete it. The open session
  // then sees this new data and not its own.
  QGuiApplication::clipboard()->setMimeData(uris);
  EXPECT_TRUE(session->IsValidType(DataTypeShellIDList));
  EXPECT_EQ(session->GetAsString(DataTypeShellIDList), u"");
}

// Another program's copy offers plain text only: the 8-bit type reads it.
TEST_F(ClipboardTest, PlainTextOfAnotherProgramReadsAsTheEightBitType) {
  auto* data = new QMimeData();
  data->setText(QString::fromStdU16String(u"caf\u00e9 \u2014 other"));
  QGuiApplication::clipboard()->setMimeData(data);
  // Only plain text is offered, without a windows-1252 form, so the 8-bit type has to fall back to
  // it. The text arrives whole, dash included.
  auto clip = ThxClipboard::Create();
  EXPECT_TRUE(clip->IsValidType(DataTypeText));
  EXPECT_EQ(clip->GetAsString(DataTypeText), u"caf\u00e9 \u2014 other");
}

TEST_F(ClipboardTest, ReceivedBytesAreReadUpToTheirEndAndTheFirstZero) {
  struct Case {
    ThxDataType type;
    // The lengths are given by hand where the bytes contain zeros, since a plain literal would end
    // at the first one. A source id uses two bytes per character: 1, 2, a zero pair and 9 read as
    // "12".
    QByteArray bytes;
    std::u16string text;
  } cases[] = {
      {DataTypeText, QByteArray("ab\0cd", 5), u"ab"},
      {DataTypeUnicodeText, QByteArray("x\xc3\xa9", 3), u"x\u00e9"},
      {DataTypeSourceID, QByteArray("1\0" "2\0" "\0\0" "9\0", 8), u"12"},
      {DataTypeSourceID, QByteArray("4\0" "2", 3), u"4"},  // an odd byte is no character
      {DataTypeSourceID, QByteArray(), u""},
      {DataTypeRTF, QByteArray("{\\rtf1}"), u"{\\rtf1}"},
      {0x7777, QByteArray("zz"), u""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeDataTypeText(c.type, c.bytes), c.text) << c.bytes.toHex().constData();
  EXPECT_EQ(EncodeDataTypeText(DataTypeSourceID, u"7"), QByteArray("7\0", 2));
  // Registering a name that is already known returns the same number.
  EXPECT_EQ(RegisterClipboardFormat(u"Rich Text Format"), DataTypeRTF);
  // Windows numbers its registered formats from 0xC000 up.
  EXPECT_GE(DataTypeRTF, 0xC000);
  EXPECT_EQ(DataTypeOfMimeType("text/rtf"), DataTypeRTF);
}

TEST_F(ClipboardTest, WithoutARegisteredClipboardCreateRaises) {
  // The create method is shared by the whole process, so the last line of the test puts it back
  // for the tests that follow.
  ThxClipboard::RegisterDefaultCreateMethod(nullptr);
  try {
    ThxClipboard::Create();
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("No default Clipboard object loaded"), std::string::npos) << e.what();
  }
  ThxClipboard::RegisterDefaultCreateMethod(CreateQtClipboard);
}

// ---------------------------------------------------------------------------
// The probe's clipboard on the test's own X server, used from outside with xclip.

class XClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FServer.Display().empty() || !test::HasCommand("xclip"))
      GTEST_SKIP() << "no Xvfb or xclip";
    // Set only once the server is known to run. As the later member it is also destroyed before
    // FServer.
    FEnv.emplace(FServer.Display());
  }
  static std::string Run(const std::string& Command) {
    std::string text;
    // Error output is merged into the text, so a failed command shows up in the test's message.
    if (FILE* out = popen((Command + " 2>&1").c_str(), "r")) {
      char buffer[512];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
      pclose(out);
    }
    return text;
  }
  // Starts clip-set serving in the background, waits until it has set the data.
  FILE* StartServing(const std::string& Args) {
    FILE* out = popen((test::ControlsProbe() + " clip-set " + Args + " --serve 8000 2>&1").c_str(), "r");
    char line[256];
    // Reading blocks until the probe reports "set: ", so that xclip cannot ask before the data is
    // there. The pipe stays open and must go to Finish, which closes it.
    while (out && std::fgets(line, sizeof line, out))
      if (std::string(line).rfind("set: ", 0) == 0) break;
    return out;
  }
  static std::string Finish(FILE* Out) {
    // xclip stays in the background to serve its text. Its output goes to /dev/null, or it would
    // hold the pipe open and Run would wait for it.
    Run("echo taken | xclip -selection clipboard -i > /dev/null 2>&1");  // another owner ends the serving
    std::string rest;
    char line[256];
    while (std::fgets(line, sizeof line, Out)) rest += line;
    // Waits for the probe to exit, after its remaining output has been read to the end.
    pclose(Out);
    return rest;
  }

  test::XvfbServer FServer;
  std::optional<test::XcbProbeEnv> FEnv;
};

TEST_F(XClipboard, UnicodeTextIsReadByXclip) {
  FILE* out = StartServing("unicode 'gr\xc3\xbc\xc3\x9f Gott'");
  EXPECT_EQ(Run("xclip -o -selection clipboard"), "gr\xc3\xbc\xc3\x9f Gott");
  // The last report tells that the probe stopped because another owner took the clipboard.
  EXPECT_NE(Finish(out).find("served: until taken"), std::string::npos);
}

TEST_F(XClipboard, TwoSetsInOneSessionOfferBothTypes) {
  // Type and text come in pairs on the command line, and both pairs go into one session.
  FILE* out = StartServing("unicode hello rtf '{\\rtf1 hello}'");
  // TARGETS is the X11 request for the list of types the owner offers.
  std::string targets = Run("xclip -o -selection clipboard -t TARGETS");
  EXPECT_NE(targets.find("text/rtf"), std::string::npos) << targets;
  EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;
  EXPECT_EQ(Run("xclip -o -selection clipboard -t text/rtf"), "{\\rtf1 hello}");
  Finish(out);
}

// The shell's printf turns \351 into the byte E9, so the RTF arrives as 8-bit text. The probe
// prints UTF-8, where the same letter is the two bytes C3 A9.
TEST_F(XClipboard, RtfPutByXclipComesBack) {
  // xclip serves in the background until the server ends.
  Run("printf '{\\\\rtf1 caf\\351}' | xclip -selection clipboard -t text/rtf -i > /dev/null 2>&1");
  std::string got = Run(test::ControlsProbe() + " clip-get rtf");
  EXPECT_NE(got.find("valid: true\ntext: {\\rtf1 caf\xc3\xa9}\n"), std::string::npos) << got;
}

}  // namespace
}  // namespace zv
