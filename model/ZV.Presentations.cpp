// The shared helpers of the model unit and its start-up: undo action marks,
// temporary row ids, and the deadlock-free helpers that lock two or more
// show controllers together.
#include "ZV.Presentations.h"

#include <chrono>
#include <filesystem>
#include <cmath>
#include <thread>

#include "HX.AdvEditRenderBitmapCache.h"
#include "HX.Bitmap.h"
#include "HX.SVGImage.h"
#include "HX.GUID.h"
#include "HX.Shape.Color.h"
#include "HX.Shape.DrawingML.PaintStyle.h"
#include "HX.Shape.DrawingML.PresetGeom.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.Factories.h"
#include "HX.SysUtils.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsTransition.h"
#include "ZV.ShowControllerSet.h"
#include "ZV.SlideElementFeed.h"
#include "ZV.SlideElementShape.h"
#include "ZV.SlideElementText.h"
#include "ZV.SlideElementVideo.h"

namespace zv {
namespace {

// Each of these strings is the name of a boolean property stored in an undo action. The writer and
// the test must use the same constant, otherwise an action is no longer recognised as its maker's
// own.
const std::u16string kActionFromSlideElement = u"ActionFromSlideElement";
const std::u16string kActionFromPresentation = u"ActionFromPresentation";
const std::u16string kActionFromSlide = u"ActionFromSlide";
const std::u16string kActionFromElementList = u"ActionFromElementList";

// The last id handed out. The start value itself is never given, because the counter steps down
// before it answers.
std::atomic<int64_t> gTempRowID{-100000};

// Borrowed pointers: the setters replace them without freeing the old image, so whoever sets an
// icon keeps it alive until another image or null is stored.
std::atomic<ThxSVGImage*> gAudioIcon{nullptr};
std::atomic<ThxSVGImage*> gRotateIcon{nullptr};

// The lock-both section and the text render cache; made and freed by
// ThxModelStartup, which also makes the garbage collector.
std::atomic<ThxCriticalSection*> gLockBothSection{nullptr};
std::atomic<TaeRenderBitmapCache*> gTextRenderCache{nullptr};

}  // namespace

namespace {

// The kind of maker is recorded inside the property set rather than in the action's type, so all
// four kinds share one class and differ in which mark is True.
std::shared_ptr<IhxUndoActionPropSet> CreateMarkedAction(const TGUID& ObjectID, const std::u16string& Caption,
                                                         const std::u16string& Mark) {
  auto action = NewUndoActionPropSet(ObjectID, Caption);
  action->PropSet().SetPropertyValue(Mark, dtBoolean, ThxVariant::Bool(true));
  return action;
}

// A null action, or one that is no property-set action, fails the cast and answers false. A
// property-set action without the mark reads the default False, so it is refused as well.
bool IsMarkedAction(const IhxUndoActionPtr& Action, const std::u16string& Mark) {
  const auto set = std::dynamic_pointer_cast<IhxUndoActionPropSet>(Action);
  return set && set->PropSet().GetPropertyValue(Mark, ThxVariant::Bool(false)).ToBoolean();
}

}  // namespace

std::shared_ptr<IhxUndoActionPropSet> CreateActionFromSlideElement(const TGUID& ObjectID,
                                                                   const std::u16string& Caption) {
  return CreateMarkedAction(ObjectID, Caption, kActionFromSlideElement);
}
std::shared_ptr<IhxUndoActionPropSet> CreateActionFromPresentation(const TGUID& ObjectID,
                                                                   const std::u16string& Caption) {
  return CreateMarkedAction(ObjectID, Caption, kActionFromPresentation);
}
std::shared_ptr<IhxUndoActionPropSet> CreateActionFromSlide(const TGUID& ObjectID, const std::u16string& Caption) {
  return CreateMarkedAction(ObjectID, Caption, kActionFromSlide);
}
std::shared_ptr<IhxUndoActionPropSet> CreateActionFromElementList(const TGUID& ObjectID,
                                                                  const std::u16string& Caption) {
  return CreateMarkedAction(ObjectID, Caption, kActionFromElementList);
}
bool IsActionFromSlideElement(const IhxUndoActionPtr& Action) {
  return IsMarkedAction(Action, kActionFromSlideElement);
}
bool IsActionFromPresentation(const IhxUndoActionPtr& Action) {
  return IsMarkedAction(Action, kActionFromPresentation);
}
bool IsActionFromSlide(const IhxUndoActionPtr& Action) { return IsMarkedAction(Action, kActionFromSlide); }
bool IsActionFromElementList(const IhxUndoActionPtr& Action) { return IsMarkedAction(Action, kActionFromElementList); }

// With Prefix "r" the keys are "rx", "ry", "rw" and "rh". ReadActionRect builds the same names, so
// the suffixes of the two tables must stay equal.
void WriteActionRect(IhxUndoActionPropSet& Action, const std::u16string& Prefix, float X, float Y, float W,
                     float H) {
  const std::pair<const char16_t*, float> kParts[] = {{u"x", X}, {u"y", Y}, {u"w", W}, {u"h", H}};
  for (const auto& [name, value] : kParts) Action.PropSet().SetPropertyValue(Prefix + name, dtNumeric, ThxVariant::Double(value));
}

bool ReadActionRect(const IhxUndoActionPropSet& Action, const std::u16string& Prefix, float& X, float& Y,
                    float& W, float& H) {
  const std::pair<const char16_t*, float*> kParts[] = {{u"x", &X}, {u"y", &Y}, {u"w", &W}, {u"h", &H}};
  // PropSet() is reached through a non-const action, hence the cast. The set is bound as const and
  // is only read here.
  const ThxPropertySet& set = const_cast<IhxUndoActionPropSet&>(Action).PropSet();
  // All four keys are checked before any output is written, so on false the caller's X, Y, W and H
  // still hold what they held before.
  for (const auto& part : kParts)
    if (!set.Contains(Prefix + part.first)) return false;
  for (const auto& [name, value] : kParts) *value = float(set.GetPropertyValue(Prefix + name, ThxVariant::Double(0)).ToDouble());
  return true;
}

double EaseOutCurve(float X) {
  // Written as a negated comparison so that NaN, for which every comparison is false, also ends
  // here with 1. Values below 0 are not clamped and go through the sine.
  if (!(X <= 1)) return 1;
  double x = X;
  // Each pass pushes the value further towards 1, giving a fast start and a long soft end. An X of
  // 0.5 becomes about 0.707, 0.896, 0.987 and finally 0.9998.
  for (int i = 0; i < 4; ++i) x = std::sin(x * M_PI / 2);
  return x;
}

double EaseInCurve(float X) {
  if (!(X <= 1)) return 1;
  double x = X;
  // The mirror image of EaseOutCurve: for X from 0 to 1 the result equals 1 - EaseOutCurve(1 - X).
  // An X of 0.5 falls to about 0.293, 0.104, 0.013 and 0.0002, so the movement starts slowly and
  // ends fast.
  for (int i = 0; i < 4; ++i) x = 1 - std::sin((1 - x) * M_PI / 2);
  return x;
}

// Offset places the square both across and down. Note the parameter order, ColorB before ColorA,
// which is the reverse of the other checker helpers.
void DrawCheckerQuadrants(ThxBitmap& Bitmap, int Offset, int Size, TAlphaColor ColorB, TAlphaColor ColorA) {
  TBitmapData data;
  if (!Bitmap.Map(TMapAccess::ReadWrite, data)) return;
  const int half = Size / 2;
  // The loops are clipped to the bitmap, so a square that hangs over an edge, or a Size of 0 or
  // less, writes nothing outside it.
  for (int y = std::max(0, Offset); y < std::min(data.Height, Offset + Size); ++y) {
    // Pitch counts bytes, not pixels, so the row address is worked out on a byte pointer before it
    // is cast to pixels.
    auto* row = reinterpret_cast<TAlphaColor*>(static_cast<uint8_t*>(data.Data) + ptrdiff_t(y) * data.Pitch);
    for (int x = std::max(0, Offset); x < std::min(data.Width, Offset + Size); ++x) {
      // Measured from the unclipped Offset, so clipping does not shift the pattern. With Offset -2
      // and Size 8, half is 4: columns 0 and 1 are still left, columns 2 to 5 right. With an odd
      // Size the right and bottom parts are one pixel larger.
      const bool top = y - Offset < half, left = x - Offset < half;
      row[x] = top == left ? ColorA : ColorB;
    }
  }
  Bitmap.Unmap(data);
}

void InitCheckerBitmap(ThxBitmap& Bitmap, int Size, TAlphaColor ColorA, TAlphaColor ColorB) {
  Bitmap.SetSize(Size, Size);
  // The colours are passed in swapped order on purpose, to match the parameter list of
  // DrawCheckerQuadrants. ColorA still ends up top-left and bottom-right.
  DrawCheckerQuadrants(Bitmap, 0, Size, ColorB, ColorA);
}

std::unique_ptr<ThxBitmap> CreateCheckerBitmap(int Size, TAlphaColor ColorA, TAlphaColor ColorB) {
  auto bitmap = std::make_unique<ThxBitmap>();
  InitCheckerBitmap(*bitmap, Size, ColorA, ColorB);
  return bitmap;
}

std::unique_ptr<ThxBitmap> CreateDarkCheckerBitmap(int Size) { return CreateCheckerBitmap(Size, 0xFF141414, 0xFF000000); }

void SetAudioIconImage(ThxSVGImage* Image) { gAudioIcon.store(Image); }
void SetRotateIconImage(ThxSVGImage* Image) { gRotateIcon.store(Image); }
ThxSVGImage* AudioIconImage() { return gAudioIcon.load(); }
ThxSVGImage* RotateIconImage() { return gRotateIcon.load(); }

bool AudioIconRenderSize(int& Width, int& Height) {
  Width = Height = 0;
  ThxSVGImage* image = gAudioIcon.load();
  if (!image) return false;
  const float w = image->Width(), h = image->Height();
  // The negated tests also refuse a NaN side, and they keep the division below from a zero height.
  if (!(w > 0) || !(h > 0)) return false;
  Height = 512;
  // The width follows the picture's aspect: a 300 x 200 image gives 1.5 * 512 = 768.
  Width = int(std::lround(w / h * 512));
  return Width > 0;
}

IhxTextScrollingDataPtr ThxTextScrollingData::Clone() const {
  auto copy = std::make_shared<ThxTextScrollingData>();
  copy->Assign(*this);
  return copy;
}

// Reads Src through the interface, so any implementation can be copied. The fields are copied one
// after the other, and a reader on another thread may see the new scroll type with the old changed
// flag.
void ThxTextScrollingData::Assign(const IhxTextScrollingData& Src) {
  SetTextScrolling(Src.TextScrolling());
  SetTextChanged(Src.TextChanged());
}

int64_t NextTempRowID() {
  int64_t current = gTempRowID.load();
  // When another thread took an id first, the exchange fails and reloads current, and the loop
  // tries again from there. The answer is computed from the value this thread replaced, not from a
  // second load, which might already be another thread's id.
  while (!gTempRowID.compare_exchange_weak(current, current - 1)) {
  }
  return current - 1;
}

namespace {

// The newest id handed out, which is also the one id that counts as current. No list of older ids
// is needed to know that they are stale.
std::atomic<int64_t> gMenuGeneration{0};

// Unpacks 0xAARRGGBB into red, green, blue and alpha, in that order: 0xFF4174C6 gives 65, 116, 198
// and 255.
IhxShapeColorPtr ShapeColorOf(TAlphaColor Argb) {
  return std::make_shared<ThxShapeColor>(int32_t((Argb >> 16) & 0xFF), int32_t((Argb >> 8) & 0xFF),
                                         int32_t(Argb & 0xFF), int32_t(Argb >> 24));
}

// The look of a new shape unless it brings its own.
void SetProgramShapePaintStyle() {
  auto style = std::make_shared<ThxShapeDrawingMLPaintStyle>();
  style->SetFillColor(ShapeColorOf(0xFF4174C6));
  style->SetStrokeColor(ShapeColorOf(0xFF202020));
  style->SetStrokeSize(2.0f);
  style->SetAllowStroke(true);
  style->SetAllowFill(true);
  style->SetTracePaths(false);
  style->SetAlwaysTracePenPathEnd(true);
  style->SetTraceColor(ShapeColorOf(0xFFFF0000));
  SetDefaultShapePaintStyle(style);
}

}  // namespace

// fetch_add answers the value before the addition, so 1 is added again to return the id just
// stored. Two threads asking at once get different ids, and the greater one is current.
int64_t NewMenuID() { return gMenuGeneration.fetch_add(1) + 1; }

bool IsMenuIDCurrent(int64_t ID) { return ID == gMenuGeneration.load(); }

// A list of names for inspection; the constructor does not read it. A change to the start order
// there has to be repeated here.
const std::vector<std::string>& ThxModelStartup::UnitOrder() {
  static const std::vector<std::string> order = {
      "ZV.Presentations.GarbageCollector", "ZV.Presentations (lock both)", "ZV.SlideElementVideo",
      "ZV.PresentationsDefaults",          "HX.AdvEditRenderBitmapCache",  "ZV.PresentationsTransition",
      "ZV.SlideElementShape",              "ZV.SlideElementAudio",         "ZV.SlideElementFeed"};
  return order;
}

ThxModelStartup::ThxModelStartup(const std::string& ShapesPresetFile, const std::string& TransitionsFolder) {
  // The lock-both section doubles as the mark that a start-up is alive. The destructor sets it
  // back to null.
  if (gLockBothSection.load()) throw Exception("The model start-up (ThxModelStartup) runs once per program");
  // The global slot takes over the raw pointer; the destructor takes it out again and calls
  // Destroy on it.
  ThxGarbageCollector::ExchangeGlobal(NewThread<ThxGarbageCollector>().release());
  gLockBothSection.store(new ThxCriticalSection);
  ThxVideoResourceDataDelayedFRD::Global();
  ThxPresentationDefaults::CreateGlobal();
  gTextRenderCache.store(new TaeRenderBitmapCache);
  if (!TransitionsFolder.empty()) {
    FOwnsTransitions = true;
    InitializePresentationsTransition(
        std::make_unique<ThxPresentationsTransition>(TransitionsFolder, DefaultTransitionLibraryFile()));
  }
  std::error_code error;
  // The overload with an error code does not throw, so a path that cannot be examined is treated
  // like a missing file and the program starts without presets.
  if (!ShapesPresetFile.empty() && std::filesystem::exists(ShapesPresetFile, error)) {
    InitPresetGeom(ShapesPresetFile);
    FOwnsPresets = true;
  }
  // Presets become shape XML (the default shape of every element) through
  // the shape factories' writer.
  RegisterShapeToXMLProc([](const IhxShapePtr& Shape) { return ShapeToXML(Shape); });
  ThxShapeResourceData::SetShapeMenuSetupProc(&SetupShapeMenu);
  SetProgramShapePaintStyle();
  // Starting at 1 makes the first id drawn 2, and an id field left at 0 does not count as current.
  gMenuGeneration.store(1);
  // Song lyrics read by any layer know the model's plain template styles.
  RegisterSongTemplateStyles();
}

// Outside links go first (the feed handle and the registered callbacks), then the objects in
// reverse order of creation. Transitions and preset geometry are released only when this object
// loaded them, so those set up by someone else stay.
ThxModelStartup::~ThxModelStartup() {
  SetFeedMessageHandle(nullptr);
  RegisterRTFSongTemplateStyleFlags({});
  if (FOwnsTransitions) FinalizePresentationsTransition();
  RegisterShapeToXMLProc(nullptr);
  ThxShapeResourceData::SetShapeMenuSetupProc(nullptr);
  // The geometry it loaded goes with it, so a later start-up without a
  // preset file makes no default shapes from it.
  if (FOwnsPresets) {
    SetPresetGeoms(nullptr);
    ClearPresetShapeXMLCache();
  }
  // The global is set to null before the object is deleted, so a later TextRenderCache call
  // answers null instead of a pointer to freed memory. The lock-both section below is handled the
  // same way.
  delete gTextRenderCache.exchange(nullptr);
  ThxPresentationDefaults::FreeGlobal();
  ThxVideoResourceDataDelayedFRD::Shutdown();
  delete gLockBothSection.exchange(nullptr);
  // Made first and destroyed last, so the collector still exists while all the steps above run.
  if (ThxGarbageCollector* collector = ThxGarbageCollector::ExchangeGlobal(nullptr)) collector->Destroy();
}

TaeRenderBitmapCache* ThxModelStartup::TextRenderCache() { return gTextRenderCache.load(); }

void LockBoth(const std::function<bool()>& TryLockA, const std::function<void()>& UnLockA,
              const std::function<bool()>& TryLockB) {
  ThxCriticalSection* section = gLockBothSection.load();
  if (!section) throw Exception("LockBoth needs the model start-up: create a ThxModelStartup first");
  for (int attempt = 0;; ++attempt) {
    {
      // The guard covers one try and ends with the inner block, before the back-off. Because each
      // try takes its locks inside this section, two callers that want the same pair in opposite
      // order cannot each hold one and wait for the other.
      std::lock_guard guard(*section);
      if (TryLockA()) {
        // Returning leaves the section but keeps both locks; releasing them is the caller's task.
        if (TryLockB()) return;
        UnLockA();
      }
    }
    // A holder keeps a lock for a prepare pass (milliseconds): a few
    // yields, then sleeps of 50 us, so the lock is taken soon after it is
    // given up instead of up to a millisecond later.
    if (attempt < 4)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

void LockShowControllers(ThxShowController* A, ThxShowController* B, ThxShowControllerPair& Pair) {
  // What is kept is whose lock was taken, so that a controller slaved or
  // unslaved under the pair still has the right locks released.
  Pair.A = Pair.B = nullptr;
  if (A && B) {
    ThxCriticalSection* section = gLockBothSection.load();
    if (!section) throw Exception("LockBoth needs the model start-up: create a ThxModelStartup first");
    for (;;) {
      ThxShowController* busy = nullptr;
      {
        std::lock_guard guard(*section);
        // TryLockTaken answers the controller whose lock was really taken, which may be another
        // than A, or null when it is busy. Releasing must go through that answer, not through A.
        if ((Pair.A = A->TryLockTaken()) != nullptr) {
          if ((Pair.B = B->TryLockTaken()) != nullptr) return;
          Pair.A->UnLockOwn();
          Pair.A = nullptr;
          // Remembers which of the two refused, so that the wait below is for the one that is
          // actually held up.
          busy = B;
        } else {
          busy = A;
        }
      }
      // With neither held, wait on the busy one until its holder lets it
      // go, then try the two again (a prepare pass holds a controller for
      // milliseconds: sleeping between tries added up to a millisecond to
      // every wait).
      busy->LockTaken()->UnLockOwn();
    }
  } else if (A) {
    Pair.A = A->LockTaken();
  } else if (B) {
    Pair.B = B->LockTaken();
  }
}

void UnlockShowControllers(ThxShowControllerPair& Pair) {
  if (Pair.A) Pair.A->UnLockOwn();
  if (Pair.B) Pair.B->UnLockOwn();
  // Clearing the pair makes a second unlock of it do nothing.
  Pair.A = Pair.B = nullptr;
}

void LockShowControllerSet(const std::vector<ThxShowController*>& Controllers,
                           std::vector<ThxShowController*>& Taken) {
  // Cleared without unlocking, so the caller must not pass a list whose locks are still held.
  Taken.clear();
  std::vector<ThxShowController*> wanted;
  // Null entries are dropped, but a controller listed twice is locked twice and recorded twice, so
  // that locks and releases balance.
  for (ThxShowController* c : Controllers)
    if (c) wanted.push_back(c);
  if (wanted.empty()) return;
  // One alone is simply waited for, as a single lock always is.
  if (wanted.size() == 1) {
    Taken.push_back(wanted.front()->LockTaken());
    return;
  }
  ThxCriticalSection* section = gLockBothSection.load();
  if (!section) throw Exception("LockShowControllerSet needs the model start-up: create a ThxModelStartup first");
  for (int attempt = 0;; ++attempt) {
    {
      std::lock_guard guard(*section);
      bool all = true;
      for (ThxShowController* c : wanted) {
        ThxShowController* owner = c->TryLockTaken();
        if (!owner) {
          all = false;
          break;
        }
        Taken.push_back(owner);
      }
      if (all) return;
      // Gives back the part of the set taken so far and empties Taken, so the next try starts from
      // nothing and no lock is held during the wait.
      UnlockShowControllerSet(Taken);
    }
    if (attempt == 0)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void UnlockShowControllerSet(std::vector<ThxShowController*>& Taken) {
  // Released in reverse order of taking.
  for (auto it = Taken.rbegin(); it != Taken.rend(); ++it) (*it)->UnLockOwn();
  Taken.clear();
}

int64_t NewRevisionNumber() { return int64_t(GetGlobalGUID().GetSeq64Int()); }

ThxRevision::ThxRevision() : FValue(NewRevisionNumber()) {}

int64_t ThxRevision::Get() {
  // The new number is drawn here and not when the change happens, so many changes between two
  // reads use up a single id.
  if (FSpoiled) Renew();
  return FValue;
}

void ThxRevision::Set(int64_t Value) {
  // An equal value returns before the spoil mark is touched, so a spoiled revision stays spoiled
  // and the next Get still renews it.
  if (Value == FValue) return;
  FValue = Value;
  FSpoiled = false;
}

void ThxRevision::Renew() {
  FValue = NewRevisionNumber();
  FSpoiled = false;
}

bool ThxUndoSequenceNesting::Open(bool CanLog, const IhxUndoStackPtr& Stack, bool Extend, const TGUID& ObjectID,
                                  const std::u16string& Caption, const std::u16string& Tag) {
  if (!CanLog || !Stack) {
    // A refused begin is recorded too. Without this entry its end would pop the entry of an outer
    // begin and close that sequence too early.
    FOpened.push_back(false);
    return false;
  }
  // Counted as opened only once the stack took it, so that a refused open
  // is never closed by the matching end.
  if (Extend)
    Stack->ExtendLastEventSequence();
  else
    Stack->BeginEventSequence(ObjectID, Caption, Tag);
  FOpened.push_back(true);
  return true;
}

void ThxUndoSequenceNesting::Close(const IhxUndoStackPtr& Stack) {
  // End() must stand first in the condition: it removes the entry even when Stack is null, which
  // keeps the nesting count right.
  if (End() && Stack) Stack->EndEventSequence();
}

bool ThxUndoSequenceNesting::End() {
  // An end without a begin answers false, so Close leaves the stack alone.
  if (FOpened.empty()) return false;
  const bool opened = FOpened.back();
  FOpened.pop_back();
  return opened;
}

bool ThxUndoSequenceNesting::AnyOpened() const {
  // Looks at every level, not just the innermost: after an accepted begin followed by a refused
  // one the answer is still true, because the outer sequence is open.
  for (const bool opened : FOpened)
    if (opened) return true;
  return false;
}

}  // namespace zv
