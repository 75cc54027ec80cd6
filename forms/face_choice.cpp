#include "face_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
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

// GDI compares face names without regard to case.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

bool Vertical(std::string_view name) { return !name.empty() && name.front() == '@'; }

// The listed name of a face that the system lists in charset, or nothing.
std::optional<std::string> Listed(const SystemFaces& system, std::string_view name, int charset) {
  for (const ListedFace& face : system.listed)
    if (face.charset == charset && !Vertical(face.name) && SameName(face.name, name)) return face.name;
  return std::nullopt;
}

bool ListedIn(const SystemFaces& system, std::string_view name, int charset) {
  return Listed(system, name, charset).has_value();
}

// The first face of names listed in charset, then (with any) the first other
// face listed there that passes also.
template <std::size_t N, typename Also>
std::optional<std::string> FirstListed(const SystemFaces& system, const std::array<std::string_view, N>& names,
                                       int charset, Also also) {
  for (std::string_view name : names)
    if (auto found = Listed(system, name, charset)) return found;
  for (const ListedFace& face : system.listed)
    if (face.charset == charset && !Vertical(face.name) && also(face.name)) return face.name;
  return std::nullopt;
}

std::optional<FaceChoice> LatinChoice(const SystemFaces& system) {
  for (const std::string& name : system.dialogFaces)
    if (auto found = Listed(system, name, kAnsiCharset)) return FaceChoice{*found, kAnsiCharset};
  if (auto found = FirstListed(system, kLatinFaces, kAnsiCharset, [](const std::string&) { return true; }))
    return FaceChoice{*found, kAnsiCharset};
  return std::nullopt;
}

std::optional<FaceChoice> JapaneseChoice(const SystemFaces& system) {
  auto withLatin = [&](const std::string& name) { return ListedIn(system, name, kAnsiCharset); };
  if (auto found = FirstListed(system, kJapaneseFaces, kShiftJisCharset, withLatin))
    return FaceChoice{*found, kShiftJisCharset};
  for (const ListedFace& face : system.listed)
    if (face.charset == kShiftJisCharset && !Vertical(face.name)) return FaceChoice{face.name, kShiftJisCharset};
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

FaceChoice ChooseFace(const FontDescription& wanted, bool wantedInstalled, Script script,
                      const SystemFaces& system) {
  const FaceChoice asDescribed{std::string(wanted.face), wanted.charset};
  if (wantedInstalled) return asDescribed;
  std::optional<FaceChoice> chosen;
  if (script == Script::Japanese) chosen = JapaneseChoice(system);
  if (!chosen) chosen = LatinChoice(system);
  return chosen.value_or(asDescribed);
}

}  // namespace km4::forms
