/*
 * Stands in for a graphics device by turning nearly every low-level call into one line of text.
 * The context, its textures, swap chains and filters share one recorder, so their lines form a
 * single sequence in call order. Nothing is drawn: the hooks keep only flags, counters, texture
 * bytes, filter values and the vertices of the last draw, and mostly report success. Failures come
 * from switches such as FFailInits and FRefuseTextures, or from objects that are no longer valid.
 * Enum values are written through name tables, which also serve the lookup from a name back to its
 * value.
 */
#include "HX.ContextRecording.h"

#include <cstdio>

#include "HX.BitmapTypes.h"
#include "HX.ContextVertex.h"
#include "HX.Thread.h"

namespace zv {

// ---- Recorder -----------------------------------------------------------------

void ThxDeviceRecorder::Add(std::string Line) {
  // The lock makes each line land whole and gives lines from several threads one definite order.
  std::lock_guard<std::mutex> guard(FLock);
  FLines.push_back(std::move(Line));
}

// The swap empties the log in the same locked step that reads it, so a line added by another
// thread meanwhile is neither lost nor returned twice. Two calls in a row give the second only
// what was added between them.
std::vector<std::string> ThxDeviceRecorder::Take() {
  std::lock_guard<std::mutex> guard(FLock);
  std::vector<std::string> lines;
  lines.swap(FLines);
  return lines;
}

// A copy taken under the lock; unlike Take, the log keeps its lines.
std::vector<std::string> ThxDeviceRecorder::Lines() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FLines;
}

// ---- Names ----------------------------------------------------------------------

namespace {

// In this table and those below, a name's position is the numeric value of its enumerator: NameOf
// indexes by the value and Find casts the index back. A name added, dropped or moved out of step
// with the enum shifts every name after it without a compile error.
const std::vector<std::string> kRenderStates = {"rsZEnable",   "rsCullMode",  "rsAlphaBlend",
                                                "rsBlendOp",   "rsSrcBlend",  "rsDstBlend",
                                                "rsSeparateAlphaBlend", "rsSrcBlendAlpha", "rsDstBlendAlpha"};
const std::vector<std::string> kRenderStateValues = {
    "rsvTrue",          "rsvFalse",          "rsvZFalse",         "rsvZTrue",          "rsvZUseW",
    "rsvCullNone",      "rsvCullCW",         "rsvCullCCW",        "rsvBlendOpNone",    "rsvBlendOpAdd",
    "rsvBlendZero",     "rsvBlendOne",       "rsvBlendSrcColor",  "rsvBlendInvSrcColor", "rsvBlendSrcAlpha",
    "rsvBlendInvSrcAlpha", "rsvBlendDstColor", "rsvBlendInvDstColor", "rsvBlendDstAlpha", "rsvBlendInvDstAlpha"};
const std::vector<std::string> kSamplerStates = {"tsamp_AddressU",  "tsamp_AddressV",  "tsamp_Filter",
                                                 "tsamp_MagFilter", "tsamp_MinFilter", "tsamp_MipFilter"};
const std::vector<std::string> kSamplerStateValues = {"tsampv_Clamp", "tsampv_Wrap",   "tsampv_Border",
                                                      "tsampv_Point", "tsampv_Linear", "tsampv_Anisotropic"};
const std::vector<std::string> kTextureStageStates = {"tssAlphaOp",   "tssColorOp",   "tssColorArg1",
                                                      "tssColorArg2", "tssAlphaArg1", "tssAlphaArg2"};
const std::vector<std::string> kResourceTypes = {"rtTexture",   "rtRenderTarget", "rtOffScreen",
                                                 "rtSwapChain", "rtShareable",    "rtLockable"};
// "BGRA" (4) and "BGRA4" (7) are separate entries; Find compares whole names, so neither matches
// the other.
const std::vector<std::string> kPixelFormats = {
    "None",     "RGB",    "RGBA",    "BGR",   "BGRA",  "RGBA16", "BGR_565", "BGRA4", "BGR4",
    "BGR5_A1",  "BGR5",   "BGR10_A2", "RGB10_A2", "L", "LA",     "LA4",     "L16",   "A",
    "R16F",     "RG16F",  "RGBA16F", "R32F",  "RG32F", "RGBA32F", "RGBX",   "BGRX"};

// A value outside the table is written as its number instead of failing: kRenderStates has nine
// names, so 8 gives "rsDstBlendAlpha" and 9 gives "9".
std::string NameOf(const std::vector<std::string>& names, int value) {
  return value >= 0 && value < int(names.size()) ? names[size_t(value)] : std::to_string(value);
}

// The match is exact, case included: "rsCullMode" yields 1, "rscullmode" nothing. On a miss the
// caller's value is left as it was, so the result must be checked. The bare numbers NameOf falls
// back to are not recognised here.
template <class E>
bool Find(const std::vector<std::string>& names, const std::string& name, E& value) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) {
      value = E(i);
      return true;
    }
  return false;
}

// Padded to eight digits, so a colour with zero alpha keeps its width: 0x102030 becomes
// "00102030".
std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

// %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 20 gives "20" and
// 1234567 gives "1.23457e+06". Values that differ only beyond the sixth digit read alike in the
// log.
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}

std::string Id(const IhxContextResource& r) { return "#" + std::to_string(r.GetUniqueID()); }

// A null texture is a normal argument, for example to unbind a stage, and is logged as "nil".
std::string IdOf(const IhxTexturePtr& t) { return t ? Id(*t) : std::string("nil"); }

// Every kind other than VertexShader is reported as "pixel", so a further shader kind would need
// its own case.
const char* KindName(TContextShaderKind kind) {
  return kind == TContextShaderKind::VertexShader ? "vertex" : "pixel";
}

}  // namespace

std::string RenderStateName(ThxRenderState Value) { return NameOf(kRenderStates, Value); }
std::string RenderStateValueName(ThxRenderStateValues Value) { return NameOf(kRenderStateValues, Value); }
std::string SamplerStateName(ThxSamplerState Value) { return NameOf(kSamplerStates, Value); }
std::string SamplerStateValueName(ThxSamplerStateValue Value) { return NameOf(kSamplerStateValues, Value); }
std::string TextureStageStateName(ThxTextureStageState Value) { return NameOf(kTextureStageStates, Value); }
std::string PixelFormatName(TPixelFormat Value) { return NameOf(kPixelFormats, int(Value)); }

// Names come out in table order, however the set was built: render target plus texture gives
// "[rtTexture,rtRenderTarget]", an empty set "[]". The size test puts a comma before each name but
// the first, since only the bracket is there at that point.
std::string ResourceTypesText(ThxResourceTypes Value) {
  std::string text = "[";
  for (size_t i = 0; i < kResourceTypes.size(); ++i)
    if (Value.Contains(ThxResourceType(i))) text += (text.size() > 1 ? "," : "") + kResourceTypes[i];
  return text + "]";
}

bool FindRenderState(const std::string& Name, ThxRenderState& Value) { return Find(kRenderStates, Name, Value); }
bool FindRenderStateValue(const std::string& Name, ThxRenderStateValues& Value) {
  return Find(kRenderStateValues, Name, Value);
}
bool FindSamplerState(const std::string& Name, ThxSamplerState& Value) { return Find(kSamplerStates, Name, Value); }
bool FindSamplerStateValue(const std::string& Name, ThxSamplerStateValue& Value) {
  return Find(kSamplerStateValues, Name, Value);
}
bool FindTextureStageState(const std::string& Name, ThxTextureStageState& Value) {
  return Find(kTextureStageStates, Name, Value);
}
bool FindPixelFormat(const std::string& Name, TPixelFormat& Value) { return Find(kPixelFormats, Name, Value); }

// ---- Handle ---------------------------------------------------------------------

IhxSwapChainPtr ThxRecordingHandle::GetSwapChain() const {
  // The handle refers to its chain weakly and does not keep it alive. Once the last owner lets go
  // this returns null; otherwise the returned pointer itself keeps the chain alive for the caller.
  std::lock_guard<std::mutex> guard(FLock);
  return FSwapChain.lock();
}

void ThxRecordingHandle::SetSwapChain(const IhxSwapChainPtr& Value) {
  std::lock_guard<std::mutex> guard(FLock);
  FSwapChain = Value;
}

// ---- Texture ----------------------------------------------------------------------

ThxRecordingTexture::ThxRecordingTexture(ThxDeviceRecorderPtr Recorder, uint32_t Width, uint32_t Height,
                                         TPixelFormat PF, ThxResourceFlags Flags)
    : FRecorder(std::move(Recorder)) {
  FResourceFlags = Flags;
  // None is measured as BGRA, the same default CreateTextureLow writes back to its caller, so a
  // texture constructed directly with None gets the same row size.
  const int bytes = BitmapPixelFormatBytes(PF == TPixelFormat::None ? TPixelFormat::BGRA : PF);
  // Rows are packed without padding: a BGRA texture 9 pixels wide has a pitch of 36.
  FPitch = int32_t(Width) * bytes;
  // All bytes start at zero, so the first read of a new texture is predictable. The size is
  // multiplied as size_t, not as a 32-bit int.
  FPixels.assign(size_t(FPitch) * Height, 0);
}

// Done in this destructor because virtual calls reach this class's overrides, and FRecorder still
// exists, only until its body ends. A base destructor would be too late for both.
ThxRecordingTexture::~ThxRecordingTexture() { DetachAndFree(); }

// Logged before the base class acts, so this line stands ahead of any that the base handling
// causes. DeviceChanged and the swap chain's two overrides keep the same order.
void ThxRecordingTexture::DeviceLost() {
  FRecorder->Add("DeviceLost " + Id(*this));
  ThxTexture::DeviceLost();
}

void ThxRecordingTexture::DeviceChanged() {
  FRecorder->Add("DeviceChanged " + Id(*this));
  ThxTexture::DeviceChanged();
}

void ThxRecordingTexture::FreeDeviceObject() {
  std::lock_guard<std::mutex> guard(FLock);
  // Only the first call frees and logs; later ones return silently, so the log holds at most one
  // such line for each time the object was valid. FLock is still held while the recorder takes its
  // own lock; the recorder calls nothing back, so the two locks are always taken in this order.
  if (!FValidObject) return;
  FValidObject = false;
  FRecorder->Add("FreeDeviceObject " + Id(*this));
}

bool ThxRecordingTexture::IsDeviceObjectValid() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FValidObject;
}

// ---- Swap chain ---------------------------------------------------------------------

ThxRecordingSwapChain::ThxRecordingSwapChain(ThxDeviceRecorderPtr Recorder) : FRecorder(std::move(Recorder)) {
  // The same flag CreateTextureLow gives render targets: the chain goes with the device.
  FResourceFlags = {rfVolatile};
}

ThxRecordingSwapChain::~ThxRecordingSwapChain() { DetachAndFree(); }

void ThxRecordingSwapChain::DeviceLost() {
  FRecorder->Add("DeviceLost " + Id(*this));
  ThxSwapChain::DeviceLost();
}

void ThxRecordingSwapChain::DeviceChanged() {
  FRecorder->Add("DeviceChanged " + Id(*this));
  ThxSwapChain::DeviceChanged();
}

// The exchange reads and clears the flag in one step, so of several calls only the one that finds
// a chain logs. After another CreateChain the next call logs again.
void ThxRecordingSwapChain::FreeDeviceObject() {
  if (FChain.exchange(false)) FRecorder->Add("FreeDeviceObject " + Id(*this));
}

bool ThxRecordingSwapChain::IsDeviceObjectValid() const { return FChain; }

void ThxRecordingSwapChain::BeforeReinit() { FRecorder->Add("BeforeReinit " + Id(*this)); }

// The size is whatever the base class holds at this moment, which lets a reader of the log see
// whether a resize came before or after the binding.
void ThxRecordingSwapChain::BindBackBuffer() {
  FRecorder->Add("BindBackBuffer " + Id(*this) + " " + std::to_string(FWidth) + "x" + std::to_string(FHeight));
}

void ThxRecordingSwapChain::CreateChain(const IhxContextHandlePtr& Handle) {
  FChain = true;
  FRecorder->Add("CreateChain " + Id(*this) + " " + std::to_string(FWidth) + "x" + std::to_string(FHeight));
}

// The attempt is logged even without a chain; the result then is false, as it is after
// FreeDeviceObject and until CreateChain runs again.
bool ThxRecordingSwapChain::PresentChain(bool FastPass) {
  FRecorder->Add("PresentChain " + Id(*this) + (FastPass ? " fast" : ""));
  return FChain;
}

// ---- Filter -------------------------------------------------------------------------

namespace {
// Folds A to Z only and leaves other bytes alone, so the result does not depend on the locale.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Looks a filter value up regardless of case. It uses find, not operator[], so asking for an
// unknown name does not create it and GetValueExists stays truthful. The result is copied out
// while the lock is held.
template <class M>
auto ValueOr(std::mutex& lock, const M& map, const std::string& key, typename M::mapped_type fallback) {
  std::lock_guard<std::mutex> guard(lock);
  auto it = map.find(Lower(key));
  return it == map.end() ? fallback : it->second;
}
}  // namespace

ThxRecordingFilter::ThxRecordingFilter(std::string Name, const IhxContextPtr& Context, ThxDeviceRecorderPtr Recorder)
    : FName(std::move(Name)), FContext(Context), FRecorder(std::move(Recorder)) {}

void ThxRecordingFilter::Log(const std::string& What) const { FRecorder->Add("filter " + FName + " " + What); }

// A name exists if any of the three maps has it. A texture set to null still counts, since its key
// is stored, until ReleaseTextures clears that map.
bool ThxRecordingFilter::GetValueExists(const std::string& Index) const {
  std::lock_guard<std::mutex> guard(FLock);
  const std::string key = Lower(Index);
  return FNumbers.count(key) || FPoints.count(key) || FTextures.count(key);
}

// Null means either an unknown name or a texture set to null; GetValueExists tells them apart.
IhxTexturePtr ThxRecordingFilter::GetFilterValuesAsTexture(const std::string& Index) const {
  return ValueOr(FLock, FTextures, Index, nullptr);
}
void ThxRecordingFilter::SetFilterValuesAsTexture(const std::string& Index, const IhxTexturePtr& Value) {
  {
    // As in the other setters, the inner block ends the lock before Log runs, so the filter's lock
    // is not held while the recorder's is taken.
    std::lock_guard<std::mutex> guard(FLock);
    // Stored under the folded name, while the logged line keeps the caller's spelling.
    FTextures[Lower(Index)] = Value;
  }
  Log(Index + "=" + IdOf(Value));
}
TPointF ThxRecordingFilter::GetFilterValuesAsPoint(const std::string& Index) const {
  return ValueOr(FLock, FPoints, Index, TPointF{});
}
void ThxRecordingFilter::SetFilterValuesAsPoint(const std::string& Index, const TPointF& Value) {
  {
    std::lock_guard<std::mutex> guard(FLock);
    FPoints[Lower(Index)] = Value;
  }
  Log(Index + "=(" + Num(Value.X) + "," + Num(Value.Y) + ")");
}
// Floats, booleans, colours and integers share FNumbers, so a value set as one kind can be read as
// another: true reads here as 1. The last setter wins whatever its kind, and an unknown name reads
// as 0.
float ThxRecordingFilter::GetFilterValuesAsFloat(const std::string& Index) const {
  return float(ValueOr(FLock, FNumbers, Index, 0.0));
}
void ThxRecordingFilter::SetFilterValuesAsFloat(const std::string& Index, float Value) {
  {
    std::lock_guard<std::mutex> guard(FLock);
    FNumbers[Lower(Index)] = Value;
  }
  Log(Index + "=" + Num(Value));
}
bool ThxRecordingFilter::GetFilterValuesAsBoolean(const std::string& Index) const {
  return ValueOr(FLock, FNumbers, Index, 0.0) != 0;
}
void ThxRecordingFilter::SetFilterValuesAsBoolean(const std::string& Index, bool Value) {
  {
    std::lock_guard<std::mutex> guard(FLock);
    FNumbers[Lower(Index)] = Value ? 1 : 0;
  }
  Log(Index + "=" + (Value ? "true" : "false"));
}
TAlphaColor ThxRecordingFilter::GetFilterValuesAsColor(const std::string& Index) const {
  return TAlphaColor(ValueOr(FLock, FNumbers, Index, 0.0));
}
void ThxRecordingFilter::SetFilterValuesAsColor(const std::string& Index, TAlphaColor Value) {
  {
    std::lock_guard<std::mutex> guard(FLock);
    FNumbers[Lower(Index)] = Value;
  }
  Log(Index + "=" + Hex(Value));
}
int32_t ThxRecordingFilter::GetFilterValuesAsInteger(const std::string& Index) const {
  return int32_t(ValueOr(FLock, FNumbers, Index, 0.0));
}
void ThxRecordingFilter::SetFilterValuesAsInteger(const std::string& Index, int32_t Value) {
  {
    std::lock_guard<std::mutex> guard(FLock);
    FNumbers[Lower(Index)] = Value;
  }
  Log(Index + "=" + std::to_string(Value));
}

// Logged first, so the line precedes whatever the context logs for the pass. Without a context the
// pass is refused. shared_from_this requires the filter to be owned by a shared_ptr.
bool ThxRecordingFilter::BeginPass(int32_t Pass) {
  Log("BeginPass " + std::to_string(Pass));
  auto context = GetContext();
  return context && context->BeginFilterPass(shared_from_this(), Pass);
}

// With the context already gone only the line is written; ending a pass then is harmless.
void ThxRecordingFilter::EndPass() {
  Log("EndPass");
  if (auto context = GetContext()) context->EndFilterPass();
}

void ThxRecordingFilter::UpdateFilterVariables() { Log("UpdateFilterVariables"); }
void ThxRecordingFilter::ReleaseTextures() {
  {
    std::lock_guard<std::mutex> guard(FLock);
    // Only textures are dropped; numbers and points keep their values. A texture whose last owner
    // was this filter is destroyed here, before the line below is logged.
    FTextures.clear();
  }
  Log("ReleaseTextures");
}

// ---- Context ----------------------------------------------------------------------

ThxContextRecording::ThxContextRecording(ThxDeviceRecorderPtr Recorder)
    : FRecorder(Recorder ? std::move(Recorder) : std::make_shared<ThxDeviceRecorder>()) {}

// Called here, while this class's overrides and its recorder can still be reached from the base
// class.
ThxContextRecording::~ThxContextRecording() { DestroyContext(); }

// A null recorder makes the context create its own; passing the same one to several contexts
// merges their lines into one log.
std::shared_ptr<ThxContextRecording> ThxContextRecording::Create(ThxDeviceRecorderPtr Recorder) {
  return std::make_shared<ThxContextRecording>(std::move(Recorder));
}

// Only marks the loss: FDevice stays set and nothing is freed. The mark lasts until an InitDevice
// succeeds.
void ThxContextRecording::Lose() {
  FLost = true;
  Log("device lost");
}

// CreateTextureLow reads this capability at each creation, so a change affects later textures and
// not existing ones.
void ThxContextRecording::SetSharedHandleSupport(bool Value) {
  SetDeviceCap(ccSharedHandleSupport, Value);
}

bool ThxContextRecording::InitDevice(bool ForceNew, const IhxContextPtr& SharedContext) {
  // Counted before the outcome is known, so failed attempts are included; the off-main count is a
  // subset of this one.
  ++FInitDeviceCalls;
  if (!ThxThread::IsMainThread()) ++FInitDeviceCallsOffMain;
  // Each failure uses up one of the requested ones: with FFailInits at 2, two calls fail and the
  // third succeeds. A failed call leaves FDevice and FLost as they were.
  if (FFailInits > 0) {
    --FFailInits;
    Log(std::string("InitDevice ForceNew=") + (ForceNew ? "true" : "false") + " failed");
    return false;
  }
  FDevice = true;
  FLost = false;
  Log(std::string("InitDevice ForceNew=") + (ForceNew ? "true" : "false"));
  return true;
}

void ThxContextRecording::FreeDevice() {
  // Without a device nothing is logged, so repeated calls leave one line.
  if (!FDevice) return;
  FDevice = false;
  Log("FreeDevice");
}

void ThxContextRecording::ResetDeviceStates() { Log("ResetDeviceStates"); }
void ThxContextRecording::DeviceStatesToDefaults() { Log("DeviceStatesToDefaults"); }
void ThxContextRecording::RenderTargetChanging() { Log("RenderTargetChanging"); }
// The target is read when the change is reported, and appears as "nil" when there is none.
void ThxContextRecording::RenderTargetChanged() { Log("RenderTargetChanged " + IdOf(GetRenderTarget())); }
void ThxContextRecording::PaintLocked() { Log("PaintLocked"); }
void ThxContextRecording::PaintUnlocked() { Log("PaintUnlocked"); }

bool ThxContextRecording::BeginSceneLow() {
  Log("BeginSceneLow");
  return true;
}

void ThxContextRecording::EndSceneLow() { Log("EndSceneLow"); }
void ThxContextRecording::ClearLow(TAlphaColor Color) { Log("ClearLow " + Hex(Color)); }

void ThxContextRecording::ClearRectLow(TAlphaColor Color, const ThxVectorRectF& Rect) {
  Log("ClearRectLow " + Hex(Color) + " " + Num(Rect.Left) + " " + Num(Rect.Top) + " " + Num(Rect.Width) + " " +
      Num(Rect.Height));
}

void ThxContextRecording::BoostStarted() { Log("BoostStarted"); }
void ThxContextRecording::BoostEnded() { Log("BoostEnded"); }

// Reports success even after Lose, which this hook does not consult.
bool ThxContextRecording::PresentLow(bool FastPass) {
  Log(std::string("PresentLow") + (FastPass ? " fast" : ""));
  return true;
}

bool ThxContextRecording::BeginFilterPassLow(int32_t Pass) {
  Log("BeginFilterPassLow " + std::to_string(Pass));
  return true;
}

void ThxContextRecording::EndFilterPassLow() { Log("EndFilterPassLow"); }

bool ThxContextRecording::InitShaderLow(const IhxContextShaderPtr& Shader) {
  Log("InitShaderLow");
  // Every shader gets the same handle, so it shows that a shader was initialised but cannot tell
  // two apart. A null shader is logged and still reported as success.
  if (Shader) Shader->SetHandle(1);
  return true;
}

void ThxContextRecording::FinalizeShaderLow(const IhxContextShaderPtr& Shader) { Log("FinalizeShaderLow"); }

void ThxContextRecording::SetShadersLow(const IhxContextShaderPtr& VertexShader,
                                        const IhxContextShaderPtr& PixelShader) {
  Log(std::string("SetShadersLow ") + (VertexShader ? "vertex" : "nil") + " " + (PixelShader ? "pixel" : "nil"));
}

// All overloads log under this one name, and only the text of the value hints at its type: the
// integer 1 and the float 1 both end in "1", the boolean in "true".
void ThxContextRecording::SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, int32_t Value) {
  Log(std::string("SetShaderVariableLow ") + KindName(Kind) + " " + Name + " " + std::to_string(Value));
}
void ThxContextRecording::SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, float Value) {
  Log(std::string("SetShaderVariableLow ") + KindName(Kind) + " " + Name + " " + Num(Value));
}
void ThxContextRecording::SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name, bool Value) {
  Log(std::string("SetShaderVariableLow ") + KindName(Kind) + " " + Name + " " + (Value ? "true" : "false"));
}
// A separate method, but logged under the common name; the eight hex digits mark the value as a
// colour.
void ThxContextRecording::SetShaderVariableColorLow(TContextShaderKind Kind, const std::string& Name,
                                                    TAlphaColor Value) {
  Log(std::string("SetShaderVariableLow ") + KindName(Kind) + " " + Name + " " + Hex(Value));
}
// The elements are not recorded, so two different matrices leave the same line.
void ThxContextRecording::SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name,
                                               const TMatrix3D& Value) {
  Log(std::string("SetShaderVariableLow ") + KindName(Kind) + " " + Name + " matrix");
}
void ThxContextRecording::SetShaderVariableLow(TContextShaderKind Kind, const std::string& Name,
                                               const IhxTexturePtr& Texture) {
  Log(std::string("SetShaderVariableLow ") + KindName(Kind) + " " + Name + " " + IdOf(Texture));
}

void ThxContextRecording::SetRenderStateLow(ThxRenderState State, ThxRenderStateValues Value) {
  Log("SetRenderStateLow " + RenderStateName(State) + " " + RenderStateValueName(Value));
}

void ThxContextRecording::SetSamplerStateLow(ThxSamplerState State, ThxSamplerStateValue Value) {
  Log("SetSamplerStateLow " + SamplerStateName(State) + " " + SamplerStateValueName(Value));
}

void ThxContextRecording::SetTextureLow(int32_t Stage, const IhxTexturePtr& Texture) {
  Log("SetTextureLow " + std::to_string(Stage) + " " + IdOf(Texture));
}

// The line gives only the vertex count; the vertices themselves go to LastVertices. They are
// stored before the line is added, so a thread that has seen the line finds this draw's vertices
// or a later one's. Each draw replaces the previous copy.
void ThxContextRecording::DrawPrimitiveLow(TPrimitivesKind Kind, const ThxVertexBuffer& Vertices) {
  {
    std::lock_guard<std::mutex> guard(FVertexLock);
    FLastVertices.assign(Vertices.Buffer(), Vertices.Buffer() + Vertices.Length());
  }
  Log("DrawPrimitiveLow " + std::to_string(Vertices.Length()));
}

std::vector<ThxVertex> ThxContextRecording::LastVertices() const {
  std::lock_guard<std::mutex> guard(FVertexLock);
  return FLastVertices;
}

// The pen width is not part of the line, here or in PaintLineLow, so calls that differ only in it
// log alike.
void ThxContextRecording::PaintFrameLow(float X1, float Y1, float X2, float Y2, TAlphaColor Color, float PenWidth) {
  Log("PaintFrameLow " + Num(X1) + " " + Num(Y1) + " " + Num(X2) + " " + Num(Y2) + " " + Hex(Color));
}

void ThxContextRecording::PaintLineLow(float X1, float Y1, float X2, float Y2, TAlphaColor Color, float PenWidth) {
  Log("PaintLineLow " + Num(X1) + " " + Num(Y1) + " " + Num(X2) + " " + Num(Y2) + " " + Hex(Color));
}

// Only makes the object and hands it the shared recorder; the line for CreateChain is written
// separately when that method runs.
IhxSwapChainPtr ThxContextRecording::CreateSwapChainLow(const IhxContextHandlePtr& Handle) {
  auto chain = std::make_shared<ThxRecordingSwapChain>(FRecorder);
  Log("CreateSwapChainLow " + Id(*chain));
  return chain;
}

IhxTexturePtr ThxContextRecording::CreateTextureLow(uint32_t& Width, uint32_t& Height, ThxResourceTypes ResourceTypes,
                                                    const IhxTexturePtr& SharedTexture, TPixelFormat& PF) {
  // Checked before anything else, so a refusal leaves the caller's size and format untouched and
  // creates no object.
  if (FRefuseTextures) {
    Log("CreateTextureLow " + std::to_string(Width) + "x" + std::to_string(Height) + " refused");
    return nullptr;
  }
  // PF is a reference, so the caller learns the format actually chosen, and the line below names
  // BGRA instead of None.
  if (PF == TPixelFormat::None) PF = TPixelFormat::BGRA;
  // Render targets live in device memory and go with the device, as the
  // default pool of a hardware device does; other textures are managed.
  ThxResourceFlags flags{rfLockable};
  if (ResourceTypes.Contains(rtRenderTarget)) flags.Include(rfVolatile);
  // Needs both the request and the capability. Without the capability the texture is still
  // created, only without the flag, while the logged line goes on listing rtShareable because it
  // shows what was asked for.
  if (ResourceTypes.Contains(rtShareable) && HasDeviceCap(ccSharedHandleSupport)) flags.Include(rfShareable);
  auto texture = std::make_shared<ThxRecordingTexture>(FRecorder, Width, Height, PF, flags);
  Log("CreateTextureLow " + Id(*texture) + " " + std::to_string(Width) + "x" + std::to_string(Height) + " " +
      PixelFormatName(PF) + " " + ResourceTypesText(ResourceTypes));
  return texture;
}

IhxTextureLockPtr ThxContextRecording::LockRectLow(const IhxTexturePtr& Texture, const TRect* Rect,
                                                  ThxTextureLockFlags Flags) {
  auto texture = std::dynamic_pointer_cast<ThxRecordingTexture>(Texture);
  // A null texture, one of another class or one that is no longer valid gives no lock, and is
  // neither counted nor logged.
  if (!texture || !texture->GetValid()) return nullptr;
  texture->CountLock();
  Log("LockRectLow " + Id(*texture));
  return std::make_shared<ThxRecordingTextureLock>(texture->Bits(), texture->Pitch());
}

// Validity is not checked here, so a texture that became invalid while locked still has its unlock
// counted and the counts can balance. With no recording texture behind the lock only the line is
// written.
void ThxContextRecording::UnlockRectLow(IhxTextureLock& Lock) {
  auto texture = std::dynamic_pointer_cast<ThxRecordingTexture>(Lock.GetTexture());
  if (texture) texture->CountUnlock();
  Log("UnlockRectLow " + IdOf(Lock.GetTexture()));
}

// Returns the stored value without a line, so reading it repeatedly does not fill the log.
uint32_t ThxContextRecording::GetVertRetraceLow() { return FVertRetrace; }

}  // namespace zv
