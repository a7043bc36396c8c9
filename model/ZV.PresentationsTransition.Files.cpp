// The transition library: the property sets of ".fx" and ".dfx" files and
// the parameter values of a transition.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "HX.CodePages.h"
#include "HX.DXDFXFile.h"
#include "HX.Files.h"
#include "HX.PropertySet.h"
#include "HX.SysUtils.h"
#include "ZV.PresentationsShared.h"
#include "ZV.PresentationsTransition.h"

namespace zv {

namespace {

// Reads the description of a transition into one property set, either from the tagged comment
// lines of an effect source or from a compiled effect file. General properties such as uid, title
// and trantype stand in the set itself; a parameter stands in a nested set named Param00, Param01
// and so on. The source goes to a scanner in blocks cut at line ends, and the scanner carries its
// state from block to block. Value lookup walks the numbered names from zero until one is missing,
// so both readers must number without gaps.
constexpr size_t kFXBlockSize = 1024;


// The text of 8-bit source bytes: UTF-8 when they are, else the ANSI code page.
std::u16string SourceText(const std::string& Bytes) {
  return IsValidUtf8(Bytes) ? Utf8ToUtf16(Bytes) : AnsiToUtf16(Bytes);
}

std::string TrimmedUnescaped(const std::string& Value) {
  size_t a = 0, b = Value.size();
  while (a < b && static_cast<unsigned char>(Value[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(Value[b - 1]) <= ' ') --b;
  std::string s = Value.substr(a, b - a);
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"},
                                 {"&apos;", "'"}, {"&quot;", "\""}}) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
      s.replace(at, from.size(), to);
  }
  return s;
}

bool IsParameterTag(const std::string& Tag) {
  return Tag == "minvalue" || Tag == "maxvalue" || Tag == "defaultvalue" || Tag == "values" || Tag == "summary" ||
         Tag == "displayname";
}

// The byte scanner of a transition source's header. Its state runs across
// blocks: a block ends after a line end, so a pattern never straddles two.
class ThxFXHeaderScanner {
 public:
  explicit ThxFXHeaderScanner(ThxPropertySet& Set) : FSet(Set) {}

  void Scan(const char* Block, size_t Count);
  // Lets a header-only read stop early. A trantype that is neither 2D nor 3D is not stored, so
  // such a source is read to its end.
  bool HeaderKnown() const { return FSet.Contains(u"uid") && FSet.Contains(u"title") && FSet.Contains(u"trantype"); }

 private:
  void ResetTag() {
    // FHaveParam and FExpectName are left alone, since a parameter's tags and its declaration
    // stand on different lines.
    FInTagName = FInValue = FSkipClosing = false;
    FTagName.clear();
    FValue.clear();
  }
  // Makes the nested set under the current name at first use; later tags of the same parameter
  // then fill that same set.
  ThxPropertySet& Param() { return *FSet.Field(FParamName, true, dtPropSet)->GetPropSet(); }
  void DropParam() {
    // The number is not used up, as FParamCount is unchanged: the next tagged parameter takes the
    // same name.
    FSet.Remove(FParamName);
    FHaveParam = false;
  }
  void ApplyTag();
  void EndName();

  ThxPropertySet& FSet;
  bool FAtLineStart = true;
  bool FInComment = false;
  bool FInTagName = false, FInValue = false, FSkipClosing = false;
  std::string FTagName, FValue;
  bool FHaveParam = false;  // tags of a parameter seen, its declaration not yet
  bool FExpectName = false;
  std::string FName;
  int32_t FParamCount = 0;
  std::u16string FParamName = TransitionParamName(0);
};

// Runs when the value's text ends at the next opening bracket. Tag UID with the text abc becomes
// the property uid with abc: tag names lose their case, values keep theirs.
void ThxFXHeaderScanner::ApplyTag() {
  std::string tag = FTagName;
  for (char& c : tag) c = char(std::tolower(static_cast<unsigned char>(c)));
  const std::u16string value = SourceText(TrimmedUnescaped(FValue));
  if (IsParameterTag(tag)) {
    Param().SetPropertyValue(Utf8ToUtf16(tag), dtStr, ThxVariant::Text(value));
    FHaveParam = true;
  } else if (tag == "trantype") {
    if (value == u"3D" || value == u"2D")
      FSet.SetPropertyValue(u"trantype", dtInt, ThxVariant::Int(value == u"2D" ? dxt2D : dxt3D));
  } else {
    FSet.SetPropertyValue(Utf8ToUtf16(tag), dtStr, ThxVariant::Text(value));
  }
}

// Closes a declaration. With the fields Progress and then Size, the first is removed without
// raising FParamCount, so Size becomes Param00 and no number is skipped.
void ThxFXHeaderScanner::EndName() {
  if (FName == "Progress") {
    FSet.Remove(FParamName);  // the program sets it; never a user's parameter
  } else {
    Param().SetPropertyValue(u"fieldname", dtStr, ThxVariant::Text(SourceText(FName)));
    ++FParamCount;
  }
  FHaveParam = false;
  FExpectName = false;
  FName.clear();
  FParamName = TransitionParamName(FParamCount);
}

// Works byte by byte as a state machine: line start, tagged comment, then the name in a
// declaration. A parameter is its tags followed by a declaration on a later line; a declaration
// without tags before it is passed over.
void ThxFXHeaderScanner::Scan(const char* Block, size_t Count) {
  // A pattern matches only with at least one more byte after it.
  auto matches = [&](size_t At, const char* Pattern) {
    const size_t length = std::strlen(Pattern);
    return At + length < Count && std::memcmp(Block + At, Pattern, length) == 0;
  };
  for (size_t i = 0; i < Count; ++i) {
    const char c = Block[i];
    // The line end drops an unfinished tag, so a tag and its value must stand on one line. Blank
    // lines keep a waiting parameter, as nothing here drops it.
    if (c == '\r' || c == '\n') {
      ResetTag();
      FInComment = false;
      // A GLSL declaration may end its line with the name.
      if (FExpectName && !FName.empty()) EndName();
      FAtLineStart = true;
      continue;
    }
    if (FAtLineStart) {
      if (matches(i, "///")) {
        ResetTag();
        FInComment = true;
        FAtLineStart = false;
        i += 2;
        continue;
      }
      // After parameter tags, the next line that is neither empty nor a tagged comment has to
      // begin with one of the types below, or the parameter is dropped.
      if (FHaveParam && !FExpectName) {
        // The space belongs to the word, so a type that merely begins with int, such as int4, does
        // not match.
        static const std::pair<const char*, int32_t> kTypes[] = {{"bool ", 2}, {"int ", 0}, {"string ", 3}};
        bool declared = false;
        for (const auto& [word, type] : kTypes) {
          if (!matches(i, word)) continue;
          Param().SetPropertyValue(u"fieldtype", dtInt, ThxVariant::Int(type));
          FExpectName = true;
          FAtLineStart = false;
          i += std::strlen(word) - 1;
          declared = true;
          break;
        }
        if (declared) continue;
        if (matches(i, "uniform ")) {
          // GLSL's qualifier before the type: still at the declaration's start.
          i += std::strlen("uniform ") - 1;
          continue;
        }
        if (c == ' ') continue;
        DropParam();
        FAtLineStart = false;
        continue;
      }
      FAtLineStart = false;
    }
    if (FInComment) {
      // Four states in turn: seek a tag, collect its name, collect its value, skip the closing
      // tag. A value ends at its first opening bracket, so one with a nested tag is cut there.
      if (FSkipClosing) {
        if (c == '>') FSkipClosing = false;
      } else if (FInTagName) {
        if (c == '>') {
          FInTagName = false;
          FInValue = true;
        } else {
          FTagName += c;
        }
      } else if (FInValue) {
        if (c == '<') {
          FInValue = false;
          ApplyTag();
          FSkipClosing = true;
        } else {
          FValue += c;
        }
      } else if (c == '<') {
        FInTagName = true;
        FTagName.clear();
        FValue.clear();
      }
      continue;
    }
    if (FExpectName) {
      if (c == ' ' || c == ':' || c == ';' || c == '=') {
        if (!FName.empty()) EndName();
      } else {
        FName += c;
      }
      continue;
    }
    if (FHaveParam) DropParam();
  }
}

std::u16string TextOf(const ThxPropertySet& Set, const std::u16string& Name) {
  return Set.GetPropertyValue(Name, ThxVariant()).ToString();
}

}  // namespace

// At least two digits: 0 gives Param00, 7 gives Param07, 100 gives Param100. Writers and readers
// both go through here, so the names agree.
std::u16string TransitionParamName(int32_t Index) {
  std::u16string digits = IntToUStr(Index);
  if (digits.size() < 2) digits.insert(digits.begin(), 2 - digits.size(), u'0');
  return u"Param" + digits;
}

// Null when the file cannot be opened; a file without tags gives an empty set. With HeaderOnly,
// reading stops after the block that completes uid, title and trantype, so the parameters may be
// partly there.
std::unique_ptr<ThxPropertySet> ThxPresentationsTransition::CreatePropertySetFromFXFile(const std::string& FileName,
                                                                                         bool HeaderOnly) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in || !FileExists(FileName)) return nullptr;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto set = std::make_unique<ThxPropertySet>();
  ThxFXHeaderScanner scanner(*set);
  size_t at = 0;
  while (at < bytes.size()) {
    // If a full block has its last line end at offset 1000, count becomes 1001 and the next block
    // starts with the following line.
    size_t count = std::min(kFXBlockSize, bytes.size() - at);
    if (at + count < bytes.size()) {
      // Cut after the block's last line end so no line is split; a block
      // without one is taken whole (a long line would never end otherwise).
      const size_t lineEnd = std::string_view(bytes.data() + at, count).find_last_of("\r\n");
      if (lineEnd != std::string_view::npos) count = lineEnd + 1;
    }
    scanner.Scan(bytes.data() + at, count);
    at += count;
    if (HeaderOnly && scanner.HeaderKnown()) break;
  }
  return set;
}

std::unique_ptr<ThxPropertySet> ThxPresentationsTransition::CreatePropertySetFromDFXFile(const std::string& FileName,
                                                                                          bool HeaderOnly) {
  ThxDFXInfo info;
  if (!FileExists(FileName) || !ReadDFXFile(FileName, info)) return nullptr;
  auto set = std::make_unique<ThxPropertySet>();
  set->SetPropertyValue(u"version", dtInt, ThxVariant::Int(info.Version));
  set->SetPropertyValue(u"uid", dtStr, ThxVariant::Text(Utf8ToUtf16(info.Uid)));
  set->SetPropertyValue(u"title", dtStr, ThxVariant::Text(Utf8ToUtf16(info.Title)));
  set->SetPropertyValue(u"trantype", dtInt, ThxVariant::Int(info.FxType));
  // FILETIME (100 ns since 1601) as days since 1899-12-30.
  constexpr double kFileTimeTicksPerDay = 864000000000.0, kDaysFrom1601To1899 = 109205.0;
  // For 1970-01-01, 116444736000000000 ticks are 134774 days, and less 109205 that gives 25569.
  set->SetPropertyValue(u"modified_date", dtDateTime,
                        ThxVariant::Date(double(info.ModifiedDate) / kFileTimeTicksPerDay - kDaysFrom1601To1899));
  if (HeaderOnly) return set;
  for (size_t i = 0; i < info.Parameters.size(); ++i) {
    const ThxDFXParameter& p = info.Parameters[i];
    ThxPropertySet& param = *set->Field(TransitionParamName(int32_t(i)), true, dtPropSet)->GetPropSet();
    param.SetPropertyValue(u"fieldname", dtStr, ThxVariant::Text(Utf8ToUtf16(p.FieldName)));
    param.SetPropertyValue(u"fieldtype", dtInt, ThxVariant::Int(p.FieldType));
    param.SetPropertyValue(u"displayname", dtStr, ThxVariant::Text(Utf8ToUtf16(p.DisplayName)));
    param.SetPropertyValue(u"defaultvalue", dtStr, ThxVariant::Text(Utf8ToUtf16(p.DefaultValue)));
    param.SetPropertyValue(u"values", dtStr, ThxVariant::Text(Utf8ToUtf16(p.Values)));
    for (const auto& [name, text] : {std::pair{u"minvalue", &p.MinValue}, std::pair{u"maxvalue", &p.MaxValue}})
      param.SetPropertyValue(name, dtInt, ThxVariant::Int(int32_t(std::strtol(text->c_str(), nullptr, 10))));
  }
  return set;
}

ThxFieldType ThxPresentationsTransition::TranFieldTypeToFieldType(int32_t Value) {
  switch (Value) {
    case dxftInt:
      return dtInt;
    case dxftFloat:
      return dtNumeric;
    case dxftBool:
      return dtBoolean;
    default:
      return dtStr;
  }
}

// Splits the values text of one parameter. The text Left, "Top ""A""" Right gives three entries:
// Left, then Top "A", then Right; a comma and a blank separate alike.
std::vector<std::u16string> ThxPresentationsTransition::PropertySetValuesToStringList(
    const ThxPropertySet& PropertySet) {
  std::vector<std::u16string> list;
  if (!PropertySet.Contains(u"values")) return list;
  // The delimited-text rules of a string list: "," separates, and so do
  // spaces outside double quotes; a doubled quote inside quotes is one.
  const std::u16string text = TextOf(PropertySet, u"values");
  const size_t n = text.size();
  auto blank = [&](size_t at) { return at < n && text[at] >= 1 && text[at] <= u' '; };
  size_t at = 0;
  while (blank(at)) ++at;
  while (at < n) {
    std::u16string entry;
    if (text[at] == u'"') {
      ++at;
      while (at < n) {
        if (text[at] == u'"') {
          // The doubled pair is tested before the single quote counts as the end; in the other
          // order the entry would close at its first inner quote.
          if (at + 1 < n && text[at + 1] == u'"') {
            entry += u'"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        entry += text[at++];
      }
    } else {
      const size_t from = at;
      while (at < n && text[at] > u' ' && text[at] != u',') ++at;
      entry = text.substr(from, at - from);
    }
    list.push_back(entry);
    while (blank(at)) ++at;
    if (at < n && text[at] == u',') {
      if (at + 1 == n) list.emplace_back();
      do ++at;
      while (blank(at));
    }
  }
  return list;
}

// Turns a parameter's raw value into the one to use. With the entries Left and Top, the integer 1
// gives the text Top, while 2 lies outside and comes back as the integer 2.
ThxVariant ThxPresentationsTransition::GetTransitionValue(const std::u16string& FieldName,
                                                          const ThxPropertySet& PropertySet, const ThxVariant& Value) {
  for (int32_t i = 0;; ++i) {
    ThxPropertyValue* field = PropertySet.Field(TransitionParamName(i));
    // The first missing number ends the search, so an unknown field name gives an empty text, not
    // Value.
    if (!field || field->FieldType() != dtPropSet) return ThxVariant::Text(u"");
    const ThxPropertySet& param = *field->GetPropSet();
    if (TextOf(param, u"fieldname") != FieldName) continue;
    if (!param.Contains(u"values")) return Value;
    // Only a whole number inside the list picks an entry.
    const bool integer =
        Value.type == ThxVariant::varInteger || Value.type == ThxVariant::varInt64 || Value.type == ThxVariant::varByte;
    if (!integer) return Value;
    const std::vector<std::u16string> entries = PropertySetValuesToStringList(param);
    if (Value.i < 0 || Value.i >= int64_t(entries.size())) return Value;
    return ThxVariant::Text(entries[size_t(Value.i)]);
  }
}

}  // namespace zv
