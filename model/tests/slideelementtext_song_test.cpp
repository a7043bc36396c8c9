// Song lyrics and text elements: one song slide into a text resource, the
// resources back out as song slides, and the model's style table as the song
// reader's plain styles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZV.AdvEditRTFSong.h"
#include "ZV.SlideElementText.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

class SongTextTest : public ModelTest {
 protected:
  // The model's start-up has given the song reader the template styles.
  SongTextTest() {
    RegisterRTFSongLabelTest(
        [](const std::u16string& Text, bool) { return Text.rfind(u"Verse", 0) == 0 || Text.rfind(u"Chorus", 0) == 0; });
  }
  ~SongTextTest() override { RegisterRTFSongLabelTest({}); }

  ThxTextResource* AddText(const std::u16string& UID) {
    ThxSlideElement* element = Slide->CreateElement(etText, -1);
    auto* resource = new ThxTextResource(UID);
    element->ForegroundPainter()->SetResource(resource);
    return resource;
  }
  static std::vector<std::string> Lines(ThxTextResource& Resource) {
    std::vector<std::string> lines;
    TaeTextData& text = Resource.LockTextData();
    for (int i = 0; i < text.ParagraphCount(); ++i) {
      std::u16string line = text.Paragraph(i).Text();
      if (!line.empty() && line.back() == kParaSeparator) line.pop_back();
      lines.push_back(U8(line));
    }
    Resource.UnLockTextData();
    return lines;
  }
};

using Strings = std::vector<std::string>;

TEST_F(SongTextTest, EachSlideBecomesTheTextOfItsElement) {
  TaeRTFSong song;
  song.SetText(u"Verse 1\r\nAmazing grace\r\n\r\nChorus\r\nMy chains are gone\r\n\r\n\r\n");
  ASSERT_EQ(song.SlideCount(), 2);
  ThxTextResource* text = AddText(u"CONTENT_SONG");
  text->RTFSongToResource(song, 1);
  EXPECT_EQ(Lines(*text), (Strings{"Chorus", "My chains are gone"}));
  TaeTextData& data = text->LockTextData();
  EXPECT_EQ(data.Paragraph(0).ReadParagraphAttributes().TemplateStyle(), 102);
  EXPECT_EQ(data.Paragraph(1).ReadParagraphAttributes().TemplateStyle(), 101);
  text->UnLockTextData();

  // A slide the song does not have leaves one empty paragraph.
  for (int32_t beyond : {2, -1}) {
    text->RTFSongToResource(song, beyond);
    EXPECT_EQ(Lines(*text), (Strings{""})) << beyond;
    EXPECT_TRUE(text->IsEmptyText());
  }
}

TEST_F(SongTextTest, ElementTextsGoBackAsSongSlides) {
  const std::vector<std::u16string> slides = {u"Verse 1\r\nline one", u"Chorus\r\nline two\r\nline three",
                                              u"Verse 2"};
  TaeRTFSong song;
  for (size_t i = 0; i < slides.size(); ++i) {
    ThxTextResource* text = AddText(u"CONTENT_SONG-" + std::u16string(1, char16_t(u'0' + i)));
    text->SetPlainText(slides[i]);
    text->ResourceToRTFSong(song);
  }
  ASSERT_EQ(song.SlideCount(), 3);

  // Through the stored RTF and back into elements, each slide as it was.
  TaeRTFSong stored;
  stored.SetRTF(song.RTF());
  ASSERT_EQ(stored.SlideCount(), 3);
  ThxTextResource* shown = AddText(u"shown");
  const Strings expected[] = {{"Verse 1", "line one"}, {"Chorus", "line two", "line three"}, {"Verse 2"}};
  for (int32_t i = 0; i < 3; ++i) {
    shown->RTFSongToResource(stored, i);
    EXPECT_EQ(Lines(*shown), expected[i]) << i;
  }
}

TEST_F(SongTextTest, TheStyleTableDecidesWhichParagraphsArePlain) {
  // 300 is flagged, 302 is not: a paragraph of 300 after list paragraphs
  // starts a slide, one of 302 does not.
  TaeRTFSong song;
  song.SetPresentationType(ptPresentation);
  TaeTextData& text = song.TextData();
  for (auto [line, style] : {std::pair{u"one", 302}, std::pair{u"two", 302}, std::pair{u"Title", 300},
                             std::pair{u"three", 302}}) {
    TaeRawParagraph* p = text.NewParagraph(-1, TaeNewParagraphUseAttribute::paNew);
    p->AppendText(line, nullptr, true);
    p->SetTemplateStyleNo(style);
  }
  song.IndexSlides();
  EXPECT_EQ(song.SlideCount(), 2);
  EXPECT_EQ(U8(song.GetSlidePlainText(1)), "Title\r\nthree\r\n");
}

// A scripture slide with its reference: the element's hidden paragraphs are
// worked out again, so on an output the reference shows after the verse.
TEST(SongScriptureText, TheReferenceOfAScriptureSlideMovesAfterTheVerse) {
  ThxRecordingShowController controller(dmLive);
  ThxPresentation* presentation = controller.PresentationList().CreatePresentation(ptScripture);
  ThxSlide* slide = presentation->SlideList().Add(std::make_unique<ThxSlide>(&presentation->SlideList()));
  ThxSlideElement* element = slide->CreateElement(etText, -1);
  auto* text = new ThxTextResource(u"CONTENT_SCRIPTURE");
  element->ForegroundPainter()->SetResource(text);

  TaeRTFSong song;
  song.SetPresentationType(ptScripture);
  song.SetText(u"For God so loved the world");
  song.AddReference(0, u"John 3:16", 202);
  text->RTFSongToResource(song, 0);

  std::vector<std::string> visible;
  TaeTextData& data = text->LockTextData();
  for (int i = 0; i < data.ParagraphCount(); ++i) {
    if (data.Paragraph(i).WYSIWYGHidden()) continue;
    std::u16string line = data.Paragraph(i).Text();
    if (!line.empty() && line.back() == kParaSeparator) line.pop_back();
    visible.push_back(U8(line));
  }
  text->UnLockTextData();
  EXPECT_EQ(visible, (Strings{"For God so loved the world", "John 3:16"}));
}

}  // namespace
}  // namespace zv::test
