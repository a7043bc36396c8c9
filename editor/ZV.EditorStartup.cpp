#include "ZV.EditorStartup.h"

#include <QGuiApplication>

#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.ThemeColorsBase.h"
#include "ZV.ShowController.Live.h"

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
}  // namespace

ThxEditorStartup::ThxEditorStartup() {
  if (GSuperfonts) throw Exception("The editor start-up is already made");
  FSuperfonts = std::make_unique<ThxAdvSuperfontList>();
  GSuperfonts = FSuperfonts.get();
  RegisterEditViewHost(std::make_shared<TEditorViewHost>());
}

ThxEditorStartup::~ThxEditorStartup() {
  RegisterEditViewHost(nullptr);
  GSuperfonts = nullptr;
}

ThxAdvSuperfontList& GlobalSuperfontList() {
  if (!GSuperfonts) throw Exception("The editor start-up is not made");
  return *GSuperfonts;
}

}  // namespace zv
