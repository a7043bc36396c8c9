#include "HX.DXHookGraphics.h"

#include <mutex>

namespace zv {
namespace {

std::mutex g_graphics_lock;
IhxDXHookGraphicsPtr g_graphics;

}  // namespace

void RegisterDXHookGraphics(IhxDXHookGraphicsPtr Graphics) {
  std::lock_guard lock(g_graphics_lock);
  g_graphics = std::move(Graphics);
}

IhxDXHookGraphicsPtr DXHookGraphics() {
  std::lock_guard lock(g_graphics_lock);
  return g_graphics;
}

}  // namespace zv
