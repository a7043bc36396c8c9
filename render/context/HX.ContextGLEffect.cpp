/*
 * Turns effect passes into linked GL programs and supplies the source of the built-in ones.
 * BuiltInProgram only assembles GLSL text; Build compiles and links it pass by pass like any other
 * effect, adding a generated vertex program where a pass has none. Linking also lists the active
 * uniforms under lower-case keys for lookup by name, and sets sampler units and default values.
 * Build and Free need a context of the device's group current.
 */
#include "HX.ContextGLEffect.h"

#include <algorithm>
#include <cctype>

#include "HX.SoftKernels.h"

namespace zv {

namespace {

std::string Lower(std::string s) {
  // The cast matters because tolower is undefined for negative values, which a plain char above
  // 127 can have.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The fixed transform for a fragment program reading Inputs.
std::string FixedVertexProgram(const std::vector<std::pair<std::string, int32_t>>& Inputs) {
  // Indexed by component count. Entry 0 only pads the table, since the count is clamped to 1 to 4.
  static const char* kType[] = {"float", "float", "vec2", "vec3", "vec4"};
  std::string outs, writes;
  for (const auto& [semantic, size] : Inputs) {
    const int n = std::clamp(size, 1, 4);
    std::string value;
    // Each varying starts from a value that is cut to size below. A semantic the vertex does not
    // carry gets a constant, so the fragment program still links.
    if (semantic == "COLOR0") value = "zvColor";
    else if (semantic == "COLOR1") value = "vec4(0.0)";
    else if (semantic == "TEXCOORD1") value = "vec4(zvUV1, 0.0, 1.0)";
    else if (semantic == "TEXCOORD0") value = "vec4(zvUV0, 0.0, 1.0)";
    else value = "vec4(0.0, 0.0, 0.0, 1.0)";
    // For TEXCOORD0 with size 2 this yields "out vec2 zv_TEXCOORD0;" and "zv_TEXCOORD0 =
    // vec4(zvUV0, 0.0, 1.0).xy;".
    static const char* kSwizzle[] = {"", ".x", ".xy", ".xyz", ""};
    outs += std::string("out ") + kType[n] + " zv_" + semantic + ";\n";
    writes += "    zv_" + semantic + " = " + value + kSwizzle[n] + ";\n";
  }
  // The pixel offsets are multiplied by w so that they survive the divide by w: with y/w at 1.0
  // and zvPixel.y at 0.01, the final y is 0.01 - 1.0 = -0.99. Depth is fixed at 0, so the near and
  // far planes do not clip by the vertex's own z.
  return "#version 330\n"
         "layout(location = 0) in vec3 zvPos;\n"
         "layout(location = 1) in vec4 zvColor;\n"
         "layout(location = 2) in vec2 zvUV0;\n"
         "layout(location = 3) in vec2 zvUV1;\n"
         "uniform mat4 zvMVP;\n"
         "uniform vec2 zvPixel;\n" +
         outs +
         "void main()\n{\n"
         "    vec4 p = zvMVP * vec4(zvPos, 1.0);\n"
         "    gl_Position = vec4(p.x + p.w * zvPixel.x, p.w * zvPixel.y - p.y, 0.0, p.w);\n" +
         writes + "}\n";
}

// Returns 0 on failure with the shader already deleted, so the caller has nothing to free.
// Messages are appended, which keeps what Error held before.
GLuint CompileStage(GLenum Stage, const std::string& Text, std::string& Error) {
  const GLuint shader = glCreateShader(Stage);
  const char* text = Text.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
    Error += std::string(Stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " program: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool Link(ThxGLPass& Pass, std::string& Error) {
  const std::string vertexText =
      Pass.Source.VertexGLSL.empty() ? FixedVertexProgram(Pass.Source.Inputs) : Pass.Source.VertexGLSL;
  const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexText, Error);
  // Not tried when the vertex stage failed, so the message names the first stage that broke.
  const GLuint fs = vs ? CompileStage(GL_FRAGMENT_SHADER, Pass.Source.FragmentGLSL, Error) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // An effect's own vertex program reads the vertex by its semantics.
  static const std::pair<const char*, GLuint> kAttributes[] = {
      {"zv_in_POSITION0", 0}, {"zv_in_COLOR0", 1}, {"zv_in_TEXCOORD0", 2}, {"zv_in_TEXCOORD1", 3}};
  // Attribute locations take effect only at linking, so they must be bound before it. The indices
  // are those SetUpThreadContext gives the vertex layout; names the program lacks are ignored.
  for (const auto& [name, index] : kAttributes) glBindAttribLocation(program, index, name);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here and go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
    Error += std::string("link: ") + log;
    glDeleteProgram(program);
    return false;
  }
  // Stored only after a successful link, so a pass that failed owns no GL object.
  Pass.Program = program;
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[256] = {};
    GLsizei length = 0;
    ThxGLUniform u;
    glGetActiveUniform(program, GLuint(i), sizeof(name) - 1, &length, &u.Size, &u.Type, name);
    // Looked up by the full name, before the key is shortened.
    u.Location = glGetUniformLocation(program, name);
    std::string key(name, size_t(length));
    // The key loses an array suffix and a struct prefix: "Params.Weights[0]" becomes
    // "Params.Weights", then "Weights", then "weights".
    if (const size_t b = key.find('['); b != std::string::npos) key.resize(b);
    if (const size_t dot = key.rfind('.'); dot != std::string::npos) key = key.substr(dot + 1);
    u.Key = Lower(key);
    Pass.Uniforms.push_back(u);
  }
  // These are -1 when the program does not use the uniform, and GL silently ignores setting
  // location -1.
  Pass.Mvp = glGetUniformLocation(program, "zvMVP");
  Pass.Pixel = glGetUniformLocation(program, "zvPixel");
  Pass.Bound = glGetUniformLocation(program, "zvBound");
  // glUniform calls act on the program in use, so it has to be bound for the samplers and defaults
  // below. The values then stay with the program.
  glUseProgram(program);
  for (const ThxEffectSampler& s : Pass.Source.Samplers)
    if (const GLint at = glGetUniformLocation(program, s.Name.c_str()); at >= 0) glUniform1i(at, s.Unit);
  // The parameters' initial values, until the pass sets them.
  for (const auto& [name, values] : Pass.Source.Defaults) {
    // A default is skipped if the linked program has no such uniform, for instance because the GL
    // compiler dropped it as unused.
    const ThxGLUniform* u = Pass.Find(name);
    if (!u || values.empty()) continue;
    const float* v = values.data();
    // The size checks keep GL from reading past a list that is too short; such a uniform keeps
    // GL's initial zero, as do the types not listed. Whole-number types take the first value
    // truncated, so 2.7 becomes 2.
    switch (u->Type) {
      case GL_FLOAT: glUniform1f(u->Location, v[0]); break;
      case GL_FLOAT_VEC2: if (values.size() >= 2) glUniform2fv(u->Location, 1, v); break;
      case GL_FLOAT_VEC3: if (values.size() >= 3) glUniform3fv(u->Location, 1, v); break;
      case GL_FLOAT_VEC4: if (values.size() >= 4) glUniform4fv(u->Location, 1, v); break;
      case GL_INT: case GL_BOOL: case GL_UNSIGNED_INT: glUniform1i(u->Location, GLint(v[0])); break;
      default: break;
    }
  }
  // Leaves no program in use, so a caller that had one bound must bind its own again.
  glUseProgram(0);
  return true;
}

// ---- Built-in programs -------------------------------------------------------------

constexpr const char* kHead =
    "#version 330\n"
    "in vec4 zv_COLOR0;\n"
    "in vec2 zv_TEXCOORD0;\n"
    "uniform int zvBound;\n"
    "layout(location = 0) out vec4 zvOut;\n";

ThxEffectPass BuiltInPass(const std::string& Body, std::vector<ThxEffectSampler> Samplers) {
  ThxEffectPass pass;
  pass.Name = "P0";
  // No vertex text is set, so Link adds the fixed transform. The inputs listed next must match the
  // "in" lines of kHead in name and size, or the two stages do not link.
  pass.FragmentGLSL = std::string(kHead) + Body;
  pass.Inputs = {{"COLOR0", 4}, {"TEXCOORD0", 2}};
  pass.Samplers = std::move(Samplers);
  return pass;
}

// A texture the filter sends itself is read linearly and clamped.
ThxEffectSampler Fixed(const char* Name) {
  return {Name, 0, "", tsampv_Clamp, tsampv_Clamp, tsampv_Linear, tsampv_Linear};
}

std::string BlurBody(const char* Axis) {
  std::string weights;
  // The weights are written into the shader text, and their count sets both the array size and the
  // loop bound, so the shader follows SoftBlurWeights.
  for (float w : SoftBlurWeights()) weights += (weights.empty() ? "" : ", ") + std::to_string(w);
  // Weight 0 is the centre and each later weight serves both sides, so 3 weights read 5 places.
  // With Width 100 along x, k = 2 reads 0.02 to either side; a Width of 0 makes the step 0 and all
  // reads fall on the centre.
  return "uniform sampler2D Input;\n"
         "uniform float Width;\n"
         "const float kWeights[" + std::to_string(SoftBlurWeights().size()) + "] = float[](" + weights + ");\n"
         "void main()\n{\n"
         "    float step = Width > 0.0 ? 1.0 / Width : 0.0;\n"
         "    vec4 sum = texture(Input, zv_TEXCOORD0) * kWeights[0];\n"
         "    for (int k = 1; k < " + std::to_string(SoftBlurWeights().size()) + "; ++k) {\n"
         "        vec2 o = vec2(" + Axis + ") * (float(k) * step);\n"
         "        sum += (texture(Input, zv_TEXCOORD0 + o) + texture(Input, zv_TEXCOORD0 - o)) * kWeights[k];\n"
         "    }\n"
         "    zvOut = clamp(sum, 0.0, 1.0);\n}\n";
}

}  // namespace

// The first match wins. The pointer leads into Uniforms, so it is good only while that list is
// unchanged.
const ThxGLUniform* ThxGLPass::Find(const std::string& Name) const {
  const std::string key = Lower(Name);
  for (const ThxGLUniform& u : Uniforms)
    if (u.Key == key) return &u;
  return nullptr;
}

std::shared_ptr<ThxGLEffect> ThxGLEffect::Build(const ThxEffectProgram& Program, std::string& Error) {
  auto effect = std::make_shared<ThxGLEffect>();
  for (const ThxEffectPass& source : Program.Passes) {
    ThxGLPass pass;
    // The pass keeps its own copy of the source, so Program may go once Build returns.
    pass.Source = source;
    if (!Link(pass, Error)) {
      // All passes or none: the failed pass has cleaned up after itself, and this deletes the
      // programs of those before it.
      effect->Free();
      return nullptr;
    }
    effect->Passes.push_back(std::move(pass));
  }
  if (effect->Passes.empty()) {
    Error += "the program has no pass";
    return nullptr;
  }
  return effect;
}

// No destructor does this, so the owner calls it before dropping the effect. Clearing the list
// makes a second call do nothing.
void ThxGLEffect::Free() {
  for (ThxGLPass& p : Passes)
    if (p.Program) glDeleteProgram(p.Program);
  Passes.clear();
}

ThxEffectProgram ThxGLEffect::BuiltInProgram(const std::string& Name) {
  // A name that matches no branch leaves the pass list empty, which Build then refuses.
  ThxEffectProgram program;
  program.Technique = Name;
  // Bit 0 of zvBound stands for unit 0. In "TextureStage", argument 4 is the vertex colour, 8 the
  // factor colour and others the texture; adding 32 spreads alpha over the colour, so 36 gives the
  // vertex alpha as grey. Operation 2 multiplies both arguments, other non-zero ones take the
  // first, and a ColorOp of 0 passes the texture through, skipping AlphaOp too.
  if (Name == "Default") {
    program.Passes.push_back(BuiltInPass(
        "uniform sampler2D zvStage0;\n"
        "void main()\n{\n"
        "    zvOut = (zvBound & 1) != 0 ? texture(zvStage0, zv_TEXCOORD0) : zv_COLOR0;\n}\n",
        {{"zvStage0", 0}}));
  } else if (Name == "Solid") {
    program.Passes.push_back(BuiltInPass("void main()\n{\n    zvOut = zv_COLOR0;\n}\n", {}));
  } else if (Name == "TextureStage") {
    // The stage as the software kernel computes it (HX.SoftKernels).
    program.Passes.push_back(BuiltInPass(
        "uniform sampler2D texture0;\n"
        "uniform int ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2;\n"
        "uniform vec4 TFactorColor;\n"
        "vec4 Arg(int a, vec4 t)\n{\n"
        "    int base = a >= 32 ? a - 32 : a;\n"
        "    vec4 c = base == 4 ? zv_COLOR0 : (base == 8 ? TFactorColor : t);\n"
        "    if (a >= 32) c.rgb = vec3(c.a);\n"
        "    return c;\n}\n"
        "void main()\n{\n"
        "    vec4 t = (zvBound & 1) != 0 ? texture(texture0, zv_TEXCOORD0) : vec4(0.0);\n"
        "    vec4 o = t;\n"
        "    if (ColorOp != 0) {\n"
        "        if (ColorOp != 1 || ColorArg1 != 16) {\n"
        "            vec4 a1 = Arg(ColorArg1, t);\n"
        "            o = ColorOp == 2 ? a1 * Arg(ColorArg2, t) : a1;\n"
        "        }\n"
        "        if (AlphaOp == 2) o.a = Arg(AlphaArg1, t).a * Arg(AlphaArg2, t).a;\n"
        "        else if (AlphaOp != 0) o.a = Arg(AlphaArg1, t).a;\n"
        "    }\n"
        "    zvOut = clamp(o, 0.0, 1.0);\n}\n",
        {{"texture0", 0}}));
  } else if (Name == "shrink") {
    // Averages a box of dx by dy source pixels around the coordinate: DistanceX 4 reads offsets
    // -2, -1, 0 and 1. Reads outside the texture are skipped but the divisor stays dx * dy, so at
    // u = 0 only two of those four count and the result is half as strong. kEdge lets rounding
    // errors at exactly 0 or 1 still count as inside.
    program.Passes.push_back(BuiltInPass(
        "uniform sampler2D SrcTexture;\n"
        "uniform int DistanceX, DistanceY;\n"
        "uniform float SrcPixelSizeX, SrcPixelSizeY, Alpha;\n"
        "void main()\n{\n"
        "    int dx = max(DistanceX, 1), dy = max(DistanceY, 1);\n"
        "    float x0 = -float(dx / 2) * SrcPixelSizeX, y0 = -float(dy / 2) * SrcPixelSizeY;\n"
        "    const float kEdge = 1e-5;\n"
        "    vec4 sum = vec4(0.0);\n"
        "    for (int j = 0; j < dy; ++j) {\n"
        "        float v = zv_TEXCOORD0.y + y0 + float(j) * SrcPixelSizeY;\n"
        "        if (v < -kEdge || v > 1.0 + kEdge) continue;\n"
        "        for (int i = 0; i < dx; ++i) {\n"
        "            float u = zv_TEXCOORD0.x + x0 + float(i) * SrcPixelSizeX;\n"
        "            if (u < -kEdge || u > 1.0 + kEdge) continue;\n"
        "            sum += texture(SrcTexture, vec2(u, v));\n"
        "        }\n"
        "    }\n"
        "    zvOut = clamp(sum * (Alpha / float(dx * dy)), 0.0, 1.0);\n}\n",
        {Fixed("SrcTexture")}));
  } else if (Name == "GaussianBlurX" || Name == "GaussianBlurY") {
    // Both directions share one shader text and differ only in the axis vector put into it.
    program.Passes.push_back(BuiltInPass(BlurBody(Name == "GaussianBlurX" ? "1.0, 0.0" : "0.0, 1.0"), {Fixed("Input")}));
  }
  return program;
}

}  // namespace zv
