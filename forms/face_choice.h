// The face a form's fonts are made with. The forms ask for "ＭＳ Ｐゴシック", which a
// system without the Japanese fonts lacks (a plain Wine prefix, or Windows
// without its Japanese supplemental fonts). GDI then quietly draws some other
// face, one that may have no Latin letters or no Japanese glyphs, and every
// text turns into empty boxes. So where the face is missing, the form takes one
// that the system has and that can draw its texts; where it is there, nothing
// changes. The Win32 realisation only gathers what the system has.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms.h"

namespace km4::forms {

// What a form's texts need to be drawn.
enum class Script { Latin, Japanese };

// Japanese when any character is from the CJK blocks on (U+2E80 and later:
// CJK punctuation, kana, kanji, full-width and half-width forms); else Latin.
Script ScriptOf(std::string_view utf8);
// The form's texts as they are now: its caption, each control's text and each
// check-list item. Japanese when any of them is.
Script ScriptOf(Form& form);

// GDI's character sets: any (a face of the name in whichever set), the ANSI set
// for the Latin letters, Shift-JIS for the Japanese glyphs.
inline constexpr int kAnyCharset = 1;
inline constexpr int kAnsiCharset = 0;
inline constexpr int kShiftJisCharset = 128;

// A face as the system lists it, once for each character set it covers.
struct ListedFace {
  std::string name;  // UTF-8
  int charset;
};

// What the system has, asked as the choice needs it: whether a face of a given
// name is listed is a quick question; the whole list is a long one, asked only
// when no face known by its name will do.
class SystemFaces {
 public:
  virtual ~SystemFaces() = default;
  // Whether the system lists a face of exactly this name (UTF-8) in charset.
  virtual bool Listed(std::string_view name, int charset) = 0;
  // The faces of the system's own dialogs (its message font's, its GUI font's),
  // preferred first.
  virtual std::vector<std::string> DialogFaces() = 0;
  // Every face the system lists.
  virtual const std::vector<ListedFace>& All() = 0;
};

struct FaceChoice {
  std::string face;  // UTF-8
  int charset;
  bool operator==(const FaceChoice&) const = default;
};

// The face and character set that a font described as wanted is made with:
// the description's where the system lists its face by that name. Otherwise,
// for Latin texts the system's dialog face, a known Latin face, or any face with
// the Latin letters; for Japanese texts a known Japanese face, any Japanese face
// with the Latin letters too, or any Japanese face, and failing all of them the
// Latin choice. Vertical faces ("@...") are never chosen. Nothing at all: the
// description.
FaceChoice ChooseFace(const FontDescription& wanted, Script script, SystemFaces& system);

}  // namespace km4::forms
