// The server under load: well-behaved devices keep being answered while
// others send endless lines, half lines and floods. Real time runs here,
// since the rules that close the bad connections (6 s for a begun line,
// 10 s for a connect) are what the test checks.
#include "remote_server_fixture.h"

namespace zv {
namespace {

class RemoteLoad : public test::RemoteServerFixture {
 protected:
  RemoteLoad() : RemoteServerFixture(true) {}
};

TEST_F(RemoteLoad, GoodDevicesAreAnsweredWhileBadOnesAreClosed) {
  LoadSchedule();
  const test::TRSLoadResult load = test::RSRunLoad(*H, 50, 5, 20);
  EXPECT_EQ(load.Answered, load.Expected);
  EXPECT_EQ(load.GoodClosed, 0);
  EXPECT_EQ(load.BadClosed, 5);
  EXPECT_TRUE(load.ServerUp);
  // Each nextSlide reached the main window once, unless the delegate's full
  // queue refused it (a slow main thread, as under ThreadSanitizer).
  EXPECT_EQ(load.Commands + load.Refused, 50u * 20u);
  // Each connection buffers at most one line: far below what was sent.
  EXPECT_LT(load.ResidentGrowthKB, 200u * 1024u);
  auto late = Paired("late");
  EXPECT_FALSE(late->Closed());
}

}  // namespace
}  // namespace zv
