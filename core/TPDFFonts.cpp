#include "core/TPDFFonts.h"

#include "core/FontProbes.h"
#include "core/PdfSyntax.h"
#include "core/StandardFonts.h"
#include "core/TPDFDocument.h"
#include "fonts/TTTFData.h"

namespace kelvo {

namespace {

// Only the letters a to z change.
std::string UpperKey(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

}  // namespace

void TPDFFonts::Clear() {
  items_.clear();
  standard_.fill(nullptr);
  requested_.clear();
  trueTypeCount_ = 0;
}

void TPDFFonts::Save() {
  for (auto& font : items_) font->Save(owner_);
}

TPDFFont* TPDFFonts::FindTrueType(std::string_view key, TFontStyles style, bool unicode) const {
  for (const auto& font : items_)
    if (!font->Standard() && font->Style() == style && font->Unicode() == unicode && UpperKey(font->FaceName()) == key)
      return font.get();
  return nullptr;
}

bool TPDFFonts::Embedded(std::string_view key) const {
  const TStringList& list = owner_.NonEmbeddedFont();
  for (std::size_t i = 0; i < list.Count(); ++i)
    if (UpperKey(list[i]) == key) return false;
  return true;
}

TPDFFont& TPDFFonts::GetFont(std::string_view name, TFontStyles style, bool unicode) {
  const std::string key = UpperKey(name);
  style.Exclude(TFontStyle::fsUnderline);
  style.Exclude(TFontStyle::fsStrikeOut);

  if (!unicode) {
    if (const auto index = FindStandardFont(key, style)) {
      TPDFFont*& font = standard_[*index];
      if (font == nullptr) {
        items_.push_back(TPDFFont::CreateStandard(*index));
        font = items_.back().get();
      }
      return *font;
    }
    if (owner_.EmulateStandardFont()) {
      if (key == "ARIAL") return GetFont("Helvetica", style, false);
      if (key == "TIMES NEW ROMAN") return GetFont("Times", style, false);
      if (key == "COURIER NEW") return GetFont("Courier", style, false);
    }
  }

  if (TPDFFont* font = FindTrueType(key, style, unicode)) return *font;
  const auto request = std::make_tuple(key, style.Bits(), unicode);
  if (const auto found = requested_.find(request); found != requested_.end()) return *found->second;

  std::string face(name);
  TFontStyles resolved = style;
  if (!ResolveFontFace(face, resolved)) return GetFont("Helvetica", style, false);
  if (resolved != style)
    if (TPDFFont* font = FindTrueType(key, resolved, unicode)) return *font;

  // A Unicode font's tables are read here: when that fails, nothing is added.
  std::unique_ptr<TPDFFont> created =
      TPDFFont::CreateTrueType(face, resolved, unicode, key == "WINGDINGS", Embedded(key));
  created->resourceName_ = "TT" + IntToStr(++trueTypeCount_);
  items_.push_back(std::move(created));
  TPDFFont& font = *items_.back();
  requested_.emplace(request, &font);
  return font;
}

TPDFFont* TPDFFonts::GetFallbackFont(TFontStyles style, std::u16string_view chars, const TPDFFont* current) {
  const bool currentServes = current != nullptr && current->TTFData() != nullptr;
  const std::string face = FindFallbackFace(chars, currentServes ? current->FaceName() : std::string_view());
  if (face.empty()) return nullptr;
  TPDFFont& font = GetFont(face, style, true);
  return font.TTFData() != nullptr ? &font : nullptr;
}

}  // namespace kelvo
