// The fill commands of the editor on one slide: no fill, colour, gradient,
// medium and opacity, for the background layer of the selected elements or
// for the slide background (the "BACKGROUND" element's foreground). The
// command's values come in a property set laid out like the inspector's
// sections; a value that is absent or marked as mixed keeps the element's
// current state, so one command over a mixed selection changes only what
// the user chose.
#include <mutex>

#include "HX.GUID.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsShared.h"
#include "ZV.SlideElementFeed.h"
#include "ZV.SlideElementGradient.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementVideo.h"

namespace zv {
namespace {

// Each fill command first wraps its property set in a reader, then walks the target elements and
// rewrites one painter layer per element: the foreground of the slide background, the background
// layer of other elements. Colour and gradient fills are produced by two builder callbacks kept in
// a mutex-guarded global, which must be registered before either command runs. A media fill
// instead copies the layer's current resource and painter state into a plain record, lays the
// command's values over it and writes the result into a newly created resource. Opacity uses the
// same walk but opens no undo sequence.
constexpr char16_t kBackgroundUID[] = u"BACKGROUND";

// Held both when the builders are registered and when they are copied out, so a command cannot see
// one new builder beside one old one.
std::mutex gFillBuildersLock;
ThxElementFillBuilders gFillBuilders;

// Returns a copy, so the lock is released before the builders are called and a later registration
// does not disturb a command already running.
ThxElementFillBuilders FillBuilders() {
  std::lock_guard guard(gFillBuildersLock);
  // Both builders are required even though a command uses just one of them: a registration that
  // sets only the colour builder makes the colour command throw as well.
  if (!gFillBuilders.SetElementColor || !gFillBuilders.SetElementGradient)
    throw Exception(
        u"No element fill builders: the library storage registers them with RegisterElementFillBuilders");
  return gFillBuilders;
}

// The element's own undo actions land in the slide's open sequence while
// this is held.
class ThxScopedElementLogging {
 public:
  // The destructor ends the logging, so it also stops when the fill throws halfway through an
  // element.
  explicit ThxScopedElementLogging(ThxSlideElement& Element) : FElement(Element) {
    FElement.BeginUndoLogging();
  }
  ~ThxScopedElementLogging() { FElement.EndUndoLogging(); }
  // A copy would call EndUndoLogging a second time for a single BeginUndoLogging.
  ThxScopedElementLogging(const ThxScopedElementLogging&) = delete;
  ThxScopedElementLogging& operator=(const ThxScopedElementLogging&) = delete;

 private:
  ThxSlideElement& FElement;
};

bool IsSlideBackground(ThxFillSection Section) { return Section == fsBackground; }

// The layer a fill changes.
ThxElementPainterType FilledLayer(ThxFillSection Section) {
  // Every choice of layer in the colour, gradient and media fills follows from this one, so the
  // layer that is read is also the layer that is cleared and refilled.
  return IsSlideBackground(Section) ? eptForeground : eptBackground;
}

// Gives a reference to the element's own painter, so settings made through it act on the element.
// The entry for the layer must exist, as it is dereferenced at once.
ThxElementPainter& FilledPainter(ThxSlideElement& Element, ThxFillSection Section) {
  return *Element.Painters()[FilledLayer(Section)];
}

// The elements a fill command changes, in index order: the visible
// "BACKGROUND" element alone for the slide background (the walk ends
// there), else every other visible element that is selected or internally
// selected. Audio elements are never filled.
template <typename Work>
void ForEachFillTarget(ThxSlide& Slide, ThxFillSection Section, Work&& Fill) {
  // The walk goes by index and reads the count again on each step, so Fill must not add, remove or
  // reorder elements, or one could be skipped or filled twice.
  for (int i = 0; i < Slide.ElementCount(); ++i) {
    ThxSlideElement& e = *Slide.Elements(i);
    if (e.ElementType() == etAudio) continue;
    const bool background = e.UID() == kBackgroundUID;
    if (IsSlideBackground(Section)) {
      if (!background) continue;
      // A hidden background element still ends the walk, so the command then changes nothing.
      if (!e.Hidden()) Fill(e);
      return;
    }
    // The background element is passed over here even when it is selected; only the slide
    // background section reaches it.
    if (background || e.Hidden() || !(e.Selected() || e.InternalSelected())) continue;
    Fill(e);
  }
}

// The frame of every fill command but the opacity: the slide's lock, an
// update and an undo sequence that may extend the previous one; each target
// saves its theme copy first and logs into the sequence.
template <typename Work>
void RunFillCommand(ThxSlide& Slide, ThxFillSection Section, const char16_t* SequenceID,
                    const char16_t* Caption, Work&& Fill) {
  // The three guards unwind in reverse: the undo sequence closes first, then the slide's update
  // ends, and the lock goes last, so both still happen under the lock.
  ThxScopedModelLock<ThxSlide> lock(&Slide);
  ThxScopedUpdate update(&Slide);
  ThxScopedSlideSequence sequence(Slide, true, SequenceID, Caption);
  ForEachFillTarget(Slide, Section, [&](ThxSlideElement& Element) {
    Slide.SaveThemeIfNeeded();
    // Opened per element and inside the sequence, so logging for one element has ended before the
    // next one begins.
    ThxScopedElementLogging logging(Element);
    Fill(Element);
    // A new fill changes no size and no text, and a change alone repaints
    // no view: the designer kept the old fill until a zoom painted it.
    Element.Invalidate1();
  });
}

// Leaves an override that is already set alone, so repeating a fill does not add the same flag
// again.
void AddOverrideOnce(ThxSlideElement& Element, ThxMasterOverrideFlag Flag) {
  if (!Element.IsMasterOverride(Flag)) Element.AddMasterOverride(Flag, false);
}

// Clears the layer on the element and also detaches the resource from the layer's painter, so
// neither side keeps the old medium.
void DropLayer(ThxSlideElement& Element, ThxElementPainterType Layer) {
  Element.ClearResource(Layer);
  Element.Painters()[Layer]->SetResource(nullptr);
}

// A colour or gradient on the slide background replaces whatever the
// "BACKGROUND" element showed behind a medium, and its medium's title.
void SlideBackgroundTail(ThxSlide& Slide, ThxSlideElement& Element) {
  // Runs after the new fill is built. That is in the foreground layer, so dropping the background
  // layer below does not touch it.
  AddOverrideOnce(Element, mofBackground);
  DropLayer(Element, eptBackground);
  Element.ResetStyleProperties(u"Background");
  Element.SetElementType(etNone);
  Slide.RemoveMediaTitle();
}

// Reads the command's values: Default when the section lacks the field or
// marks it as mixed.
class ThxFillValues {
 public:
  // The set is kept by reference and must outlive this object; the section name is worked out once
  // and used for each lookup.
  ThxFillValues(const ThxPropertySet& Set, ThxFillSection Section)
      : FSet(Set), FSection(FillSectionToStr(Section)) {}
  ThxVariant Value(const char16_t* Field, const ThxVariant& Default) const {
    return GetStylePropertyValue(FSet, FSection, Field, Default);
  }
  int64_t Whole(const char16_t* Field, int64_t Default) const {
    // The default travels through the variant and back, so a field the command lacks returns the
    // caller's current value.
    return Value(Field, ThxVariant::Int64(Default)).ToInt64();
  }
  double Real(const char16_t* Field, double Default) const {
    return Value(Field, ThxVariant::Double(Default)).ToDouble();
  }
  bool Flag(const char16_t* Field, bool Default) const {
    return Value(Field, ThxVariant::Bool(Default)).ToBoolean();
  }
  std::u16string Text(const char16_t* Field, const std::u16string& Default) const {
    const ThxVariant value = Value(Field, ThxVariant::Text(Default));
    // A null value reads as empty text and not as Default, which lets a command clear a title or
    // file name.
    return value.IsNull() ? std::u16string() : value.ToString();
  }
  // Asks only whether the field is there, whatever its value.
  bool Holds(const char16_t* Field) const { return FSet.Contains(FSection, Field); }

 private:
  const ThxPropertySet& FSet;
  std::u16string FSection;
};

// ---- Media ---------------------------------------------------------------------

// What a media fill writes, starting from the current resource of the layer
// and its painter and overwritten by the command's values.
struct ThxMediaFill {
  std::u16string UID, Title, Author, Copyright, Description, Tags;
  ThxShowResourceType Type = rtNone;
  std::u16string FileName, FileHash;
  int64_t FileSize = 0;
  double ModifiedDate = 0;
  int Width = 0, Height = 0;
  // The positions stay at -1 unless the old resource was a video or the command supplies them.
  int64_t StartPos = -1, EndPos = -1, PosterFramePos = -1, Duration = 0;
  int AlphaChannelMode = 0;
  int vStreamCount = 0, aStreamCount = 0, vStreamType = -1, aStreamType = -1, aStreamProfile = -1;
  std::u16string CaptureID, DeviceName;
  int FeedType = 0;
  // Set only when the layer already held a feed. Owning it makes the record movable but not
  // copyable.
  std::unique_ptr<IhxFeedProps> FeedProps;
  int Volume = 0;
  bool Mute = false;
  int AspectRatio = 0;
  bool Interactive = false;
  int RepeatingType = 0;
  int Rotation = 0;
};

ThxMediaFill CurrentMedia(ThxElementPainter& Painter) {
  ThxMediaFill m;
  ThxShowResource* current = Painter.Resource();
  // The old resource's UID is the starting point, so a command that names no UID asks for a
  // resource under the same one; an empty layer gets a fresh UID.
  m.UID = current ? current->UID() : CreateUID();
  if (current) {
    m.Title = current->Title();
    m.Author = current->Author();
    m.Copyright = current->Copyright();
    m.Description = current->Description();
    m.Tags = current->Tags();
    m.Type = current->ResourceType();
  }
  // A dynamic_cast of a null pointer gives null, so an empty layer skips this block and the two
  // after it. They are separate tests and not a chain, so each class the resource belongs to adds
  // its own fields.
  if (auto* image = dynamic_cast<ThxImageResource*>(current)) {
    m.FileName = image->FileName();
    m.FileHash = image->FileHash();
    m.FileSize = image->FileSize();
    m.ModifiedDate = image->ModifiedDate();
    m.Width = image->DataWidth();
    m.Height = image->DataHeight();
  }
  if (auto* video = dynamic_cast<ThxVideoResource*>(current)) {
    m.StartPos = video->StartPos();
    m.EndPos = video->EndPos();
    m.PosterFramePos = video->PosterFramePos();
    m.Duration = video->Duration();
    m.AlphaChannelMode = video->AlphaChannelMode();
    m.vStreamCount = video->vStreamCount;
    m.aStreamCount = video->aStreamCount;
    m.vStreamType = video->vStreamType;
    m.aStreamType = video->aStreamType;
    m.aStreamProfile = video->aStreamProfile;
  }
  if (auto* feed = dynamic_cast<ThxFeedResource*>(current)) {
    m.CaptureID = feed->CaptureID();
    m.DeviceName = feed->DeviceName();
    m.FeedType = feed->FeedType();
    // The feed properties are copied into an object of their own because the fill clears the old
    // feed from the layer before it is done.
    m.FeedProps = FeedBackend().CreateFeedProps();
    m.FeedProps->Assign(feed->FeedProps(), false);
  }
  // These belong to the painter and not to the resource, so they are read even when the layer is
  // empty.
  m.Volume = Painter.Volume();
  m.Mute = Painter.Mute();
  m.AspectRatio = Painter.AspectRatio();
  m.Interactive = Painter.Interactive();
  m.RepeatingType = Painter.RepeatingType();
  m.Rotation = Painter.Rotation();
  return m;
}

// Each field passes its present value as the default, so only what the command states is
// overwritten. CurrentMedia must have filled the record first.
void ReadMedia(ThxMediaFill& m, const ThxFillValues& v) {
  m.Type = ThxShowResourceType(v.Whole(u"Type", m.Type));
  m.UID = v.Text(u"UID", m.UID);
  m.Title = v.Text(u"Title", m.Title);
  m.Author = v.Text(u"Author", m.Author);
  m.Copyright = v.Text(u"Copyright", m.Copyright);
  m.Description = v.Text(u"Description", m.Description);
  m.Tags = v.Text(u"Tags", m.Tags);
  m.FileName = v.Text(u"FileName", m.FileName);
  m.FileHash = v.Text(u"file_hash", m.FileHash);
  m.FileSize = v.Whole(u"filesize", m.FileSize);
  m.ModifiedDate = v.Real(u"modified_date", m.ModifiedDate);
  m.Width = int(v.Whole(u"width", m.Width));
  m.Height = int(v.Whole(u"height", m.Height));
  m.StartPos = v.Whole(u"StartPos", m.StartPos);
  m.EndPos = v.Whole(u"EndPos", m.EndPos);
  m.PosterFramePos = v.Whole(u"PosterFramePos", m.PosterFramePos);
  m.Duration = v.Whole(u"duration", m.Duration);
  m.Volume = int(v.Whole(u"Volume", m.Volume));
  m.Mute = v.Flag(u"Mute", m.Mute);
  m.AspectRatio = int(v.Whole(u"AspectRatio", m.AspectRatio));
  m.Interactive = v.Flag(u"Interactive", m.Interactive);
  m.RepeatingType = int(v.Whole(u"RepeatingType", m.RepeatingType));
  m.Rotation = int(v.Whole(u"Rotation", m.Rotation));
  m.AlphaChannelMode = int(v.Whole(u"alpha_channel_mode", m.AlphaChannelMode));
  m.vStreamCount = int(v.Whole(u"video_stream_count", m.vStreamCount));
  m.aStreamCount = int(v.Whole(u"audio_stream_count", m.aStreamCount));
  m.vStreamType = int(v.Whole(u"video_stream_type", m.vStreamType));
  m.aStreamType = int(v.Whole(u"audio_stream_type", m.aStreamType));
  m.aStreamProfile = int(v.Whole(u"audio_stream_profile", m.aStreamProfile));
  m.CaptureID = v.Text(u"CaptureID", m.CaptureID);
  m.DeviceName = v.Text(u"DeviceName", m.DeviceName);
  m.FeedType = int(v.Whole(u"FeedType", m.FeedType));
  // Only videos, images and feeds can fill a layer. Anything else becomes an untitled image
  // without a file under a new UID. For example, an empty layer starts as rtNone, and if the
  // command gives no Type it ends here as rtImage, with any UID from the command replaced.
  if (m.Type != rtVideo && m.Type != rtImage && m.Type != rtFeed) {
    m.UID = CreateUID();
    m.Title.clear();
    m.FileName.clear();
    m.Type = rtImage;
  }
}

// The library keeps file names in its token form.
std::u16string LibraryFileName(const std::u16string& FileName) {
  // An empty name stays empty and is not passed to the path lookup.
  if (FileName.empty()) return FileName;
  IhxMediaFileNames& names = MediaFileNames();
  return JoinMediaPath(names.RelativePath(nullptr, FileName), names.RelativeFileName(nullptr, FileName));
}

// The blocks go by the class of the resource that was created, not by the type in the record, so
// fields that do not apply to it are ignored.
void WriteMedia(ThxShowResource& S, const ThxMediaFill& m) {
  S.SetTitle(m.Title);
  S.SetAuthor(m.Author);
  S.SetCopyright(m.Copyright);
  S.SetDescription(m.Description);
  S.SetTags(m.Tags);
  if (auto* image = dynamic_cast<ThxImageResource*>(&S)) {
    const std::u16string fileName = LibraryFileName(m.FileName);
    image->SetFileName(fileName);
    image->SetOrgFileName(fileName);
    image->SetFileHash(m.FileHash);
    image->SetFileSize(m.FileSize);
    image->SetModifiedDate(m.ModifiedDate);
    image->SetSize(m.Width, m.Height);
  }
  if (auto* video = dynamic_cast<ThxVideoResource*>(&S)) {
    video->SetStartPos(m.StartPos);
    video->SetEndPos(m.EndPos);
    video->SetPosterFramePos(m.PosterFramePos);
    video->SetDuration(m.Duration);
    video->SetAlphaChannelMode(ThxVideoAlphaChannelMode(m.AlphaChannelMode));
    video->vStreamCount = m.vStreamCount;
    video->aStreamCount = m.aStreamCount;
    video->vStreamType = m.vStreamType;
    video->aStreamType = m.aStreamType;
    video->aStreamProfile = m.aStreamProfile;
  }
  if (auto* feed = dynamic_cast<ThxFeedResource*>(&S)) {
    feed->SetCaptureID(m.CaptureID);
    feed->SetDeviceName(m.DeviceName);
    feed->SetFeedType(m.FeedType);
    // Without a copy from an earlier feed, the new feed keeps the properties it was created with.
    if (m.FeedProps) feed->FeedProps().Assign(*m.FeedProps, false);
  }
}

}  // namespace

// Replaces both builders together, so a caller that wants to change one has to pass the other
// again.
void RegisterElementFillBuilders(ThxElementFillBuilders Builders) {
  std::lock_guard guard(gFillBuildersLock);
  gFillBuilders = std::move(Builders);
}

// ---- The fill commands ---------------------------------------------------------------

void ThxSlide::SetSelectedFillOff(ThxFillSection FillSection) {
  RunFillCommand(*this, FillSection, u"sl-selected-fill-off", u"Slide Selected Fill Off",
                 [&](ThxSlideElement& e) {
                   e.AddMasterOverride(mofBackground, false);
                   // The background layer is emptied for either section; the slide background
                   // loses its foreground as well, since that is where its fill lives.
                   DropLayer(e, eptBackground);
                   if (IsSlideBackground(FillSection)) {
                     e.ClearResource(eptForeground);
                     e.AddMasterOverride(mofForeground, false);
                     e.ForegroundPainter()->SetResource(nullptr);
                     e.SetElementType(etNone);
                     RemoveMediaTitle();
                   }
                   e.Changed();
                 });
}

void ThxSlide::SetSelectedFillColor(ThxFillSection FillSection, const ThxPropertySet& StyleProperties) {
  const ThxFillValues values(StyleProperties, FillSection);
  // Fetched before the slide is locked and the undo sequence opened, so missing builders throw
  // with nothing changed.
  const ThxElementFillBuilders builders = FillBuilders();
  RunFillCommand(*this, FillSection, u"sl-selected-fill-color", u"Slide Selected Fill Color",
                 [&](ThxSlideElement& e) {
                   // Ends when this lambda returns, before RunFillCommand invalidates the element.
                   ThxScopedUpdate update(&e);
                   e.ClearResource(FilledLayer(FillSection));
                   const TColor color = TColor(values.Whole(u"Color", clNone));
                   builders.SetElementColor(&e, color, !IsSlideBackground(FillSection), true);
                   if (IsSlideBackground(FillSection)) SlideBackgroundTail(*this, e);
                 });
}

void ThxSlide::SetSelectedFillGradient(ThxFillSection FillSection, const ThxPropertySet& StyleProperties) {
  const ThxFillValues values(StyleProperties, FillSection);
  const ThxElementFillBuilders builders = FillBuilders();
  RunFillCommand(
      *this, FillSection, u"sl-selected-fill-gradient", u"Slide Selected Fill Gradient",
      [&](ThxSlideElement& e) {
        ThxScopedUpdate update(&e);
        int angle = 0;
        bool mirror = false;
        TColor first = 0xFF0000, second = 0x000000;
        // Null when the layer shows no gradient; the defaults above then stand in for the current
        // one. This has to be read before ClearResource below.
        if (auto* current = dynamic_cast<ThxGradientResource*>(FilledPainter(e, FillSection).Resource())) {
          ThxGradientColors colors;
          current->GetGradientColors(colors);
          if (colors.Count() >= 1) {
            angle = current->Angle();
            first = AlphaColorToColorOrNone(colors.GetItems(0).ColorFrom);
            second = AlphaColorToColorOrNone(colors.GetItems(0).ColorTo);
            // Two colour ranges mean a mirrored gradient and one a plain one; the first range
            // gives both end colours in either case.
            mirror = colors.Count() == 2;
          }
        }
        angle = int(values.Whole(u"GradientAngle", angle));
        mirror = values.Flag(u"GradientMirror", mirror);
        // The swap is the starting assumption and is kept when the command holds the swap field;
        // its from and to colours are then ignored. On a layer without a gradient that gives from
        // 0x000000 to 0xFF0000, otherwise the reverse order applies with the command's colours
        // laid over it.
        TColor from = second, to = first;
        if (!values.Holds(u"$GradientSwapColors")) {
          from = TColor(values.Whole(u"GradientFromColor", first));
          to = TColor(values.Whole(u"GradientToColor", second));
        }
        e.ClearResource(FilledLayer(FillSection));
        builders.SetElementGradient(&e, angle, mirror, from, to, !IsSlideBackground(FillSection), true);
        if (IsSlideBackground(FillSection)) SlideBackgroundTail(*this, e);
      });
}

void ThxSlide::SetSelectedFillMedia(ThxFillSection FillSection, const ThxPropertySet& StyleProperties) {
  const ThxFillValues values(StyleProperties, FillSection);
  RunFillCommand(
      *this, FillSection, u"sl-selected-fill-media", u"Slide Selected Fill Media", [&](ThxSlideElement& e) {
        ThxElementPainter& painter = FilledPainter(e, FillSection);
        // Taken before any layer is cleared, since the record starts from the old resource.
        ThxMediaFill media = CurrentMedia(painter);
        ReadMedia(media, values);
        ThxPresentation* presentation = Presentation();
        // Stays null without a presentation. The fill then still runs and leaves the layer empty.
        std::unique_ptr<ThxShowResource> created =
            presentation ? presentation->CreateResource(media.Type, media.UID) : nullptr;
        AddOverrideOnce(e, mofBackground);
        if (IsSlideBackground(FillSection)) {
          AddOverrideOnce(e, mofForeground);
          e.SetElementType(created ? MediaTypeToElementType(ResourceTypeToMediaType(created->ResourceType()))
                                   : etNone);
        }
        if (created && created->ResourceType() != rtFeed) media.FeedProps.reset();
        if (created) {
          // The resource is locked only while it is being filled; the lock ends with this block,
          // before the pointer is handed to the painter.
          ThxScopedModelLock<ThxShowResource> lock(created.get());
          WriteMedia(*created, media);
          painter.SetVolume(media.Volume);
          painter.SetMute(media.Mute);
          painter.SetAspectRatio(TAspectRatio(media.AspectRatio));
          painter.SetRotation(media.Rotation);
          created->SetPrepared(false);
        }
        // Kept because release() below empties the unique_ptr, while the title is still needed for
        // the slide.
        ThxShowResource* shown = created.get();
        if (IsSlideBackground(FillSection)) {
          e.ClearResource(eptForeground);
          // Comes after the old foreground is cleared and before the new resource is set, and
          // needs the type while created still owns it.
          if (created) CreateBlackBars(&e, created->ResourceType());
          e.ForegroundPainter()->SetResource(created.release());
        } else {
          e.ClearResource(eptBackground);
          e.BackgroundPainter()->SetResource(created.release());
        }
        // Set whether or not a resource was created, unlike volume, mute, aspect ratio and
        // rotation above.
        painter.SetRepeatingType(ThxTriState(media.RepeatingType));
        painter.SetInteractive(media.Interactive);
        if (IsSlideBackground(FillSection)) SetMediaTitle(shown ? shown->Title() : std::u16string());
        e.Changed();
      });
}

void ThxSlide::SetSelectedFillOpacity(ThxFillSection FillSection, const ThxPropertySet& StyleProperties) {
  const ThxFillValues values(StyleProperties, FillSection);
  ThxScopedModelLock<ThxSlide> lock(this);
  ThxScopedUpdate update(this);
  ForEachFillTarget(*this, FillSection, [&](ThxSlideElement& e) {
    SaveThemeIfNeeded();
    if (IsSlideBackground(FillSection)) {
      // The slide background changes the opacity of the element itself, other targets that of
      // their background painter. The value is narrowed to uint8_t, so the command has to supply 0
      // to 255.
      e.SetOpacity(uint8_t(values.Whole(u"Opacity", e.Opacity())));
    } else {
      ThxElementPainter* painter = e.BackgroundPainter();
      // The default is each painter's own opacity, so a mixed or absent value leaves a selection
      // with different opacities as it is.
      painter->SetOpacity(int(values.Whole(u"Opacity", painter->Opacity())));
    }
  });
}

}  // namespace zv
