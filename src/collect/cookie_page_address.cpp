/*
 * Guards one shared address with a mutex: Get, Set and Or each take the lock and copy whole values
 * in or out.
 */
#include "collect/cookie_page_address.h"

namespace tessaly {

Text CookiePageAddress::Get() const {
  std::lock_guard guard(mutex_);
  return address_;
}

void CookiePageAddress::Set(const Text& address) {
  std::lock_guard guard(mutex_);
  address_ = address;
}

Text CookiePageAddress::Or(const Text& fallback) {
  std::lock_guard guard(mutex_);
  if (address_.empty()) address_ = fallback;
  return address_;
}

}  // namespace tessaly
