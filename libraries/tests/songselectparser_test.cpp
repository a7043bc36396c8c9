// The parser library binding: the label functions it registers.
#include <gtest/gtest.h>

#include "ZV.SongLabels.h"
#include "ZV.SongSelectParser2.h"

namespace zv {
namespace {

TEST(SongSelectParserLib, RegisteringServesTheLabelTable) {
  RegisterSongLabelKinds();
  EXPECT_TRUE(LabelKindFunctionsRegistered());
  EXPECT_TRUE(zv::CompareLabel(std::u16string(u"Vers 2"), std::u16string(u"verse")));
  EXPECT_EQ(zv::GetLabel(std::u16string(u"chorus 1")), u"Chorus");
  RegisterLabelKindFunctions({});
}

}  // namespace
}  // namespace zv
