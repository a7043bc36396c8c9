/*
 * Converts 16-bit shortcut values to and from their stored text, and turns them into upper-case
 * text for display. TextToHotKey splits a stored item into modifier letters and a key number,
 * HotKeyToDisplayText names the key and adjusts names that would be unclear, and
 * HotKeyListToDisplayText repeats both for each comma-separated item. Text that cannot be parsed
 * raises nothing: it yields a value without a key, and an ordinary key missing from the name table
 * shows as empty text.
 */
#include "HX.HotKeys.h"

#include <cctype>
#include <climits>
#include <cstdint>

namespace zv {

using namespace platform;

namespace {

std::u16string Ascii(const char* Text) {
  std::u16string out;
  // Through unsigned char, so that a byte above 127 is not sign-extended into a 0xFFxx code unit.
  for (; *Text; ++Text) out += static_cast<char16_t>(static_cast<unsigned char>(*Text));
  return out;
}

// The key's own name, the way the shortcut texts of the Windows platform
// spell it; empty for a key without a name.
std::u16string KeyName(uint8_t Key) {
  // Virtual-key numbers of letters and digits equal their ASCII codes, so the number is itself the
  // character: 66 is "B".
  if ((Key >= VK_A && Key <= VK_Z) || (Key >= VK_0 && Key <= VK_9)) return std::u16string(1, char16_t(Key));
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return std::u16string(1, char16_t(u'0' + (Key - VK_NUMPAD0)));
  if (Key >= VK_F1 && Key <= VK_F24) return u"F" + Ascii(std::to_string(Key - VK_F1 + 1).c_str());
  switch (Key) {
    case VK_BACK: return u"BkSp";
    case VK_TAB: return u"Tab";
    case VK_CLEAR: return u"Clear";
    case VK_RETURN: return u"Enter";
    case VK_PAUSE: return u"Pause";
    case VK_CAPITAL: return u"Caps Lock";
    case VK_ESCAPE: return u"Esc";
    case VK_SPACE: return u"Space";
    case VK_PRIOR: return u"PgUp";
    case VK_NEXT: return u"PgDn";
    case VK_END: return u"End";
    case VK_HOME: return u"Home";
    case VK_LEFT: return u"Left";
    case VK_UP: return u"Up";
    case VK_RIGHT: return u"Right";
    case VK_DOWN: return u"Down";
    case VK_SNAPSHOT: return u"Print Screen";
    case VK_INSERT: return u"Ins";
    case VK_DELETE: return u"Del";
    case VK_HELP: return u"Help";
    case VK_LWIN: return u"Left Windows";
    case VK_RWIN: return u"Right Windows";
    case VK_APPS: return u"Application";
    case VK_MULTIPLY: return u"*";
    case VK_ADD: return u"+";
    case VK_SUBTRACT: return u"-";
    case VK_DECIMAL: return u".";
    case VK_DIVIDE: return u"/";
    case VK_NUMLOCK: return u"Num Lock";
    case VK_SCROLL: return u"Scroll Lock";
    case VK_OEM_1: return u";";
    case VK_OEM_PLUS: return u"=";
    case VK_OEM_COMMA: return u",";
    case VK_OEM_MINUS: return u"-";
    case VK_OEM_PERIOD: return u".";
    case VK_OEM_2: return u"/";
    case VK_OEM_3: return u"`";
    case VK_OEM_4: return u"[";
    case VK_OEM_5: return u"\\";
    case VK_OEM_6: return u"]";
    case VK_OEM_7: return u"'";
    default: return {};
  }
}

// Modifiers joined with "+" before the key's name; empty when the key has
// no name.
std::u16string PlatformShortCutText(TShortCut HotKey) {
  std::u16string name = KeyName(static_cast<uint8_t>(HotKey & 0xFF));
  if (name.empty()) return {};
  std::u16string out;
  if (HotKey & scCtrl) out += u"Ctrl+";
  if (HotKey & scShift) out += u"Shift+";
  if (HotKey & scAlt) out += u"Alt+";
  return out + name;
}

void ToUpper(std::u16string& Text) {
  for (char16_t& c : Text)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
}

// A key number: decimal digits after any leading blanks, 0 to 255.
// A stored key number is any 32-bit decimal integer (leading blanks and a
// sign allowed); its low 16 bits are the key part of the shortcut.
bool ParseKey(const std::u16string& Text, uint16_t& Key) {
  size_t at = 0;
  while (at < Text.size() && Text[at] == u' ') ++at;
  bool negative = false;
  if (at < Text.size() && (Text[at] == u'-' || Text[at] == u'+')) negative = Text[at++] == u'-';
  if (at == Text.size()) return false;
  int64_t value = 0;
  for (; at < Text.size(); ++at) {
    const char16_t c = Text[at];
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
    // Checked at each digit, so value cannot overflow 64 bits however long the text is. The limit
    // is one above INT32_MAX to let the digits of -2147483648 through; the range check below then
    // turns down the same digits without a minus.
    if (value > int64_t(INT32_MAX) + 1) return false;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return false;
  Key = static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF);
  return true;
}

bool IsSpace(char16_t c) { return c <= u' '; }

std::u16string Trim(const std::u16string& Text) {
  size_t b = 0, e = Text.size();
  while (b < e && IsSpace(Text[b])) ++b;
  while (e > b && IsSpace(Text[e - 1])) --e;
  return Text.substr(b, e - b);
}

}  // namespace

std::u16string HotKeyToText(TShortCut HotKey) {
  std::u16string out;
  if (HotKey & scCtrl) out += u'C';
  if (HotKey & scAlt) out += u'A';
  if (HotKey & scShift) out += u'S';
  if (!out.empty()) out += u'-';
  return out + Ascii(std::to_string(HotKey & 0xFF).c_str());
}

TShortCut TextToHotKey(const std::u16string& Text) {
  size_t dash = Text.find(u'-');
  // The dash stays in mods, which does not matter as only letters are looked for there. "CS-66"
  // gives "CS-" and "66"; without a dash the whole text is the key number.
  std::u16string mods = dash == std::u16string::npos ? std::u16string() : Text.substr(0, dash + 1);
  std::u16string number = dash == std::u16string::npos ? Text : Text.substr(dash + 1);
  TShortCut out = 0;
  if (mods.find(u'C') != std::u16string::npos) out |= scCtrl;
  if (mods.find(u'A') != std::u16string::npos) out |= scAlt;
  if (mods.find(u'S') != std::u16string::npos) out |= scShift;
  uint16_t key = 0;
  if (ParseKey(number, key)) out |= key;
  return out;
}

std::u16string HotKeyToDisplayText(TShortCut HotKey) {
  uint8_t key = static_cast<uint8_t>(HotKey & 0xFF);
  std::u16string out;
  // KeyName has no names for these keys, so PlatformShortCutText would give nothing; the modifiers
  // held are listed alone, and any text ends in "+".
  if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
    if (HotKey & scShift) out += u"Shift+";
    if (HotKey & scCtrl) out += u"Ctrl+";
    if (HotKey & scAlt) out += u"Alt+";
  } else {
    out = PlatformShortCutText(HotKey);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) {
      // The prefix goes right before the key's name: for "Ctrl+5" the last "+" is at 4 and the
      // text becomes "Ctrl+NUM 5".
      size_t plus = out.rfind(u'+');
      out.insert(plus == std::u16string::npos ? 0 : plus + 1, u"NUM ");
    }
    // A key that is itself a comma, plus or minus sign is hard to tell from the separators, so it
    // is spelled out: "Ctrl++" becomes "Ctrl+PLUS". Each word ends in a letter, so at most one
    // replacement happens.
    auto replaceLast = [&out](char16_t c, const char16_t* word) {
      if (!out.empty() && out.back() == c) out = out.substr(0, out.size() - 1) + word;
    };
    replaceLast(u',', u"COMMA");
    replaceLast(u'+', u"PLUS");
    replaceLast(u'-', u"MINUS");
  }
  ToUpper(out);
  return out;
}

std::u16string HotKeyListToDisplayText(const std::u16string& List) {
  if (List.empty()) return {};
  std::u16string out;
  size_t start = 0;
  for (;;) {
    size_t comma = List.find(u',', start);
    std::u16string item = List.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start);
    if (start > 0) out += u", ";
    // An empty item converts to 0 and shows as nothing, but its separator remains: "116,,66" gives
    // "F5, , B".
    out += HotKeyToDisplayText(TextToHotKey(item));
    if (comma == std::u16string::npos) break;
    start = comma + 1;
  }
  return out;
}

bool HotKeyListContains(const std::u16string& Item, const std::u16string& List) {
  if (Item == List) return true;
  if (Item.empty()) return false;
  std::u16string rest = Trim(List);
  while (!rest.empty()) {
    size_t at = rest.find(Item);
    if (at == std::u16string::npos) return false;
    size_t end = at + Item.size();
    // A hit inside a longer number does not count: "16" is found at 1 in "116,16", fails as "1"
    // stands before it, and the search goes on after the comma.
    bool startOk = at == 0 || rest[at - 1] == u' ' || rest[at - 1] == u',' || rest[at - 1] == u'G';
    bool endOk = end == rest.size() || rest[end] == u' ' || rest[end] == u',';
    if (startOk && endOk) return true;
    size_t comma = rest.find(u',', at);
    if (comma == std::u16string::npos) return false;
    rest = rest.substr(comma + 1);
  }
  return false;
}

TShortCut KeyToShortCut(uint16_t Key, TShiftState Shift) {
  // The high byte holds the modifier bits, so a larger key number could read as modifiers.
  if (Key & 0xFF00) return 0;
  TShortCut out = Key;
  if (Shift & ssShift) out |= scShift;
  if (Shift & ssCtrl) out |= scCtrl;
  if (Shift & ssAlt) out |= scAlt;
  return out;
}

}  // namespace zv
