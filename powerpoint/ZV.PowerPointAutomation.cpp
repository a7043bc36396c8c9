#include "ZV.PowerPointAutomation.h"

#include <mutex>

namespace zv {
namespace {

std::mutex g_automation_lock;
IhxPowerPointAutomationPtr g_automation;

}  // namespace

void RegisterPowerPointAutomation(IhxPowerPointAutomationPtr Automation) {
  std::lock_guard lock(g_automation_lock);
  g_automation = std::move(Automation);
}

IhxPowerPointAutomationPtr PowerPointAutomation() {
  std::lock_guard lock(g_automation_lock);
  return g_automation;
}

}  // namespace zv
