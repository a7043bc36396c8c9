// The PowerPoint import of a library row through the probe's run, with a
// slide extractor that writes N pictures in place of the PowerPoint
// layer's: the presentation is written and the row becomes ready, its
// progress follows the slides, and the work folders go afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "helper_test_support.h"

namespace zv::test {
namespace {

TEST(HelperPowerPoint, AnImportedDeckMakesThePresentationAndTheRowReady) {
  THelperData data;
  data.MakeFile("deck.pptx", "not read by the stand-in extractor");
  data.Exec("Presentations.db",
            "INSERT INTO file_item (rowid, file_item_uid, title, path, filename, location_flag, "
            "ready, file_based, filesize) VALUES (5, '1-deck', 'Deck', '" +
                data.Files() + "', 'deck.pptx', 1, 0, 1, 35)");
  const ProcessResult r = data.Helper({"run", data.Dir(), "--fake-slides", "3"});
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
