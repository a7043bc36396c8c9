// The cache of evaluated DrawingML names. Each value remembers the names its
// formula read, so that dropping one name drops everything derived from it
// and nothing else.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zv {

using TCacheDependencyList = std::vector<std::string>;

class ICachedMLValue {
 public:
  virtual ~ICachedMLValue() = default;
  virtual float GetValue() const = 0;
  virtual const TCacheDependencyList& GetDependencies() const = 0;
};
using ICachedMLValuePtr = std::shared_ptr<ICachedMLValue>;

class TCachedValue : public ICachedMLValue {
 public:
  TCachedValue(float Value, TCacheDependencyList Dependencies)
      : FValue(Value), FDependencies(std::move(Dependencies)) {}
  float GetValue() const override { return FValue; }
  const TCacheDependencyList& GetDependencies() const override { return FDependencies; }

 private:
  float FValue;
  TCacheDependencyList FDependencies;
};

class IMLValueCache {
 public:
  virtual ~IMLValueCache() = default;
  // A name already present is refused (EListError).
  virtual void Add(const std::string& ValueName, float ValueResult, const TCacheDependencyList& Dependencies) = 0;
  virtual bool TryGetValue(const std::string& Val, ICachedMLValuePtr& CachedValue) = 0;
  // Drops the names and, transitively, every value that depends on them.
  virtual void Remove(const std::vector<std::string>& Vals) = 0;
  virtual void Clear() = 0;
  // The cached names, in no particular order.
  virtual std::vector<std::string> GetNames() const = 0;
};
using IMLValueCachePtr = std::shared_ptr<IMLValueCache>;

class TMLValueCache : public IMLValueCache {
 public:
  void Add(const std::string& ValueName, float ValueResult, const TCacheDependencyList& Dependencies) override;
  bool TryGetValue(const std::string& Val, ICachedMLValuePtr& CachedValue) override;
  void Remove(const std::vector<std::string>& Vals) override;
  void Clear() override { FValues.clear(); }
  std::vector<std::string> GetNames() const override;

 private:
  std::unordered_map<std::string, ICachedMLValuePtr> FValues;
};

IMLValueCachePtr CreateMLValueCache();

}  // namespace zv
