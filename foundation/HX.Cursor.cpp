/*
 * Holds the process's one cursor service behind a mutex and forwards cursor changes to it.
 */
#include "HX.Cursor.h"

#include <mutex>

namespace zv {
namespace {

std::mutex g_lock;
std::shared_ptr<IhxCursorService> g_service;

}  // namespace

ECursorServiceMissing::ECursorServiceMissing()
    : Exception("no cursor service registered: a windowed program registers one with zv::RegisterCursorService") {}

void RegisterCursorService(std::shared_ptr<IhxCursorService> service) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_service = std::move(service);
}

TCursor SetPlatformCursor(TCursor cursor) {
  std::shared_ptr<IhxCursorService> service;
  {
    // Only the pointer copy happens under the lock; the copy keeps the service alive during
    // SetCursor even if another thread replaces it.
    std::lock_guard<std::mutex> guard(g_lock);
    service = g_service;
  }
  if (!service) throw ECursorServiceMissing();
  return service->SetCursor(cursor);
}

}  // namespace zv
