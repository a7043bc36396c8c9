// Compiled transitions. A transition source is a Direct3D 9 effect file
// (".fx", HLSL with techniques and passes) whose comment header ("///"
// lines with <tag>value</tag>) gives its uid, title and type and describes
// the user's parameters, each declared on the line after its tags ("int",
// "bool" or "string" and the parameter's name). The effect compiler
// (HX.EffectCompiler) turns its first technique into GL programs; the GL
// device runs them, and the software device draws each pass on an
// off-screen GL context and takes the pixels back.
//
// A source is compiled once into a ".dfx" file, a SQLite database holding
// the header, the parameters and the program bytes, current for its source
// while its version is 1 and its modified_date equals the source's time.
// ThxDXDFXFile reads the file, builds the transition filter for a context
// and steps it: the incoming slide on texture stage 0, the outgoing one on
// stage 1, "Progress" and the parameter values as the program's inputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HX.Context.h"
#include "HX.ContextFilter.h"

namespace zv {

class ThxPropertySet;

constexpr int32_t kTransitionE_UNEXPECTED = int32_t(0x8000FFFF);
constexpr int32_t kDFXVersion = 1;

enum ThxDXTransitionFieldType : int32_t { dxftInt, dxftFloat, dxftBool, dxftStr };

struct ThxDFXParameter {
  std::string FieldName;
  int32_t FieldType = dxftInt;
  // Empty when the source does not give them.
  std::string DisplayName, DefaultValue, Values, MinValue, MaxValue;
};

struct ThxDFXInfo {
  int32_t Version = kDFXVersion;
  std::string Uid, Title;
  int32_t FxType = 0;        // 0 three-dimensional, 1 two-dimensional
  int64_t ModifiedDate = 0;  // FILETIME: 100 ns steps since 1601-01-01 UTC
  std::vector<ThxDFXParameter> Parameters;
  std::vector<uint8_t> Data;
};

// The schema batch of a ".dfx" file, exactly as created.
const char* DFXSchemaSQL();
// The header of a transition source; false when uid, title or the type is
// missing.
bool ReadTransitionSourceHeader(const std::string& Source, ThxDFXInfo& Info);
// A file's last-write time as a FILETIME count.
int64_t FileTimeOf(const std::string& FileName);
// A parameter's bound as the file stores it: none (an empty text), a
// whole number or a real one. ParseDFXBound reads the C-locale text of the
// source (surrounding blanks ignored); false for anything else ("low").
struct ThxDFXBound {
  enum { None, Integer, Real } Kind = None;
  int64_t Whole = 0;   // when Integer
  double Value = 0;    // when Real
};
bool ParseDFXBound(const std::string& Text, ThxDFXBound& Bound);
// Writes Info as a new ".dfx" file (an existing file is replaced). Raises
// Exception for a bound that is not a number or a failed write; no file is
// left behind then.
void WriteDFXFile(const std::string& FileName, const ThxDFXInfo& Info);
// Reads a ".dfx" file; false when it has no info row.
bool ReadDFXFile(const std::string& FileName, ThxDFXInfo& Info);
// Compiles SourceFile into DFXFile; false (with the reason in Errors, and no
// file made) when the source cannot be read, the header is incomplete, a
// bound is not a number or the file cannot be written.
bool MakeDFXFile(const std::string& SourceFile, const std::string& DFXFile, std::string& Errors);
// DFXFile is current for SourceFile.
bool DFXFileIsCurrent(const std::string& DFXFile, const std::string& SourceFile);
// Compiles an effect source into the program bytes the device's effect
// loader takes (the compiled effect program, HX.EffectCompiler). Empty
// bytes, with the compilers' messages, when the source cannot be read or
// does not compile.
std::vector<uint8_t> CompileEffectFile(const std::string& FileName, std::string& Messages);

class ThxDXBaseTransition {
 public:
  virtual ~ThxDXBaseTransition() = default;
  // 0 when ready; any other value is a failure code and the transition
  // must not be stepped.
  int32_t Init(const IhxContextPtr& Context, int32_t Width, int32_t Height) {
    return InitLow(Context, Width, Height);
  }
  // One frame: every pass of the effect draws the quad; Percent runs from
  // 0 to 1. False when the frame could not be drawn.
  bool Step(float Percent, const IhxTexturePtr& SrcTexture, const IhxTexturePtr& DstTexture) {
    return StepLow(Percent, SrcTexture, DstTexture);
  }
  void SetValues(const ThxPropertySet* ValuesPropertySet) { SetValuesLow(ValuesPropertySet); }

 protected:
  virtual int32_t InitLow(const IhxContextPtr& Context, int32_t Width, int32_t Height);
  virtual bool StepLow(float Percent, const IhxTexturePtr& SrcTexture, const IhxTexturePtr& DstTexture) = 0;
  virtual void SetValuesLow(const ThxPropertySet* ValuesPropertySet) = 0;

  IhxContextPtr FContext;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
};

class ThxTransitionFilter : public ThxContextFilter {
 public:
  // One pass for each of the effect's passes.
  ThxTransitionFilter(IhxContextShaderPtr Shader, int32_t PassCount);
  // Null when the filter cannot be initialised for Context.
  static IhxContextFilterPtr Create(const IhxContextPtr& Context, const IhxContextShaderPtr& Shader,
                                    int32_t PassCount = 1);

 protected:
  void PreparePass(int32_t APass) override;
};

class ThxDXDFXFile : public ThxDXBaseTransition {
 public:
  // The file is not opened until Init.
  explicit ThxDXDFXFile(std::string FileName) : FFileName(std::move(FileName)) {}
  const IhxContextFilterPtr& Filter() const { return FFilter; }

 protected:
  int32_t InitLow(const IhxContextPtr& Context, int32_t Width, int32_t Height) override;
  bool StepLow(float Percent, const IhxTexturePtr& SrcTexture, const IhxTexturePtr& DstTexture) override;
  void SetValuesLow(const ThxPropertySet* ValuesPropertySet) override;

 private:
  std::string FFileName;
  IhxContextFilterPtr FFilter;
};

}  // namespace zv
