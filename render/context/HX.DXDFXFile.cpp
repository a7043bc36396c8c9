// Compiled transitions: the ".dfx" file, its source header and the
// transition object that steps the compiled program.
#include "HX.DXDFXFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HX.ContextVertex.h"
#include "HX.EffectCompiler.h"
#include "HX.PropertySet.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.SysUtils.h"

namespace zv {

// ---- The file ----------------------------------------------------------------------

const char* DFXSchemaSQL() {
  // Plain CREATE TABLE without IF NOT EXISTS, so running it on a database that already holds these
  // tables fails; WriteDFXFile removes the old file first. "values" is an SQL keyword, which is
  // why it is quoted here and must be quoted in each statement that uses the column.
  return "CREATE TABLE info (\n"
         "\"rowid\"  integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,\n"
         "version  integer,\n"
         "uid      text,\n"
         "title    text,\n"
         "fxtype   int8,\n"
         "data     blob\n"
         ", modified_date datetime);\n"
         "CREATE TABLE \"parameter\" (\n"
         "\"rowid\"       integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,\n"
         "info_id       integer,\n"
         "fieldname     text,\n"
         "displayname   text,\n"
         "fieldtype     int8,\n"
         "minvalue      integer,\n"
         "maxvalue      integer,\n"
         "defaultvalue  text,\n"
         "\"values\"      text,\n"
         "/* Foreign keys */\n"
         "FOREIGN KEY (info_id)\n"
         "REFERENCES info(\"rowid\")\n"
         "ON DELETE CASCADE\n"
         "ON UPDATE CASCADE\n"
         ");\n"
         "CREATE INDEX parameter_info_id_index\n"
         "ON parameter\n"
         "(info_id);";
}

namespace {

// A statement of one database, finalised with the object.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) : FDB(db) {
    // When preparation fails SQLite leaves FStmt null, so throwing from the constructor, which
    // skips the destructor, leaks no statement.
    if (SQLite3().sqlite3_prepare(db, sql.c_str(), int(sql.size()), &FStmt, nullptr) != SQLITE_OK)
      throw Exception("SQLite: " + std::string(SQLite3().sqlite3_errmsg(db)) + " in " + sql);
  }
  ~Statement() { SQLite3().sqlite3_finalize(FStmt); }
  // Copying is disabled because two owners would finalise the same statement twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* operator*() const { return FStmt; }
  // Advances the statement: true means a row can be read, false means it has finished. An INSERT
  // finishes in a single step and returns false, so callers that insert ignore the result; errors
  // arrive as exceptions.
  bool Step() {
    const int rc = SQLite3().sqlite3_step(FStmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw Exception("SQLite: " + std::string(SQLite3().sqlite3_errmsg(FDB)));
  }
  // The whole text, NULs included.
  std::string Text(int column) const {
    // The text is fetched before its length because sqlite3_column_text may convert the stored
    // value, and sqlite3_column_bytes then counts the bytes of the converted form. Columns count
    // from 0, unlike bind indexes, which count from 1.
    const auto* text = SQLite3().sqlite3_column_text(FStmt, column);
    // A NULL column reads as an empty string, which mirrors BindText storing an empty string as
    // NULL.
    if (!text) return std::string();
    return std::string(reinterpret_cast<const char*>(text), size_t(SQLite3().sqlite3_column_bytes(FStmt, column)));
  }
  // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the call.
  void BindText(int index, const std::string& value) {
    if (value.empty())
      SQLite3().sqlite3_bind_null(FStmt, index);
    else
      SQLite3().sqlite3_bind_text(FStmt, index, value.c_str(), int(value.size()), SQLITE_TRANSIENT);
  }

 private:
  sqlite3* FDB;
  sqlite3_stmt* FStmt = nullptr;
};

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (SQLite3().sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // The message is copied before sqlite3_free releases the buffer SQLite allocated for it.
    const std::string message = error ? error : "error";
    SQLite3().sqlite3_free(error);
    throw Exception("SQLite: " + message);
  }
}

}  // namespace

namespace {
// Declared ahead because ParseDFXBound needs it before its definition further down; the unnamed
// namespace blocks of one source file are the same namespace, so both refer to one function.
std::string Trimmed(const std::string& s);
}  // namespace

// Tries the text as a whole number first and as a real second, and returns false when neither uses
// up all of it. "10" becomes Integer 10. For "0.25" the integer parse stops at the point, so end
// differs from last and the second parse gives Real 0.25. "5px" fails both.
bool ParseDFXBound(const std::string& Text, ThxDFXBound& Bound) {
  Bound = {};
  const std::string text = Trimmed(Text);
  // A bound that is left out is valid: Bound keeps its default state and the result is true.
  if (text.empty()) return true;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') ++first;  // from_chars takes no plus sign
  int64_t whole = 0;
  auto [end, error] = std::from_chars(first, last, whole);
  // Both tests are needed: the error code catches text with no digits or a value beyond 64 bits,
  // the end pointer catches trailing characters. A whole number too large for int64_t falls
  // through and is kept as a real.
  if (error == std::errc() && end == last) {
    Bound.Kind = ThxDFXBound::Integer;
    Bound.Whole = whole;
    return true;
  }
  double real = 0;
  auto [real_end, real_error] = std::from_chars(first, last, real);
  // from_chars also accepts "inf" and "nan"; the finite test turns them away.
  if (real_error != std::errc() || real_end != last || !std::isfinite(real)) return false;
  Bound.Kind = ThxDFXBound::Real;
  Bound.Value = real;
  return true;
}

namespace {

// Binds a bound in the type it parses to, so numbers reach SQLite as numbers and an omitted bound
// as NULL. Tag serves only to name the offending bound in the error text.
void BindBound(sqlite3_stmt* Stmt, int Index, const ThxDFXParameter& P, const char* Tag, const std::string& Text) {
  ThxDFXBound bound;
  if (!ParseDFXBound(Text, bound))
    throw Exception("parameter " + P.FieldName + ": " + Tag + " \"" + Text + "\" is not a number");
  switch (bound.Kind) {
    case ThxDFXBound::None: SQLite3().sqlite3_bind_null(Stmt, Index); break;
    case ThxDFXBound::Integer: SQLite3().sqlite3_bind_int64(Stmt, Index, bound.Whole); break;
    case ThxDFXBound::Real: SQLite3().sqlite3_bind_double(Stmt, Index, bound.Value); break;
  }
}

// Creates the tables and fills them in one transaction. The schema runs before BEGIN, so a
// rollback removes the rows but leaves empty tables; WriteDFXFile deletes the file in that case.
void WriteDFXContent(const std::string& FileName, const ThxDFXInfo& Info) {
  ThxSQLiteDB database(FileName, u"en_US");
  sqlite3* db = database.Handle();
  Exec(db, DFXSchemaSQL());
  Exec(db, "BEGIN");
  try {
    // Texts are bound, not spliced: a title of any length or with quotes
    // goes in whole.
    Statement info(db,
                   "INSERT INTO info (rowid, version, uid, title, fxtype, modified_date, data) values(1, ?, ?, ?, "
                   "?, ?, ?)");
    // Bind indexes follow the order of the question marks, not the column list: rowid is the
    // literal 1, so version is parameter 1 and data, listed last, is parameter 6.
    SQLite3().sqlite3_bind_int(*info, 1, Info.Version);
    SQLite3().sqlite3_bind_text(*info, 2, Info.Uid.c_str(), int(Info.Uid.size()), SQLITE_TRANSIENT);
    SQLite3().sqlite3_bind_text(*info, 3, Info.Title.c_str(), int(Info.Title.size()), SQLITE_TRANSIENT);
    SQLite3().sqlite3_bind_int(*info, 4, Info.FxType);
    SQLite3().sqlite3_bind_int64(*info, 5, Info.ModifiedDate);
    SQLite3().sqlite3_bind_blob(*info, 6, Info.Data.data(), int(Info.Data.size()), SQLITE_TRANSIENT);
    info.Step();
    for (const ThxDFXParameter& p : Info.Parameters) {
      // A new statement for each parameter, so no reset or clearing of earlier bindings is needed.
      // The literal info_id 1 matches the fixed rowid of the info row above.
      Statement row(db,
                    "INSERT INTO parameter (info_id, fieldname, displayname, fieldtype, minvalue, maxvalue, "
                    "defaultvalue, \"values\") values(1, ?, ?, ?, ?, ?, ?, ?)");
      row.BindText(1, p.FieldName);
      row.BindText(2, p.DisplayName);
      SQLite3().sqlite3_bind_int(*row, 3, p.FieldType);
      // The columns are declared integer; SQLite keeps a bound real as a
      // real there, so 0.25 stays 0.25.
      BindBound(*row, 4, p, "minvalue", p.MinValue);
      BindBound(*row, 5, p, "maxvalue", p.MaxValue);
      row.BindText(6, p.DefaultValue);
      row.BindText(7, p.Values);
      row.Step();
    }
    Exec(db, "COMMIT");
  } catch (...) {
    // Unwinding has already finalised the statements declared inside the try block when this runs.
    Exec(db, "ROLLBACK");
    throw;
  }
}

}  // namespace

// Replaces the file as a whole. The old one is deleted before anything is written, so after a
// failure neither the old nor a new file remains, and the exception goes on to the caller.
void WriteDFXFile(const std::string& FileName, const ThxDFXInfo& Info) {
  std::error_code ec;
  // The error_code overload does not throw for a file system error, and a file that does not exist
  // is no error at all.
  std::filesystem::remove(FileName, ec);
  try {
    WriteDFXContent(FileName, Info);
  } catch (...) {
    // No half-made file stays behind to be taken for a compiled one.
    std::filesystem::remove(FileName, ec);
    // The database object is local to WriteDFXContent and so already destroyed when the file is
    // removed above.
    throw;
  }
}

// Returns false, with Info untouched, when the file does not exist or has no info row. A file that
// is no database or lacks the tables raises an exception from Statement instead, so callers have
// to expect both outcomes.
bool ReadDFXFile(const std::string& FileName, ThxDFXInfo& Info) {
  if (!std::filesystem::exists(FileName)) return false;
  ThxSQLiteDB database(FileName, u"en_US", true);
  sqlite3* db = database.Handle();
  Statement info(db, "SELECT version, uid, title, fxtype, modified_date, data FROM info LIMIT 1");
  if (!info.Step()) return false;
  Info = {};
  Info.Version = SQLite3().sqlite3_column_int(*info, 0);
  Info.Uid = info.Text(1);
  Info.Title = info.Text(2);
  Info.FxType = SQLite3().sqlite3_column_int(*info, 3);
  Info.ModifiedDate = SQLite3().sqlite3_column_int64(*info, 4);
  const auto* data = static_cast<const uint8_t*>(SQLite3().sqlite3_column_blob(*info, 5));
  // The blob pointer is null for an empty blob, and the byte count is then 0, so the range is
  // empty and Data ends up empty.
  Info.Data.assign(data, data + SQLite3().sqlite3_column_bytes(*info, 5));
  Statement rows(
      db,
      "SELECT fieldname, fieldtype, displayname, defaultvalue, minvalue, maxvalue, \"values\" FROM "
      "parameter");
  while (rows.Step()) {
    ThxDFXParameter p;
    p.FieldName = rows.Text(0);
    p.FieldType = SQLite3().sqlite3_column_int(*rows, 1);
    p.DisplayName = rows.Text(2);
    p.DefaultValue = rows.Text(3);
    // Bounds are stored as numbers and read back as SQLite's text for them, so the spelling can
    // change: a source bound of "+5" returns as "5".
    p.MinValue = rows.Text(4);
    p.MaxValue = rows.Text(5);
    p.Values = rows.Text(6);
    Info.Parameters.push_back(std::move(p));
  }
  return true;
}

// Modification time in units of 100 nanoseconds on the FILETIME scale, or 0 when the file cannot
// be examined. Seconds count 10,000,000 units each and nanoseconds are divided by 100: 1 s and 550
// ns past the Unix epoch adds 10,000,005, the remainder being dropped.
int64_t FileTimeOf(const std::string& FileName) {
  struct stat st {};
  if (::stat(FileName.c_str(), &st) != 0) return 0;
  constexpr int64_t kUnixEpochAsFileTime = 116444736000000000LL;
  return kUnixEpochAsFileTime + int64_t(st.st_mtim.tv_sec) * 10000000LL + int64_t(st.st_mtim.tv_nsec) / 100;
}

// The times are compared for equality, not for newer or older, so putting an older source back
// also makes the compiled file stale. Both sides come from FileTimeOf, so its rounding cancels
// out. Exceptions from ReadDFXFile pass through.
bool DFXFileIsCurrent(const std::string& DFXFile, const std::string& SourceFile) {
  ThxDFXInfo info;
  return ReadDFXFile(DFXFile, info) && info.Version == kDFXVersion &&
         info.ModifiedDate == FileTimeOf(SourceFile);
}

// ---- The source header ---------------------------------------------------------------

namespace {

// The cast to unsigned char is required because isspace is undefined for negative char values,
// which UTF-8 bytes can be. For blank text a reaches b and the result is empty.
std::string Trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::string Unescaped(std::string s) {
  auto replace = [&](const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement is not matched again by the
    // same call: "&amp;amp;" becomes "&amp;" and the loop ends.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
      s.replace(at, from.size(), to);
  };
  replace("&amp;", "&");
  replace("&lt;", "<");
  replace("&gt;", ">");
  replace("&apos;", "'");
  replace("&quot;", "\"");
  return s;
}

// Expects the tag in lower case. "summary" counts as a parameter tag although its text is not
// stored, so a declaration that has only a summary is still picked up.
bool IsParameterTag(const std::string& tag) {
  return tag == "displayname" || tag == "defaultvalue" || tag == "minvalue" || tag == "maxvalue" ||
         tag == "values" || tag == "summary";
}

}  // namespace

// Reads the source line by line. Lines starting with "///" supply tags: uid, title and trantype go
// straight to Info, parameter tags collect in current. The next line that is not such a comment is
// taken as the declaration and completes or discards current. Returns true only if uid, title and
// trantype were all seen; an empty value counts as seen. Info is reset first and may be partly
// filled on false.
bool ReadTransitionSourceHeader(const std::string& Source, ThxDFXInfo& Info) {
  Info = {};
  bool hasUid = false, hasTitle = false, hasType = false;
  bool pending = false;  // tags of a parameter seen, its declaration not yet
  ThxDFXParameter current;
  std::istringstream lines(Source);
  std::string line;
  while (std::getline(lines, line)) {
    // getline splits at the line feed only, so a source with CRLF line ends, which MakeDFXFile
    // reads in binary, leaves a carriage return here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("///", 0) == 0) {
      // Takes one tag with its value per round. In "/// <minvalue>0</minvalue>" at is 4 and
      // nameEnd 13, valueEnd is 15, so the value is the one character at 14; at then moves to 25,
      // the end of the closing tag, and the search for the next tag goes on from there.
      for (size_t at = line.find('<', 3); at != std::string::npos; at = line.find('<', at)) {
        const size_t nameEnd = line.find('>', at);
        if (nameEnd == std::string::npos) break;
        std::string tag = line.substr(at + 1, nameEnd - at - 1);
        // A closing tag met on its own, as at the end of a summary spread over several lines,
        // carries no value.
        if (!tag.empty() && tag[0] == '/') {
          at = nameEnd;
          continue;
        }
        std::transform(tag.begin(), tag.end(), tag.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        // A value ends at the next "<" or at the end of the line; text that continues on further
        // lines is not collected.
        const size_t valueEnd = line.find('<', nameEnd);
        const std::string value = Unescaped(Trimmed(line.substr(
            nameEnd + 1, (valueEnd == std::string::npos ? line.size() : valueEnd) - nameEnd - 1)));
        if (IsParameterTag(tag)) {
          pending = true;
          if (tag == "displayname")
            current.DisplayName = value;
          else if (tag == "defaultvalue")
            current.DefaultValue = value;
          else if (tag == "minvalue")
            current.MinValue = value;
          else if (tag == "maxvalue")
            current.MaxValue = value;
          else if (tag == "values")
            current.Values = value;
        } else if (tag == "uid") {
          Info.Uid = value, hasUid = true;
        } else if (tag == "title") {
          Info.Title = value, hasTitle = true;
        } else if (tag == "trantype") {
          // The comparison is exact, unlike the tag names, which are lowered first: "2D" gives 1,
          // anything else, "2d" included, gives 0.
          Info.FxType = value == "2D" ? 1 : 0, hasType = true;
        }
        if (valueEnd == std::string::npos) break;
        at = line.find('>', valueEnd);  // past the closing tag
        if (at == std::string::npos) break;
      }
      continue;
    }
    // Without collected tags a line is ordinary shader code, so an undocumented uniform does not
    // become a parameter.
    if (!pending) continue;
    // The declaration of the parameter whose tags came before.
    std::string rest = Trimmed(line);
    if (rest.rfind("uniform ", 0) == 0) rest = Trimmed(rest.substr(8));
    static const std::pair<const char*, int32_t> kTypes[] = {
        {"bool ", dxftBool}, {"int ", dxftInt}, {"string ", dxftStr}, {"float ", dxftFloat}};
    // A line that declares nothing drops the parameter.
    for (const auto& [word, type] : kTypes) {
      if (rest.rfind(word, 0) != 0) continue;
      std::string name = Trimmed(rest.substr(std::strlen(word)));
      // Cuts the name at the first delimiter: "Amount = 0.5;" gives "Amount". With no delimiter
      // find_first_of returns npos and the whole text is kept.
      name = name.substr(0, name.find_first_of(" :;="));
      // Progress is left out because StepLow sets it itself on each step.
      if (!name.empty() && name != "Progress") {
        current.FieldName = name;
        current.FieldType = type;
        Info.Parameters.push_back(current);
      }
      break;
    }
    // Cleared whether or not a parameter was added, so tags never carry over to a later
    // declaration. Even a blank line between the tags and the declaration ends up here and
    // discards them.
    current = {};
    pending = false;
  }
  return hasUid && hasTitle && hasType;
}

// Checks the header and the bounds, compiles, and only then writes. An existing DFXFile therefore
// survives any failure before WriteDFXFile. Failures return false with the reason in Errors.
bool MakeDFXFile(const std::string& SourceFile, const std::string& DFXFile, std::string& Errors) {
  Errors.clear();
  std::ifstream in(SourceFile, std::ios::binary);
  if (!in) {
    Errors = "cannot read " + SourceFile;
    return false;
  }
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ThxDFXInfo info;
  if (!ReadTransitionSourceHeader(source, info)) {
    Errors = "the header lacks uid, title or trantype";
    return false;
  }
  // Checked ahead of compiling so that a bad bound is reported early; BindBound would otherwise
  // raise the same complaint only after the old file had been deleted.
  for (const ThxDFXParameter& p : info.Parameters) {
    ThxDFXBound bound;
    for (const auto& [tag, text] : {std::pair<const char*, const std::string&>{"minvalue", p.MinValue},
                                    std::pair<const char*, const std::string&>{"maxvalue", p.MaxValue}}) {
      if (!ParseDFXBound(text, bound)) {
        Errors = "parameter " + p.FieldName + ": " + tag + " \"" + text + "\" is not a number";
        return false;
      }
    }
  }
  std::string messages;
  info.Data = CompileEffectFile(SourceFile, messages);
  if (info.Data.empty()) {
    Errors = messages;
    return false;
  }
  // This stamp is what DFXFileIsCurrent later compares with the source file.
  info.ModifiedDate = FileTimeOf(SourceFile);
  try {
    WriteDFXFile(DFXFile, info);
  } catch (const std::exception& e) {
    Errors = e.what();
    return false;
  }
  return true;
}

// An empty result means failure, with the reason in Messages. On success Messages stays empty,
// since the compiler's own messages are copied only when it fails.
std::vector<uint8_t> CompileEffectFile(const std::string& FileName, std::string& Messages) {
  Messages.clear();
  std::ifstream in(FileName, std::ios::binary);
  if (!in) {
    Messages = "cannot read " + FileName;
    return {};
  }
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ThxEffectProgram program;
  std::string messages;
  if (!CompileEffectSource(source, program, messages)) {
    Messages = FileName + ":\n" + messages;
    return {};
  }
  // The compiled form is a text document kept as bytes; ThxDXDFXFile::InitLow turns it back into a
  // program with ReadEffectProgram.
  const std::string document = WriteEffectProgram(program);
  return std::vector<uint8_t>(document.begin(), document.end());
}

// ---- Transitions -----------------------------------------------------------------------

int32_t ThxDXBaseTransition::InitLow(const IhxContextPtr& Context, int32_t Width, int32_t Height) {
  FContext = Context;
  FWidth = Width;
  FHeight = Height;
  return 0;
}

// One shader serves all passes, so the pass count has to be passed in and cannot be derived from
// the number of shaders.
ThxTransitionFilter::ThxTransitionFilter(IhxContextShaderPtr Shader, int32_t PassCount) {
  FPassCount = PassCount;
  FShaders.push_back(std::move(Shader));
}

IhxContextFilterPtr ThxTransitionFilter::Create(const IhxContextPtr& Context, const IhxContextShaderPtr& Shader,
                                                int32_t PassCount) {
  // Construction and InitFilter are separate steps; a filter whose initialisation fails is dropped
  // and the caller gets null.
  auto filter = std::make_shared<ThxTransitionFilter>(Shader, PassCount);
  return filter->InitFilter(Context) ? filter : nullptr;
}

// The base class prepares the pass first, then the filter values are moved to the shader, anew for
// each pass prepared.
void ThxTransitionFilter::PreparePass(int32_t APass) {
  ThxContextFilter::PreparePass(APass);
  MoveValuesToShader();
}

// Loads the compiled file and builds the filter that StepLow and SetValuesLow depend on; both do
// nothing while FFilter is null. Returns 0 on success. An unreadable database raises an exception
// instead of returning the error code.
int32_t ThxDXDFXFile::InitLow(const IhxContextPtr& Context, int32_t Width, int32_t Height) {
  ThxDXBaseTransition::InitLow(Context, Width, Height);
  ThxDFXInfo info;
  if (!ReadDFXFile(FFileName, info)) return kTransitionE_UNEXPECTED;
  ThxEffectProgram program;
  // The program is parsed here to reject a damaged document and to learn the number of passes; the
  // shader itself is given the document bytes.
  if (!ReadEffectProgram(std::string(info.Data.begin(), info.Data.end()), program)) return kTransitionE_UNEXPECTED;
  TContextShaderSource source;
  source.Arch = TContextShaderArch::GLSL;
  // Moves the bytes out, so this has to come after ReadEffectProgram has used info.Data.
  source.Code = std::move(info.Data);
  auto shader =
      std::make_shared<ThxContextShader>(TContextShaderKind::PixelShader, TContextShaderSourceArray{source});
  FFilter = ThxTransitionFilter::Create(Context, shader, int32_t(program.Passes.size()));
  return FFilter ? 0 : kTransitionE_UNEXPECTED;
}

// Draws one frame of the transition, with Percent passed on unchanged as the effect's Progress.
// Returns true once at least one pass was drawn, even if a later pass could not begin.
bool ThxDXDFXFile::StepLow(float Percent, const IhxTexturePtr& SrcTexture, const IhxTexturePtr& DstTexture) {
  if (!FFilter || !FContext) return false;
  FFilter->SetFilterValuesAsFloat("Progress", Percent);
  // The order is fixed: the incoming picture is in slot 0 and the outgoing one in slot 1, and
  // effect programs have to sample them accordingly.
  FContext->SetTexture(0, DstTexture);
  FContext->SetTexture(1, SrcTexture);
  bool drawn = false;
  try {
    // Every pass of the effect draws the quad in turn; without its first
    // pass the frame would be a silent cut: nothing is drawn.
    const ThxVectorRectF paint =
        FContext->GetDims()->ScreenToWorldPaint(ThxVectorRectF::Create({0, 0}, float(FWidth), float(FHeight)));
    const ThxVertexBuffer quad = ThxVertexBuffer::Create3D(paint);
    for (int32_t pass = 0; pass < FFilter->GetPassCount(); ++pass) {
      // EndPass is called only for a pass that began, hence the break before the inner try; the
      // inner catch keeps the pair balanced when drawing throws.
      if (!FFilter->BeginPass(pass)) break;
      try {
        FContext->DrawPrimitive(TPrimitivesKind::Triangles, quad);
        drawn = true;
      } catch (...) {
        FFilter->EndPass();
        throw;
      }
      FFilter->EndPass();
    }
  } catch (...) {
    // Both slots are emptied on the error path as well as the normal one, so the context is not
    // left with this frame's textures bound.
    FContext->SetTexture(0, nullptr);
    FContext->SetTexture(1, nullptr);
    throw;
  }
  FContext->SetTexture(0, nullptr);
  FContext->SetTexture(1, nullptr);
  return drawn;
}

// Has an effect only after a successful InitLow, since the values go straight into the filter; a
// set passed earlier is ignored, not remembered.
void ThxDXDFXFile::SetValuesLow(const ThxPropertySet* ValuesPropertySet) {
  if (!ValuesPropertySet || !FFilter) return;
  for (const auto& [name, value] : ValuesPropertySet->Values()) {
    if (!value) continue;
    // Property names are UTF-16 while the filter is addressed with UTF-8 names, as with "Progress"
    // in StepLow.
    const std::string key = Utf16ToUtf8(name);
    switch (value->FieldType()) {
      case dtInt:
        FFilter->SetFilterValuesAsInteger(key, value->AsInteger());
        break;
      case dtNumeric:
        // The filter takes single precision, so a double loses its extra digits here.
        FFilter->SetFilterValuesAsFloat(key, float(value->AsDouble()));
        break;
      case dtBoolean:
        FFilter->SetFilterValuesAsBoolean(key, value->AsBoolean());
        break;
      default:
        break;  // other types do not reach the program
    }
  }
}

}  // namespace zv
