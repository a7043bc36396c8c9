// The slide's texts in simple form (main element, title and content,
// words, the next slide's first lines), the overlay updates it passes to
// its elements, the hidden media title of media slides, the scripture
// elements and the sync of duplicated text elements.
#include <cctype>

#include "HX.Strings.h"
#include "ZV.LiveOutputIntf.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsShared.h"
#include "ZV.SlideElementFeed.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementText.h"

namespace zv {
namespace {

// Passed to PlainTextOf as Style and handed back by GetMainText as TextStyle; kOtherTextStyle is
// the answer for main text that is neither song nor scripture.
constexpr int kSongTitleStyle = 102;
constexpr int kScriptureReferenceStyle = 202;
constexpr int kOtherTextStyle = 300;

// The order is the priority: GetMainTextElement takes the first candidate that fits.
const char16_t* const kMainTextCandidates[] = {u"TITLE", u"SUBTITLE", u"CONTENT_PRESENTATION", u"CONTENT_SONG",
                                              u"CONTENT_SCRIPTURE"};

// Text made only of white space counts as empty.
bool HasPlainText(ThxSlideElement& Element) {
  ThxTextResource* text = Element.TextResource();
  return text && !Trim(text->PlainText()).empty();
}

// The plain text of the resource's paragraphs (see TextDataToPlainText),
// the text locked meanwhile.
std::u16string PlainTextOf(ThxTextResource* Resource, int Style, bool Exclude) {
  if (!Resource) return std::u16string();
  const IhxLiveOutputServicesPtr services = LiveOutputServices();
  // The reference is used only while the lock is held, so the conversion into a separate string
  // has to finish before the text is unlocked.
  const TaeTextData& data = Resource->LockTextData();
  std::u16string text;
  try {
    text = services->TextDataToPlainText(data, Style, Exclude);
  } catch (...) {
    // The lock must also be given back when the conversion throws.
    Resource->UnLockTextData();
    throw;
  }
  Resource->UnLockTextData();
  return text;
}

// The style -1 is used here for the text as a whole, without singling out one style.
std::u16string WholePlainText(ThxTextResource* Resource) { return PlainTextOf(Resource, -1, false); }

bool SameTextIgnoringCase(std::u16string_view A, std::u16string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    // The check against 128 keeps std::tolower within the range it is defined for; characters
    // above it are compared as they are.
    const char16_t a = A[i] < 128 ? char16_t(std::tolower(int(A[i]))) : A[i];
    const char16_t b = B[i] < 128 ? char16_t(std::tolower(int(B[i]))) : B[i];
    if (a != b) return false;
  }
  return true;
}

// "TITLE#2" gives "TITLE", and a UID without '#' comes back whole. The result is a view into the
// argument, so the argument must outlive it.
std::u16string_view DuplicateBase(std::u16string_view UID) { return UID.substr(0, UID.find(u'#')); }

// The painter plays media of its own that name the slide: a picture or
// video, or a live input.
bool HoldsNamedMedia(ThxElementPainter* Painter) {
  // A painter that is not interactive does not count; with a null resource both casts give null
  // and the answer is false.
  if (!Painter || !Painter->Interactive()) return false;
  ThxShowResource* resource = Painter->Resource();
  return dynamic_cast<ThxImageResource*>(resource) || dynamic_cast<ThxFeedResource*>(resource);
}

// A slide update around the work, closed also when it raises.
class ThxSlideUpdate {
 public:
  explicit ThxSlideUpdate(ThxSlide& Slide) : FSlide(Slide) { FSlide.BeginUpdate(); }
  ~ThxSlideUpdate() { FSlide.EndUpdate(); }
  // Copying is barred because a second destructor would call EndUpdate once too often.
  ThxSlideUpdate(const ThxSlideUpdate&) = delete;
  ThxSlideUpdate& operator=(const ThxSlideUpdate&) = delete;

 private:
  ThxSlide& FSlide;
};

class ThxPresentationLoad {
 public:
  explicit ThxPresentationLoad(ThxPresentation& Presentation) : FPresentation(Presentation) {
    FPresentation.BeginLoad();
  }
  // Ends the load on every way out of a block, such as the early return in CheckMediaTitle.
  ~ThxPresentationLoad() { FPresentation.EndLoad(); }
  ThxPresentationLoad(const ThxPresentationLoad&) = delete;
  ThxPresentationLoad& operator=(const ThxPresentationLoad&) = delete;

 private:
  ThxPresentation& FPresentation;
};

}  // namespace

// ---- Main text ----------------------------------------------------------------------

ThxSlideElement* ThxSlide::GetValidTextElement(const std::u16string& ElementUID, bool CheckHidden) {
  // Null stands for a missing element, one without text or, with CheckHidden, a hidden one.
  ThxSlideElement* element = FindElementByUID(ElementUID);
  if (!element || !element->HasText() || (CheckHidden && element->Hidden())) return nullptr;
  return element;
}

ThxSlideElement* ThxSlide::GetMainTextElement(bool CheckHidden) {
  // This makes the getter change the slide: the hidden media title may be created, renamed or
  // deleted here, so a pointer to the TITLE element taken earlier may no longer be valid.
  CheckMediaTitle();
  ThxPresentation* presentation = Presentation();
  if (!presentation) return nullptr;
  const ThxPresentationType type = presentation->PresentationType();
  // A song without a usable CONTENT_SONG goes on to the scripture lookup at the end. Scripture
  // presentations and slides whose master is SCRIPTURE go there directly; the others search the
  // candidate list.
  if (type == ptSong) {
    if (ThxSlideElement* song = GetValidTextElement(u"CONTENT_SONG", CheckHidden)) return song;
  } else if (type != ptScripture && !(FMasterSlide && FMasterSlide->UID() == u"SCRIPTURE")) {
    auto search = [this](bool Visible, bool WithText) -> ThxSlideElement* {
      for (const char16_t* uid : kMainTextCandidates)
        if (ThxSlideElement* element = GetValidTextElement(uid, Visible); element && (!WithText || HasPlainText(*element)))
          return element;
      return nullptr;
    };
    // Elements with text come before empty ones, so an empty visible TITLE loses to a SUBTITLE
    // with text. With CheckHidden a second round admits hidden elements as a last resort; without
    // it the first round already did, and the loop ends.
    for (const bool visible : {CheckHidden, false}) {
      if (ThxSlideElement* element = search(visible, true)) return element;
      if (ThxSlideElement* element = search(visible, false)) return element;
      if (!visible) break;
    }
    return nullptr;
  }
  if (ThxSlideElement* scripture = GetValidTextElement(u"CONTENT_SCRIPTURE", CheckHidden)) return scripture;
  // Hidden is accepted here, because the media title made by SetMediaTitle is a hidden element.
  return Interactive() ? GetValidTextElement(u"TITLE", false) : nullptr;
}

ThxTextResource* ThxSlide::GetMainTextResource(bool CheckHidden) {
  ThxSlideElement* element = GetMainTextElement(CheckHidden);
  return element && element->HasText() ? element->TextResource() : nullptr;
}

// Unlike GetValidTextElement with CheckHidden, this also returns the text of a hidden element.
ThxTextResource* ThxSlide::GetTextResource(const std::u16string& UID) {
  ThxSlideElement* element = FindElementByUID(UID);
  return element && element->HasText() ? element->TextResource() : nullptr;
}

std::u16string ThxSlide::PresentationText(const std::u16string& UID) {
  ThxPresentation* presentation = Presentation();
  // Types other than ptPresentation give an empty text, so GetMainText adds subtitle and content
  // only there.
  if (!presentation || presentation->PresentationType() != ptPresentation) return std::u16string();
  return WholePlainText(GetTextResource(UID));
}

void ThxSlide::GetMainText(std::u16string& Title, std::u16string& Content, int& TextStyle) {
  // The results are reset first, so a return without a presentation leaves empty texts and
  // kOtherTextStyle.
  Title.clear();
  Content.clear();
  TextStyle = kOtherTextStyle;
  ThxPresentation* presentation = Presentation();
  if (!presentation) return;
  if (IsMediaPresentationType(presentation->PresentationType())) {
    Title = presentation->Title();
  } else if (ThxTextResource* main = GetMainTextResource(true); main && main->Element()) {
    const std::u16string& uid = main->Element()->UID();
    if (uid == u"CONTENT_SONG" || uid == u"CONTENT_SCRIPTURE") {
      TextStyle = uid == u"CONTENT_SONG" ? kSongTitleStyle : kScriptureReferenceStyle;
      // The same style is used twice: first to pick out the title, then with Exclude set to get
      // the rest as content.
      Title = PlainTextOf(main, TextStyle, false);
      Content = PlainTextOf(main, TextStyle, true);
    } else if (uid == u"TITLE") {
      Title = WholePlainText(main);
      const std::u16string sub = PresentationText(u"SUBTITLE");
      Content = PresentationText(u"CONTENT_PRESENTATION");
      // With "A", "B" and "C" as title, subtitle and content, the result is "A - B" and "C".
      // Without content the subtitle moves there, giving "A" and "B"; without a title the subtitle
      // becomes the title.
      if (Title.empty())
        Title = sub;
      else if (!sub.empty() && !Content.empty())
        Title += u" - " + sub;
      else if (!sub.empty())
        Content = sub;
    } else if (uid == u"SUBTITLE") {
      Title = WholePlainText(main);
      Content = PresentationText(u"CONTENT_PRESENTATION");
    } else {
      Content = PresentationText(u"CONTENT_PRESENTATION");
    }
  }
  // A PowerPoint slide that yielded no title is named by its number.
  if (Title.empty() && presentation->PresentationType() == ptPowerPoint)
    Title = ResourceString(rsSlide) + u" " + IntToUStr(SlideNo());
}

std::u16string ThxSlide::Words() {
  std::u16string words;
  for (int i = 0; i < ElementCount(); ++i) {
    ThxSlideElement* element = Elements(i);
    if (!element->HasText()) continue;
    // Hidden elements are left out, except a hidden TITLE whose foreground painter is interactive.
    if (element->Hidden() && !(element->UID() == u"TITLE" && element->ForegroundPainter()->Interactive())) continue;
    words += element->TextResource()->PlainText() + u"\r\n";
  }
  return words;
}

std::u16string ThxSlide::GetNextBuildText() {
  ThxPresentation* presentation = Presentation();
  if (!presentation) return std::u16string();
  if (ThxShowController* controller = presentation->ShowController(); controller && controller->OptionsActive())
    return std::u16string();
  // SlideNo counts from one while Slides counts from zero, so this slide's number is the index of
  // the next one: on slide 3 of 5 it reads Slides(3), the fourth. On the last slide 5 >= 5 ends
  // the search.
  const int next = SlideNo();
  if (next >= presentation->SlideCount()) return std::u16string();
  std::u16string title, content;
  int style = 0;
  presentation->Slides(next)->GetMainText(title, content, style);
  std::u16string text;
  // The title is taken when there is no content or in a ptPresentation; otherwise the content
  // comes first, so a song shows its next words and not its title.
  if (content.empty() || presentation->PresentationType() == ptPresentation) text = title;
  if (text.empty()) text = content;
  const ThxVariant lines = presentation->GetGlobalStylePropertyValue(u"P", u"NextLine_Attributes", u"Line_Count");
  // Either one or two lines are kept: a Line_Count of 5 still gives two, and a missing one gives
  // one.
  return KeepFirstLines(text, !lines.IsEmpty() && lines.ToInt64() > 1 ? 2 : 1);
}

// ---- Overlays -------------------------------------------------------------------------

void ThxSlide::ForEachElementLocked(const std::function<void(ThxSlideElement&)>& Action) {
  ThxPresentation* presentation = Presentation();
  ThxScopedModelLock<ThxPresentation> lock(presentation);
  // Declared after the lock, so the update is closed while the presentation is still locked.
  ThxSlideUpdate update(*this);
  // A copy: an element may add or drop followers while it updates.
  std::vector<ThxSlideElement*> elements;
  for (int i = 0; i < ElementCount(); ++i) elements.push_back(Elements(i));
  // An element removed by an earlier Action is no longer in the list and is skipped; its pointer
  // is looked up but not followed. Elements added meanwhile are not visited.
  for (ThxSlideElement* element : elements)
    if (FElementList->IndexOf(element) >= 0) Action(*element);
}

void ThxSlide::UpdateFoldBackNextItem(const std::u16string& NextItem, int64_t DurationLeft) {
  ThxPresentation* presentation = Presentation();
  if (!presentation) return;
  ThxScopedModelLock<ThxPresentation> lock(presentation);
  // The next slide's text wins. NextItem is used only on the last slide; when a following slide
  // merely has no text, the elements get an empty one.
  std::u16string text = GetNextBuildText();
  if (!text.empty())
    text = u"..." + text;
  else if (SlideNo() == presentation->SlideCount())
    text = NextItem;
  ForEachElementLocked([&](ThxSlideElement& Element) { Element.UpdateFoldBackNextItem(text, DurationLeft); });
}

void ThxSlide::UpdateNurseryAlert(const std::u16string& AlertText) {
  ForEachElementLocked([&](ThxSlideElement& Element) { Element.UpdateNurseryAlert(AlertText); });
}

void ThxSlide::UpdateMessageAlerts(const std::shared_ptr<IhxMessageAlerts>& MessageAlerts) {
  ForEachElementLocked([&](ThxSlideElement& Element) { Element.UpdateMessageAlerts(MessageAlerts); });
}

void ThxSlide::RefereshMessageAlerts() {
  ForEachElementLocked([](ThxSlideElement& Element) { Element.RefreshMessageAlerts(); });
}

void ThxSlide::UpdateCopyrightInfo() {
  ForEachElementLocked([](ThxSlideElement& Element) { Element.UpdateCopyrightInfo(); });
  CheckAllMarginLimits();
}

// ---- Media title ----------------------------------------------------------------------

bool ThxSlide::Interactive() {
  // One interactive painter on a visible BACKGROUND or AUDIO element is enough; hidden elements
  // are passed over.
  for (const char16_t* uid : {u"BACKGROUND", u"AUDIO"}) {
    ThxSlideElement* element = FindElementByUID(uid);
    if (!element || element->Hidden()) continue;
    if (element->BackgroundPainter()->Interactive() || element->ForegroundPainter()->Interactive()) return true;
  }
  return false;
}

void ThxSlide::CheckMediaTitle() {
  ThxPresentation* presentation = Presentation();
  if (!presentation || presentation->IsThemeType()) return;
  ThxPresentationLoad load(*presentation);
  if (Interactive()) {
    // The first named media decides: BACKGROUND before AUDIO, and within an element the foreground
    // painter before the background one.
    for (const char16_t* uid : {u"BACKGROUND", u"AUDIO"}) {
      ThxSlideElement* element = FindElementByUID(uid);
      if (!element) continue;
      for (ThxElementPainter* painter : {element->ForegroundPainter(), element->BackgroundPainter()})
        if (HoldsNamedMedia(painter)) {
          SetMediaTitle(painter->Resource()->Title());
          return;
        }
    }
  }
  // Also reached when the slide is interactive but none of its painters holds named media.
  RemoveMediaTitle();
}

void ThxSlide::SetMediaTitle(const std::u16string& Value) {
  ThxPresentation* presentation = Presentation();
  if (!presentation || presentation->IsThemeType() || !Interactive()) return;
  ThxSlideElement* title = FindElementByUID(u"TITLE");
  // A TITLE without a foreground resource has no text to fill, so it is deleted and made anew. The
  // pointer is cleared because it must not be used after the deletion.
  if (title && !title->ForegroundPainter()->Resource()) {
    FElementList->DeleteElement(FElementList->IndexOf(title));
    title = nullptr;
  }
  if (title) {
    // A title the user can see, or the same title, stays as it is.
    if (!title->HasText() || !title->Hidden() || title->TextResource()->Title() == Value) return;
  } else {
    ThxSlideUpdate update(*this);
    title = CreateElement(etText, -1);
    title->BeginUpdate();
    try {
      title->SetUID(u"TITLE");
      title->SetElementStyleType(estTitle);
      title->SetPositionLow(0, 0, 1, 1);
      title->ForegroundPainter()->SetResource(new ThxTextResource(CreateUID()));
      // Hidden from the start: the element carries the media's name for text lookups and is not
      // meant to be seen.
      title->SetHidden(true);
    } catch (...) {
      title->EndUpdate();
      throw;
    }
    title->EndUpdate();
  }
  title->AddMasterOverride(mofText);
  ThxTextResource* text = title->TextResource();
  // Text and resource title get the same value on purpose; RemoveMediaTitle recognises the title
  // by their being equal.
  text->SetPlainText(Value);
  text->SetTitle(Value);
}

void ThxSlide::RemoveMediaTitle() {
  ThxPresentation* presentation = Presentation();
  if (!presentation) return;
  const ThxPresentationType type = presentation->PresentationType();
  // Only song and scripture presentations drop the title again; other types return here.
  if (type != ptSong && type != ptScripture) return;
  ThxSlideElement* title = FindElementByUID(u"TITLE");
  // Only the hidden title that holds the media's name goes: a title the
  // user typed (shown, or another text than its resource's title) stays.
  if (!title || !title->Hidden() || !title->HasText()) return;
  ThxTextResource* text = title->TextResource();
  // An empty resource title never counts as a media title, even when the text is empty too.
  if (text->Title().empty() || text->PlainText() != text->Title()) return;
  ThxSlideUpdate update(*this);
  // The theme is saved before the element goes, and the restore step runs after the deletion, when
  // it can be judged whether the theme was modified.
  SaveThemeIfNeeded();
  // Undoable while a sequence is open: the action then owns the element.
  FElementList->DeleteElement(FElementList->IndexOf(title));
  RestoreThemeIfNotModifed();
  FixThemeElements();
  Changed();
}

// ---- Scripture ------------------------------------------------------------------------

bool ThxSlide::IsScriptureSlide() {
  ThxPresentation* presentation = Presentation();
  if (!presentation || presentation->PresentationType() != ptSong) return false;
  ThxSlideElement* main = GetMainTextElement(true);
  std::u16string name;
  int number = 0;
  // Compares the parsed name and ignores the number that ParseThemeElementName returns beside it.
  return main && ParseThemeElementName(main->UID(), name, number) && name == u"CONTENT_SCRIPTURE";
}

int64_t ThxSlide::GetScriptureRangeID() {
  ThxSlideElement* scripture = FindElementByUID(u"CONTENT_SCRIPTURE");
  // 0 means no range, whether the element is missing or its value is not set.
  if (!scripture) return 0;
  const ThxVariant value = scripture->GetStylePropertyValue(u"Element", u"ScriptureRangeID");
  return value.IsEmpty() ? 0 : value.ToInt64();
}

void ThxSlide::FixScriptureElements() {
  FixThemeConnection(false);
  FixScriptureElementsLow();
}

void ThxSlide::FixScriptureElementsLow() {
  ThxPresentation* presentation = Presentation();
  const bool foldBack = presentation && presentation->DisplayType() == dtFoldBack;
  for (int i = 0; i < ElementCount(); ++i) {
    ThxSlideElement* element = Elements(i);
    std::u16string name;
    int number = 0;
    const bool named = ParseThemeElementName(element->UID(), name, number);
    // Named elements other than scripture content, background and audio are hidden. Those three,
    // and elements whose UID does not parse as a theme name, take the other branch and are shown.
    if (named && name != u"CONTENT_SCRIPTURE" && name != u"BACKGROUND" && name != u"AUDIO") {
      const bool overlay = name == u"NEXT_SLIDE" || name == u"FOLDBACK_CLOCK" || name == u"FOLDBACK_SI";
      // On a fold-back display these overlays keep the visibility they have.
      if (foldBack && overlay) continue;
      if (!element->Hidden()) element->SetHidden(true);
    } else if (element->Hidden()) {
      element->SetHidden(false);
    }
  }
}

// ---- Duplicated text ------------------------------------------------------------------

void ThxSlide::CopyDuplicateText(ThxSlideElement* Source, ThxSlideElement* Target) {
  // Element itself is among the list entries SyncDuplicateText passes in, so this test keeps it
  // from being assigned to itself.
  if (!Target || Target == Source || !Target->HasText()) return;
  Target->TextResource()->Assign(Source->TextResource());
  Target->UnPrepared();
  Target->ForceTextAutoSize();
}

void ThxSlide::SyncDuplicateText(ThxSlideElement* Element) {
  // The flag stops a nested call: if changing a target's text leads back here, that call returns
  // instead of syncing again.
  if (FInDuplicateText || !Element || !Element->HasText() || !Element->Owner()) return;
  FInDuplicateText = true;
  try {
    ThxSlideElementList& list = *Element->Owner();
    // Copied into a string, so the base name stays valid while the elements are being changed.
    const std::u16string base(DuplicateBase(Element->UID()));
    // The element without '#' is fetched by name, and the loop handles those with one. A change to
    // "TITLE#2" thus reaches "TITLE", "TITLE#1" and "TITLE#3".
    CopyDuplicateText(Element, list.FindElementByUID(base));
    for (int i = 0; i < list.Count(); ++i) {
      ThxSlideElement* other = list.Items(i);
      const std::u16string& uid = other->UID();
      if (uid.find(u'#') != std::u16string::npos && SameTextIgnoringCase(DuplicateBase(uid), base))
        CopyDuplicateText(Element, other);
    }
  } catch (...) {
    // Left set, the flag would block later syncs on this slide.
    FInDuplicateText = false;
    throw;
  }
  FInDuplicateText = false;
}

}  // namespace zv
