// zvprobe-output-panes alertedit: the alert text control offscreen.
//
//   alertedit RTF [--style S] [--tags CAPTION...] [--delete UID] [--png OUT]
//
// RTF is the text itself when it starts with "{", else a file holding it.
// S is plain, rich, richminimal (the default, as in the alert dialogs),
// preview or kitchensink. --tags switches the control to selector mode and
// inserts one tag per caption, its UID being the caption; --delete selects
// the tag with that UID and deletes it. Prints paragraph: lines (index,
// plain text), tag: lines (caption and UID in list order), selected: (the
// index, -1 for none), rtf: (the stored RTF) and, with --png, writes the
// control's rendering there.
#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.AdvEditStartup.h"
#include "HX.AdvEditTextData.h"
#include "HX.Canvas.h"
#include "HX.ControlsStartup.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZVctrl.AlertEdit.VCL.h"
#include "zvprobe.h"

namespace zv::probe {

namespace {

ThxAlertEditDisplayStyle StyleFromName(const std::string& Name) {
  if (Name == "plain") return ThxAlertEditDisplayStyle::aedsPlain;
  if (Name == "rich") return ThxAlertEditDisplayStyle::aedsRich;
  if (Name == "richminimal") return ThxAlertEditDisplayStyle::aedsRichMinimal;
  if (Name == "preview") return ThxAlertEditDisplayStyle::aedsPreview;
  if (Name == "kitchensink") return ThxAlertEditDisplayStyle::aedsKitchenSink;
  throw Error("unknown style: " + Name + " (plain, rich, richminimal, preview, kitchensink)");
}

std::string ReadRTF(const std::string& Arg) {
  if (!Arg.empty() && Arg.front() == '{') return Arg;
  std::ifstream in(Arg, std::ios::binary);
  if (!in) throw Error("cannot read " + Arg);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Printable(const std::u16string& Text) {
  std::u16string t;
  for (char16_t c : Text) t.push_back(c == 0xFFFC ? u'|' : (c == 0x2029 || c == 0x2028 ? u' ' : c));
  return Utf16ToUtf8(t);
}

int AlertEdit(const Args& args) {
  NeedArgs(args, 1, "alertedit RTF [--style S] [--tags CAPTION...] [--delete UID] [--png OUT]");
  std::string style = "richminimal", deleteUID, png;
  std::vector<std::string> tags;
  bool selector = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--style" && i + 1 < args.size()) {
      style = args[++i];
    } else if (args[i] == "--delete" && i + 1 < args.size()) {
      deleteUID = args[++i];
    } else if (args[i] == "--png" && i + 1 < args.size()) {
      png = args[++i];
    } else if (args[i] == "--tags") {
      selector = true;
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) tags.push_back(args[++i]);
    } else {
      throw Error("unknown argument: " + args[i]);
    }
  }
  const ThxAlertEditDisplayStyle displayStyle = StyleFromName(style);
  const std::string rtf = ReadRTF(args[0]);

  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ThxControlsStartup::PrepareQtApplication();
  int argc = 1;
  char name[] = "zvprobe-output-panes";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  ThxControlsStartup controls;
  InitTextEngine();

  auto edit = std::make_unique<ThxAlertEdit>(nullptr);
  TFont font;
  font.Name = u"Liberation Sans";
  font.Height = -15;
  edit->SetFont(font);
  edit->SetBounds(0, 0, 320, 200);
  edit->HandleNeeded();
  edit->Perform(WM_SIZE, 0, MakeLParamPoint(edit->ClientWidth(), edit->ClientHeight()));
  edit->SetAlertEditDisplayStyle(displayStyle);
  edit->SetRTF(Utf8ToUtf16(rtf));
  if (selector) {
    edit->SetSelectorMode(true);
    edit->Clear();
    for (const std::string& caption : tags) edit->InsertTag(Utf8ToUtf16(caption), Utf8ToUtf16(caption));
  }
  if (!deleteUID.empty()) {
    edit->SetSelectedUID(Utf8ToUtf16(deleteUID));
    edit->DeleteTag(Utf8ToUtf16(deleteUID));
  }

  const TaeTextData& data = edit->TextData();
  for (int32_t i = 0; i < data.ParagraphCount(); ++i)
    std::printf("paragraph: %d %s\n", i, Printable(data.Paragraph(i).Text()).c_str());
  if (selector)
    for (int32_t i = 0; i < edit->TagCount(); ++i)
      std::printf("tag: %s %s\n", Utf16ToUtf8(edit->TagCaption(i)).c_str(), Utf16ToUtf8(edit->TagUID(i)).c_str());
  std::printf("selected: %d\n", edit->SelectedIndex());
  std::printf("rtf: %s\n", Utf16ToUtf8(edit->RTF()).c_str());
  if (!png.empty()) {
    QImage image(edit->Width(), edit->Height(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      ThxCanvas canvas(image);
      edit->PaintToCanvas(canvas);
    }
    if (!image.save(QString::fromStdString(png), "PNG")) throw Error("cannot write " + png);
    std::printf("png: %s\n", png.c_str());
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("alertedit",
                 "alertedit RTF [--style S] [--tags CAPTION...] [--delete UID] [--png OUT]: the alert text control",
                 AlertEdit);

}  // namespace zv::probe
