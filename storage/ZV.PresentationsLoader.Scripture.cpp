// Scripture passages gathered from the selector's verses, their titles,
// the scripture presentation and element built from them, and the names of
// DVD disks.
#include <algorithm>
#include <memory>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditTextData.h"
#include "HX.DPIHelper.h"
#include "HX.GUID.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementText.h"

namespace zv {
namespace {

// Turns verses picked in a selector into text on slides. GatherScripture cuts the selection into
// groups, one per run, and the presentation and element builders hand these groups, with the
// styles and settings read from a theme, to one registered flow object shared by the whole
// program. That flow must be registered before a builder meets a non-empty selection. The
// presentation builder makes a slide for each flowed item, while the element builder uses only the
// first item. Two separate routines at the end store and look up disk names by serial number.
constexpr char16_t kScriptureUID[] = u"CONTENT_SCRIPTURE";
constexpr int kScriptureTextStyle = 201, kReferenceTextStyle = 202, kVerseNumberTextStyle = 203;

// A function-local static is constructed on first use, so registration does not depend on the
// order in which other files initialise. It is returned by reference so that RegisterScriptureFlow
// can replace it.
std::shared_ptr<IhxScriptureFlow>& ScriptureFlow() {
  static std::shared_ptr<IhxScriptureFlow> flow;
  return flow;
}

// The reference carries no share of ownership, so the registration has to stay in place while a
// build is using the flow.
IhxScriptureFlow& CheckedScriptureFlow() {
  if (!ScriptureFlow()) throw Exception("No scripture flow is registered (RegisterScriptureFlow)");
  return *ScriptureFlow();
}

IhxDPIHelper& CheckedDPIHelper(const std::shared_ptr<IhxDPIHelper>& Helper) {
  if (!Helper) throw Exception("Flowing scripture needs a DPI helper");
  return *Helper;
}

// A style's size as whole points.
int PercentToWholePoints(IhxDPIHelper& DPIHelper, const ThxVariant& Percent) {
  // The flow's font sizes are whole numbers, so a percentage that converts to 31.6 points becomes
  // 32.
  return int(Round(DPIHelper.PercentToPoint(Percent.ToDouble())));
}

// What the flow needs of the element: its three text styles, its largest
// font, its text area, and the scripture settings of Settings' global
// theme (the built-in defaults where it has none).
void ReadScriptureFlow(ThxSlideElement& Element, IhxDPIHelper& DPIHelper, ThxPresentation& SettingsSource,
                       ThxScriptureFlowSettings& Settings, ThxScriptureStyles& Styles) {
  Element.GetTextStyleDefaults(kReferenceTextStyle, Styles.ReferenceText, Styles.ReferencePara, 0);
  Element.GetTextStyleDefaults(kScriptureTextStyle, Styles.ScriptureText, Styles.ScripturePara, 0);
  // The verse number's paragraph attributes are not passed on to the flow; this only receives them
  // and is freed on return.
  std::unique_ptr<TaeParagraphAttributes> unused;
  Element.GetTextStyleDefaults(kVerseNumberTextStyle, Styles.VerseNumberText, unused, 0);
  // The upper limit comes from the element's default text style, not from the scripture style read
  // above.
  Settings.MaxFontPt = PercentToWholePoints(
      DPIHelper, Element.GetTextStylePropertyValue(TextStyleName(Element.DefaultTextStyle()), u"Font_Size"));
  ThxTextResource::GetFormatTargetDimsNoMargins(&Element, Settings.TargetDims);
  auto value = [&](const char16_t* Field) {
    return SettingsSource.GetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", Field);
  };
  Settings.VerseNumbers = value(u"Verse_Numbers").ToBoolean();
  Settings.OneVersePerSlide = value(u"One_Verse_Per_Slide").ToBoolean();
  // The theme stores the opposite question: abbreviated book names switched on means the entire
  // reference is switched off.
  Settings.ShowEntireReference = !value(u"Abbr_Book_Names").ToBoolean();
  Settings.ShowReference = value(u"Show_Reference").ToBoolean();
  // The stored number is checked before the cast. Both end values are accepted, and anything
  // outside them falls back to srfBeforeSlide.
  const int64_t location = value(u"Reference_Location").ToInt64();
  Settings.ReferenceLocation = location >= srfBeforeSlide && location <= srfGroup
                                   ? ThxScriptureReferenceLocation(location)
                                   : srfBeforeSlide;
  Settings.ShowCompletePassage = value(u"Show_Complete_Passage").ToBoolean();
  Settings.EnableFlow = value(u"Enable_Scripture_Flow").ToBoolean();
}

// The scripture text element of a slide, filling it; an empty UID keeps
// the new element's own.
ThxSlideElement* AddScriptureElement(ThxSlide& Slide, const std::u16string& UID) {
  ThxSlideElement* element = Slide.CreateElement(etText, -1);
  if (!UID.empty()) element->SetUID(UID);
  element->SetElementStyleType(estScripture);
  element->SetPositionLow(0, 0, 1, 1);
  return element;
}

// Tests the pointer before the content, because SetFlowedText dereferences TextData without a
// check of its own. Callers ask this first.
bool HasText(const ThxFlowedScripture& Item) { return Item.TextData && !Item.TextData->IsEmptyText(); }

// A new text resource holding the flowed text in the element's foreground.
void SetFlowedText(ThxSlideElement& Element, const ThxFlowedScripture& Item) {
  auto text = std::make_unique<ThxTextResource>(CreateUID());
  text->SetTextFromTextData(*Item.TextData);
  // Until this call the unique_ptr frees the resource if filling it throws; release then passes
  // the raw pointer to the painter.
  Element.ForegroundPainter()->SetResource(text.release());
  Element.AddMasterOverride(mofText);
}

// The slide made only to read the theme's scripture element; it leaves the
// presentation again however the build ends.
class ThxProbeSlide {
 public:
  // Gives the probe the same UID and range property that the real slides' elements get, and links
  // the theme last, so that the theme's element meets an existing one to match.
  ThxProbeSlide(ThxPresentation& Presentation, ThxPresentation* Theme) : FPresentation(Presentation) {
    // The slide list owns the slide. FSlide and FElement are borrowed and are used only until the
    // destructor extracts the slide.
    FSlide = Presentation.SlideList().Add(std::make_unique<ThxSlide>(&Presentation.SlideList()));
    FElement = AddScriptureElement(*FSlide, kScriptureUID);
    FElement->SetStylePropertyValue(u"Element", u"ScriptureRangeID", dtInt64, ThxVariant::Int64(0));
    if (Theme) FSlide->SetTheme(Theme);
  }
  ~ThxProbeSlide() { FPresentation.ExtractSlide(FSlide); }
  // A copy would extract the same slide a second time.
  ThxProbeSlide(const ThxProbeSlide&) = delete;
  ThxProbeSlide& operator=(const ThxProbeSlide&) = delete;
  ThxSlideElement& Element() { return *FElement; }

 private:
  ThxPresentation& FPresentation;
  ThxSlide* FSlide = nullptr;
  ThxSlideElement* FElement = nullptr;
};

}  // namespace

// Replaces any earlier flow. Registering null removes it, after which CheckedScriptureFlow throws.
void RegisterScriptureFlow(std::shared_ptr<IhxScriptureFlow> Flow) { ScriptureFlow() = std::move(Flow); }

// Walks the selector with indexes that start at 1 and takes one whole run per step. The groups
// keep the selector's order.
std::vector<ThxGatheredScripture> ThxPresentationsLoader::GatherScripture(IhxScriptureVerses& Verses) {
  std::vector<ThxGatheredScripture> groups;
  int counted = 0;
  int index = 1;
  // The limit is tested between runs and not inside one, so the run that reaches it is still
  // gathered whole and the total can pass kMaxGatheredVerses.
  while (index <= Verses.Count() && counted <= kMaxGatheredVerses) {
    if (!Verses.Selected(index)) {
      ++index;
      continue;
    }
    const ThxScriptureRun run = Verses.RunAt(index);
    ThxGatheredScripture group;
    // A verse whose translation has no abbreviation is stepped over alone, and the next index is
    // tried afresh.
    if (!Verses.TranslationAbbreviation(run.Translation, group.Translation)) {
      ++index;
      continue;
    }
    group.BookName = Verses.BookName(run, false);
    group.AbbrevName = Verses.BookName(run, true);
    group.ChapterNo = run.Chapter;
    group.VerseNo = run.Verse;
    // A ThruVerse of 0 marks a single verse. The group then ends at its own first verse, which
    // makes the length below come out as 1.
    group.HasThruVerse = run.ThruVerse != 0;
    group.ThruVerse = group.HasThruVerse ? run.ThruVerse : run.Verse;
    group.Run = run;
    // Verses 16 to 18 give 18 - 16 + 1 = 3 texts and move the index by 3. The lower bound of 1
    // keeps the index moving even if a run ends before it starts, so the outer loop always
    // finishes.
    const int length = std::max(1, group.ThruVerse - group.VerseNo + 1);
    // Verses inside the run are taken without asking Selected again, and a run that reaches past
    // the end of the selector is cut off there.
    for (int i = 0; i < length && index <= Verses.Count(); ++i) {
      group.Verses.push_back(Verses.VerseText(index));
      ++counted;
      ++index;
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

// Joins the groups with commas, using full book names. Two groups might give "John 3:16-18 (KJV),
// Psalms 23:1 (KJV)", and no groups give an empty title.
std::u16string ThxPresentationsLoader::ScriptureTitle(const std::vector<ThxGatheredScripture>& Groups) {
  std::u16string title;
  for (const ThxGatheredScripture& g : Groups) {
    if (!title.empty()) title += u", ";
    if (g.HasThruVerse)
      title += FormatSQL(u"%s %d:%d-%d (%s)", g.BookName, g.ChapterNo, g.VerseNo, g.ThruVerse, g.Translation);
    else
      title += FormatSQL(u"%s %d:%d (%s)", g.BookName, g.ChapterNo, g.VerseNo, g.Translation);
  }
  return title;
}

ThxPresentation* ThxPresentationsLoader::ScriptureToPresentation(ThxPresentationList* PresentationList,
                                                                 IhxScriptureVerses& ScriptureSelector,
                                                                 ThxPresentation* GlobalTheme,
                                                                 ThxPresentation* DefaultTheme,
                                                                 const TRect& OutputSize,
                                                                 const TRect& TargetSize) {
  ThxPresentationsLoader loader;
  return loader.ScriptureToPresentationLow(PresentationList, ScriptureSelector, GlobalTheme, DefaultTheme,
                                           OutputSize, TargetSize);
}

ThxPresentation* ThxPresentationsLoader::ScriptureToPresentationLow(ThxPresentationList* PresentationList,
                                                                    IhxScriptureVerses& ScriptureSelector,
                                                                    ThxPresentation* GlobalTheme,
                                                                    ThxPresentation* DefaultTheme,
                                                                    const TRect& OutputSize,
                                                                    const TRect& TargetSize) {
  // Declared outside the try block, so the controller's update also spans the Extract in the catch
  // block.
  ThxScopedControllerUpdate controller(PresentationList);
  std::unique_ptr<ThxPresentation> free_standing;
  ThxPresentation* p = nullptr;
  // A presentation made through the list belongs to the list. Without a list it is held by
  // free_standing, and only then are the two size arguments used.
  if (PresentationList) {
    p = PresentationList->CreatePresentation(ptScripture);
  } else {
    free_standing = std::make_unique<ThxPresentation>(ptScripture);
    p = free_standing.get();
    p->SetOutputSize(OutputSize);
    p->SetTargetSize(TargetSize);
  }
  try {
    ThxScopedLoad load(p);
    // Themes are copied into the presentation, so its slides link to its own copies and not to the
    // caller's objects.
    ThxPresentation* global_copy = GlobalTheme ? DeepCopyInto(p->Themes(), GlobalTheme) : nullptr;
    ThxPresentation* default_copy = nullptr;
    if (DefaultTheme) {
      default_copy = DeepCopyInto(p->Themes(), DefaultTheme);
      default_copy->FixThemeConnection(false);
    }
    const std::vector<ThxGatheredScripture> groups = GatherScripture(ScriptureSelector);
    // An empty selection is no error: the caller still gets a presentation with its theme copies,
    // but without title or slides.
    if (!groups.empty()) {
      p->SetTitle(ScriptureTitle(groups));
      std::vector<ThxFlowedScripture> flowed;
      {
        ThxProbeSlide probe(*p, default_copy);
        // Runs once the probe slide exists and before any style is read, so that the values below
        // are read through settled theme links.
        p->FixThemeConnection(false);
        IhxDPIHelper& dpi = CheckedDPIHelper(p->DPIHelper());
        ThxScriptureFlowSettings settings;
        ThxScriptureStyles styles;
        // The settings come from the copied global theme if one was given, otherwise from what the
        // presentation itself resolves.
        ThxPresentation& source = global_copy ? *global_copy : *p;
        ReadScriptureFlow(probe.Element(), dpi, source, settings, styles);
        // Keeps the smallest size from exceeding the largest: a limit of 20 points with a largest
        // font of 16 gives 16.
        settings.MinFontPt = std::min(
            PercentToWholePoints(
                dpi, source.GetGlobalStylePropertyValue(u"P", u"Text_Attributes", u"Minimum_Size_Limit")),
            settings.MaxFontPt);
        // The flow reads the probe's element, so it has to run before this block ends. Its result
        // is declared outside and outlives the probe.
        flowed = CheckedScriptureFlow().Flow(dpi, groups, settings, probe.Element(), styles);
      }
      for (const ThxFlowedScripture& item : flowed) {
        ThxSlide* slide = p->CreateSlide();
        {
          ThxScopedUpdate update(slide);
          slide->SetTitle(item.Reference);
          ThxSlideElement* element = AddScriptureElement(*slide, kScriptureUID);
          element->SetStylePropertyValue(u"Element", u"ScriptureRangeID", dtInt64,
                                         ThxVariant::Int64(item.RangeID));
          // An item without text still gets its slide, title and range id.
          if (HasText(item)) SetFlowedText(*element, item);
        }
        // Linked after the element exists, so that the theme's element
        // matches it instead of arriving as a second copy.
        if (default_copy) slide->SetTheme(default_copy);
      }
      // With a default theme each slide was linked explicitly in the loop; otherwise the links are
      // settled here, after the last slide is in place.
      if (!default_copy) p->FixThemeConnection(true);
    }
  } catch (...) {
    // Only a presentation that is still in the list is extracted. A free-standing one is destroyed
    // by its unique_ptr as the exception leaves.
    if (PresentationList && PresentationList->IndexOf(p) >= 0) PresentationList->Extract(p);
    throw;
  }
  // From here the caller owns a free-standing presentation. If a list was given the pointer is
  // empty and the list stays the owner.
  free_standing.release();
  return p;
}

ThxSlideElement* ThxPresentationsLoader::ScriptureToElementLow(ThxSlide* Slide,
                                                               IhxScriptureVerses& ScriptureSelector,
                                                               ThxSlideElement* Element) {
  // A missing slide, a slide without a presentation and a presentation without a controller all
  // end in the same exception.
  ThxPresentation* p = Slide ? Slide->Presentation() : nullptr;
  ThxShowController* controller = p ? p->ShowController() : nullptr;
  if (!controller) throw Exception("Scripture is put into elements of a show controller's presentation only");
  ThxScopedControllerUpdate controller_update(controller);
  ThxScopedLoad load(p);
  const std::vector<ThxGatheredScripture> groups = GatherScripture(ScriptureSelector);
  // Nothing selected returns null before the slide is touched, even when the caller passed an
  // element.
  if (groups.empty()) return nullptr;

  ThxScopedUpdate update(Slide);
  ThxSlideElement* element = Element;
  // A caller's element is filled as it stands. A new one takes the slide's next scripture UID,
  // except in a theme, where it keeps the UID it was created with.
  if (!element) {
    element =
        AddScriptureElement(*Slide, p->IsThemeType() ? std::u16string() : Slide->NextUID(kScriptureUID));
  }
  p->FixThemeConnection(false);
  IhxDPIHelper& dpi = CheckedDPIHelper(controller->DPIHelper());
  ThxScriptureFlowSettings settings;
  ThxScriptureStyles styles;
  ReadScriptureFlow(*element, dpi, *p, settings, styles);
  // These override what ReadScriptureFlow has just read and so must follow it. The passage has one
  // element to go into, so it is not to be spread over slides.
  settings.EnableFlow = false;
  settings.OneVersePerSlide = false;
  settings.MinFontPt = -1;
  const std::vector<ThxFlowedScripture> flowed =
      CheckedScriptureFlow().Flow(dpi, groups, settings, *element, styles);
  // Only the first item has a place to go. If it has no text, the element keeps the content it
  // had.
  if (!flowed.empty() && HasText(flowed.front())) SetFlowedText(*element, flowed.front());
  p->FixThemeConnection(true);
  return element;
}

int64_t ThxPresentationsLoader::AddDVDDisk(const std::string& DBFileName, const std::u16string& SerialNumber,
                                           const std::u16string& NewName) {
  ThxSQLDB db(DBFileName, u"", false);
  // The result 0 is taken to mean that no row has this serial number. SQLite hands out row ids
  // from 1 upwards.
  const int64_t row = db.ExecSQLResultInt(
      FormatSQL(u"SELECT rowid FROM dvd_disk WHERE disk_uid=%s LIMIT 1", SingleQuoted(SerialNumber)));
  // A disk that is already known is renamed in place, so repeated calls do not pile up rows for
  // one serial number.
  if (row == 0)
    db.ExecSQL(FormatSQL(u"INSERT INTO dvd_disk (disk_uid, disk_name) VALUES (%s, %s)",
                         SingleQuoted(SerialNumber), SingleQuoted(NewName)));
  else
    db.ExecSQL(FormatSQL(u"UPDATE dvd_disk SET disk_name=%s WHERE rowid=%d", SingleQuoted(NewName), row));
  return db.GetLastInsertRowID();
}

std::u16string ThxPresentationsLoader::GetDVDDiskName(const std::string& DBFileName,
                                                      const std::u16string& SerialNumber) {
  ThxSQLDB db(DBFileName, u"", true);
  return db.ExecSQLResultString(
      FormatSQL(u"SELECT disk_name FROM dvd_disk WHERE disk_uid=%s LIMIT 1", SingleQuoted(SerialNumber)));
}

}  // namespace zv
