#pragma once
// A weak reference to an engine object (game object or component) that turns null when the
// object is freed, so that tweens, contacts, drags and managers never hold a dangling pointer.

#include <memory>

namespace engine {

using LifeToken = std::shared_ptr<const int>;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object, const LifeToken& token) : ptr_(object), token_(token) {}
  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), token_(other.token_) {}

  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }

 private:
  template <class U>
  friend class Ref;
  T* ptr_ = nullptr;
  std::weak_ptr<const int> token_;
};

}  // namespace engine
