// What the presentation model sees of a renderer: only its render context.
// The renderer itself lives in a higher folder and implements this view, so
// the model never includes upwards.
#pragma once

#include <memory>

namespace zv {

class IhxContext;

class IhxRendererView {
 public:
  virtual ~IhxRendererView() = default;
  // The render context the renderer paints with; empty when it has none.
  virtual std::shared_ptr<IhxContext> Context() const = 0;
  // Clears or sets the output lock flag of the renderer.
  virtual void SetLockOutput(bool /*Value*/) {}
};

}  // namespace zv
