// The nursery numbers' list: adding and removing act on the live and the
// alternate output's lists, the rows follow the live list.
#include <gtest/gtest.h>

#include "HXctrl.LabelCtrl.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.NurseryAlerts.h"
#include "ZVframe.NurseryList.VCL.h"
#include "ZVframe.NurseryListItem.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// Empties the live and the alternate nursery lists, which are global, so the test calls it before
// and after its work. In between, numbers go in and out through the frame, both lists are compared
// as text, and the removal shows up once the main thread's queue has run.
void ClearNurseries() {
  for (ThxNurseryAlerts* list : {&LiveNurseryAlerts(), &AltNurseryAlerts()})
    while (list->Count() > 0) list->RemoveNurseryAlert(list->Items(0).ID());
}

TEST(NurseryList, AddingAndRemovingActOnBothLists) {
  test::EnsureApp();
  ClearNurseries();
  auto list = std::make_unique<TFrame_NurseryList>(nullptr);
  list->AddNurseryID(u"12");
  list->AddNurseryID(u"7");
  EXPECT_EQ(LiveNurseryAlerts().NurseryText(), u"12, 7");
  EXPECT_EQ(AltNurseryAlerts().NurseryText(), u"12, 7");
  ASSERT_EQ(list->Items().size(), 2u);
  // Rows keep the order of adding, so 7 comes after 12.
  EXPECT_EQ(list->Items()[1]->Label_NurseryNumber->Caption(), u"7");
  list->RemNurseryID(list->Items()[0]);
  EXPECT_EQ(LiveNurseryAlerts().Count(), 2) << "not inside the click";
  platform::CheckSynchronize();
  EXPECT_EQ(LiveNurseryAlerts().NurseryText(), u"7");
  EXPECT_EQ(AltNurseryAlerts().NurseryText(), u"7");
  ASSERT_EQ(list->Items().size(), 1u);
  list->Items()[0]->Panel_MainTracking(true);
  EXPECT_TRUE(list->Items()[0]->Hot());
  list.reset();
  // Freeing the frame must clear its handler from the global list, or the ClearNurseries below
  // would call into a freed frame.
  EXPECT_FALSE(LiveNurseryAlerts().OnChanged);
  ClearNurseries();
}

}  // namespace
}  // namespace zv
