/*
 * Drives the rich edit control inside the test process: a test sets text, sends window messages or
 * Qt events, then compares the control's state or the pixels it paints into an image. MakeEdit
 * fixes the size of each control, so expected geometry follows from those numbers and the
 * control's own margins. Perform handles a message at once, while posted keys wait until
 * DrainEvents runs the queue, and the tests of change notices depend on that difference. The later
 * tests cover input methods, clipped drawing of misspelling waves and a failed import, with
 * scripted dialogs in place of the real ones.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>

#include "HX.Canvas.h"
#include "richedit_support.h"

namespace zv {
namespace {

using richtest::MakeEdit;

TEST(RichEdit, ShortTextKeepsTheTopAndDisablesTheBar) {
  auto edit = MakeEdit(300, 200);
  edit->SetText(u"One short line");
  EXPECT_TRUE(edit->TextFormatter().Formatted());
  EXPECT_EQ(edit->VPos(), 0);
  // The document is shorter than the view, so the highest position is 0 and not the negative
  // difference of the two heights.
  edit->SetVPos(50);
  EXPECT_EQ(edit->VPos(), 0);
  EXPECT_FALSE(edit->VertScrollbar().Enabled());
  EXPECT_TRUE(edit->VertScrollbar().Visible());
}

TEST(RichEdit, ScrollingIsClampedToTheDocument) {
  auto edit = MakeEdit(300, 200);
  edit->SetText(richtest::Paragraphs(60, u"A line of text in the editor"));
  // Without a document higher than the view, the clamp checked below would be 0 and prove nothing.
  ASSERT_GT(edit->DocumentHeight(), edit->EditorHeight());
  EXPECT_TRUE(edit->VertScrollbar().Enabled());
  // Max is the full document height, not the last position. With a height of 900 and a page of
  // 200, the last position is 700.
  EXPECT_EQ(edit->VertScrollbar().Max(), edit->DocumentHeight());
  EXPECT_EQ(edit->VertScrollbar().PageSize(), edit->EditorHeight());
  edit->SetVPos(99999);
  EXPECT_EQ(edit->VPos(), edit->DocumentHeight() - edit->EditorHeight());
  EXPECT_EQ(edit->VertScrollbar().Position(), edit->VPos());
  edit->SetVPos(-10);
  EXPECT_EQ(edit->VPos(), 0);
}

TEST(RichEdit, GeometryLeavesTheScrollBarOut) {
  auto edit = MakeEdit(300, 200);
  TRect r = edit->RealClientRect();
  EXPECT_EQ(r.Right, 300 - edit->VertScrollbar().Width());
  // The margin counts on both sides and the border only on the right: a width of 280 with margin 4
  // and border 2 leaves 270 for the text.
  EXPECT_EQ(edit->TextWidth(), edit->EditorWidth() - 2 * edit->MarginX() - edit->RightBorder());
  ThxPointF p = edit->ClientToEditor(ThxPointF{10, 20});
  ThxPointF back = edit->EditorToClient(p);
  EXPECT_FLOAT_EQ(back.X, 10);
  EXPECT_FLOAT_EQ(back.Y, 20);
}

TEST(RichEdit, VPosChangesInsideTheChangeLockArriveOnceWhenItCloses) {
  auto edit = MakeEdit(300, 200);
  edit->SetText(richtest::Paragraphs(60, u"Scrolled text"));
  int vposChanges = 0;
  edit->OnVPosChange = [&](ThxComponent*) { ++vposChanges; };
  // The lock counts its nesting. The inner EndChange only lowers the count, and the outer one
  // delivers a single notice for both moves.
  edit->BeginChange();
  edit->BeginChange();
  edit->SetVPos(20);
  edit->SetVPos(40);
  edit->EndChange();
  EXPECT_EQ(vposChanges, 0);
  edit->EndChange();
  EXPECT_EQ(vposChanges, 1);
  // With no lock open, the notice comes at once.
  edit->SetVPos(0);
  EXPECT_EQ(vposChanges, 2);
}

TEST(RichEdit, HeldKeysNotifyOnceAfterTheQueuedInput) {
  auto edit = MakeEdit(300, 200);
  edit->SetText(u"");
  int changes = 0;
  // Attached after SetText, so a notice raised inside that call is not counted.
  edit->OnChange = [&](ThxComponent*) { ++changes; };
  // The keys are posted, not sent, so all forty wait in the queue together and are handled in one
  // drain.
  richtest::PostKeys(*edit, std::u16string(40, u'x'));
  richtest::DrainEvents();
  EXPECT_EQ(edit->Text(), std::u16string(40, u'x'));
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(edit->NeedChanged());
}

TEST(RichEdit, ChangedDeliversTheChangeOwedByTheLastKey) {
  auto edit = MakeEdit(300, 200);
  edit->SetText(u"");
  int changes = 0;
  edit->OnChange = [&](ThxComponent*) { ++changes; };
  // The letter is handled at once, but its notice stays owed until the queue runs or Changed is
  // called.
  edit->Perform(WM_CHAR, 'a', 1);
  EXPECT_TRUE(edit->NeedChanged());
  EXPECT_EQ(changes, 0);
  // As a save command does before it reads the text.
  edit->Changed();
  EXPECT_EQ(changes, 1);
  // Running the queue must not deliver the same change a second time, since Changed has already
  // settled it.
  richtest::DrainEvents();
  EXPECT_EQ(changes, 1);
}

TEST(RichEdit, ControlCodesAndDeleteAreNotText) {
  auto edit = MakeEdit(300, 200);
  edit->SetText(u"");
  // Backspace, escape, the last code below the space, and delete: they can arrive as characters,
  // yet must not enter the text.
  for (char16_t c : {char16_t(8), char16_t(27), char16_t(31), char16_t(127)}) edit->Perform(WM_CHAR, c, 1);
  EXPECT_EQ(edit->Text(), u"");
  edit->SetReadOnly(true);
  edit->Perform(WM_CHAR, 'q', 1);
  EXPECT_EQ(edit->Text(), u"");
}

TEST(RichEdit, CaretWidthIsZeroOrOne) {
  auto edit = MakeEdit(100, 50);
  // The width is clamped at both ends: -3 gives 0, and 2 or 7 gives 1.
  struct Case {
    int in, out;
  } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 1}, {7, 1}};
  for (const Case& c : cases) {
    edit->SetCaretWidth(c.in);
    EXPECT_EQ(edit->CaretWidth(), c.out) << c.in;
  }
}

TEST(RichEdit, ScalingDoublesTheMarginsAndTheRightBorder) {
  auto edit = MakeEdit(300, 200);
  edit->SetRightBorder(3);
  // Read before scaling, so the test holds whatever the default margins are.
  const int mx = edit->MarginX(), my = edit->MarginY();
  // The factor is the first number over the second, so 2 over 1 turns the border of 3 into 6.
  edit->ChangeScale(2, 1);
  EXPECT_EQ(edit->MarginX(), 2 * mx);
  EXPECT_EQ(edit->MarginY(), 2 * my);
  EXPECT_EQ(edit->RightBorder(), 6);
  // A zero divisor keeps everything.
  edit->ChangeScale(3, 0);
  EXPECT_EQ(edit->MarginX(), 2 * mx);
}

TEST(RichEdit, ParagraphPositionsAreInClientCoordinates) {
  auto edit = MakeEdit(300, 200);
  edit->SetText(richtest::Paragraphs(5, u"Line"));
  EXPECT_EQ(edit->ParaIndexToYPos(0), edit->MarginY());
  int y1 = edit->ParaIndexToYPos(1), y2 = edit->ParaIndexToYPos(2);
  EXPECT_GT(y1, edit->MarginY());
  EXPECT_GT(y2, y1);
  // Index 99 is past the last paragraph, 4, and still gives a position below that paragraph's top.
  EXPECT_GT(edit->ParaIndexToYPos(99), edit->ParaIndexToYPos(4));
  // The reverse lookup: a point two pixels inside the third paragraph must give back its index, 2.
  EXPECT_EQ(edit->ParaIndexFromXY(edit->MarginX() + 2, y2 + 2), 2);
}

TEST(RichEdit, RtfRoundTripsAndPaints) {
  auto edit = MakeEdit(300, 120);
  edit->SetRTF(u"{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24 Hello \\b world\\b0\\par}");
  // The closing \par ends the paragraph and adds no line break to the text.
  EXPECT_EQ(edit->Text(), u"Hello world");
  EXPECT_NE(edit->RTF().find(u"\\b"), std::u16string::npos);
  QImage image(300, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The canvas lives only in this scope, so painting has ended before the pixels are read.
    ThxCanvas canvas(image);
    edit->PaintToCanvas(canvas);
  }
  // White counts nothing here, so the dark pixels can only come from the painted control. A low
  // limit of 30 does not depend on exact glyph shapes.
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 30);
}

TEST(RichEdit, SelectionPaintsInTheHighlightColours) {
  auto edit = MakeEdit(300, 120);
  edit->SetText(u"Selected words");
  edit->SelectAll();
  QImage image(300, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    ThxCanvas canvas(image);
    edit->PaintToCanvas(canvas);
  }
  // Taken from the system colours, not written as a number, so the test follows whatever highlight
  // colour is in force.
  QColor highlight = ToQColor(SystemColor(COLOR_HIGHLIGHT));
  int hits = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (QColor(image.pixel(x, y)) == highlight) ++hits;
  EXPECT_GT(hits, 100);
}

TEST(RichEdit, LiveSpellingWithoutASpellerRaises) {
  auto edit = MakeEdit(100, 50);
  EXPECT_THROW(edit->DoLiveSpellCheck(), Exception);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(RichEditInputMethod, CommittedTextIsTypedAndTheCaretIsAnswered) {
  auto edit = richtest::MakeEdit(300, 100);
  edit->SetText(u"");
  QInputMethodEvent commit;
  // The string ends in the codes 1 and 127, which must be dropped from committed text just as from
  // typed characters.
  commit.setCommitString(QString::fromUtf16(u"\u00E9t\u00E9\x01\x7F"));
  QCoreApplication::sendEvent(edit->Widget(), &commit);
  EXPECT_EQ(edit->Text(), u"\u00E9t\u00E9");
  QInputMethodQueryEvent query(Qt::ImCursorRectangle | Qt::ImEnabled);
  QCoreApplication::sendEvent(edit->Widget(), &query);
  EXPECT_TRUE(query.value(Qt::ImEnabled).toBool());
  // A QRect is valid only if it is at least one pixel wide and high, so an empty caret rectangle
  // would fail.
  EXPECT_TRUE(query.value(Qt::ImCursorRectangle).toRect().isValid());
}

}  // namespace
}  // namespace zv

#include "HX.AdvEditRenderGDI.h"
#include "HX.FileDialogs.h"
#include "HX.MessageDlg.h"
#include "HX.RichEditConverters.h"
#include "HX.AdvEditSpeller.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Counts pixels of exactly pure red from column FromX to the right edge; blended shades are left
// out.
int CountRed(const QImage& Image, int FromX) {
  int n = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = FromX; x < Image.width(); ++x)
      if (Image.pixel(x, y) == qRgb(255, 0, 0)) ++n;
  return n;
}

TEST(RenderGDI, MisspellingWavesStayInsideTheClipRectangle) {
  test::TempDir dir;
  auto edit = richtest::MakeEdit(300, 60);
  edit->SetText(u"gracce gracce gracce");
  edit->SetLiveSpeller(CreateSpeller("/usr/share/hunspell/", dir.path() + "/", "/nonexistent/"));
  edit->DoLiveSpellCheck();
  QImage whole(300, 60, QImage::Format_RGB32), part(300, 60, QImage::Format_RGB32);
  whole.fill(Qt::white);
  part.fill(Qt::white);
  {
    ThxCanvas canvas(whole);
    RenderFormattedTextGDIDefault(edit->TextFormatter(), canvas, TRect(0, 0, 300, 60), TPoint(5, 5));
  }
  {
    ThxCanvas canvas(part);
    // Same text and offset as above, but the clip ends at 30, so column 30 is the first that must
    // stay untouched.
    RenderFormattedTextGDIDefault(edit->TextFormatter(), canvas, TRect(0, 0, 30, 60), TPoint(5, 5));
  }
  // Proves that waves do reach past column 30; without this, the zero count in the clipped picture
  // would say nothing. The last check shows that the clip still lets the waves inside it through.
  EXPECT_GT(CountRed(whole, 30), 20);
  EXPECT_EQ(CountRed(part, 30), 0);
  EXPECT_GT(CountRed(part, 0), 0);
}

// Records the warning instead of showing it.
class TRecordedMessages : public IhxMessageDlg {
 public:
  TModalResult hxMessageDlgEx(const std::u16string&, const std::u16string& Msg, TMsgDlgType, const ThxDlgButtons&,
                              const ThxDlgButtons&, int32_t, TModalResult DefaultResult) override {
    Shown.push_back(Msg);
    return DefaultResult;
  }
  // Static because the factory makes a new object for each request, so the record must outlive
  // them. A test has to clear it before use.
  static inline std::vector<std::u16string> Shown;
};

TEST(RichEditImport, AnUnknownTypeWarnsAndImportsNothing) {
  ThxMessageDlg::RegisterDefaultCreateMethod([] { return std::shared_ptr<IhxMessageDlg>(new TRecordedMessages()); });
  TRecordedMessages::Shown.clear();
  test::TempDir dir;
  test::ScopedEnv common("ZV_COMMON_APPDATA", dir.path());
  auto edit = richtest::MakeEdit(300, 60);
  edit->SetText(u"kept");
  auto dialogs = std::make_shared<ThxScriptedFileDialogs>();
  dialogs->Push(ThxFileDialogAnswer{dir.path() + "/x.do", 5});
  // Registering returns the former dialogs, which are put back below.
  auto previous = RegisterFileDialogs(dialogs);
  std::string folder;
  EXPECT_FALSE(ThxRichEditConverters::OpenDialogAndImport(*edit, folder));
  // Cancelling also returns false but gives no warning, so the two calls together leave just one
  // message.
  dialogs->PushCancel();
  EXPECT_FALSE(ThxRichEditConverters::OpenDialogAndImport(*edit, folder));
  RegisterFileDialogs(previous);
  ThxMessageDlg::RegisterDefaultCreateMethod(nullptr);
  EXPECT_EQ(TRecordedMessages::Shown, std::vector<std::u16string>{ThxRichEditConverters::kImportFailed});
  EXPECT_EQ(edit->Text(), u"kept");
  // The folder of the picked file is handed back although the import failed, and the cancelled
  // call leaves it as it was.
  EXPECT_EQ(folder, dir.path());
}

}  // namespace
}  // namespace zv
