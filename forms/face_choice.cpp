#include "face_choice.h"

#include <algorithm>
#include <array>
#include <optional>

namespace km4::forms {

namespace {

// The Japanese faces of Windows and of Linux systems, nearest to the forms' own
// first (MS PGothic itself by its English name, then its UI sibling).
constexpr std::array<std::string_view, 10> kJapaneseFaces{
    "MS PGothic", "MS UI Gothic", "Meiryo UI", "Meiryo", "MS Gothic", "IPAPGothic", "IPAGothic",
    "VL PGothic", "Noto Sans CJK JP", "Yu Gothic UI"};
// Latin faces of Windows, Wine and Linux systems, for when the dialog faces are missing.
constexpr std::array<std::string_view, 7> kLatinFaces{
    "Tahoma", "Segoe UI", "Microsoft Sans Serif", "Arial", "Liberation Sans", "DejaVu Sans", "Noto Sans"};

// GDI compares face names without regard to case. (ASCII folding here: the C
// runtime's tolower would be one more import from msvcrt.dll.)
bool SameName(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

bool Vertical(std::string_view name) { return !name.empty() && name.front() == '@'; }

// The first face of the whole list in charset that passes also.
template <typename Also>
std::optional<std::string> AnyListed(SystemFaces& system, int charset, Also also) {
  for (const ListedFace& face : system.All())
    if (face.charset == charset && !Vertical(face.name) && also(face.name)) return face.name;
  return std::nullopt;
}

std::optional<FaceChoice> LatinChoice(SystemFaces& system) {
  for (const std::string& name : system.DialogFaces())
    if (!name.empty() && system.Listed(name, kAnsiCharset)) return FaceChoice{name, kAnsiCharset};
  for (std::string_view name : kLatinFaces)
    if (system.Listed(name, kAnsiCharset)) return FaceChoice{std::string(name), kAnsiCharset};
  if (auto any = AnyListed(system, kAnsiCharset, [](const std::string&) { return true; }))
    return FaceChoice{*any, kAnsiCharset};
  return std::nullopt;
}

std::optional<FaceChoice> JapaneseChoice(SystemFaces& system) {
  for (std::string_view name : kJapaneseFaces)
    if (system.Listed(name, kShiftJisCharset)) return FaceChoice{std::string(name), kShiftJisCharset};
  auto withLatin = [&](const std::string& name) {
    for (const ListedFace& face : system.All())
      if (face.charset == kAnsiCharset && SameName(face.name, name)) return true;
    return false;
  };
  if (auto any = AnyListed(system, kShiftJisCharset, withLatin)) return FaceChoice{*any, kShiftJisCharset};
  if (auto any = AnyListed(system, kShiftJisCharset, [](const std::string&) { return true; }))
    return FaceChoice{*any, kShiftJisCharset};
  return std::nullopt;
}

}  // namespace

Script ScriptOf(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // U+2E80 is E2 BA 80; every lead byte from E3 on starts a later character.
    if (lead >= 0xE3) return Script::Japanese;
    if (lead == 0xE2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0xBA)
      return Script::Japanese;
  }
  return Script::Latin;
}

Script ScriptOf(Form& form) {
  if (ScriptOf(form.Caption()) == Script::Japanese) return Script::Japanese;
  for (const ControlDescription& description : form.description().controls) {
    Control& control = form[description.name];
    if (ScriptOf(control.Text()) == Script::Japanese) return Script::Japanese;
    if (description.kind != ControlKind::CheckListBox) continue;
    for (int i = 0; i < control.ItemCount(); ++i)
      if (ScriptOf(control.ItemText(i)) == Script::Japanese) return Script::Japanese;
  }
  return Script::Latin;
}

FaceChoice ChooseFace(const FontDescription& wanted, Script script, SystemFaces& system) {
  const FaceChoice asDescribed{std::string(wanted.face), wanted.charset};
  if (system.Listed(wanted.face, kAnyCharset)) return asDescribed;
  std::optional<FaceChoice> chosen;
  if (script == Script::Japanese) chosen = JapaneseChoice(system);
  if (!chosen) chosen = LatinChoice(system);
  return chosen.value_or(asDescribed);
}

}  // namespace km4::forms
