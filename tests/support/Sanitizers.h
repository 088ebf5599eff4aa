#pragma once

namespace quorell::test {

// Whether the tests run under AddressSanitizer, whose allocator stands in for
// the C library's. GCC tells of it by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif
#else
constexpr bool underAddressSanitizer = false;
#endif

} // namespace quorell::test
