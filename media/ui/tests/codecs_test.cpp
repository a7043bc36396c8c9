// The codec list dialog: the log list's text in the memo with its caret at
// the start, a scroll bar only when the lines do not fit (applied again on
// each resize), OK in the middle of the button bar.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QWidget>

#include "HX.LogList.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Memo.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZVform.VideoCodecTroubleshooting.VCL.h"

namespace zv {
namespace {

TEST(CodecList, TheScrollBarRuleCountsLinesTimesTheirHeight) {
  EXPECT_FALSE(CodecListWantsScrollBar(3, 15, 100));
  EXPECT_TRUE(CodecListWantsScrollBar(7, 15, 105)) << "reaching the height is enough";
  EXPECT_TRUE(CodecListWantsScrollBar(40, 15, 100));
}

TEST(CodecList, TheMemoShowsTheLogWithAScrollBarOnlyWhenItDoesNotFit) {
  ThxLogList* log = GlobalLogList();
  ASSERT_NE(log, nullptr);
  log->AddList({u"FILE - 2026-12-28 10:00:00", u"h264 decoder", u"aac decoder", u"FEED - 2026-12-28 10:05:00",
                u"v4l2 source", u"DVD - 2026-12-28 10:10:00", u"mpeg2 decoder", u"ac3 decoder"});
  TForm_VideoCodecTroubleshooting dialog(nullptr);
  EXPECT_EQ(dialog.Widget()->windowTitle(), QStringLiteral("Video Codec Troubleshooting"));
  EXPECT_EQ(dialog.Label_Heading->Caption(), u"Last Video Codecs Used");
  const std::u16string text = dialog.Memo_Codecs->Text();
  EXPECT_NE(text.find(u"h264 decoder"), std::u16string::npos);
  EXPECT_EQ(dialog.Memo_Codecs->EditWidget()->textCursor().position(), 0);
  EXPECT_TRUE(dialog.Memo_Codecs->ReadOnly());
  dialog.SetBounds(0, 0, 560, 1200);
  dialog.Panel_MainResize();
  EXPECT_EQ(dialog.Memo_Codecs->ScrollBars(), ssNone);
  dialog.SetBounds(0, 0, 560, 200);
  dialog.Panel_MainResize();
  EXPECT_EQ(dialog.Memo_Codecs->ScrollBars(), ssVertical);
  dialog.SetBounds(0, 0, 400, 300);
  dialog.Panel_ButtonsResize();
  ASSERT_GT(dialog.Panel_Buttons->Width(), 0);
  EXPECT_EQ(dialog.Button_OK->Left(), (dialog.Panel_Buttons->Width() - dialog.Button_OK->Width()) / 2);
}

}  // namespace
}  // namespace zv
