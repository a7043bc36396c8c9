// The PowerPoint import of a library row through the probe's run, its
// slides exported by the program's extractor (LibreOffice Impress) from the
// PowerPoint tests' deck of three slides: the presentation is written and
// the row becomes ready.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "helper_test_support.h"

namespace zv::test {
namespace {

TEST(HelperPowerPoint, AnImportedDeckMakesThePresentationAndTheRowReady) {
  THelperData data;
  const std::string deck = std::filesystem::path(data.Files()) / "deck.pptx";
  const ProcessResult made =
      RunProcess({"/usr/bin/python3", SourceRoot() + "/powerpoint/tests/data/make_deck.py", "colours", deck});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  data.Exec("Presentations.db",
            "INSERT INTO file_item (rowid, file_item_uid, title, path, filename, location_flag, "
            "ready, file_based, filesize) VALUES (5, '1-deck', 'Deck', '" +
                data.Files() + "', 'deck.pptx', 1, 0, 1, " + std::to_string(std::filesystem::file_size(deck)) +
                ")");
  const ProcessResult r = data.Helper({"run", data.Dir()});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(LinesStarting(r.out, "started: pgPriority powerpoint row=5").size(), 1u) << r.out;
  EXPECT_EQ(data.Sqlite("Presentations.db", "SELECT ready || ':' || error_no || ':' || ifnull(error_msg, 'null') || "
                                            "':' || (presentation_id > 0) FROM file_item WHERE rowid=5"),
            "1:0::1")
      << r.out << r.err;
  EXPECT_NE(r.out.find("outcome: powerpoint row=5 result=0"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zv::test
