// zvprobe-web cloudadd on a loopback store, with the helper program's pipe
// served by the test.
#include <gtest/gtest.h>

#include "HX.Files.h"
#include "ZV.DBSchemas.h"
#include "zv_fake_helper.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::ProbeValue;

// The first run must add one pending row, and the second must be refused. Both media databases
// have to exist before the probe starts, since it is given only their folder.
TEST(CloudAddProbe, PrintsTheRowOrNothingAndTellsTheHelperOnce) {
  // The probe serves the main program's pipe itself.
  FreeHelperConnection();
  test::TempDir dir;
  const std::string data = dir.path() + "/data/";
  ForceDirectories(data);
  for (int db : {ldbMedia, ldbMediaKeys}) ASSERT_TRUE(TzvDatabase::CreateDB(db, data + DatabaseFileName(db), u"en"));
  test::TzvLoopbackServer store;
  store.Route("/zvapi/getfileinfo",
              {200, "OK", {}, R"({"Error":false,"Title":"Sun","ProductType":1,"Tags":"a|b","FileName":"sun"})"});
  test::TzvFakeHelper helper;

  test::ProcessResult r = test::RunProbe("zvprobe-web", {"cloudadd", data, "42", "mp4", "--store", store.URL("/")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ProbeValue(r.out, "row"), "1");
  EXPECT_EQ(ProbeValue(r.out, "location_flag"), "2");
  EXPECT_EQ(ProbeValue(r.out, "ready"), "0");
  // The name joins the product id, the file name and the format with "|", which is what the
  // pending download has to go by.
  EXPECT_EQ(ProbeValue(r.out, "source_filename"), "42|sun|mp4");
  EXPECT_EQ(ProbeValue(r.out, "tags"), "a,b");
  EXPECT_EQ(helper.DataChanged().size(), 1u);

  // The log is emptied so that it shows only the second run. Its format holds a path, so it is
  // refused before the store is asked, and the helper's count stays at the one notice of the first
  // run.
  store.ClearLog();
  r = test::RunProbe("zvprobe-web", {"cloudadd", data, "42", "mp4/../x", "--store", store.URL("/")});
  EXPECT_EQ(ProbeValue(r.out, "row"), "0");
  EXPECT_TRUE(store.Log().empty());
  EXPECT_EQ(helper.DataChanged().size(), 1u);
}

}  // namespace
}  // namespace zv
