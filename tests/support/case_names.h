// Readable names for the cases of parameterised tests, as ctest lists them:
// GoogleTest allows only letters, digits and "_" in a name.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace km4::testing {

// The bytes of text as a name: letters and digits stay, "\" becomes "_bs_", a
// blank or other ASCII sign "_", any other byte its hex value ("x95"); runs of
// "_" are one. "empty" for "", "signs" for a text of signs only.
inline std::string BytesName(std::string_view text) {
  if (text.empty()) return "empty";
  std::string name;
  const auto add = [&name](std::string_view part) {
    for (char c : part)
      if (c != '_' || (!name.empty() && name.back() != '_')) name += c;
  };
  for (unsigned char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      add(std::string(1, static_cast<char>(c)));
    } else if (c == '\\') {
      add("_bs_");
    } else if (c < 0x80) {
      add("_");
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "x%02X", c);
      add(hex);
    }
  }
  if (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "signs" : name;
}

// A case's name: its number in the list (names stay unique however alike the
// cases are) and a few words about it.
inline std::string CaseName(std::size_t index, std::string_view words) {
  return std::to_string(index) + "_" + std::string(words);
}

}  // namespace km4::testing
