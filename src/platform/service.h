// Platform services are reached through one slot per service type. A backend
// installs its instances at start; tests install their own for the length of
// a scope. With nothing installed, a service answers with its headless default.
#pragma once

#include <atomic>

namespace zarbo {

template <class T>
class XService {
 public:
  static T& mGet() {
    T* current = sCurrent.load(std::memory_order_acquire);
    return current ? *current : mDefault();
  }
  // Installs `service` (null restores the default) and returns what was there.
  static T* mInstall(T* service) { return sCurrent.exchange(service, std::memory_order_acq_rel); }

 private:
  static T& mDefault();  // defined by each service
  static inline std::atomic<T*> sCurrent{nullptr};
};

// Installs a service for the lifetime of the scope and puts back the previous one.
template <class T>
class XServiceScope {
 public:
  explicit XServiceScope(T* service) : mpPrevious(XService<T>::mInstall(service)) {}
  ~XServiceScope() { XService<T>::mInstall(mpPrevious); }
  XServiceScope(const XServiceScope&) = delete;
  XServiceScope& operator=(const XServiceScope&) = delete;

 private:
  T* mpPrevious;
};

}  // namespace zarbo
