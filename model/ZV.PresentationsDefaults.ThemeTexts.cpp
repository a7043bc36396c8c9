// The sample texts of the built-in themes, so that a theme can be judged in
// the editor and in the options previews.
#include "HX.AdvEditTextBuilder.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.SlideElementText.h"

namespace zv {
namespace {

using ThxPresentationLock = ThxScopedModelLock<ThxPresentation>;

// The texts in English. The worship-song lines are the program's own; the
// scripture is Genesis 1:1-2 in the King James Version (public domain).
const std::u16string kThemeTexts[] = {
    u"verse\u00A01",
    u"Morning light across the hills,",
    u"every heart awake to sing;",
    u"grace that finds us, grace that fills,",
    u"hope in everything.",
    u"In the beginning God created the heaven and the earth.\u00A0",
    u"And the earth was without form, and void; and darkness was upon the face of the deep. And the Spirit "
    u"of God "
    u"moved upon the face of the waters.\u00A0",
    u"Genesis 1:1-2 (KJV)",
    u"title style",
    u"subtitle style",
    u"content style",
    u"next line",
    u"next line\u00A01",
    u"next line\u00A02",
    u"12, 5",
    u"message alert",
    u"Song Title Example",
    u"Author",
    u"\u00A9 2014 Publishing Company Copyright",
};

// The reference points to static storage, either a table entry or the empty fallback, so callers
// may keep it.
const std::u16string& T(ThxThemeText Text) { return ThemeText(Text); }

// Holds an element inside one update for a scope.
class ThxElementUpdate {
 public:
  // The element must not be null, as it is used at once. It is not owned and has to outlive the
  // scope.
  explicit ThxElementUpdate(ThxSlideElement* Element) : FElement(Element) { FElement->BeginUpdate(); }
  ~ThxElementUpdate() { FElement->EndUpdate(); }
  // A copy would run EndUpdate a second time for a single BeginUpdate.
  ThxElementUpdate(const ThxElementUpdate&) = delete;
  ThxElementUpdate& operator=(const ThxElementUpdate&) = delete;

 private:
  ThxSlideElement* FElement;
};

ThxTextResource* NewTextResource(ThxSlideElement* Element) {
  // The cast gives null when no text resource comes back, so each caller or the function it passes
  // the result to has to check for that.
  return dynamic_cast<ThxTextResource*>(ThxPresentation::CreateTextResource(Element, CreateUID()));
}

// The builder's text becomes a new text resource of the element.
void GiveBuiltText(ThxSlideElement* Element, TaeTextBuilder& Builder) {
  // Unlike the Set...Text functions, this renews the styles of the resource only; the element's
  // style defaults and preparation are not touched.
  ThxTextResource* resource = NewTextResource(Element);
  if (!resource) return;
  resource->SetTextFromBuilder(Builder);
  resource->InvalidateTextStyles();
}

void StyledRun(TaeTextBuilder& Builder, int Style, const std::u16string& Text) {
  Builder.TemplateStyleNo(Style);
  Builder.AddText(Text);
}

void AddSongText(TaeTextBuilder& Builder) {
  StyledRun(Builder, 102, T(ThxThemeText::Verse1));
  Builder.NewLine();
  // Set once for all four song lines; the heading above them was written in 102.
  Builder.TemplateStyleNo(101);
  const ThxThemeText lines[] = {ThxThemeText::SongLine1, ThxThemeText::SongLine2, ThxThemeText::SongLine3,
                                ThxThemeText::SongLine4};
  for (size_t i = 0; i < std::size(lines); ++i) {
    // Breaks go between the lines only, so the text ends with the fourth line and not with an
    // empty one.
    if (i > 0) Builder.NewLine();
    Builder.AddText(T(lines[i]));
  }
}

// Both verses run on in one paragraph: the numbers in style 203, the words in 201. The no-break
// space that ends each verse text keeps the first verse apart from the "2 " after it. The
// reference gets its own line in 202.
void AddScriptureText(TaeTextBuilder& Builder) {
  StyledRun(Builder, 203, u"1 ");
  StyledRun(Builder, 201, T(ThxThemeText::ScriptureVerse1));
  StyledRun(Builder, 203, u"2 ");
  StyledRun(Builder, 201, T(ThxThemeText::ScriptureVerse2));
  Builder.NewLine();
  StyledRun(Builder, 202, T(ThxThemeText::ScriptureReference));
}

void AddPresentationText(TaeTextBuilder& Builder) {
  Builder.TemplateStyleNo(302);
  // List levels count from 0 while the sample captions count from 1. The first line has style 302
  // and list level 0; caption "level 2" has 303 and list level 1, and "level 8" has 309 and list
  // level 7.
  Builder.ListLevel(0);
  Builder.AddText(T(ThxThemeText::ContentStyle));
  for (int level = 2; level <= 8; ++level) {
    Builder.NewLine();
    Builder.TemplateStyleNo(301 + level);
    Builder.ListLevel(level - 1);
    Builder.AddText(ThemeLevelText(level));
  }
}

void FillSampleCopyright(ThxSlideElement* Element) {
  ThxTextResource* resource = NewTextResource(Element);
  const std::u16string licence =
      Element->GetStylePropertyValue(u"Song_Copyright_Attributes", u"License_Info").ToString();
  SetCopyrightText(Element, resource, T(ThxThemeText::SampleSongTitle), licence,
                   T(ThxThemeText::SampleCopyright), T(ThxThemeText::SampleAuthor));
}

void FillNextSlide(ThxPresentation* Presentation, ThxSlideElement* Element) {
  ThxTextResource* resource = NewTextResource(Element);
  // The sample follows the global line count: above 1 it shows two numbered lines joined by a line
  // break, otherwise the single unnumbered one.
  const bool twoLines =
      Presentation->GetGlobalStylePropertyValue(u"P", u"NextLine_Attributes", u"Line_Count").ToInt64() > 1;
  SetNextSlideText(Element, resource,
                   twoLines ? T(ThxThemeText::NextLine1) + u"\r\n" + T(ThxThemeText::NextLine2)
                            : T(ThxThemeText::NextLine));
}

void FillTag(ThxSlideElement* Element, int Style, const std::u16string& TokenUID,
             const std::u16string& Caption) {
  // Uses its own builder, so the one FillElement shares between elements is left as it was
  // cleared.
  TaeTextBuilder builder;
  builder.TemplateStyleNo(Style);
  builder.AddTag(Caption, TokenUID);
  GiveBuiltText(Element, builder);
}

// Chooses the sample by the element's uid alone; an unknown uid leaves the element as it is.
// Presentation is needed just for the next-slide line count.
void FillElement(ThxPresentation* Presentation, ThxSlideElement* Element, TaeTextBuilder& Builder) {
  const std::u16string& uid = Element->UID();
  // One builder serves all elements of a ThemeContextChanged run. Without both resets, text or
  // attributes such as the list level of the presentation sample would carry over into the next
  // element.
  Builder.Clear();
  Builder.ResetAllAttributes();
  if (uid == u"TITLE" || uid == u"SUBTITLE") {
    const bool title = uid == u"TITLE";
    StyledRun(Builder, title ? 300 : 301, T(title ? ThxThemeText::TitleStyle : ThxThemeText::SubtitleStyle));
    GiveBuiltText(Element, Builder);
  } else if (uid == u"CONTENT_SONG") {
    AddSongText(Builder);
    GiveBuiltText(Element, Builder);
  } else if (uid == u"CONTENT_SCRIPTURE") {
    AddScriptureText(Builder);
    GiveBuiltText(Element, Builder);
  } else if (uid == u"CONTENT_PRESENTATION") {
    AddPresentationText(Builder);
    GiveBuiltText(Element, Builder);
  } else if (uid == u"COPYRIGHT") {
    ThxElementUpdate update(Element);
    FillSampleCopyright(Element);
  } else if (uid == u"NEXT_SLIDE") {
    ThxElementUpdate update(Element);
    FillNextSlide(Presentation, Element);
  } else if (uid == u"NURSERY_ALERT" || uid == u"MESSAGE_ALERT") {
    ThxElementUpdate update(Element);
    const bool nursery = uid == u"NURSERY_ALERT";
    StyledRun(Builder, nursery ? 500 : 600,
              T(nursery ? ThxThemeText::NurseryAlert : ThxThemeText::MessageAlert));
    GiveBuiltText(Element, Builder);
  } else if (uid == u"FOLDBACK_CLOCK") {
    ThxElementUpdate update(Element);
    FillTag(Element, 401, u"CLOCK", ResourceString(rsClock));
  } else if (uid == u"FOLDBACK_SI") {
    ThxElementUpdate update(Element);
    FillTag(Element, 402, u"SERVICE_INTERVAL", ResourceString(rsServiceInterval));
  }
}

// These uids have to match the branches of FillElement: an entry without a branch does nothing,
// and a branch without an entry is never reached.
const char16_t* const kSampleUIDs[] = {
    u"TITLE",      u"SUBTITLE",   u"CONTENT_SONG",  u"CONTENT_SCRIPTURE", u"CONTENT_PRESENTATION",
    u"COPYRIGHT",  u"NEXT_SLIDE", u"NURSERY_ALERT", u"MESSAGE_ALERT",     u"FOLDBACK_CLOCK",
    u"FOLDBACK_SI"};

}  // namespace

const std::u16string& ThemeText(ThxThemeText Text) {
  static const std::u16string kNone;
  // The enum value is the position in kThemeTexts, so the two orders must stay equal. A negative
  // value turns into a huge index and, like any other value past the end, yields the empty text.
  const size_t index = size_t(Text);
  return index < std::size(kThemeTexts) ? kThemeTexts[index] : kNone;
}

std::u16string ThemeLevelText(int Level) { return u"level " + IntToUStr(Level); }

void TzvThemeBase::ThemeContextChanged(ThxPresentation* Presentation) {
  // Presentations that are not themes return here, so the samples cannot overwrite their content.
  if (!Presentation || !Presentation->IsThemeType() || Presentation->SlideCount() == 0) return;
  {
    // The lock is taken first and therefore released last, after the load scope has ended.
    ThxPresentationLock lock(Presentation);
    ThxScopedLoad load(Presentation);
    TaeTextBuilder builder;
    ThxSlide* scripture = Presentation->FindSlideByUID(u"SCRIPTURE");
    for (int i = 0; i < Presentation->SlideCount(); ++i) {
      ThxSlide* slide = Presentation->Slides(i);
      for (const char16_t* uid : kSampleUIDs) {
        ThxSlideElement* element = slide->FindElementByUID(uid);
        // A slide without its own scripture element falls back to the one on the SCRIPTURE slide;
        // if that slide or element is missing too, nothing is filled.
        if (!element && scripture && std::u16string_view(uid) == u"CONTENT_SCRIPTURE")
          element = scripture->FindElementByUID(uid);
        if (element) FillElement(Presentation, element, builder);
      }
    }
  }
  // Set after the block, when the load scope and the lock have both ended.
  Presentation->SetWantFixThemeConnection(true);
}

void ThxPresentation::ThemeContextChanged() { TzvThemeBase::ThemeContextChanged(this); }

void TzvThemeBase::FillOptionsTransitionSlide(ThxSlide* Slide) {
  if (ThxSlideElement* song = Slide->FindElementByUID(u"CONTENT_SONG")) {
    TaeTextBuilder builder;
    AddSongText(builder);
    GiveBuiltText(song, builder);
  }
  if (ThxSlideElement* copyright = Slide->FindElementByUID(u"COPYRIGHT")) FillSampleCopyright(copyright);
}

}  // namespace zv
