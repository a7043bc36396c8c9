/*
 * Checks the two shapes of the buffer object: flat, with four separate ID lists and no root node,
 * or node-based, with a root that it owns and no visible list.
 */
#include <gtest/gtest.h>

#include "HX.DataSourceDataBase.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

// Counts its own destruction through a reference, so the counter has to be declared outside the
// scope of the node's owner and read after that scope closes.
class TRoot : public ThxDataSourceRootNode {
 public:
  explicit TRoot(int& freed) : FFreed(freed) {}
  ~TRoot() override { ++FFreed; }

 private:
  int& FFreed;
};

TEST(DataSourceDataBase, FlatBuffersHoldFourIdListsAndNoTree) {
  ThxDataSourceDataBase data(false);
  EXPECT_FALSE(data.UseNodes());
  EXPECT_EQ(data.RootNode(), nullptr);
  ASSERT_NE(data.BaseIDs(), nullptr);
  ASSERT_NE(data.VisibleIDs(), nullptr);
  ASSERT_NE(data.CollectionIDs(), nullptr);
  ASSERT_NE(data.SearchIDs(), nullptr);
  // Four distinct lists.
  data.VisibleIDs()->Add(7);
  EXPECT_EQ(data.BaseIDs()->Count() + data.CollectionIDs()->Count() + data.SearchIDs()->Count(), 0);
  EXPECT_EQ(data.LibraryID, -1);
  EXPECT_EQ(data.CollectionID, 0);
  EXPECT_EQ(data.SortOrder, soAscending);
  EXPECT_EQ(data.ExtraData, nullptr);
}

TEST(DataSourceDataBase, OutlineBuffersOwnTheirRootAndNoLists) {
  int freed = 0;
  {
    ThxDataSourceDataBase data(true, std::make_unique<TRoot>(freed));
    EXPECT_TRUE(data.UseNodes());
    EXPECT_NE(data.RootNode(), nullptr);
    EXPECT_EQ(data.VisibleIDs(), nullptr);
    EXPECT_EQ(freed, 0);
  }
  EXPECT_EQ(freed, 1);
  // Asking for nodes without handing over a root raises.
  EXPECT_THROW(ThxDataSourceDataBase(true), EInvalidOperation);
}

}  // namespace
}  // namespace zv
