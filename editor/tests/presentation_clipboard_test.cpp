// The presentation clipboard holder on the process's own clipboard: the
// copy id it publishes, what ends a valid paste, that a second copy frees
// the first, that slides refuse an element paste, that a clipboard owned
// elsewhere is never read, and that without a clipboard nothing is held.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "HX.Clipboard.h"
#include "ZV.PresentationsClipbrd.h"
#include "test_app.h"

namespace zv {
namespace {

// A presentation that counts its end, to see which copy the holder freed.
class TCountedPresentation : public ThxPresentation {
 public:
  explicit TCountedPresentation(int& Freed) : ThxPresentation(ptPresentation), FFreed(Freed) {}
  ~TCountedPresentation() override { ++FFreed; }

 private:
  int& FFreed;
};

// Returned as a pointer to the base class because TakeAndCopy empties the caller's own variable,
// so the tests need a std::unique_ptr<ThxPresentation> to pass, not one to the derived type.
std::unique_ptr<ThxPresentation> Counted(int& Freed) { return std::make_unique<TCountedPresentation>(Freed); }

// A clipboard another program owns: any read would wait on that program.
class TForeignClipboard : public IhxClipboard {
 public:
  std::u16string GetAsString(ThxDataType) override {
    // Both content queries, this one and IsValidType, raise the count; OwnsClipboard leaves it
    // alone, so asking who owns the clipboard is free while looking inside it shows up.
    ++Reads;
    return {};
  }
  void SetAsString(ThxDataType, const std::u16string&) override {}
  bool IsValidType(ThxDataType) override {
    ++Reads;
    return true;
  }
  bool OwnsClipboard() override { return false; }
  // Static because the registered create method makes the instances and the test holds none of
  // them. The count therefore outlives an instance and has to be reset before a measurement.
  static inline int Reads = 0;
};

class PresentationClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
  // The create method is shared by the whole process and two tests replace it. Restoring it here
  // also covers a test that left early on a failed ASSERT.
  void TearDown() override { ThxClipboard::RegisterDefaultCreateMethod(CreateQtClipboard); }
};

TEST_F(PresentationClipboardTest, ACopyPublishesABracedGuidAndHoldsThePresentation) {
  ThxPresentationClipboardAccess holder;
  EXPECT_FALSE(holder.ValidPaste());
  int freed = 0;
  std::unique_ptr<ThxPresentation> copy = Counted(freed);
  ThxPresentation* given = copy.get();
  holder.TakeAndCopy(copy, piSelectedElements);
  // An emptied pointer shows that ownership moved to the holder; the raw pointer saved before the
  // call identifies the object afterwards.
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(holder.PresentationRef(), given);
  EXPECT_EQ(holder.PasteItem(), piSelectedElements);
  const std::u16string id = holder.PresentationCopyID();
  // 32 digits, 4 hyphens and 2 braces make 38. This is an ASSERT because the checks below index
  // into the string.
  ASSERT_EQ(id.size(), 38u);
  EXPECT_EQ(id.front(), u'{');
  EXPECT_EQ(id.back(), u'}');
  // The brace sits at 0 and eight digits fill 1 to 8, so the first hyphen is at 9; groups of four
  // digits put the others at 14, 19 and 24.
  for (size_t at : {9, 14, 19, 24}) EXPECT_EQ(id[at], u'-') << at;
  // UTF-16 with its terminating zero, nothing else.
  const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data("Zevarinthal Presentation Data");
  // 38 characters and the zero are 39 units of two bytes, 78 in all.
  EXPECT_EQ(bytes.size(), 78);
  EXPECT_EQ(ThxClipboard::Create()->GetAsString(DataTypePresentationData), id);
  EXPECT_TRUE(holder.ValidPaste());
}

TEST_F(PresentationClipboardTest, AnotherCopyEndsTheValidPasteButKeepsTheHeldPresentation) {
  ThxPresentationClipboardAccess holder;
  int freed = 0;
  std::unique_ptr<ThxPresentation> copy = Counted(freed);
  holder.TakeAndCopy(copy, piSelectedElements);
  // The new text comes from this same process, so the paste ends here without another program
  // taking the clipboard.
  ThxClipboard::Create()->SetAsString(DataTypeUnicodeText, u"a word from elsewhere");
  EXPECT_FALSE(holder.ValidPaste());
  EXPECT_NE(holder.PresentationRef(), nullptr);
  EXPECT_EQ(freed, 0);
}

TEST_F(PresentationClipboardTest, CopyingTwiceFreesTheFirstAndTheEndFreesTheSecond) {
  // Declared outside the block so that the count can still be read after the holder is destroyed.
  int freed = 0;
  {
    ThxPresentationClipboardAccess holder;
    std::unique_ptr<ThxPresentation> first = Counted(freed);
    holder.TakeAndCopy(first, piSelectedElements);
    const std::u16string firstID = holder.PresentationCopyID();
    std::unique_ptr<ThxPresentation> second = Counted(freed);
    holder.TakeAndCopy(second, piSelectedSlides);
    // The variable first was emptied by its copy, so this one release can come only from the
    // holder replacing what it held.
    EXPECT_EQ(freed, 1);
    EXPECT_NE(holder.PresentationCopyID(), firstID);
    EXPECT_EQ(holder.PasteItem(), piSelectedSlides);
    EXPECT_TRUE(holder.ValidPaste());
  }
  EXPECT_EQ(freed, 2);
}

TEST_F(PresentationClipboardTest, CopiedSlidesRefuseAnElementPaste) {
  ThxPresentationClipboardAccess holder;
  // The target is never handed the holder; CanPasteElements reaches it through this registration.
  RegisterPresentationClipboard(&holder);
  ThxPresentation target(ptPresentation);
  auto slide = std::make_unique<ThxSlide>(&target.SlideList());
  ThxSlide* added = target.SlideList().Add(std::move(slide));
  target.SetCurrentSlide(added);
  int freed = 0;
  std::unique_ptr<ThxPresentation> slides = Counted(freed);
  holder.TakeAndCopy(slides, piSelectedSlides);
  // The paste is valid as such, so the refusal below comes from the kind of item. The same target
  // accepts once elements are copied.
  EXPECT_TRUE(holder.ValidPaste());
  EXPECT_FALSE(target.CanPasteElements());
  std::unique_ptr<ThxPresentation> elements = Counted(freed);
  holder.TakeAndCopy(elements, piSelectedElements);
  EXPECT_TRUE(target.CanPasteElements());
  // Withdrawn while the holder still exists, since the registration is a plain pointer to a local
  // object.
  RegisterPresentationClipboard(nullptr);
}

TEST_F(PresentationClipboardTest, AClipboardOwnedElsewhereIsNeverRead) {
  ThxPresentationClipboardAccess holder;
  int freed = 0;
  std::unique_ptr<ThxPresentation> copy = Counted(freed);
  holder.TakeAndCopy(copy, piSelectedElements);
  // Swapped in only after the copy, so the holder has a presentation and an id to check when
  // ownership appears to have gone elsewhere.
  ThxClipboard::RegisterDefaultCreateMethod([]() -> std::shared_ptr<IhxClipboard> {
    return std::make_shared<TForeignClipboard>();
  });
  TForeignClipboard::Reads = 0;
  EXPECT_FALSE(holder.ValidPaste());
  EXPECT_EQ(TForeignClipboard::Reads, 0);
}

TEST_F(PresentationClipboardTest, WithoutAClipboardNothingIsHeldAndTheCallerKeepsItsCopy) {
  ThxPresentationClipboardAccess holder;
  int freed = 0;
  std::unique_ptr<ThxPresentation> first = Counted(freed);
  holder.TakeAndCopy(first, piSelectedElements);
  ThxClipboard::RegisterDefaultCreateMethod(nullptr);
  std::unique_ptr<ThxPresentation> second = Counted(freed);
  holder.TakeAndCopy(second, piSelectedElements);
  // The failed copy leaves the second presentation with the caller, yet the first is released: the
  // count of 1 below is the first, as the second is still alive here.
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(holder.PresentationRef(), nullptr);
  EXPECT_EQ(holder.PresentationCopyID(), u"");
  EXPECT_EQ(freed, 1);
  EXPECT_FALSE(holder.ValidPaste());
}

}  // namespace
}  // namespace zv
