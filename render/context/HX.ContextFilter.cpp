// Filters and shaders of a render context: named values, passes, shader
// variables forwarded to the context.
#include "HX.ContextFilter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "HX.ContextBase.h"
#include "HX.FilterShrink.h"
#include "HX.FilterTextureStage.h"

namespace zv {

// Keeps a filter's named values and passes them as shader variables to the context the filter is
// bound to. InitFilter stores a weak reference to the context and has it initialise the shaders;
// BeginPass then records the current pass, UpdateFilterVariables prepares that pass again, and
// EndPass closes it. Typed reads go through one template that allows only exact types and lossless
// number conversions. What is sent to the context first goes through ValidContext, so it is
// dropped once the context is gone or invalid.
TContextShaderSource SoftKernelSource(const std::string& KernelName) {
  TContextShaderSource source;
  source.Arch = TContextShaderArch::Software;
  // The code is the bytes of the name without a terminating zero, so a reader must take the length
  // from the vector.
  source.Code.assign(KernelName.begin(), KernelName.end());
  return source;
}

// ---- Values -------------------------------------------------------------------

namespace {

// The casts to unsigned char are needed because std::tolower is undefined for negative char
// values.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A missing name or an emptied value reads as T{}, that is 0, false or null. Any other type
// mismatch throws: a stored bool read as an integer, for instance.
template <class T>
T Read(const ThxFilterValueRecArray& values, const std::string& name) {
  const ThxFilterValueRec* rec = values.Find(name);
  if (!rec || std::holds_alternative<std::monostate>(rec->Value)) return T{};
  if (const T* v = std::get_if<T>(&rec->Value)) return *v;
  // The lossless conversions between the number types.
  if constexpr (std::is_same_v<T, float>) {
    if (const int32_t* i = std::get_if<int32_t>(&rec->Value)) {
      const float f = float(*i);
      // The round trip detects lost digits: 16777217 becomes 16777216.0f, differs and ends in the
      // throw. It compares in 64 bits because float(2147483647) is 2147483648, which int32_t
      // cannot hold.
      if (int64_t(f) == *i) return f;
    }
  } else if constexpr (std::is_same_v<T, int32_t>) {
    if (const float* f = std::get_if<float>(&rec->Value)) {
      // 2.0f reads as 2, while 2.5f falls through to the throw. The bound keeps the cast within
      // int32_t; NaN fails the first test and infinity the second.
      if (std::trunc(*f) == *f && std::fabs(*f) < 2147483648.0f) return int32_t(*f);
    }
  }
  throw EInvalidCast();
}

}  // namespace

// The pointer refers into the vector, so a later Set that appends a name may invalidate it.
const ThxFilterValueRec* ThxFilterValueRecArray::Find(const std::string& Name) const {
  for (const auto& item : FItems)
    if (SameName(item.Name, Name)) return &item;
  return nullptr;
}

void ThxFilterValueRecArray::Set(const std::string& Name, ThxFilterValue Value) {
  for (auto& item : FItems)
    if (SameName(item.Name, Name)) {
      // Only the value is replaced: setting "Blur" and then "BLUR" leaves one entry, still spelled
      // "Blur", and that spelling is what MoveValuesToShader sends.
      item.Value = std::move(Value);
      return;
    }
  FItems.push_back({Name, std::move(Value)});
}

// ---- Shader ------------------------------------------------------------------

TContextShaderSource ThxContextShader::GetSourceByArch(TContextShaderArch Arch) const {
  for (const auto& source : FSources)
    if (source.Arch == Arch) return source;
  return {};
}

// ---- Filter ------------------------------------------------------------------

ThxContextFilter::~ThxContextFilter() {
  if (IhxContextPtr context = FContext.lock()) {
    // In a base destructor virtual calls no longer reach the derived class, so DoGetFilterType
    // gives ftEffect here and the count is the size of FShaders, whatever the filter's type was.
    const int32_t count = ShaderCount();
    for (int32_t i = 0; i < count && i < int32_t(FShaders.size()); ++i)
      if (FShaders[size_t(i)]) context->FinalizeShader(FShaders[size_t(i)]);
    if (FVertexShader) context->FinalizeShader(FVertexShader);
  }
  FContext.reset();
}

IhxTexturePtr ThxContextFilter::GetFilterValuesAsTexture(const std::string& Index) const {
  return Read<IhxTexturePtr>(FValues, Index);
}
void ThxContextFilter::SetFilterValuesAsTexture(const std::string& Index, const IhxTexturePtr& Value) {
  FValues.Set(Index, Value);
}
TPointF ThxContextFilter::GetFilterValuesAsPoint(const std::string& Index) const {
  return Read<TPointF>(FValues, Index);
}
void ThxContextFilter::SetFilterValuesAsPoint(const std::string& Index, const TPointF& Value) {
  FValues.Set(Index, Value);
}
float ThxContextFilter::GetFilterValuesAsFloat(const std::string& Index) const {
  return Read<float>(FValues, Index);
}
void ThxContextFilter::SetFilterValuesAsFloat(const std::string& Index, float Value) {
  FValues.Set(Index, Value);
}
bool ThxContextFilter::GetFilterValuesAsBoolean(const std::string& Index) const {
  return Read<bool>(FValues, Index);
}
void ThxContextFilter::SetFilterValuesAsBoolean(const std::string& Index, bool Value) {
  FValues.Set(Index, Value);
}
TAlphaColor ThxContextFilter::GetFilterValuesAsColor(const std::string& Index) const {
  return Read<ThxFilterColor>(FValues, Index).Value;
}
void ThxContextFilter::SetFilterValuesAsColor(const std::string& Index, TAlphaColor Value) {
  // The wrapper gives colours their own variant alternative, so reading one through the integer
  // getter throws EInvalidCast.
  FValues.Set(Index, ThxFilterColor{Value});
}
int32_t ThxContextFilter::GetFilterValuesAsInteger(const std::string& Index) const {
  return Read<int32_t>(FValues, Index);
}
void ThxContextFilter::SetFilterValuesAsInteger(const std::string& Index, int32_t Value) {
  FValues.Set(Index, Value);
}

bool ThxContextFilter::InitFilter(const IhxContextPtr& Context) {
  if (FPassCount == 0 || !Context) return false;
  // Bound before the shaders are initialised, so that after a failure further down the destructor
  // can still reach the context to finalise them.
  FContext = Context;
  if (FVertexShader && !Context->InitShader(FVertexShader)) return false;
  const int32_t count = ShaderCount();
  for (int32_t i = 0; i < count; ++i)
    if (i >= int32_t(FShaders.size()) || !Context->InitShader(FShaders[size_t(i)])) return false;
  return true;
}

int32_t ThxContextFilter::ShaderCount() const {
  return GetFilterType() == ftShader ? std::max(FPassCount, 0) : int32_t(FShaders.size());
}

// A shader filter has one shader per pass; any other type uses its first shader for all passes,
// provided it is an effect. A null result makes BeginPass refuse the pass.
IhxContextShaderPtr ThxContextFilter::DoGetShader(int32_t APass) const {
  if (APass < 0) return nullptr;
  if (GetFilterType() == ftShader)
    return APass < int32_t(FShaders.size()) ? FShaders[size_t(APass)] : nullptr;
  if (!FShaders.empty() && FShaders[0] && FShaders[0]->GetShaderType() == stEffect) return FShaders[0];
  return nullptr;
}

// The returned strong pointer keeps the context alive while the caller uses it.
IhxContextPtr ThxContextFilter::ValidContext() const {
  IhxContextPtr context = FContext.lock();
  return context && context->GetValid() ? context : nullptr;
}

bool ThxContextFilter::BeginPass(int32_t APass) {
  Pass = -1;
  IhxContextPtr context = ValidContext();
  if (!DoGetShader(APass) || !context) return false;
  // Set before the context is called, so GetPixelShader already answers for this pass during
  // BeginFilterPass.
  Pass = APass;
  // shared_from_this requires the filter to be owned by a shared_ptr; otherwise it throws.
  if (!context->BeginFilterPass(std::static_pointer_cast<IhxContextFilter>(shared_from_this()), APass)) {
    Pass = -1;
    return false;
  }
  return true;
}

void ThxContextFilter::EndPass() {
  IhxContextPtr context = ValidContext();
  // A repeated EndPass does nothing, because the first one left Pass at -1.
  if (!context || Pass < 0) return;
  context->EndFilterPass();
  Pass = -1;
}

void ThxContextFilter::UpdateFilterVariables() {
  if (Pass >= 0) PreparePass(Pass);
}

// Sends the same matrix under two names, so a vertex shader may declare either. An override that
// still needs it must call this base step.
void ThxContextFilter::PreparePass(int32_t) {
  IhxContextPtr context = ValidContext();
  if (!context) return;
  const TMatrix3D wvp = context->GetDims()->GetWorldViewProj();
  SetShaderVariable(TContextShaderKind::VertexShader, "MVPMatrix", wvp);
  SetShaderVariable(TContextShaderKind::VertexShader, "WorldViewProj", wvp);
}

void ThxContextFilter::ReleaseTextures() {
  // The entries are emptied, not erased: the name keeps its place, GetValueExists stays true and a
  // texture read gives null.
  for (auto& item : FValues.Items())
    if (std::holds_alternative<IhxTexturePtr>(item.Value)) item.Value = std::monostate{};
}

std::unique_ptr<ThxFilterState> ThxContextFilter::SaveState() const {
  auto state = std::make_unique<ThxFilterState>();
  state->Values = FValues;
  return state;
}

void ThxContextFilter::RestoreState(std::unique_ptr<ThxFilterState>& State) {
  if (!State) return;
  // Replaces the whole set, so names added since SaveState disappear. The caller's pointer is null
  // afterwards, which makes a second restore with it harmless.
  FValues = State->Values;
  State.reset();
}

void ThxContextFilter::SetShaderVariable(TContextShaderKind Kind, const std::string& Name, int32_t Value) {
  if (IhxContextPtr c = ValidContext()) c->SetShaderVariable(Kind, Name, Value);
}
void ThxContextFilter::SetShaderVariable(TContextShaderKind Kind, const std::string& Name, float Value) {
  if (IhxContextPtr c = ValidContext()) c->SetShaderVariable(Kind, Name, Value);
}
void ThxContextFilter::SetShaderVariable(TContextShaderKind Kind, const std::string& Name, bool Value) {
  if (IhxContextPtr c = ValidContext()) c->SetShaderVariable(Kind, Name, Value);
}
void ThxContextFilter::SetShaderVariableColor(TContextShaderKind Kind, const std::string& Name,
                                              TAlphaColor Value) {
  if (IhxContextPtr c = ValidContext()) c->SetShaderVariableColor(Kind, Name, Value);
}
void ThxContextFilter::SetShaderVariable(TContextShaderKind Kind, const std::string& Name,
                                         const IhxTexturePtr& Value) {
  if (IhxContextPtr c = ValidContext()) c->SetShaderVariable(Kind, Name, Value);
}
void ThxContextFilter::SetShaderVariable(TContextShaderKind Kind, const std::string& Name,
                                         const TMatrix3D& Value) {
  if (IhxContextPtr c = ValidContext()) c->SetShaderVariable(Kind, Name, Value);
}

void ThxContextFilter::MoveValuesToShader() {
  constexpr auto kPixel = TContextShaderKind::PixelShader;
  for (const auto& item : FValues.Items()) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // The stored type picks the overload: a value set as the integer 2 is sent as int32_t,
          // even though GetFilterValuesAsFloat would read it as 2.0f. Points match neither branch,
          // so a filter that needs one in its shader must send it itself.
          if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                        std::is_same_v<T, TMatrix3D> || std::is_same_v<T, IhxTexturePtr>)
            SetShaderVariable(kPixel, item.Name, v);
          else if constexpr (std::is_same_v<T, ThxFilterColor>)
            SetShaderVariableColor(kPixel, item.Name, v.Value);
        },
        item.Value);
  }
}

// ---- Start-up ---------------------------------------------------------------------

void RegisterBuiltInContextFilters() {
  // Hands over the two Create functions themselves; neither is called on this line.
  RegisterContextFilterCreateMethods(&ThxFilterShrink::Create, &ThxFilterTextureStage::Create);
}

}  // namespace zv
