// The alert value entry's rows: one per text token the template uses, in
// the order found (time-based tokens need no value), and a typed value
// reaching the token store before OnUpdate.
#include <gtest/gtest.h>

#include "HX.AdvEditTextData.h"
#include "ZV.TokenData.h"
#include "ZVframe.TagInputItem.VCL.h"
#include "ZVframe.TagInputList.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

ThxTokenItem Token(const std::u16string& UID, ThxTokenType Type) {
  ThxTokenItem item;
  item.UID = UID;
  item.Name = UID + u" name";
  item.TokenType = Type;
  return item;
}

std::u16string RTFWithTokens(std::initializer_list<std::u16string> UIDs) {
  TaeTextData text;
  text.AppendText(u"At ", nullptr);
  for (const std::u16string& uid : UIDs) text.AppendImmutable(TaeTextRunImmutableType::itTagText, u"T", uid, nullptr);
  return text.RTF();
}

TEST(TagInputList, OneRowPerTextTokenAndTypedValuesReachTheStore) {
  test::EnsureApp();
  ThxTokenData store;
  store.AddUpdate(Token(u"ROOM", ttText));
  store.AddUpdate(Token(u"CLOCK", ttClock));
  store.AddUpdate(Token(u"NAME", ttText));
  TFrame_TagInputList list(nullptr);
  int updates = 0;
  std::u16string seen;
  list.OnUpdate = [&](TFrame_TagInputList&) {
    ++updates;
    seen = store.FindToken(u"NAME")->Value;
  };
  ASSERT_TRUE(list.InitList(store, RTFWithTokens({u"NAME", u"CLOCK", u"ROOM", u"NAME"})));
  const auto rows = list.Items();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->TagGUID(), u"NAME");
  EXPECT_EQ(rows[1]->TagGUID(), u"ROOM");
  rows[0]->SetTagValue(u"Sam");
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(seen, u"Sam");
  EXPECT_FALSE(list.InitList(store, RTFWithTokens({u"CLOCK"}))) << "no text token, no row";
  EXPECT_EQ(list.Items().size(), 0u);
}

}  // namespace
}  // namespace zv
