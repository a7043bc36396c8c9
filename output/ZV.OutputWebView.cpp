/*
 * Keeps one process-wide factory under a lock and builds each output's web parts through it.
 */
#include "ZV.OutputWebView.h"

#include <mutex>

namespace zv {
namespace {

std::mutex g_lock;
ThxOutputWebFactory g_factory;

}  // namespace

void RegisterOutputWebFactory(ThxOutputWebFactory Factory) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_factory = std::move(Factory);
}

ThxOutputWebParts CreateOutputWebParts(ThxComponent* Owner, ThxWinControl* Parent) {
  ThxOutputWebFactory factory;
  {
    // Only the copy needs the lock; the factory itself runs outside it.
    std::lock_guard<std::mutex> guard(g_lock);
    factory = g_factory;
  }
  return factory ? factory(Owner, Parent) : ThxOutputWebParts{};
}

}  // namespace zv
