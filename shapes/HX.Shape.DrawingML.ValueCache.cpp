/*
 * Stores evaluated values by name, each with the names it was computed from. Add refuses a name it
 * already holds, so a changed value has to be removed before it is added again. Remove follows the
 * recorded names outwards until no dependant is left.
 */
#include "HX.Shape.DrawingML.ValueCache.h"

#include <algorithm>
#include <deque>

#include "HX.SysUtils.h"

namespace zv {

void TMLValueCache::Add(const std::string& ValueName, float ValueResult,
                        const TCacheDependencyList& Dependencies) {
  if (FValues.count(ValueName)) throw EListError("Duplicates not allowed");
  FValues.emplace(ValueName, std::make_shared<TCachedValue>(ValueResult, Dependencies));
}

bool TMLValueCache::TryGetValue(const std::string& Val, ICachedMLValuePtr& CachedValue) {
  auto it = FValues.find(Val);
  if (it == FValues.end()) {
    CachedValue.reset();
    return false;
  }
  CachedValue = it->second;
  return true;
}

void TMLValueCache::Remove(const std::vector<std::string>& Vals) {
  if (Vals.size() == 1 && Vals.front().empty()) return;
  std::deque<std::string> queue(Vals.begin(), Vals.end());
  while (!queue.empty()) {
    const std::string name = std::move(queue.front());
    queue.pop_front();
    // Erasing before the scan lets circular dependencies end, since an entry already gone cannot
    // be queued again. A name that was not cached still takes its dependants with it.
    FValues.erase(name);
    for (const auto& [other, value] : FValues) {
      const TCacheDependencyList& deps = value->GetDependencies();
      if (std::find(deps.begin(), deps.end(), name) != deps.end()) queue.push_back(other);
    }
  }
}

std::vector<std::string> TMLValueCache::GetNames() const {
  std::vector<std::string> names;
  names.reserve(FValues.size());
  for (const auto& entry : FValues) names.push_back(entry.first);
  return names;
}

IMLValueCachePtr CreateMLValueCache() { return std::make_shared<TMLValueCache>(); }

}  // namespace zv
