#pragma once

// Included before every source of the browser build: emscripten's C++
// library predates a few C++20 pieces the engine uses (std::bit_cast,
// std::make_unique_for_overwrite, std::from_chars and std::to_chars for
// floating point), and these fill them in.

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {
template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
  return unique_ptr<T>(new remove_extent_t<T>[n]);
}
template <class T>
requires(!is_array_v<T>) unique_ptr<T> make_unique_for_overwrite() {
  return unique_ptr<T>(new T);
}
}  // namespace std
#endif

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace sw::compat {

// from_chars's rules on top of strtod: no leading space or '+', no hex
// prefix in the general format, the value untouched on failure. The page's
// C library always runs in the "C" locale, as from_chars does.
template <class T>
std::from_chars_result ParseFloating(const char* first, const char* last, T& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || *p == ' ' || *p == '\t' || *p == '\n' || *p == '+' || *p == '\r')
    return {first, std::errc::invalid_argument};
  size_t length = static_cast<size_t>(last - first);
  // "0x1" reads as 0 followed by 'x', as the general format does.
  if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    length = static_cast<size_t>(p + 1 - first);
  char buffer[128];
  if (length >= sizeof buffer) length = sizeof buffer - 1;
  std::memcpy(buffer, first, length);
  buffer[length] = '\0';
  char* end = nullptr;
  errno = 0;
  const double d = std::strtod(buffer, &end);
  if (end == buffer) return {first, std::errc::invalid_argument};
  const T t = static_cast<T>(d);
  const bool outOfRange =
      errno == ERANGE || (d != 0 && t == 0) || (__builtin_isinf(t) && !__builtin_isinf(d));
  const char* stop = first + (end - buffer);
  if (outOfRange) return {stop, std::errc::result_out_of_range};
  value = t;
  return {stop, std::errc()};
}

// to_chars through snprintf: with a precision as printf's %g, %f or %e
// (which is what the standard defines them as), and without one the
// shortest text that reads back as the same value.
template <class T>
std::to_chars_result PrintFloating(char* first, char* last, T value, std::chars_format format,
                                   int precision) {
  char buffer[128];
  int n = 0;
  if (precision >= 0) {
    const char* printfFormat = format == std::chars_format::fixed        ? "%.*f"
                               : format == std::chars_format::scientific ? "%.*e"
                                                                         : "%.*g";
    n = std::snprintf(buffer, sizeof buffer, printfFormat, precision, static_cast<double>(value));
  } else {
    for (int digits = 1; digits <= 17; ++digits) {
      n = std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
      if (static_cast<T>(std::strtod(buffer, nullptr)) == value) break;
    }
  }
  if (n < 0 || n >= static_cast<int>(sizeof buffer) || n > last - first)
    return {last, std::errc::value_too_large};
  std::memcpy(first, buffer, static_cast<size_t>(n));
  return {first + n, std::errc()};
}

}  // namespace sw::compat

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return sw::compat::ParseFloating(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return sw::compat::ParseFloating(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
  return sw::compat::PrintFloating(first, last, value, chars_format::general, -1);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return sw::compat::PrintFloating(first, last, value, chars_format::general, -1);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format,
                                int precision) {
  return sw::compat::PrintFloating(first, last, value, format, precision);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  return sw::compat::PrintFloating(first, last, value, format, precision);
}
}  // namespace std
#endif
