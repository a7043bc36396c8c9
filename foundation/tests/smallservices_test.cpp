/*
 * Checks file type detection by extension and the replaceable cursor service. The cursor service
 * is one registration shared by the whole process, so that test clears it at the start and again
 * at the end.
 */
#include <gtest/gtest.h>

#include "HX.Cursor.h"
#include "HX.PptFileTypes.h"

namespace zv {
namespace {

TEST(PptFileTypes, ExtensionsInAnyCase) {
  struct Case {
    const char16_t* name;
    bool pptx, ppt;
  } cases[] = {{u"a.pptx", true, true},      {u"a.PPSX", true, true},   {u"a.pptm", true, true},
               {u"a.ppsm", true, true},      {u"a.ppt", false, true},   {u"a.Pps", false, true},
               {u"a.pdf", false, false},     {u"pptx", false, false},   {u"/x.pptx/a", false, false},
               {u"a.pptx.lnk", false, false}};
  // In the table every pptx name is also a ppt name, but not the reverse. Only the last extension
  // of the name itself counts: a folder called x.pptx or a further .lnk gives no match.
  for (const auto& c : cases) {
    EXPECT_EQ(IsPptxFile(c.name), c.pptx);
    EXPECT_EQ(IsPptFile(c.name), c.ppt);
  }
}

class FakeCursors : public IhxCursorService {
 public:
  TCursor SetCursor(TCursor cursor) override {
    TCursor old = current;
    current = cursor;
    return old;
  }
  TCursor current = 0;
};

TEST(Cursor, SetAnswersThePreviousCursorAndNeedsARegisteredService) {
  RegisterCursorService(nullptr);
  // Without a registered service the call throws.
  EXPECT_THROW(SetPlatformCursor(-11), ECursorServiceMissing);
  auto cursors = std::make_shared<FakeCursors>();
  RegisterCursorService(cursors);
  // The fake starts at 0, so the first call answers 0 and the second the -11 set before it.
  EXPECT_EQ(SetPlatformCursor(-11), 0);
  EXPECT_EQ(SetPlatformCursor(0), -11);
  RegisterCursorService(nullptr);
}

}  // namespace
}  // namespace zv
