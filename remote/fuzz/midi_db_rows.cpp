// libFuzzer: rows of the MIDI control tables with values of every storage
// class (texts of any bytes, NUL and invalid UTF-8 included, integers,
// reals, blobs, NULL) in every column. Loading makes one control a row and
// skips what it cannot read of a row; the controls saved and loaded again
// are the same controls (but for an empty caption, which comes back
// "untitled"). A crash, a hang, a leak, undefined behaviour or a
// control that changes on the way through the file is a finding.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HX.SQLiteDB.h"
#include "HX.SysUtils.h"
#include "ZV.MidiControlsHelper.h"
#include "fuzz_folder.h"

namespace zv {
namespace {

std::u16string Hex(const std::string& Bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::u16string text;
  for (unsigned char c : Bytes) {
    text += char16_t(digits[c >> 4]);
    text += char16_t(digits[c & 15]);
  }
  return text;
}

// One SQL value of a storage class the input chooses.
std::u16string Value(FuzzedDataProvider& In) {
  switch (In.ConsumeIntegralInRange<int>(0, 5)) {
    case 0: return u"NULL";
    case 1: return Utf8ToUtf16(std::to_string(In.ConsumeIntegral<int64_t>()));
    case 2: return Utf8ToUtf16(std::to_string(In.ConsumeFloatingPoint<double>()));
    case 3: return u"X'" + Hex(In.ConsumeRandomLengthString(64)) + u"'";
    case 4: return u"CAST(X'" + Hex(In.ConsumeRandomLengthString(64)) + u"' AS TEXT)";
    default: {
      // Texts the tables are meant to hold: words, numbers and comma text.
      static const char* const words[] = {"TRUE", "FALSE", "Y", "N", "1", "0", "maybe", "", "mccPlay,mccPause",
                                          "60,61", "\"a,b\",c", " 60 , 61 ", "mccNextSlide", "127", "-1", "128"};
      return SingleQuoted(Utf8ToUtf16(words[In.ConsumeIntegralInRange<size_t>(0, std::size(words) - 1)]));
    }
  }
}

struct TSeen {
  std::u16string Caption, UID;
  bool Output, Open;
  ThxMidiCommandNoteCues Cues;
};

std::vector<TSeen> Seen(ThxMidiControlList& List) {
  std::vector<TSeen> seen;
  for (int i = 0; i < List.Count(); ++i) {
    IhxMidiControl& c = *List.Items(i);
    const bool output = c.ControlType() == mctOutput;
    seen.push_back({c.Caption(), c.GetUID(), output, c.IsOpen(),
                    output ? c.GetOutputCommandMap() : c.GetInputCommandMap()});
  }
  return seen;
}

// Whether the two loads saw the same controls; the first difference on
// standard error when not.
bool Same(const std::vector<TSeen>& A, const std::vector<TSeen>& B) {
  auto differs = [](size_t Control, const char* What, const std::u16string& Before, const std::u16string& After) {
    std::fprintf(stderr, "control %zu: %s \"%s\" became \"%s\"\n", Control, What, Utf16ToUtf8(Before).c_str(),
                 Utf16ToUtf8(After).c_str());
    return false;
  };
  if (A.size() != B.size()) return differs(0, "count", Utf8ToUtf16(std::to_string(A.size())),
                                           Utf8ToUtf16(std::to_string(B.size())));
  // A caption of blanks is empty once trimmed and loads as "untitled" the
  // next time (the list keeps the first start's empty caption), which may
  // make another control's "untitled" unique as "untitled (2)".
  bool anyEmpty = false;
  for (const TSeen& seen : A) anyEmpty = anyEmpty || seen.Caption.empty();
  for (size_t i = 0; i < A.size(); ++i) {
    if (A[i].Caption != B[i].Caption && !anyEmpty) return differs(i, "caption", A[i].Caption, B[i].Caption);
    if (A[i].UID != B[i].UID) return differs(i, "uid", A[i].UID, B[i].UID);
    if (A[i].Output != B[i].Output || A[i].Open != B[i].Open) return differs(i, "kind or state", u"", u"");
    if (A[i].Cues != B[i].Cues)
      return differs(i, "map", Utf8ToUtf16(std::to_string(A[i].Cues.size())) + u" cues",
                     Utf8ToUtf16(std::to_string(B[i].Cues.size())) + u" cues");
  }
  return true;
}

}  // namespace
}  // namespace zv

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace zv;
  FuzzedDataProvider in(Data, Size);
  const std::string folder = fuzz::Folder("zvfuzz-midi-rows");
  const std::string file = ThxMidiControlsHelper::DBFileNameIn(folder);
  fuzz::RemoveDatabase(folder, true);
  ThxMidiControlsHelper helper(folder);
  int rows = 0;
  {
    ThxSQLiteDB db(file, u"en_US");
    const int inputs = in.ConsumeIntegralInRange<int>(0, 4), outputs = in.ConsumeIntegralInRange<int>(0, 4);
    for (int i = 0; i < inputs + outputs; ++i) {
      std::u16string values;
      for (int column = 0; column < (i < inputs ? 10 : 9); ++column) values += (column ? u", " : u"") + Value(in);
      db.ExecSQL(i < inputs ? u"INSERT INTO midicontrol (uid, caption, base_octave, auto_reset, input_device, "
                              u"output_device, commands_csv, notevals_csv, input_channel, permissions) VALUES(" +
                                  values + u")"
                            : u"INSERT INTO midicontrol_out (uid, caption, base_octave, output_device, "
                              u"commands_csv, notevals_csv, output_channel, output_mode, permissions) VALUES(" +
                                  values + u")");
    }
    rows = inputs + outputs;
  }
  ThxMidiControlList list;
  helper.LoadControls(list);
  if (list.Count() != rows) std::abort();  // a row that cannot be read still makes its control
  const std::vector<TSeen> loaded = Seen(list);
  helper.SaveControls(list);
  ThxMidiControlList again;
  helper.LoadControls(again);
  if (!Same(loaded, Seen(again))) std::abort();
  return 0;
}
