// The one way the library dialogs make their code-built controls: owned by
// the dialog, named, parented.
#pragma once

#include "HX.Controls.h"

namespace zv {

template <typename T>
T* MakeDialogControl(ThxComponent* Owner, ThxWinControl* Parent, const std::u16string& Name) {
  auto* control = new T(Owner);
  control->SetName(Name);
  control->SetParent(Parent);
  return control;
}

}  // namespace zv
