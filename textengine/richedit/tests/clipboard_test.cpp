// The editors' clipboard goes through the controls' clipboard: text an
// editor copies is what another program pastes, and back.
#include <gtest/gtest.h>

#include "HX.AdvEditClipboard.VCL.h"
#include "HX.Clipboard.h"
#include "HX.DragDrop.DataTypes.h"
#include "richedit_support.h"

namespace zv {
namespace {

TEST(AdvEditClipboard, CopiesAndPastesThroughTheControlsClipboard) {
  richtest::EnsureApp();
  RegisterAdvEditClipboard();
  TaeAdvEditClipboard::SetClipboardText(u"plain", u"{\\rtf1 rich}", u"Gr\u00fc\u00dfe");
  std::shared_ptr<IhxClipboard> clipboard = ThxClipboard::Create();
  EXPECT_EQ(clipboard->GetAsString(DataTypeUnicodeText), u"Gr\u00fc\u00dfe");
  EXPECT_TRUE(clipboard->IsValidType(DataTypeRTF));
  bool isRTF = false;
  EXPECT_EQ(TaeAdvEditClipboard::GetClipboardText(false, isRTF), u"{\\rtf1 rich}");
  EXPECT_TRUE(isRTF);
  EXPECT_EQ(TaeAdvEditClipboard::GetClipboardText(true, isRTF), u"Gr\u00fc\u00dfe");
  EXPECT_FALSE(isRTF);
  TaeAdvEditClipboard::RegisterCreateMethod({});
}

}  // namespace
}  // namespace zv
