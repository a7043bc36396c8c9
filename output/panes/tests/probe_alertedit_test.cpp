// The panes probe's alertedit command: tags listed by caption without
// regard to case, the selection after deleting the last or the only tag,
// and bold text that the minimal style renders unbolded while the stored
// RTF keeps it.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv {
namespace {

std::string AlertEditProbe(const std::vector<std::string>& Args) {
  std::vector<std::string> all{"alertedit"};
  all.insert(all.end(), Args.begin(), Args.end());
  const test::ProcessResult r = test::RunProbe("zvprobe-output-panes", all);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

TEST(PanesProbe, AlertEditTags) {
  const std::string empty = "{\\rtf1 \\par}";
  const std::string sorted = AlertEditProbe({empty, "--tags", "Room", "clock", "Name"});
  EXPECT_NE(sorted.find("tag: clock clock\ntag: Name Name\ntag: Room Room\n"), std::string::npos) << sorted;
  const std::string last = AlertEditProbe({empty, "--tags", "Room", "clock", "Name", "--delete", "Room"});
  EXPECT_NE(last.find("selected: 1\n"), std::string::npos) << last;
  const std::string only = AlertEditProbe({empty, "--tags", "Only", "--delete", "Only"});
  EXPECT_NE(only.find("selected: -1\n"), std::string::npos) << only;
}

TEST(PanesProbe, AlertEditRichMinimalRendersBoldUnbolded) {
  test::TempDir dir;
  const std::string bold = dir.file("bold.png"), plain = dir.file("plain.png");
  const std::string out =
      AlertEditProbe({"{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\b Bold words\\b0\\par}", "--png", bold});
  EXPECT_NE(out.find("\\b "), std::string::npos) << "the stored RTF keeps bold: " << out;
  AlertEditProbe({"{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 Bold words\\par}", "--png", plain});
  EXPECT_EQ(QImage(QString::fromStdString(bold)), QImage(QString::fromStdString(plain)));
}

}  // namespace
}  // namespace zv
