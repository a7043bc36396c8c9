#include "ZV.WebOpenURL.h"

#include "HX.InternetUtils.h"

namespace zv {
namespace {

TzvWebURLOpener& Opener() {
  static TzvWebURLOpener opener;
  return opener;
}

}  // namespace

void SetWebURLOpener(TzvWebURLOpener Value) { Opener() = std::move(Value); }

bool OpenWebURLOutside(const std::u16string& URL) {
  if (!IsOpenableURL(URL)) {
    // OpenURL logs the refusal.
    OpenURL(URL);
    return false;
  }
  if (Opener()) {
    Opener()(URL);
    return true;
  }
  return OpenURL(URL) == 0;
}

}  // namespace zv
