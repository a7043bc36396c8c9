// The built-in kernels of the software device.
#include "HX.SoftKernels.h"

#include <algorithm>
#include <cmath>

#include "HX.ContextSoft.h"

namespace zv {

namespace {

// Reads a variable as T, converting between numbers where the stored type differs. A missing name
// or a type with no conversion gives T{}, so zero for a number and null for a texture; callers
// cannot tell that from a value that was sent.
template <class T>
T ReadVariable(const ThxFilterValueRecArray& values, const std::string& name) {
  const ThxFilterValueRec* rec = values.Find(name);
  if (!rec) return T{};
  if (const T* v = std::get_if<T>(&rec->Value)) return *v;
  if constexpr (std::is_same_v<T, float>) {
    if (const int32_t* i = std::get_if<int32_t>(&rec->Value)) return float(*i);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    // The cast drops the fraction: 2.9 reads as 2 and -2.9 as -2.
    if (const float* f = std::get_if<float>(&rec->Value)) return int32_t(*f);
    if (const bool* b = std::get_if<bool>(&rec->Value)) return *b ? 1 : 0;
  }
  return T{};
}

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// A texture's memory and a sampler over it; the memory stays while the
// program lives.
struct ThxKernelTexture {
  ThxSoftSurfacePtr Surface;
  // Built over the raw pointer of Surface, so it must not outlive the Surface beside it.
  ThxSoftSampler Sampler;
};

// The result itself is never null: a null texture, or one that is not of the software device,
// gives a sampler over no surface. It is shared because a program is copied by value, and its
// copies then use one sampler and keep its memory alive.
std::shared_ptr<ThxKernelTexture> KernelTexture(const IhxTexturePtr& Texture,
                                                const ThxSoftSamplerState& State) {
  auto soft = std::dynamic_pointer_cast<ThxTextureSoft>(Texture);
  auto result = std::make_shared<ThxKernelTexture>();
  result->Surface = soft ? soft->Surface() : nullptr;
  result->Sampler = ThxSoftSampler(result->Surface.get(), State);
  return result;
}

// ---- Texture stage ---------------------------------------------------------------

// The texture stage as a program object, so that its source form can be
// read back from the program (SoftProgramForm).
struct ThxTextureStageProgram {
  // Operation 0 leaves the value as it is, 2 multiplies both arguments, and any other takes the
  // first argument alone. Argument 4 is the diffuse colour, 8 the factor and any other the texel;
  // adding 32 spreads that value's alpha over its colour channels.
  int32_t ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2;
  ThxSoftColor Factor;
  TAlphaColor FactorColor;
  std::shared_ptr<ThxKernelTexture> Texture;  // the one sent, else stage 0

  ThxSoftColor operator()(const ThxSoftFragment& f, const ThxSoftSamplers& samplers) const {
    const ThxSoftSampler& sampler = Texture ? Texture->Sampler : samplers.Stage[0];
    const ThxSoftColor t = sampler.Sample(f.U0, f.V0);
    auto arg = [&](int32_t a) {
      // Argument 36 is 32 + 4: the diffuse colour is picked, then its alpha replaces R, G and B.
      const int32_t base = a >= 32 ? a - 32 : a;
      ThxSoftColor c = base == 4 ? f.Diffuse : (base == 8 ? Factor : t);
      if (a >= 32) c.R = c.G = c.B = c.A;
      return c;
    };
    ThxSoftColor out = t;
    // A colour operation of 0 switches the whole stage off: the texel passes through and the alpha
    // operation is not looked at either. Form has to keep to the same rule.
    if (ColorOp != 0) {
      // The texture's own colour may still take a modulated alpha (a layer
      // drawn at an opacity).
      if (ColorOp != 1 || ColorArg1 != 16) {
        const ThxSoftColor a1 = arg(ColorArg1);
        if (ColorOp == 2) {
          const ThxSoftColor a2 = arg(ColorArg2);
          out = {a1.R * a2.R, a1.G * a2.G, a1.B * a2.B, a1.A * a2.A};
        } else {
          out = a1;
        }
      }
      if (AlphaOp == 2)
        out.A = arg(AlphaArg1).A * arg(AlphaArg2).A;
      else if (AlphaOp != 0)
        out.A = arg(AlphaArg1).A;
    }
    return ThxSoftColor{Clamp01(out.R), Clamp01(out.G), Clamp01(out.B), Clamp01(out.A)};
  }

  // One argument as a term of the form: the texel (Texel set) or a factor;
  // false for the texel's alpha spread over the colour channels.
  static bool Term(int32_t a, bool alpha, bool& texel, ThxSoftSourceForm::TFactor& factor) {
    const int32_t base = a >= 32 ? a - 32 : a;
    // Spreading alpha changes only the colour channels, so for the alpha channel argument 36 means
    // the same as 4.
    const bool spread = a >= 32 && !alpha;
    texel = false;
    if (base == 4) {
      factor = spread ? ThxSoftSourceForm::sfDiffuseAlpha : ThxSoftSourceForm::sfDiffuse;
    } else if (base == 8) {
      factor = spread ? ThxSoftSourceForm::sfConstantAlpha : ThxSoftSourceForm::sfConstant;
    } else {
      factor = ThxSoftSourceForm::sfOne;
      texel = true;
      // The form has no term for texel alpha in the colour channels, so argument 48 (32 + 16) can
      // be described for alpha but not for colour.
      return !spread;
    }
    return true;
  }

  // A product of one or two terms with at most one texel and one factor.
  static bool Product(int32_t op, int32_t a1, int32_t a2, bool alpha, bool& texel,
                      ThxSoftSourceForm::TFactor& factor) {
    bool t1, t2;
    ThxSoftSourceForm::TFactor f1, f2;
    if (!Term(a1, alpha, t1, f1)) return false;
    if (op != 2) {
      texel = t1, factor = f1;
      return true;
    }
    // Two texels or two factors do not fit the form and are refused. Texel and factor may come in
    // either order: 16 times 4 and 4 times 16 both give the texel with the diffuse factor.
    if (!Term(a2, alpha, t2, f2) || (t1 && t2) || (!t1 && !t2)) return false;
    texel = true;
    factor = t1 ? f2 : f1;
    return true;
  }

  // Describes what operator() computes, so the branches of the two must change together. On false
  // the form may be partly filled and is not to be used. Its texture points into this program's
  // sampler and is valid only while that sampler is kept alive; null stands for stage 0.
  bool Form(ThxSoftSourceForm& form) const {
    form = ThxSoftSourceForm{};
    form.Texture = Texture ? &Texture->Sampler : nullptr;
    form.Constant = FactorColor;
    form.TexelColor = form.TexelAlpha = true;
    if (ColorOp == 0) return true;
    if (ColorOp != 1 || ColorArg1 != 16) {
      if (!Product(ColorOp, ColorArg1, ColorArg2, false, form.TexelColor, form.ColorFactor)) return false;
      // The alpha follows the colour's arguments unless an alpha op says.
      if (!Product(ColorOp, ColorArg1, ColorArg2, true, form.TexelAlpha, form.AlphaFactor)) return false;
    }
    // Replaces the alpha terms set above. Colour operation 1 on argument 16 with alpha operation 2
    // on 16 and 4 keeps the texel's colour and multiplies its alpha by the diffuse alpha.
    if (AlphaOp != 0) return Product(AlphaOp, AlphaArg1, AlphaArg2, true, form.TexelAlpha, form.AlphaFactor);
    return true;
  }
};

ThxSoftProgram TextureStageKernel(const ThxSoftVariables& v, const ThxContextSoft& device) {
  ThxTextureStageProgram program;
  program.ColorOp = v.Integer("ColorOp"), program.ColorArg1 = v.Integer("ColorArg1"),
  program.ColorArg2 = v.Integer("ColorArg2");
  program.AlphaOp = v.Integer("AlphaOp"), program.AlphaArg1 = v.Integer("AlphaArg1"),
  program.AlphaArg2 = v.Integer("AlphaArg2");
  program.FactorColor = v.Color("TFactorColor");
  // The colour is kept twice: converted for operator(), and as sent for Form.
  program.Factor = SoftAlphaColor(program.FactorColor);
  // The stage's texture: the one sent, else the texture bound to stage 0.
  if (IhxTexturePtr sent = v.Texture("texture0")) program.Texture = KernelTexture(sent, device.SamplerState());
  return program;
}

// ---- Shrink -----------------------------------------------------------------------

ThxSoftProgram ShrinkKernel(const ThxSoftVariables& v, const ThxContextSoft&) {
  ThxSoftSamplerState state;  // linear, clamped
  state.MagFilter = state.MinFilter = tsampv_Linear;
  auto texture = KernelTexture(v.Texture("SrcTexture"), state);
  // The filter sends a distance of 0 when it is below one source pixel; raising it to 1 leaves one
  // sample and keeps the division below from being by zero.
  const int32_t dx = std::max(v.Integer("DistanceX"), 1), dy = std::max(v.Integer("DistanceY"), 1);
  const float sx = v.Float("SrcPixelSizeX"), sy = v.Float("SrcPixelSizeY"), alpha = v.Float("Alpha");
  // Integer halving places the samples around the fragment: 3 of them lie at -1, 0 and 1 steps, 4
  // at -2, -1, 0 and 1.
  const float x0 = -float(dx / 2) * sx, y0 = -float(dy / 2) * sy;
  // Averaging and opacity in one factor for all four channels: 2 x 2 samples at alpha 0.5 weigh
  // 0.125 each.
  const float scale = alpha / float(dx * dy);
  // A sample outside the texture adds nothing but still counts; a
  // coordinate on an edge stays inside whatever the rounding did to it.
  constexpr float kEdge = 1e-5f;
  return [=](const ThxSoftFragment& f, const ThxSoftSamplers&) {
    ThxSoftColor sum;
    for (int32_t j = 0; j < dy; ++j) {
      const float vv = f.V0 + y0 + float(j) * sy;
      if (vv < -kEdge || vv > 1 + kEdge) continue;
      for (int32_t i = 0; i < dx; ++i) {
        const float uu = f.U0 + x0 + float(i) * sx;
        if (uu < -kEdge || uu > 1 + kEdge) continue;
        const ThxSoftColor c = texture->Sampler.Sample(uu, vv);
        sum.R += c.R, sum.G += c.G, sum.B += c.B, sum.A += c.A;
      }
    }
    return ThxSoftColor{Clamp01(sum.R * scale), Clamp01(sum.G * scale), Clamp01(sum.B * scale),
                        Clamp01(sum.A * scale)};
  };
}

// ---- Gaussian blur ----------------------------------------------------------------

ThxSoftProgram BlurKernel(const ThxSoftVariables& v, bool alongX) {
  ThxSoftSamplerState state;
  state.MagFilter = state.MinFilter = tsampv_Linear;
  auto texture = KernelTexture(v.Texture("Input"), state);
  const float width = v.Float("Width");
  // A width that is not positive gives step 0: every tap then reads the same point and, as the
  // weights sum to one, the picture stays unblurred. An infinite width, from a radius of 0, ends
  // the same way.
  const float step = width > 0 ? 1.0f / width : 0.0f;
  const std::vector<float>& weights = SoftBlurWeights();
  // The weights are captured by reference, which holds because they are a function's static; the
  // texture is captured as a shared pointer and lives as long as the program.
  return [=, &weights](const ThxSoftFragment& f, const ThxSoftSamplers&) {
    ThxSoftColor sum;
    for (size_t k = 0; k < weights.size(); ++k) {
      // The centre tap starts at side 1 and runs once, while the others run for -1 and 1. Counting
      // the centre twice would brighten the picture.
      for (int side = k == 0 ? 1 : -1; side <= 1; side += 2) {
        const float o = float(side) * float(k) * step;
        const ThxSoftColor c =
            alongX ? texture->Sampler.Sample(f.U0 + o, f.V0) : texture->Sampler.Sample(f.U0, f.V0 + o);
        sum.R += c.R * weights[k], sum.G += c.G * weights[k], sum.B += c.B * weights[k],
            sum.A += c.A * weights[k];
      }
    }
    return ThxSoftColor{Clamp01(sum.R), Clamp01(sum.G), Clamp01(sum.B), Clamp01(sum.A)};
  };
}

}  // namespace

int32_t ThxSoftVariables::Integer(const std::string& Name) const {
  return ReadVariable<int32_t>(FValues, Name);
}
float ThxSoftVariables::Float(const std::string& Name) const { return ReadVariable<float>(FValues, Name); }
TAlphaColor ThxSoftVariables::Color(const std::string& Name) const {
  // Colours are not converted: a plain number stored under the name gives the default colour.
  return ReadVariable<ThxFilterColor>(FValues, Name).Value;
}
IhxTexturePtr ThxSoftVariables::Texture(const std::string& Name) const {
  return ReadVariable<IhxTexturePtr>(FValues, Name);
}

const std::vector<float>& SoftBlurWeights() {
  // Seven taps each side of a Gaussian of sigma 2.5 taps, normalised.
  static const std::vector<float> weights = [] {
    constexpr int kTaps = 7;
    constexpr double kSigma = 2.5;
    std::vector<double> w(kTaps + 1);
    double total = 0;
    for (int k = 0; k <= kTaps; ++k) {
      w[size_t(k)] = std::exp(-double(k * k) / (2 * kSigma * kSigma));
      // Each tap but the centre is used on both sides and so counts twice. The total is about
      // 6.25, which makes the centre weight about 0.16 and the next about 0.148.
      total += k == 0 ? w[size_t(k)] : 2 * w[size_t(k)];
    }
    std::vector<float> result;
    for (double x : w) result.push_back(float(x / total));
    return result;
  }();
  return weights;
}

bool SoftProgramForm(const ThxSoftProgram& Program, ThxSoftSourceForm& Form) {
  // The stored type is matched exactly, so the texture stage kernel must return the struct itself;
  // wrapped in a lambda it would no longer be recognised here.
  if (const auto* stage = Program.target<ThxTextureStageProgram>()) return stage->Form(Form);
  return SoftDefaultProgramForm(Program, Form);
}

ThxSoftKernel FindSoftKernel(const std::string& Name) {
  // Names are compared exactly, letter case included, and have to equal those the filters pass to
  // SoftKernelSource.
  if (Name == "TextureStage") return TextureStageKernel;
  if (Name == "shrink") return ShrinkKernel;
  if (Name == "GaussianBlurX")
    return [](const ThxSoftVariables& v, const ThxContextSoft&) { return BlurKernel(v, true); };
  if (Name == "GaussianBlurY")
    return [](const ThxSoftVariables& v, const ThxContextSoft&) { return BlurKernel(v, false); };
  return nullptr;
}

}  // namespace zv
