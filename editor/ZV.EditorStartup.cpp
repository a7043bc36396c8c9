#include "ZV.EditorStartup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include "HX.DragDrop.DataObject.h"

#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.ThemeColorsBase.h"
#include "ZV.ShowController.Live.h"
#include "ZV.SlideElementText.h"

namespace zv {

namespace {
ThxAdvSuperfontList* GSuperfonts = nullptr;

// The designer's caret blinks only while this program is the active one,
// and its background is the theme's editor colour.
class TEditorViewHost : public IhxEditViewHost {
 public:
  bool ApplicationActive() override { return QGuiApplication::applicationState() == Qt::ApplicationActive; }
  TAlphaColor EditorBackgroundColor() override {
    ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
    return item ? item->PresEditor : kLightEditorBackground;
  }

 private:
  static constexpr TAlphaColor kLightEditorBackground = 0xFFD0D0D0;
};

// A drag of selected slide text: the plain text for any program (UTF-16
// and 8-bit), the RTF for rich targets, and the source id so the text
// itself can tell a move inside it from a drop elsewhere. The drag runs
// from the focused window, where the text is being edited.
void StartTextDrag(const std::u16string& PlainText, const std::u16string& RTFText,
                   const std::u16string& SourceIDText) {
  QWidget* source = QApplication::focusWidget();
  if (!source) source = QApplication::activeWindow();
  if (!source) return;
  std::shared_ptr<IhxDataObject> data = ThxDataObject::Create(nullptr);
  data->SetAsString(DataTypeUnicodeText, PlainText);
  data->SetAsString(DataTypeText, PlainText);
  data->SetAsString(DataTypeRTF, RTFText);
  data->SetAsString(DataTypeSourceID, SourceIDText);
  data->BeginDragDrop(QPointF(), DropEffectCopy | DropEffectMove, nullptr, source);
}
}  // namespace

ThxEditorStartup::ThxEditorStartup() {
  if (GSuperfonts) throw Exception("The editor start-up is already made");
  FSuperfonts = std::make_unique<ThxAdvSuperfontList>();
  GSuperfonts = FSuperfonts.get();
  RegisterEditViewHost(std::make_shared<TEditorViewHost>());
  RegisterTextDragStarter(StartTextDrag);
}

ThxEditorStartup::~ThxEditorStartup() {
  RegisterTextDragStarter(nullptr);
  RegisterEditViewHost(nullptr);
  GSuperfonts = nullptr;
}

ThxAdvSuperfontList& GlobalSuperfontList() {
  if (!GSuperfonts) throw Exception("The editor start-up is not made");
  return *GSuperfonts;
}

}  // namespace zv
