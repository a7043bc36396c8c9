// The effect compiler: the wrapper parser, the two compilers and the
// compiled program's document.
#include "HX.EffectCompiler.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>

#include "HX.Context.h"

namespace zv {

namespace {

// ---- Tokens ------------------------------------------------------------------------

struct TToken {
  // Ident also covers keywords and type names, and Punct is one character, so "==" arrives as two
  // tokens. Close looks at the kind so that a brace inside a string does not count as a block's
  // brace.
  enum TKind { Ident, Number, String, Punct } Kind;
  // For a string this is the text between the quotes, with escapes left as written.
  std::string Text;
  // Byte offsets into the source, End exclusive. For a string they include both quotes, so
  // blanking from Begin to End removes the whole literal.
  size_t Begin, End;
  int Line;
};

// Splits the source into tokens, dropping blanks, comments and preprocessor lines. The wrapper
// parser therefore never meets a "#define" or its body; those lines reach the HLSL compiler
// through the copied code. On failure, out holds the tokens found so far.
bool Tokenize(const std::string& s, std::vector<TToken>& out, std::string& Error) {
  size_t i = 0;
  int line = 1;
  auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') {
      ++line, ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t end = s.find("*/", i + 2);
      if (end == std::string::npos) {
        Error = "line " + std::to_string(line) + ": a comment is not closed";
        return false;
      }
      // Breaks inside the comment are added here because the jump past its end skips the branch
      // that counts them.
      line += int(std::count(s.begin() + long(i), s.begin() + long(end), '\n'));
      i = end + 2;
    } else if (c == '#') {  // a preprocessor line stays as it is
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '"') {
      const size_t b = i++;
      while (i < s.size() && s[i] != '"' && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
      // Running into a line break or the end of the text both count as an unclosed string, so one
      // missing quote is reported on its own line instead of swallowing the rest of the source.
      if (i >= s.size() || s[i] != '"') {
        Error = "line " + std::to_string(line) + ": a string is not closed";
        return false;
      }
      ++i;
      // The quotes are cut off here: for "ab" starting at offset 10, i is 14 by now, and
      // substr(11, 2) gives ab.
      out.push_back({TToken::String, s.substr(b + 1, i - b - 2), b, i, line});
    } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      const size_t b = i;
      while (i < s.size() && (isIdent(s[i]) || s[i] == '.')) ++i;
      // Identifier characters belong to the number, so "0.5f" stays one token and Initializer has
      // to take the suffix off.
      out.push_back({TToken::Number, s.substr(b, i - b), b, i, line});
    } else if (isIdent(c)) {
      const size_t b = i;
      while (i < s.size() && isIdent(s[i])) ++i;
      out.push_back({TToken::Ident, s.substr(b, i - b), b, i, line});
    } else {
      out.push_back({TToken::Punct, std::string(1, c), i, i + 1, line});
      ++i;
    }
  }
  return true;
}

std::string Upper(std::string s) {
  // The cast matters: toupper is undefined for the negative values a signed char has above 0x7F.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Compared without regard to case, so "sampler2D" and "SAMPLER2D" are the same type here, while
// IsValueType matches its names exactly.
bool IsSamplerType(const std::string& t) {
  const std::string u = Upper(t);
  return u == "SAMPLER" || u == "SAMPLER2D" || u == "SAMPLER1D" || u == "SAMPLER3D" || u == "SAMPLERCUBE";
}

// Blanks Code between two offsets, keeping line breaks (so that the
// compilers' line numbers stay the source's).
void Blank(std::string& Code, size_t Begin, size_t End) {
  // Characters are overwritten and none is removed, so the length of Code stays that of the
  // source. The token offsets rely on this: they were taken from the untouched text and are used
  // again after earlier blankings.
  for (size_t i = Begin; i < End && i < Code.size(); ++i)
    if (Code[i] != '\n') Code[i] = ' ';
}

class TWrapperParser {
 public:
  // Both references are kept, not copied: the text and the target must outlive the parser.
  TWrapperParser(const std::string& Text, ThxEffectSource& Source) : FText(Text), FSource(Source) {}
  bool Run(std::string& Error);

 private:
  // An index past the end, npos included, gives the last token, which lets the parser look ahead
  // and report errors without range checks. The list must not be empty; Run makes sure of that
  // before anything calls this.
  const TToken& At(size_t i) const { return FTokens[std::min(i, FTokens.size() - 1)]; }
  // Unlike At, this answers false past the end. The end token has an empty text, which matches
  // none of the texts asked for.
  bool Is(size_t i, const char* text) const { return i < FTokens.size() && FTokens[i].Text == text; }
  // Returns false so that a caller can write "return Fail(...)". The message waits in FError until
  // Run hands it out.
  bool Fail(size_t i, const std::string& What) {
    FError = "line " + std::to_string(At(i).Line) + ": " + What;
    return false;
  }
  // The index after the block opened at i ("{" or "<" or "("), matching
  // nested ones of the same kind.
  size_t Close(size_t i, const char* open, const char* close) const;
  bool Technique(size_t& i);
  bool Pass(size_t& i, bool keep);
  // Name = value; pairs up to the closing brace at depth 0 of [b, e).
  bool Assignments(size_t b, size_t e, std::vector<std::pair<std::string, std::string>>& Out);
  bool SamplerDeclaration(size_t& i);
  bool Annotation(size_t i);
  // A global "TYPE Name [: ...] [<...>] = value;" at i: its initial value.
  void Initializer(size_t i);

  const std::string& FText;
  ThxEffectSource& FSource;
  std::vector<TToken> FTokens;
  std::string FError;
  // Set once the first technique has been read, even if that one holds no pass. Later techniques
  // are still parsed and blanked, but their passes are not kept.
  bool FHaveTechnique = false;
};

// i must stand on the opening token itself; the depth goes to 1 there and the block ends where it
// returns to 0. For the tokens { a { b } } starting at 0, the inner brace brings the depth from 2
// to 1 and the last one to 0, so the result is 6. An unclosed block gives npos.
size_t TWrapperParser::Close(size_t i, const char* open, const char* close) const {
  int depth = 0;
  for (; i < FTokens.size(); ++i) {
    if (FTokens[i].Kind != TToken::Punct) continue;
    if (FTokens[i].Text == open) ++depth;
    if (FTokens[i].Text == close && --depth == 0) return i + 1;
  }
  return std::string::npos;
}

// Callers pass the index of the closing brace as e, so a last state without its ";" fails instead
// of reading on past the block. Pairs are appended in source order and repeated names are kept as
// separate entries.
bool TWrapperParser::Assignments(size_t b, size_t e, std::vector<std::pair<std::string, std::string>>& Out) {
  size_t i = b;
  while (i < e) {
    if (Is(i, ";")) {
      ++i;
      continue;
    }
    // For "Texture[0] = ..." the token after the name is "[", so it ends here as an error and the
    // whole parse fails.
    if (At(i).Kind != TToken::Ident || !Is(i + 1, "=")) return Fail(i, "a state assignment \"Name = value;\" was expected");
    std::string name = At(i).Text;
    // An indexed state ("Texture[0]") is not one of ours.
    size_t j = i + 2;
    std::string value;
    while (j < e && !Is(j, ";")) {
      // A space goes in only between two neighbouring words or numbers, which keeps them apart
      // without disturbing the punctuation: the tokens compile, ps_3_0, Main, ( and ) become
      // "compile ps_3_0 Main()". Pass depends on this form when it splits the words and looks for
      // "()".
      if (!value.empty() && At(j).Kind != TToken::Punct && At(j - 1).Kind != TToken::Punct) value += ' ';
      value += At(j).Text;
      ++j;
    }
    if (j >= e) return Fail(i, "the state " + name + " does not end with \";\"");
    Out.emplace_back(name, value);
    i = j + 1;
  }
  return true;
}

// Enters with i on the word "pass" and leaves it just after the closing brace, where Technique
// expects the next pass. With keep false the block is checked just as strictly, so an error in a
// later technique still fails the source.
bool TWrapperParser::Pass(size_t& i, bool keep) {
  ThxEffectSourcePass pass;
  ++i;  // "pass"
  if (At(i).Kind == TToken::Ident) pass.Name = At(i++).Text;
  if (Is(i, "<")) i = Close(i, "<", ">");
  // npos has to be tested before the brace: it is what Close returns for an annotation that never
  // ends.
  if (i == std::string::npos || !Is(i, "{")) return Fail(i, "a pass needs a block");
  const size_t end = Close(i, "{", "}");
  if (end == std::string::npos) return Fail(i, "a pass block is not closed");
  std::vector<std::pair<std::string, std::string>> states;
  if (!Assignments(i + 1, end - 1, states)) return false;
  for (auto& [name, value] : states) {
    const std::string key = Upper(name);
    // The two shader states become entry and profile; the others are kept as raw text and are not
    // judged until CompilePass.
    if (key == "VERTEXSHADER" || key == "PIXELSHADER") {
      // compile <profile> <entry>() ; "NULL" clears it.
      std::vector<std::string> words;
      std::string w;
      for (char c : value) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
          w += c;
        } else {
          if (!w.empty()) words.push_back(w);
          w.clear();
          // The word before "(" has already been pushed, so "compile ps_3_0 Main()" gives exactly
          // compile, ps_3_0 and Main. A lone NULL has no punctuation to end it and is pushed after
          // the loop.
          if (c == '(') break;
        }
      }
      if (!w.empty()) words.push_back(w);
      std::string profile, entry;
      if (words.size() >= 3 && Upper(words[0]) == "COMPILE") {
        // With NULL both strings stay empty. An empty vertex entry later means a pass without a
        // vertex program, while an empty pixel entry makes CompilePass refuse the pass.
        profile = words[1], entry = words[2];
      } else if (!(words.size() == 1 && Upper(words[0]) == "NULL")) {
        return Fail(i, key == "VERTEXSHADER" ? "VertexShader must be \"compile vs_... Entry()\""
                                              : "PixelShader must be \"compile ps_... Entry()\"");
      }
      // The state's text has no blanks around punctuation, so "Main( )" in the source also reads
      // "Main()" here and passes, while "Main(1)" does not.
      if (value.find("()") == std::string::npos && !entry.empty())
        return Fail(i, "the entry " + entry + " takes no arguments in the pass");
      (key == "VERTEXSHADER" ? pass.VertexEntry : pass.PixelEntry) = entry;
      (key == "VERTEXSHADER" ? pass.VertexProfile : pass.PixelProfile) = profile;
    } else {
      pass.States.emplace_back(name, value);
    }
  }
  if (keep) FSource.Passes.push_back(std::move(pass));
  i = end;
  return true;
}

// Enters on the technique keyword and leaves i after the closing brace. The name is optional and
// stays empty when not given.
bool TWrapperParser::Technique(size_t& i) {
  const size_t first = i;
  ++i;
  std::string name;
  if (At(i).Kind == TToken::Ident) name = At(i++).Text;
  if (Is(i, "<")) i = Close(i, "<", ">");
  if (i == std::string::npos || !Is(i, "{")) return Fail(first, "a technique needs a block");
  const size_t end = Close(i, "{", "}");
  if (end == std::string::npos) return Fail(first, "a technique block is not closed");
  // Decided before the passes are read, because FHaveTechnique turns true at the end of this same
  // call.
  const bool keep = !FHaveTechnique;
  if (keep) FSource.Technique = name;
  ++i;
  while (i < end - 1) {
    if (Upper(At(i).Text) != "PASS") return Fail(i, "a technique holds passes only");
    if (!Pass(i, keep)) return false;
  }
  FHaveTechnique = true;
  // Takes out everything from the keyword to the closing brace, for techniques that are not kept
  // as well, so the HLSL compiler sees just the declarations and functions around them.
  Blank(FSource.Code, At(first).Begin, At(end - 1).End);
  i = end;
  return true;
}

bool TWrapperParser::SamplerDeclaration(size_t& i) {
  // [static|uniform] samplerXX Name [: register(sN)] [= sampler_state {...} | = {...}] ;
  ThxEffectSourceSampler sampler;
  size_t j = i + 1;
  if (At(j).Kind != TToken::Ident) return Fail(j, "a sampler needs a name");
  sampler.Name = At(j++).Text;
  if (Is(j, ":")) {
    if (Upper(At(j + 1).Text) == "REGISTER" && Is(j + 2, "(")) {
      const std::string reg = Upper(At(j + 3).Text);
      // Register "s3" is read as "S3" and gives 3. A register of another kind leaves the field at
      // its default.
      if (reg.size() >= 2 && reg[0] == 'S') sampler.Register = std::atoi(reg.c_str() + 1);
      j = Close(j + 2, "(", ")");
      if (j == std::string::npos) return Fail(i, "a register is not closed");
    }
  }
  if (Is(j, "<") && Annotation(j)) j = Close(j, "<", ">");
  if (Is(j, "=")) {
    size_t k = j + 1;
    if (Upper(At(k).Text) == "SAMPLER_STATE") ++k;
    if (!Is(k, "{")) return Fail(k, "a sampler's states need a block");
    const size_t end = Close(k, "{", "}");
    if (end == std::string::npos) return Fail(k, "a sampler_state block is not closed");
    if (!Assignments(k + 1, end - 1, sampler.States)) return false;
    for (auto& [name, value] : sampler.States) {
      // Texture = <Name> or (Name): the name alone.
      std::string v;
      for (char c : value)
        if (c != '<' && c != '>' && c != '(' && c != ')') v += c;
      // "<Tex>" and "(Tex)" both become "Tex", the form in which AssignUnits takes over the
      // texture's name. The reference writes back into the stored pair.
      value = v;
    }
    // Just the part from "=" to the closing brace goes. "sampler2D S : register(s0) =
    // sampler_state {...};" is left as "sampler2D S : register(s0)" and its ";", a declaration the
    // HLSL compiler can take with its register intact.
    Blank(FSource.Code, At(j).Begin, At(end - 1).End);
    j = end;
  }
  FSource.Samplers.push_back(std::move(sampler));
  i = j;
  return true;
}

// Run uses this to find globals that may have a starting value, and Initializer to tell a
// constructor such as float4(...) from an expression over other names.
bool IsValueType(const std::string& t) {
  static const char* kTypes[] = {"float", "float2", "float3", "float4", "int", "int2", "int3", "int4",
                                 "bool", "half", "half2", "half3", "half4", "uint", "dword"};
  for (const char* k : kTypes)
    if (t == k) return true;
  return false;
}

// Only reads: neither i nor the code changes, so the declaration stays in the source for the
// compiler. The value is collected as well because the program document carries the defaults
// separately, by name.
void TWrapperParser::Initializer(size_t i) {
  // A static or const global is the compiler's, not a parameter.
  if (i > 0 && (Upper(At(i - 1).Text) == "STATIC" || Upper(At(i - 1).Text) == "CONST")) return;
  // A "(" after the name means a function, not a variable.
  if (At(i + 1).Kind != TToken::Ident || Is(i + 2, "(")) return;
  const std::string name = At(i + 1).Text;
  size_t j = i + 2;
  // Stopping at "{" matters for function arguments, which are also met at depth 0. In "float4
  // Main(float2 uv : TEXCOORD0) : COLOR {" the scan from uv reaches the body's brace first, finds
  // no "=" and gives up instead of taking an assignment inside the body.
  while (j < FTokens.size() && !Is(j, "=") && !Is(j, ";") && !Is(j, "{")) {
    // Past a register and an annotation (whose own "=" are not ours).
    if (Is(j, "(") || Is(j, "<")) {
      j = Close(j, At(j).Text.c_str(), Is(j, "(") ? ")" : ">");
      if (j == std::string::npos) return;
    } else {
      ++j;
    }
  }
  if (!Is(j, "=")) return;
  std::vector<float> values;
  bool negative = false;
  // Type names, commas and brackets add nothing, so "float4(1, 0.5, 0, -1)" and "{1, 0.5, 0, -1}"
  // both give 1, 0.5, 0, -1. The minus arrives as its own token and is held until the next number.
  for (++j; j < FTokens.size() && !Is(j, ";"); ++j) {
    const TToken& t = At(j);
    if (t.Kind == TToken::Number) {
      std::string text = t.Text;
      if (!text.empty() && (text.back() == 'f' || text.back() == 'F' || text.back() == 'h')) text.pop_back();
      const float v = std::strtof(text.c_str(), nullptr);
      values.push_back(negative ? -v : v);
      negative = false;
    } else if (Upper(t.Text) == "TRUE" || Upper(t.Text) == "FALSE") {
      // Booleans are stored as 1 and 0 so that all defaults share one list of floats.
      values.push_back(Upper(t.Text) == "TRUE" ? 1.0f : 0.0f);
    } else if (t.Text == "-") {
      negative = true;
    } else if (t.Kind == TToken::Ident && !IsValueType(t.Text)) {
      return;  // an expression of other names: the compiler's business
    }
  }
  if (!values.empty()) FSource.Defaults.emplace_back(name, std::move(values));
}

// An annotation block ("< string UIName = "x"; >") after a declared name.
bool TWrapperParser::Annotation(size_t i) {
  const size_t end = Close(i, "<", ">");
  if (end == std::string::npos) return false;
  bool assigns = false;
  for (size_t k = i + 1; k + 1 < end; ++k) {
    if (Is(k, "{") || Is(k, "(")) return false;
    if (Is(k, "=")) assigns = true;
  }
  return assigns || end == i + 2;
}

bool TWrapperParser::Run(std::string& Error) {
  FSource = {};
  // The full text is copied first and then blanked in place, piece by piece, as the wrapper's
  // constructs are recognised.
  FSource.Code = FText;
  if (!Tokenize(FText, FTokens, Error)) return false;
  if (FTokens.empty()) {
    Error = "the source is empty";
    return false;
  }
  // The end token lets look-ahead near the last real token stay within the list. The loop below
  // stops before it, and its offsets are the end of the text, so blanking up to it is in range.
  FTokens.push_back({TToken::Punct, "", FText.size(), FText.size(), FTokens.back().Line});  // the end
  int depth = 0;
  for (size_t i = 0; i + 1 < FTokens.size();) {
    const TToken& t = FTokens[i];
    if (t.Kind == TToken::Punct) {
      // Braces alone are counted, and depth 0 means outside any function or struct body. Technique
      // and sampler blocks do not disturb the count, because their handlers move i past the
      // closing brace.
      if (t.Text == "{") ++depth;
      if (t.Text == "}") --depth;
      if (depth == 0 && t.Text == "<" && i > 0 && FTokens[i - 1].Kind == TToken::Ident && Annotation(i)) {
        const size_t end = Close(i, "<", ">");
        Blank(FSource.Code, t.Begin, FTokens[end - 1].End);
        i = end;
        continue;
      }
      ++i;
      continue;
    }
    if (depth == 0 && t.Kind == TToken::Ident) {
      const std::string u = Upper(t.Text);
      if (u == "TECHNIQUE" || u == "TECHNIQUE9" || u == "TECHNIQUE10" || u == "TECHNIQUE11") {
        if (!Technique(i)) {
          Error = FError;
          return false;
        }
        continue;
      }
      // An identifier must follow, so a sampler type used in another way is passed over, as is a
      // function that returns one.
      if (IsSamplerType(t.Text) && At(i + 1).Kind == TToken::Ident && !Is(i + 2, "(")) {
        if (!SamplerDeclaration(i)) {
          Error = FError;
          return false;
        }
        continue;
      }
      if (IsValueType(t.Text)) Initializer(i);
      if ((u == "TEXTURE" || u == "TEXTURE2D") && At(i + 1).Kind == TToken::Ident && !Is(i + 2, "(")) {
        // A texture of the effect: named by the sampler states, set by name.
        size_t j = i;
        while (j < FTokens.size() && !Is(j, ";")) ++j;
        // If no ";" follows, At gives the end token and the rest of the source is blanked.
        Blank(FSource.Code, t.Begin, At(j).End);
        i = j + 1;
        continue;
      }
    }
    ++i;
  }
  // The passes are those of the first technique. If that one is empty the effect is refused, even
  // when a later technique has passes.
  if (!FHaveTechnique || FSource.Passes.empty()) {
    Error = "the effect has no technique with a pass";
    return false;
  }
  return true;
}

// ---- Compilers -------------------------------------------------------------------------

std::mutex gCompilerLock;
// Read and changed with gCompilerLock held.
bool gCompilerReady = false;

void CompilerReady() {
  // The caller must hold gCompilerLock. A failed start leaves the flag false, so the next
  // compilation tries again.
  if (!gCompilerReady) gCompilerReady = glslang::InitializeProcess();
}

// Compiles one entry point of the effect for one stage. Spirv must be empty on entry, as success
// is judged by something being in it. Messages receives text on failure only.
bool HlslToSpirv(const std::string& Code, EShLanguage Stage, const std::string& Entry, std::vector<unsigned>& Spirv,
                 std::string& Messages) {
  const char* text = Code.c_str();
  glslang::TShader shader(Stage);
  // glslang keeps the pointer, not a copy, so both text and Code have to stay alive until parsing
  // is done.
  shader.setStrings(&text, 1);
  shader.setEntryPoint(Entry.c_str());
  shader.setEnvInput(glslang::EShSourceHlsl, Stage, glslang::EShClientOpenGL, 100);
  shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  // Makes the generated code carry each input's and output's HLSL semantic, which TCross::Run
  // reads back to name the varyings. Without it, all of them would come out with the same name
  // "0".
  shader.setEnvTargetHlslFunctionality1();
  shader.setHlslIoMapping(true);
  shader.setAutoMapBindings(true);
  // The Direct3D 9 mode makes sampler2D and tex2D one combined image and sampler, the kind
  // TCross::Run accepts.
  const auto messages =
      EShMessages(EShMsgReadHlsl | EShMsgSpvRules | EShMsgHlslDX9Compatible | EShMsgHlslLegalization);
  if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
    Messages += shader.getInfoLog();
    return false;
  }
  // Declared after the shader so that it is destroyed first; glslang needs a program to go before
  // the shaders linked into it.
  glslang::TProgram program;
  program.addShader(&shader);
  // Mapping works on the linked result and assigns the bindings, so it has to come after link and
  // before the SPIR-V is generated.
  if (!program.link(messages) || !program.mapIO()) {
    Messages += program.getInfoLog();
    return false;
  }
  spv::SpvBuildLogger logger;
  glslang::SpvOptions options;
  glslang::GlslangToSpv(*program.getIntermediate(Stage), Spirv, &logger, &options);
  const std::string log = logger.getAllMessages();
  if (Spirv.empty()) {
    Messages += log.empty() ? std::string("no SPIR-V came out\n") : log;
    return false;
  }
  return true;
}

// A semantic as our varyings are named: upper case, index 0 when none.
std::string Semantic(const char* s) {
  std::string u = Upper(s ? s : "");
  if (u.rfind("SV_", 0) == 0) u = u.substr(3);
  if (u.empty() || !std::isdigit(static_cast<unsigned char>(u.back()))) u += '0';
  return u;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

class TCross {
 public:
  // The context owns all that is made through it: parsed code, compiler, resource lists and the
  // returned source. One destroy call frees the lot, and copying is barred because two owners
  // would free it twice.
  TCross() { spvc_context_create(&FContext); }
  ~TCross() { spvc_context_destroy(FContext); }
  TCross(const TCross&) = delete;
  TCross& operator=(const TCross&) = delete;
  // GLSL 330 core of one stage; the pass gets the samplers and inputs.
  bool Run(const std::vector<unsigned>& Spirv, bool Vertex, ThxEffectPass& Pass, std::string& Glsl,
           std::string& Messages);

 private:
  bool Failed(std::string& Messages) {
    Messages += std::string(spvc_context_get_last_error_string(FContext)) + "\n";
    return false;
  }
  spvc_context FContext = nullptr;
};

// Renames the interface of the SPIR-V first and then generates GLSL, since names set after
// compiling would not appear in the text. Pass.Samplers must already hold the source's samplers,
// and running both stages on one Pass merges their samplers.
bool TCross::Run(const std::vector<unsigned>& Spirv, bool Vertex, ThxEffectPass& Pass, std::string& Glsl,
                 std::string& Messages) {
  spvc_parsed_ir ir = nullptr;
  spvc_compiler compiler = nullptr;
  if (spvc_context_parse_spirv(FContext, Spirv.data(), Spirv.size(), &ir) != SPVC_SUCCESS) return Failed(Messages);
  // The compiler takes over ir here, which must not be used afterwards.
  if (spvc_context_create_compiler(FContext, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) !=
      SPVC_SUCCESS)
    return Failed(Messages);
  spvc_compiler_options options = nullptr;
  spvc_compiler_create_compiler_options(compiler, &options);
  spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_EMIT_UNIFORM_BUFFER_AS_PLAIN_UNIFORMS, SPVC_TRUE);
  spvc_compiler_install_compiler_options(compiler, options);
  spvc_resources resources = nullptr;
  spvc_compiler_create_shader_resources(compiler, &resources);
  const spvc_reflected_resource* list = nullptr;
  size_t count = 0;

  spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
  for (size_t i = 0; i < count; ++i) {
    // A fixed name, whatever the HLSL compiler called the block, so that both stages expose the
    // uniforms alike. The binding is dropped because core GLSL 330 has no binding qualifier.
    spvc_compiler_set_name(compiler, list[i].id, "zv_Global");
    spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationBinding);
  }
  spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &list, &count);
  for (size_t i = 0; i < count; ++i) {
    const std::string name = spvc_compiler_get_name(compiler, list[i].id);
    // Has to be read before the next statement removes it.
    const int32_t unit = int32_t(spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationBinding));
    spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationBinding);
    auto known = std::find_if(Pass.Samplers.begin(), Pass.Samplers.end(),
                              [&](const ThxEffectSampler& s) { return s.Name == name; });
    // A sampler that AssignUnits has already listed keeps its unit and states; the binding found
    // here serves just for names not listed yet.
    if (known == Pass.Samplers.end()) Pass.Samplers.push_back({name, unit});
  }
  spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, &list, &count);
  if (count > 0) {
    Messages += "separate textures and samplers are not Direct3D 9 effects: use sampler2D and tex2D\n";
    return false;
  }
  for (auto type : {SPVC_RESOURCE_TYPE_STAGE_INPUT, SPVC_RESOURCE_TYPE_STAGE_OUTPUT}) {
    spvc_resources_get_resource_list_for_type(resources, type, &list, &count);
    for (size_t i = 0; i < count; ++i) {
      const bool input = type == SPVC_RESOURCE_TYPE_STAGE_INPUT;
      if (!Vertex && !input) continue;  // the fragment's colour output stays
      const std::string semantic =
          Semantic(spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationUserSemantic));
      // A vertex program's inputs are the vertex's elements, its outputs
      // the varyings.
      spvc_compiler_set_name(compiler, list[i].id, ((Vertex && input ? "zv_in_" : "zv_") + semantic).c_str());
      spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationLocation);
      if (!Vertex && input) {
        const spvc_type t = spvc_compiler_get_type_handle(compiler, list[i].type_id);
        // Records what the pixel shader expects, for example ("TEXCOORD0", 2) for "float2 uv :
        // TEXCOORD0".
        Pass.Inputs.emplace_back(semantic, int32_t(spvc_type_get_vector_size(t)));
      }
    }
  }
  const char* source = nullptr;
  if (spvc_compiler_compile(compiler, &source) != SPVC_SUCCESS) return Failed(Messages);
  // Copies the text, which belongs to the context and goes with it.
  Glsl = source;
  if (Vertex) {
    // The position leaves through the device's correction (half pixel back,
    // Y flipped to top-down rows, depth unused).
    const bool named = Glsl.find("out vec4 zv_POSITION0;") != std::string::npos;
    // Turned into a plain global, so that the added main can read it after the effect's own main
    // has run.
    ReplaceAll(Glsl, "out vec4 zv_POSITION0;", "vec4 zv_POSITION0;");
    ReplaceAll(Glsl, "void main()", "void zv_effect_main()");
    // The offsets are multiplied by w because the GPU divides by w later. With p = (1, 1, z, 2)
    // and zvPixel = (0.01, 0.01) the result is (1.02, -0.98, 0, 2), which divides to (0.51,
    // -0.49): x 0.5 moved by 0.01, y 0.5 flipped and then moved by 0.01.
    Glsl += std::string("\nuniform vec2 zvPixel;\nvoid main()\n{\n    zv_effect_main();\n    vec4 p = ") +
            (named ? "zv_POSITION0" : "gl_Position") +
            ";\n    gl_Position = vec4(p.x + p.w * zvPixel.x, p.w * zvPixel.y - p.y, 0.0, p.w);\n}\n";
  } else {
    // gl_FragCoord lies at pixel centres, so the first pixel's 0.5 becomes 0, the whole-number
    // position a VPOS input carries.
    ReplaceAll(Glsl, "in vec2 zv_VPOS0;", "#define zv_VPOS0 (gl_FragCoord.xy - vec2(0.5))");
    ReplaceAll(Glsl, "in vec4 zv_VPOS0;", "#define zv_VPOS0 vec4(gl_FragCoord.xy - vec2(0.5), 0.0, 1.0)");
    // The pixel position now comes from GL itself, so it must not stay listed as an input the
    // vertex stage has to supply.
    Pass.Inputs.erase(std::remove_if(Pass.Inputs.begin(), Pass.Inputs.end(),
                                     [](const auto& in) { return in.first == "VPOS0"; }),
                      Pass.Inputs.end());
  }
  return true;
}

// ---- States -------------------------------------------------------------------------------

bool RenderStateOf(const std::string& Name, int32_t& State) {
  static const std::pair<const char*, ThxRenderState> kStates[] = {
      {"ALPHABLENDENABLE", rsAlphaBlend},     {"SRCBLEND", rsSrcBlend},
      {"DESTBLEND", rsDstBlend},              {"BLENDOP", rsBlendOp},
      {"SEPARATEALPHABLENDENABLE", rsSeparateAlphaBlend}, {"SRCBLENDALPHA", rsSrcBlendAlpha},
      {"DESTBLENDALPHA", rsDstBlendAlpha},    {"ZENABLE", rsZEnable},
      {"CULLMODE", rsCullMode}};
  const std::string u = Upper(Name);
  for (const auto& [n, s] : kStates)
    if (u == n) return State = s, true;
  return false;
}

// Which words are valid depends on the state: "ONE" is a blend factor but no value for a switch,
// and "1" is a value for a switch but no blend factor. False makes the compilation fail, unlike an
// unknown state name.
bool RenderValueOf(int32_t State, const std::string& Value, int32_t& Out) {
  const std::string u = Upper(Value);
  if (State == rsAlphaBlend || State == rsSeparateAlphaBlend || State == rsZEnable) {
    if (u == "TRUE" || u == "1") return Out = rsvTrue, true;
    if (u == "FALSE" || u == "0") return Out = rsvFalse, true;
    return false;
  }
  if (State == rsCullMode) {
    if (u == "NONE") return Out = rsvCullNone, true;
    if (u == "CW") return Out = rsvCullCW, true;
    if (u == "CCW") return Out = rsvCullCCW, true;
    return false;
  }
  if (State == rsBlendOp) {
    if (u == "ADD") return Out = rsvBlendOpAdd, true;
    return false;
  }
  // Reached by the four source and destination blend states, colour and alpha, which share this
  // list.
  static const std::pair<const char*, ThxRenderStateValues> kBlends[] = {
      {"ZERO", rsvBlendZero},           {"ONE", rsvBlendOne},           {"SRCCOLOR", rsvBlendSrcColor},
      {"INVSRCCOLOR", rsvBlendInvSrcColor}, {"SRCALPHA", rsvBlendSrcAlpha}, {"INVSRCALPHA", rsvBlendInvSrcAlpha},
      {"DESTCOLOR", rsvBlendDstColor},  {"INVDESTCOLOR", rsvBlendInvDstColor}, {"DESTALPHA", rsvBlendDstAlpha},
      {"INVDESTALPHA", rsvBlendInvDstAlpha}};
  for (const auto& [n, v] : kBlends)
    if (u == n) return Out = v, true;
  return false;
}

int32_t SamplerValueOf(const std::string& Value) {
  const std::string u = Upper(Value);
  if (u == "CLAMP") return tsampv_Clamp;
  if (u == "WRAP") return tsampv_Wrap;
  if (u == "BORDER") return tsampv_Border;
  if (u == "POINT") return tsampv_Point;
  if (u == "LINEAR") return tsampv_Linear;
  if (u == "ANISOTROPIC") return tsampv_Anisotropic;
  // Also what ReadEffectProgram fills in for a missing entry. An unknown word therefore does not
  // stop the compilation.
  return -1;
}

// The units of the samplers: a register where given, else the next free
// one in declaration order.
void AssignUnits(const ThxEffectSource& Source, ThxEffectPass& Pass) {
  // Given registers are marked in a loop of their own, before any unit is handed out. With A
  // unregistered, B on s0 and C unregistered, A gets 1, B 0 and C 2; in a single loop A would take
  // 0 and clash with B.
  std::vector<bool> taken(16, false);
  for (const auto& s : Source.Samplers)
    if (s.Register >= 0 && s.Register < 16) taken[size_t(s.Register)] = true;
  for (const auto& s : Source.Samplers) {
    ThxEffectSampler out{s.Name, s.Register};
    if (out.Unit < 0) {
      // The bound of 15 keeps the search inside the sixteen flags.
      out.Unit = 0;
      while (out.Unit < 15 && taken[size_t(out.Unit)]) ++out.Unit;
      taken[size_t(out.Unit)] = true;
    }
    for (const auto& [name, value] : s.States) {
      const std::string key = Upper(name);
      if (key == "TEXTURE") out.Texture = value;
      else if (key == "ADDRESSU") out.AddressU = SamplerValueOf(value);
      else if (key == "ADDRESSV") out.AddressV = SamplerValueOf(value);
      else if (key == "MINFILTER") out.MinFilter = SamplerValueOf(value);
      else if (key == "MAGFILTER") out.MagFilter = SamplerValueOf(value);
    }
    Pass.Samplers.push_back(out);
  }
}

// Fills Out step by step, so it is complete only when true is returned. Every sampler of the
// effect is listed, whether or not this pass reads it.
bool CompilePass(const ThxEffectSource& Source, const ThxEffectSourcePass& In, ThxEffectPass& Out,
                 std::string& Messages) {
  Out.Name = In.Name;
  if (In.PixelEntry.empty()) {
    Messages += "pass " + In.Name + ": it has no pixel shader\n";
    return false;
  }
  for (const auto& [name, value] : In.States) {
    int32_t state = 0, v = 0;
    if (!RenderStateOf(name, state)) continue;  // a state the device keeps no table for
    if (!RenderValueOf(state, value, v)) {
      Messages += "pass " + In.Name + ": " + name + " cannot be " + value + "\n";
      return false;
    }
    Out.States.emplace_back(state, v);
  }
  // Must come before the stages are run: TCross::Run adds a sampler only if its name is not listed
  // yet.
  AssignUnits(Source, Out);
  Out.Defaults = Source.Defaults;
  std::vector<unsigned> spirv;
  std::string messages;
  if (!HlslToSpirv(Source.Code, EShLangFragment, In.PixelEntry, spirv, messages)) {
    Messages += "pixel shader " + In.PixelEntry + ":\n" + messages;
    return false;
  }
  TCross fragment;
  if (!fragment.Run(spirv, false, Out, Out.FragmentGLSL, Messages)) return false;
  if (!In.VertexEntry.empty()) {
    // The pixel shader's words must go, or HlslToSpirv could not tell from an empty result that
    // the vertex shader produced nothing.
    spirv.clear();
    messages.clear();
    if (!HlslToSpirv(Source.Code, EShLangVertex, In.VertexEntry, spirv, messages)) {
      Messages += "vertex shader " + In.VertexEntry + ":\n" + messages;
      return false;
    }
    TCross vertex;
    if (!vertex.Run(spirv, true, Out, Out.VertexGLSL, Messages)) return false;
  }
  return true;
}

}  // namespace

bool ParseEffectSource(const std::string& Text, ThxEffectSource& Source, std::string& Error) {
  TWrapperParser parser(Text, Source);
  return parser.Run(Error);
}

// Messages is appended to, not cleared. After a failure Program may already hold the technique's
// name and the passes before the failing one, so it is to be used only when true is returned.
bool CompileEffectSource(const std::string& Text, ThxEffectProgram& Program, std::string& Messages) {
  Program = {};
  ThxEffectSource source;
  std::string error;
  if (!ParseEffectSource(Text, source, error)) {
    Messages += error + "\n";
    return false;
  }
  // Taken after parsing, which works on local data alone. From here on glslang's process-wide
  // state is in use, so one effect compiles at a time.
  std::lock_guard<std::mutex> guard(gCompilerLock);
  CompilerReady();
  Program.Technique = source.Technique;
  for (const ThxEffectSourcePass& pass : source.Passes) {
    ThxEffectPass out;
    if (!CompilePass(source, pass, out, Messages)) return false;
    Program.Passes.push_back(std::move(out));
  }
  return true;
}

// Waits for a running compilation through the same lock. Clearing the flag lets a later
// compilation start glslang again, and calling this twice does no harm.
void FinalizeEffectCompiler() {
  std::lock_guard<std::mutex> guard(gCompilerLock);
  if (gCompilerReady) glslang::FinalizeProcess();
  gCompilerReady = false;
}

// ---- The document -------------------------------------------------------------------------

namespace {
constexpr const char* kDocumentKind = "zevarinthal-effect-glsl";
// ReadEffectProgram accepts this number alone, so it has to change together with the document's
// layout, and documents with the old number are then refused.
constexpr int kDocumentVersion = 1;
}  // namespace

std::string WriteEffectProgram(const ThxEffectProgram& Program) {
  nlohmann::json doc;
  doc["kind"] = kDocumentKind;
  doc["version"] = kDocumentVersion;
  doc["glsl"] = 330;
  doc["technique"] = Program.Technique;
  // Set even when there are no passes, because the reader insists on an array here. The same goes
  // for the inputs, samplers and states below, which it fetches with at().
  doc["passes"] = nlohmann::json::array();
  for (const ThxEffectPass& p : Program.Passes) {
    nlohmann::json pass;
    pass["name"] = p.Name;
    pass["vertex"] = p.VertexGLSL;
    pass["fragment"] = p.FragmentGLSL;
    pass["inputs"] = nlohmann::json::array();
    // Each entry is a two-element array such as ["TEXCOORD0", 2], read back by position, so the
    // order of the two matters.
    for (const auto& [semantic, size] : p.Inputs) pass["inputs"].push_back({semantic, size});
    pass["samplers"] = nlohmann::json::array();
    for (const ThxEffectSampler& s : p.Samplers)
      pass["samplers"].push_back({{"name", s.Name}, {"unit", s.Unit}, {"texture", s.Texture},
                                  {"addressu", s.AddressU}, {"addressv", s.AddressV},
                                  {"minfilter", s.MinFilter}, {"magfilter", s.MagFilter}});
    pass["states"] = nlohmann::json::array();
    for (const auto& [state, value] : p.States) pass["states"].push_back({state, value});
    pass["defaults"] = nlohmann::json::object();
    // A JSON object holds a name once, so a repeated default keeps its last value, and the names
    // are read back in sorted order, not in that of the source.
    for (const auto& [name, values] : p.Defaults) pass["defaults"][name] = values;
    doc["passes"].push_back(pass);
  }
  return doc.dump();
}

bool ReadEffectProgram(const std::string& Bytes, ThxEffectProgram& Program) {
  Program = {};
  // The last argument turns exceptions off: malformed text gives a discarded value, tested next.
  const nlohmann::json doc = nlohmann::json::parse(Bytes, nullptr, false);
  // The object test has to stand before value(), which throws on anything that is not an object.
  if (doc.is_discarded() || !doc.is_object() || doc.value("kind", "") != kDocumentKind ||
      doc.value("version", 0) != kDocumentVersion || !doc.contains("passes") || !doc["passes"].is_array())
    return false;
  // Missing keys and wrong types inside the passes throw from at(), get() and value(), and all end
  // in the one handler below, which empties Program.
  try {
    Program.Technique = doc.value("technique", "");
    for (const auto& pass : doc["passes"]) {
      ThxEffectPass p;
      p.Name = pass.value("name", "");
      p.VertexGLSL = pass.value("vertex", "");
      p.FragmentGLSL = pass.value("fragment", "");
      for (const auto& in : pass.at("inputs")) p.Inputs.emplace_back(in.at(0).get<std::string>(), in.at(1).get<int32_t>());
      for (const auto& s : pass.at("samplers"))
        p.Samplers.push_back({s.at("name").get<std::string>(), s.at("unit").get<int32_t>(),
                              s.value("texture", ""), s.value("addressu", -1), s.value("addressv", -1),
                              s.value("minfilter", -1), s.value("magfilter", -1)});
      for (const auto& st : pass.at("states")) p.States.emplace_back(st.at(0).get<int32_t>(), st.at(1).get<int32_t>());
      // Optional, unlike the three lists above: a pass without this key is accepted and simply has
      // no defaults.
      if (pass.contains("defaults"))
        for (const auto& [name, values] : pass["defaults"].items())
          p.Defaults.emplace_back(name, values.get<std::vector<float>>());
      // An empty vertex program is allowed, as CompilePass makes one for a pass without a vertex
      // entry, but a pass cannot draw without its fragment program.
      if (p.FragmentGLSL.empty()) return false;
      Program.Passes.push_back(std::move(p));
    }
  } catch (const nlohmann::json::exception&) {
    Program = {};
    return false;
  }
  return !Program.Passes.empty();
}

}  // namespace zv
