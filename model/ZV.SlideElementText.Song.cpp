// A text resource and song lyrics: one song slide into the text, the text
// out as the next song slide, and the model's template styles given to the
// song reader.
#include "ZV.AdvEditRTFSong.h"
#include "ZV.PresentationsShared.h"
#include "ZV.SlideElementText.h"

namespace zv {

void RegisterSongTemplateStyles() {
  RegisterRTFSongTemplateStyleFlags([](int32_t TemplateStyle) {
    const TTemplateStyleInfo* style = GetTemplateStyle(TemplateStyle);
    return style && style->NeverListItem;
  });
}

void ThxTextResource::RTFSongToResource(const TaeRTFSong& RTFSong, int32_t SlideIndex) {
  {
    ThxScopedModelLock<ThxTextResource> lock(this);
    TaeTextData& text = FSharedData->TextData();
    RTFSong.SlideToTextData(SlideIndex, text);
    if (text.ParagraphCount() == 0) text.NewParagraph(-1, TaeNewParagraphUseAttribute::paNew);
    UpdateHiddenParagraphs();
  }
  TextReplaced(false);
}

void ThxTextResource::ResourceToRTFSong(TaeRTFSong& RTFSong) {
  ThxScopedModelLock<ThxTextResource> lock(this);
  RTFSong.AppendTextData(FSharedData->TextData());
}

}  // namespace zv
