// The locator: group mode, the arrows' navigation and the clear request.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <vector>

#include "HXctrl.Locator.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// Follows one locator into group mode, through its three requests and out again.
TEST(Locator, GroupModeShowsTheArrowsAndMakesTheTextReadOnly) {
  test::EnsureApp();
  ThxWinControl host(nullptr);
  host.SetBounds(0, 0, 200, 24);
  // The host owns the locator and frees it.
  auto* locator = new ThxLocator(&host);
  locator->SetParent(&host);
  locator->SetBounds(0, 0, 200, 24);
  host.HandleNeeded();
  int modeChanges = 0;
  std::vector<ThxLookupGroupNavOp> ops;
  locator->OnGroupModeChange = [&](ThxComponent*) { ++modeChanges; };
  // Both arrows and ClearGroup report through this one event, so the vector also shows their
  // order.
  locator->OnGroupNavigate = [&](ThxLookupGroupNavOp Op) { ops.push_back(Op); };
  EXPECT_FALSE(locator->LeftButton()->Visible());
  EXPECT_EQ(locator->LeftButton()->Width(), 11);
  locator->SetGroupMode(true);
  EXPECT_TRUE(locator->LeftButton()->Visible());
  EXPECT_TRUE(locator->RightButton()->Visible());
  EXPECT_TRUE(locator->IncEdit()->ReadOnly());
  locator->LeftButton()->Click();
  locator->RightButton()->Click();
  locator->ClearGroup();
  EXPECT_EQ(ops, (std::vector<ThxLookupGroupNavOp>{noPrev, noNext, noClear}));
  // Group mode is still on after ClearGroup, so this call changes nothing. The two mode changes
  // counted are the first switch on and the switch off below.
  locator->SetGroupMode(true);
  locator->SetGroupMode(false);
  EXPECT_FALSE(locator->RightButton()->Visible());
  EXPECT_FALSE(locator->IncEdit()->ReadOnly());
  EXPECT_EQ(modeChanges, 2);
}

}  // namespace
}  // namespace zv
