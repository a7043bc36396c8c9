// Filters and shaders of a render context. A filter is a program applied
// in one or more passes while primitives are drawn; its inputs are named
// values. The filter keeps the values and decides which shader runs in
// which pass; the context compiles the shaders, begins and ends passes and
// receives the shader variables the filter sets before each draw.
//
// A shader carries one source per architecture. The software device runs
// the sources of the architecture Software, whose code is the name of one
// of its built-in C++ kernels (HX.SoftKernels).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "HX.Context.h"
#include "HX.SysUtils.h"

namespace zv {

enum class TContextShaderArch : int32_t {
  Undefined,
  DX9,
  DX10,
  DX11_level_9,
  DX11,
  Metal,
  GLSL,
  Mac,
  IOS,
  Android,
  Software
};

struct TContextShaderVariable {
  std::string Name;
  int32_t Index = 0;  // register or sampler index
  int32_t Size = 0;   // registers
};

struct TContextShaderSource {
  TContextShaderArch Arch = TContextShaderArch::Undefined;
  std::vector<uint8_t> Code;
  std::vector<TContextShaderVariable> Variables;
};
using TContextShaderSourceArray = std::vector<TContextShaderSource>;

// The source of a software kernel by its name.
TContextShaderSource SoftKernelSource(const std::string& KernelName);

// A stored value that is read as a type it cannot be converted to without
// loss.
class EInvalidCast : public Exception {
 public:
  EInvalidCast() : Exception("Invalid class typecast") {}
};

// A colour among the filter values (kept apart from the integers).
struct ThxFilterColor {
  TAlphaColor Value = 0;
};

using ThxFilterValue =
    std::variant<std::monostate, int32_t, float, bool, ThxFilterColor, TPointF, TMatrix3D, IhxTexturePtr>;

struct ThxFilterValueRec {
  std::string Name;
  ThxFilterValue Value;
};

// Named values: names unique regardless of letter case, kept in the order
// they were first set.
class ThxFilterValueRecArray {
 public:
  const ThxFilterValueRec* Find(const std::string& Name) const;
  void Set(const std::string& Name, ThxFilterValue Value);
  const std::vector<ThxFilterValueRec>& Items() const { return FItems; }
  std::vector<ThxFilterValueRec>& Items() { return FItems; }

 private:
  std::vector<ThxFilterValueRec> FItems;
};

struct ThxFilterState {
  ThxFilterValueRecArray Values;
};

class ThxContextShader : public IhxContextShader {
 public:
  ThxContextShader(TContextShaderKind Kind, TContextShaderSourceArray Sources)
      : FSources(std::move(Sources)), FKind(Kind) {}
  ThxContextShaderType GetShaderType() const override { return DoGetShaderType(); }
  TContextShaderKind GetKind() const override { return FKind; }
  uintptr_t GetHandle() const override { return FHandle; }
  void SetHandle(uintptr_t Value) override { FHandle = Value; }
  // The first source of the architecture; else an undefined, empty one.
  TContextShaderSource GetSourceByArch(TContextShaderArch Arch) const;

 protected:
  virtual ThxContextShaderType DoGetShaderType() const { return stEffect; }

 private:
  TContextShaderSourceArray FSources;
  TContextShaderKind FKind;
  uintptr_t FHandle = 0;
};

// A shader of one program per pass (not an effect).
class ThxContextProgramShader : public ThxContextShader {
 public:
  using ThxContextShader::ThxContextShader;

 protected:
  ThxContextShaderType DoGetShaderType() const override { return stShader; }
};

class ThxContextFilter : public IhxContextFilter, public std::enable_shared_from_this<ThxContextFilter> {
 public:
  ThxContextFilter() = default;
  ~ThxContextFilter() override;
  ThxContextFilter(const ThxContextFilter&) = delete;
  ThxContextFilter& operator=(const ThxContextFilter&) = delete;

  IhxContextPtr GetContext() const override { return FContext.lock(); }
  uintptr_t GetHandle() const override { return FHandle; }
  void SetHandle(uintptr_t Value) override { FHandle = Value; }
  IhxContextShaderPtr GetVertexShader() const override { return FVertexShader; }
  IhxContextShaderPtr GetPixelShader() const override { return DoGetShader(Pass); }
  int32_t GetPassCount() const override { return FPassCount; }
  ThxContextFilterType GetFilterType() const override { return DoGetFilterType(); }
  bool GetValueExists(const std::string& Index) const override { return FValues.Find(Index) != nullptr; }
  IhxTexturePtr GetFilterValuesAsTexture(const std::string& Index) const override;
  void SetFilterValuesAsTexture(const std::string& Index, const IhxTexturePtr& Value) override;
  TPointF GetFilterValuesAsPoint(const std::string& Index) const override;
  void SetFilterValuesAsPoint(const std::string& Index, const TPointF& Value) override;
  float GetFilterValuesAsFloat(const std::string& Index) const override;
  void SetFilterValuesAsFloat(const std::string& Index, float Value) override;
  bool GetFilterValuesAsBoolean(const std::string& Index) const override;
  void SetFilterValuesAsBoolean(const std::string& Index, bool Value) override;
  TAlphaColor GetFilterValuesAsColor(const std::string& Index) const override;
  void SetFilterValuesAsColor(const std::string& Index, TAlphaColor Value) override;
  int32_t GetFilterValuesAsInteger(const std::string& Index) const override;
  void SetFilterValuesAsInteger(const std::string& Index, int32_t Value) override;
  bool BeginPass(int32_t APass) override;
  void EndPass() override;
  void UpdateFilterVariables() override;
  void ReleaseTextures() override;
  // A copy of the values, for the caller.
  std::unique_ptr<ThxFilterState> SaveState() const;
  // Takes the state's values and frees the state; an empty state changes
  // nothing.
  void RestoreState(std::unique_ptr<ThxFilterState>& State);

  // To the context, when it exists and is valid.
  void SetShaderVariable(TContextShaderKind Kind, const std::string& Name, int32_t Value);
  void SetShaderVariable(TContextShaderKind Kind, const std::string& Name, float Value);
  void SetShaderVariable(TContextShaderKind Kind, const std::string& Name, bool Value);
  void SetShaderVariableColor(TContextShaderKind Kind, const std::string& Name, TAlphaColor Value);
  void SetShaderVariable(TContextShaderKind Kind, const std::string& Name, const IhxTexturePtr& Value);
  void SetShaderVariable(TContextShaderKind Kind, const std::string& Name, const TMatrix3D& Value);
  // Every value as the pixel-shader variable of its name (points and empty
  // values skipped).
  void MoveValuesToShader();

  const ThxFilterValueRecArray& Values() const { return FValues; }
  int32_t CurrentPass() const { return Pass; }

 protected:
  // Binds the filter to Context and initialises its shaders.
  bool InitFilter(const IhxContextPtr& Context);
  int32_t ShaderCount() const;
  // The base step: the world-view-projection matrix for the vertex shader.
  virtual void PreparePass(int32_t APass);
  virtual ThxContextFilterType DoGetFilterType() const { return ftEffect; }
  virtual IhxContextShaderPtr DoGetShader(int32_t APass) const;
  // The context when it exists and is valid.
  IhxContextPtr ValidContext() const;

  std::weak_ptr<IhxContext> FContext;
  ThxFilterValueRecArray FValues;
  uintptr_t FHandle = 0;
  int32_t Pass = -1;
  int32_t FPassCount = 0;
  IhxContextShaderPtr FVertexShader;
  std::vector<IhxContextShaderPtr> FShaders;
};

// Start-up of the built-in filters: the shrink and texture-stage creators
// handed to the render context.
void RegisterBuiltInContextFilters();

}  // namespace zv
