// The counted holder in which an object crosses threads and queues: the
// holder owns its object and frees it with itself, unless a receiver took
// the object over. Getting and taking are safe from any thread; what the
// object itself allows from several threads is the object's own affair.
#pragma once

#include <memory>
#include <mutex>

namespace zv {

template <class T>
class IhxInterfaceObjectWrapper {
 public:
  virtual ~IhxInterfaceObjectWrapper() = default;
  // The held object, still owned by the holder; null once taken.
  virtual T* GetObject() const = 0;
  // The held object, now the caller's; the holder then holds nothing.
  virtual std::unique_ptr<T> TakeObject() = 0;
};

template <class T>
class ThxInterfaceObjectWrapper final : public IhxInterfaceObjectWrapper<T> {
 public:
  // Holds Value, or a new T made with T's default constructor when Value is null.
  explicit ThxInterfaceObjectWrapper(std::unique_ptr<T> Value = nullptr)
      : FObject(Value ? std::move(Value) : std::make_unique<T>()) {}

  static std::shared_ptr<IhxInterfaceObjectWrapper<T>> Wrap(std::unique_ptr<T> Value = nullptr) {
    return std::make_shared<ThxInterfaceObjectWrapper<T>>(std::move(Value));
  }

  T* GetObject() const override {
    std::lock_guard<std::mutex> guard(FLock);
    return FObject.get();
  }
  std::unique_ptr<T> TakeObject() override {
    std::lock_guard<std::mutex> guard(FLock);
    return std::move(FObject);
  }

 private:
  mutable std::mutex FLock;
  std::unique_ptr<T> FObject;
};

}  // namespace zv
