#include "ZVform.WebBrowser.Cloud.Popup.VCL.h"

#include <QString>
#include <QWidget>

#include "ZVctrl.WebBrowser.Cloud.VCL.h"

namespace zv {

TForm_WebBrowserCloudPopup::TForm_WebBrowserCloudPopup(ThxComponent* AOwner) : TForm_WebBrowserPopup(AOwner) {
  SetName(u"Form_WebBrowserCloudPopup");
}

void TForm_WebBrowserCloudPopup::SetCaption(const std::u16string& Title) {
  Widget()->setWindowTitle(QString::fromStdU16String(Title));
}

TModalResult TForm_WebBrowserCloudPopup::ShowCloudModal() {
  TModalResult result = mrNone;
  if (CanShowModal()) result = hxShowModal();
  // The window has closed: the opener gets the close URL or script.
  Browser()->FormClosing();
  return result;
}

}  // namespace zv
