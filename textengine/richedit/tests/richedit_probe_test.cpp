/*
 * Runs zvprobe-richedit as a separate process and checks what it leaves behind: the picture it
 * writes to the path in its arguments, and the "name: value" lines it prints, which are read
 * through ProbeValue or searched for as raw text. Its output files go to temporary directories. A
 * zero exit code is asserted before a result is read, with the probe's error text as the message,
 * so a failed run is not mistaken for a wrong value.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "richedit_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::ProbeValue;
using test::RunProbe;

// The fixture holds a misspelling, a superscript, a tag over two lines and
// a hidden paragraph. A selection leaves no caret paragraph, so the hidden
// paragraph is blank in the first picture and faint, holding the caret, in
// the second.
TEST(RichEditProbe, FixtureMatchesTheGoldenPictures) {
  richtest::EnsureApp();
  struct TCase {
    const char* Golden;
    std::vector<std::string> Options;
  };
  const TCase cases[] = {
      {"fixture-richedit.png", {"--select", "3-6", "--menu", "--wysiwyg"}},
      {"fixture-richedit-caret.png", {"--select", "90-90", "--wysiwyg"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Golden);
    test::TempDir dir;
    const std::string out = dir.file("fixture.png");
    std::vector<std::string> args{"richedit", test::TestData("fixture.rtf"), "220x170", out};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    test::ProcessResult r = RunProbe("zvprobe-richedit", args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string golden = test::TestData(c.Golden);
    // Setting the variable to any value, even an empty one, first overwrites the golden picture
    // with the new one. The comparison below then reads the same picture twice.
    if (std::getenv("ZV_UPDATE_GOLDEN"))
      std::filesystem::copy_file(out, golden, std::filesystem::copy_options::overwrite_existing);
    QImage actual(QString::fromStdString(out)), expected(QString::fromStdString(golden));
    ASSERT_FALSE(expected.isNull()) << golden;
    // The loop reads both pictures at the same coordinates, so it may only run on equal sizes.
    ASSERT_EQ(actual.size(), expected.size());
    int worst = 0;
    for (int y = 0; y < actual.height(); ++y)
      for (int x = 0; x < actual.width(); ++x) {
        QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
        // Keeps the largest difference in a single channel over the whole picture: (10,20,30)
        // against (12,20,29) differs by 2, 0 and 1, which raises worst to at least 2.
        worst = std::max({worst, std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                          std::abs(qBlue(a) - qBlue(e))});
      }
    EXPECT_LE(worst, 3);
  }
}

TEST(RichEditProbe, ShortTextAndScrolledLongText) {
  test::TempDir dir;
  test::ProcessResult shortText =
      RunProbe("zvprobe-richedit", {"richedit", "{\\rtf1 Short\\par}", "200x100", dir.file("a.png")});
  ASSERT_EQ(shortText.exit_code, 0) << shortText.err;
  EXPECT_EQ(ProbeValue(shortText.out, "vpos"), "0");
  EXPECT_EQ(ProbeValue(shortText.out, "scrollbar"), "disabled");

  test::ProcessResult scrolled = RunProbe(
      "zvprobe-richedit", {"richedit", test::TestData("fixture.rtf"), "220x60", dir.file("b.png"), "--scroll", "99999"});
  ASSERT_EQ(scrolled.exit_code, 0) << scrolled.err;
  const int height = std::stoi(ProbeValue(scrolled.out, "document_height"));
  // 60 is the view height asked for in 220x60. Scrolled far past the end, the position stops where
  // the last 60 pixels fill the view, so a document 200 high would stop at 140.
  EXPECT_EQ(std::stoi(ProbeValue(scrolled.out, "vpos")), height - 60);
}

TEST(RichEditProbe, FortyTypedLettersNotifyOnce) {
  test::TempDir dir;
  test::ProcessResult r = RunProbe("zvprobe-richedit", {"richedit", "{\\rtf1 \\par}", "300x100", dir.file("c.png"),
                                                         "--type", std::string(40, 'k')});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ProbeValue(r.out, "changes"), "1");
}

TEST(RichEditProbe, MenuListsSuggestionsThenTheOwnersItems) {
  test::TempDir dir;
  test::ProcessResult r = RunProbe("zvprobe-richedit", {"richedit", test::TestData("fixture.rtf"), "220x170",
                                                         dir.file("d.png"), "--select", "20-20", "--menu"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("menu_item: sweet\n"), std::string::npos) << r.out;
  // One search string over several lines also proves that the separator, shown as a dash, and the
  // three items follow each other directly.
  EXPECT_NE(r.out.find("menu_item: -\nmenu_item: Cut\nmenu_item: Copy\nmenu_item: Paste\n"), std::string::npos)
      << r.out;
}

TEST(RichEditProbe, FileLoadReportsModeAndEncoding) {
  test::TempDir dir;
  struct Case {
    const char* name;
    // The UTF-16 row passes its length, 4, because a plain literal would end at its zero byte.
    // That literal is split after \xFE because the escape would otherwise take in the hex digit A.
    std::string bytes;
    const char* loaded;
    const char* mode;
    const char* encoding;
  } cases[] = {
      {"u16.txt", std::string("\xFF\xFE" "A\0", 4), "1", "plain", "utf-16le"},
      {"w.txt", "caf\xE9", "1", "plain", "cp1252"},
      {"empty.txt", "", "0", "none", "none"},
      {"d.rtf", "{\\rtf1 x\\par}", "1", "rtf", "cp1252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    // Binary mode keeps the bytes as given. The unnamed stream closes at the end of this
    // statement, so the file is complete before the probe opens it.
    std::ofstream(path, std::ios::binary) << c.bytes;
    test::ProcessResult r = RunProbe("zvprobe-richedit", {"file", "load", path});
    // The empty file also exits with zero; that nothing was loaded shows only in the printed
    // values.
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(ProbeValue(r.out, "loaded"), c.loaded);
    EXPECT_EQ(ProbeValue(r.out, "mode"), c.mode);
    EXPECT_EQ(ProbeValue(r.out, "encoding"), c.encoding);
  }
}

}  // namespace
}  // namespace zv
