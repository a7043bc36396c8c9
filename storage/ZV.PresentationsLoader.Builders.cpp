// The builders of slide elements and of presentations made in memory: the
// colour, gradient, video and image edits of an element, generic and text
// elements, new and blank presentations, and the query whether a stored
// slide's background plays interactive media.
#include <memory>

#include "HX.BitmapGradient.h"
#include "HX.GUID.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementGradient.h"
#include "ZV.SlideElementText.h"

namespace zv {
namespace {

// The title of a new blank presentation.
constexpr char16_t kUntitled[] = u"Untitled";

// Sets one override flag in either of two ways. The low setter replaces the whole mask, so the
// flag is or-ed into the present value to keep the overrides that are already set.
void AddOverride(ThxSlideElement& Element, ThxMasterOverrideFlag Flag, bool WantChange) {
  if (WantChange)
    Element.AddMasterOverride(Flag);
  else
    Element.SetMasterOverridesLow(Element.MasterOverrides() | Flag);
}

// The frame every element edit shares: the chosen painter is worked on
// inside an update of the element, and the painter's override is added
// also when the work fails, so that the element never silently follows its
// master over a half-made change.
template <typename Work>
auto EditElement(ThxSlideElement* Element, bool Background, bool WantChange, Work&& work) {
  // Checked before the update scope and the finisher exist, since both dereference the element. A
  // null element therefore throws with nothing begun.
  if (!Element) throw Exception("No element to edit");
  ThxScopedUpdate update(Element);
  ThxElementPainter& painter = Background ? *Element->BackgroundPainter() : *Element->ForegroundPainter();
  const ThxMasterOverrideFlag flag = Background ? mofBackground : mofForeground;
  // Declared after the update scope and so destroyed before it: the override and the change notice
  // still fall inside the open update. A destructor is noexcept by default, and noexcept(false)
  // lets an exception from these two calls reach the caller when the work itself succeeded.
  struct Finish {
    ThxSlideElement& element;
    ThxMasterOverrideFlag flag;
    bool want_change;
    ~Finish() noexcept(false) {
      AddOverride(element, flag, want_change);
      element.Changed();
    }
  } finish{*Element, flag, WantChange};
  // The result is formed before the finisher runs, and the same statement also serves work that
  // returns nothing.
  return work(painter);
}

// Makes a resource through the registered factory and hands it back as the wanted class. A null
// result and an object of another class both fail the cast and throw, naming the registration that
// is needed; the unique_ptr frees the unwanted object.
template <typename T>
std::unique_ptr<T> CreateTyped(ThxShowResourceType Type, const std::u16string& UID,
                               const char* Registration) {
  std::unique_ptr<ThxShowResource> created = ThxPresentationsLoader::CreateResource(Type, UID);
  if (!dynamic_cast<T*>(created.get()))
    throw Exception(std::string("No resource class of this kind is registered (") + Registration + ")");
  return std::unique_ptr<T>(static_cast<T*>(created.release()));
}

// The kinds whose generic elements start with an interactive foreground. CreateGenericElement asks
// this, and other kinds, such as text or colour, keep the painter's own setting.
bool IsInteractiveKind(ThxShowResourceType Type) {
  return Type == rtVideo || Type == rtImage || Type == rtFeed || Type == rtDVD || Type == rtAudio;
}

}  // namespace

// ---- Element edits ------------------------------------------------------------

ThxShowResource* ThxPresentationsLoader::SetElementColor(ThxSlideElement* Element, TColor Color,
                                                         bool Background, bool WantChange) {
  return EditElement(Element, Background, WantChange, [&](ThxElementPainter& painter) -> ThxShowResource* {
    // No colour means no resource: an existing one is dropped and null is returned. EditElement
    // still adds the override on the way out, so the element ends up with an empty painter of its
    // own rather than the master's.
    if (Color == clNone) {
      if (painter.Resource()) painter.SetResource(nullptr);
      return nullptr;
    }
    std::unique_ptr<ThxColorResource> color =
        CreateTyped<ThxColorResource>(rtColor, u"COLOR", "RegisterColorResourceKind");
    {
      // The inner block ends the lock before the resource is handed to the painter; the lock
      // refers to the object by raw pointer.
      ThxScopedModelLock<ThxShowResource> lock(color.get());
      color->SetColor(Color);
      color->SetPrepared(false);
    }
    // The raw pointer is taken first because release empties the unique_ptr. From then on the
    // painter owns the colour, and the caller gets a pointer it must not delete.
    ThxShowResource* result = color.get();
    painter.SetResource(color.release());
    painter.SetRotation(Element->Rotation());
    return result;
  });
}

ThxShowResource* ThxPresentationsLoader::SetElementGradient(ThxSlideElement* Element, int Angle, bool Mirror,
                                                            TColor FromColor, TColor ToColor, bool Background,
                                                            bool WantChange) {
  return EditElement(Element, Background, WantChange, [&](ThxElementPainter& painter) -> ThxShowResource* {
    std::unique_ptr<ThxGradientResource> gradient =
        CreateTyped<ThxGradientResource>(rtGradient, u"GRADIENT", "RegisterGradientResourceKind");
    {
      ThxScopedModelLock<ThxShowResource> lock(gradient.get());
      gradient->SetAngle(Angle);
      ThxGradientColors colors;
      // A mirrored gradient is two ramps that meet in the middle. From red to blue it runs red at
      // 0, blue at 0.5 and red again at 1; without mirroring it is red at 0 and blue at 1. The
      // second half uses the reversed ramp shape.
      if (Mirror) {
        colors.AddTColor(FromColor, ToColor, 0, 0.5f, ThxGradientRamp::grSin);
        colors.AddTColor(ToColor, FromColor, 0.5f, 1, ThxGradientRamp::grSinRev);
      } else {
        colors.AddTColor(FromColor, ToColor, 0, 1, ThxGradientRamp::grSin);
      }
      gradient->SetGradientColors(colors);
      gradient->SetPrepared(false);
    }
    ThxShowResource* result = gradient.get();
    painter.SetResource(gradient.release());
    painter.SetRotation(Element->Rotation());
    return result;
  });
}

void ThxPresentationsLoader::SetElementVideoResource(ThxSlideElement* Element, ThxShowResource* Resource,
                                                     int Volume, bool Mute, TAspectRatio AspectRatio,
                                                     bool Interactive, bool Background, bool WantChange) {
  // Ownership is taken before anything can throw, so the resource is freed when the element is
  // null or the edit fails. The caller gives it up with the call, whatever the outcome.
  std::unique_ptr<ThxShowResource> owned(Resource);
  EditElement(Element, Background, WantChange, [&](ThxElementPainter& painter) {
    // Tested inside the work and not ahead of it, so a missing resource still leaves the painter's
    // override set when the exception passes through EditElement.
    if (!owned) throw Exception("No video resource to show");
    {
      ThxScopedModelLock<ThxShowResource> lock(owned.get());
      painter.SetVolume(Volume);
      painter.SetMute(Mute);
      painter.SetAspectRatio(AspectRatio);
      owned->SetPrepared(false);
    }
    // A background video is made non-interactive whatever the Interactive argument says; that
    // argument counts for the foreground alone.
    if (Background) {
      painter.SetResource(owned.release());
      painter.SetInteractive(false);
    } else {
      // EditElement adds just the foreground flag in this case, so the background flag has to be
      // added here before the bars are made.
      AddOverride(*Element, mofBackground, WantChange);
      // Must come before the release below, because afterwards owned is null and its resource type
      // can no longer be read.
      CreateBlackBars(Element, owned->ResourceType());
      painter.SetResource(owned.release());
      painter.SetInteractive(Interactive);
    }
  });
}

void ThxPresentationsLoader::SetElementImageResource(ThxSlideElement* Element, ThxShowResource* Resource,
                                                     TAspectRatio AspectRatio, bool Background,
                                                     bool WantChange) {
  // Same ownership rule as for video: the resource belongs to this call from its first line.
  // Volume, mute and the interactive setting of the painter are left as they are.
  std::unique_ptr<ThxShowResource> owned(Resource);
  EditElement(Element, Background, WantChange, [&](ThxElementPainter& painter) {
    if (!owned) throw Exception("No image resource to show");
    {
      ThxScopedModelLock<ThxShowResource> lock(owned.get());
      painter.SetAspectRatio(AspectRatio);
      owned->SetPrepared(false);
    }
    if (!Background) {
      AddOverride(*Element, mofBackground, WantChange);
      CreateBlackBars(Element, owned->ResourceType());
    }
    painter.SetResource(owned.release());
  });
}

// ---- Elements ------------------------------------------------------------------

ThxShowResource* ThxPresentationsLoader::CreateEmptyResource(ThxSlideElement* Element,
                                                             ThxShowResourceType ResourceType,
                                                             const std::u16string& UID, bool Background) {
  if (!Element) throw Exception("No element for the resource");
  ThxScopedUpdate update(Element);
  ThxPresentation* presentation = Element->Presentation();
  // An element within a presentation gets its resource from that presentation's factory, a
  // detached one from the loader's general factory. Either may yield null, which is reported with
  // the number of the kind.
  std::unique_ptr<ThxShowResource> resource =
      presentation ? presentation->CreateResource(ResourceType, UID) : CreateResource(ResourceType, UID);
  if (!resource)
    throw Exception("No resource class is registered for kind " + std::to_string(int(ResourceType)));
  ThxShowResource* result = resource.get();
  ThxElementPainter* painter = Background ? Element->BackgroundPainter() : Element->ForegroundPainter();
  painter->SetResource(resource.release());
  // The flag is or-ed in through the low setter, so other overrides survive. The slide's theme
  // elements are fixed after the override is in place, and a detached element, which has no slide,
  // skips that step.
  Element->SetMasterOverridesLow(Element->MasterOverrides() | (Background ? mofBackground : mofForeground));
  if (ThxSlide* slide = Element->Slide()) slide->FixThemeElements();
  Element->Changed();
  return result;
}

ThxSlideElement* ThxPresentationsLoader::CreateGenericElement(ThxSlide* Slide,
                                                              ThxSlideElementType ElementType,
                                                              ThxShowResourceType ResourceType) {
  ThxScopedUpdate update(Slide);
  ThxSlideElement* element = Slide->CreateElement(ElementType, -1);
  // The element and its resource get separate new uids; the second CreateUID call below is for the
  // resource.
  element->SetUID(CreateUID());
  element->SetPositionLow(0, 0, 1, 1);
  CreateEmptyResource(element, ResourceType, CreateUID(), false);
  CreateBlackBars(element, ResourceType);
  if (IsInteractiveKind(ResourceType)) element->ForegroundPainter()->SetInteractive(true);
  return element;
}

ThxSlideElement* ThxPresentationsLoader::CreateTextElement(ThxSlide* Slide, const std::u16string& UID) {
  ThxScopedUpdate update(Slide);
  ThxSlideElement* element = Slide->CreateElement(etText, -1);
  element->SetUID(UID);
  element->SetElementStyleType(estText);
  element->SetPositionLow(0, 0, 1, 1);
  // The painter takes ownership of the new text resource. The element carries the caller's uid,
  // while the resource gets a fresh one.
  element->ForegroundPainter()->SetResource(new ThxTextResource(CreateUID()));
  return element;
}

// ---- New presentations ---------------------------------------------------------------

ThxPresentation* ThxPresentationsLoader::CreateNewPresentation(ThxShowController* ShowController,
                                                               ThxPresentationType PresentationType,
                                                               ThxPresentation* GlobalTheme,
                                                               ThxPresentation* DefaultTheme) {
  if (!ShowController) throw Exception("No show controller for the new presentation");
  ThxScopedModelLock<ThxShowController> lock(ShowController);
  // The scopes close in reverse order: loading ends first, then the controller's update, and the
  // controller's lock is given up last.
  ThxScopedUpdate update(ShowController);
  ThxPresentation* p = ShowController->CreatePresentation(PresentationType);
  ThxScopedLoad load(p);
  p->SetTitle(u"");
  if (GlobalTheme) DeepCopyInto(p->Themes(), GlobalTheme);
  ThxPresentation* theme = nullptr;
  if (DefaultTheme) {
    // The slide is tied to this copy inside the presentation and not to the DefaultTheme passed
    // in. The connection is fixed after the global theme, if given, has also been copied into
    // Themes.
    theme = DeepCopyInto(p->Themes(), DefaultTheme);
    theme->FixThemeConnection(false);
  }
  ThxSlide* slide = p->CreateSlide();
  if (theme) slide->SetTheme(theme);
  struct Generic {
    ThxPresentationType presentation;
    ThxSlideElementType element;
    ThxShowResourceType resource;
  };
  // One row per kind that starts with a ready element: ptVideo, for instance, gets an etVideo
  // element holding an empty rtVideo resource. A kind without a row, such as ptAudio, keeps the
  // slide as CreateSlide made it.
  static const Generic kGeneric[] = {{ptVideo, etVideo, rtVideo},
                                     {ptImage, etImage, rtImage},
                                     {ptFeed, etFeed, rtFeed},
                                     {ptDVD, etDVD, rtDVD}};
  for (const Generic& g : kGeneric)
    if (g.presentation == PresentationType) CreateGenericElement(slide, g.element, g.resource);
  return p;
}

std::unique_ptr<ThxPresentation> ThxPresentationsLoader::CreateBlankPresentation(
    ThxPresentationType PresentationType, ThxPresentation* GlobalTheme, ThxPresentation* DefaultTheme) {
  auto p = std::make_unique<ThxPresentation>(PresentationType);
  {
    // The load scope holds a raw pointer to the presentation, so the block closes it before the
    // unique_ptr is returned.
    ThxScopedLoad load(p.get());
    p->SetUID(CreateUID());
    p->SetTitle(kUntitled);
    ThxSlide* slide = p->CreateSlide();
    if (GlobalTheme) DeepCopyInto(p->Themes(), GlobalTheme);
    if (DefaultTheme) {
      ThxPresentation* theme = DeepCopyInto(p->Themes(), DefaultTheme);
      // The uid of the theme slide is set first, so that it is already in place when SetTheme
      // connects the slide to the theme copy.
      slide->SetThemeSlideUID(u"TITLE");
      slide->SetTheme(theme);
    }
    // Called on the presentation itself and also when no theme was given, unlike in
    // CreateNewPresentation, which fixes the copied default theme.
    p->FixThemeConnection(false);
  }
  return p;
}

// ---- Stored slides --------------------------------------------------------------------

namespace {

// The literals are single-quoted: double quotes name identifiers, and an
// unknown identifier is an error once the engine no longer falls back to
// reading it as a string.
constexpr char16_t kInteractiveSQL[] =
    u"SELECT count(element.slide_id) FROM element JOIN element_property_group ON "
    u"element_property_group.link_id=element.rowid AND (element_property_group.group_name='Background' OR "
    u"element_property_group.group_name='Foreground') JOIN element_property ON "
    u"element_property.group_id=element_property_group.rowid AND element_property.key='Interactive' AND "
    u"element_property.value=1 WHERE %s LIMIT 1";

}  // namespace

bool ThxPresentationsLoader::IsBackgroundInteractive(ThxSQLDB& DB, int64_t SlideID) {
  // For slide 7 the condition reads (element.element_uid='BACKGROUND' OR
  // element.element_uid='AUDIO') AND element.slide_id=7. An interactive audio element therefore
  // counts as an interactive background too.
  const std::u16string where =
      FormatSQL(u"(element.element_uid=%s OR element.element_uid=%s) AND element.slide_id=%d",
                SingleQuoted(u"BACKGROUND"), SingleQuoted(u"AUDIO"), SlideID);
  return DB.ExecSQLResultInt(FormatSQL(kInteractiveSQL, where)) > 0;
}

// Asks the same question about one element named by its uid. The query looks at both painters of
// the element, and a slide without such an element counts 0 and gives false.
bool ThxPresentationsLoader::IsBackgroundInteractive(ThxSQLDB& DB, int64_t SlideID,
                                                     const std::u16string& UID) {
  const std::u16string where =
      FormatSQL(u"element.element_uid=%s AND element.slide_id=%d", SingleQuoted(UID), SlideID);
  return DB.ExecSQLResultInt(FormatSQL(kInteractiveSQL, where)) > 0;
}

}  // namespace zv
