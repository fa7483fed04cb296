#pragma once
// The document's font resources: found by face name, style and variant
// (single-byte or Unicode) or created on first use, numbered by the pages
// that use them and written at the end of the document.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/StandardFontWidths.h"
#include "core/TPDFFont.h"
#include "core/TPDFTypes.h"

namespace kelvo {

class TPDFDocument;

class TPDFFonts {
public:
  explicit TPDFFonts(TPDFDocument& owner) : owner_(owner) {}
  TPDFFonts(const TPDFFonts&) = delete;
  TPDFFonts& operator=(const TPDFFonts&) = delete;

  // The resource of a face, style and variant, created when there is none.
  // Names of the standard fonts give them (single-byte only); a face that
  // is not installed as TrueType gives the standard Helvetica of the style,
  // for either variant. Underline and strike-out do not make a font of
  // their own. Raises what reading a new Unicode font's tables raises.
  TPDFFont& GetFont(std::string_view name, TFontStyles style, bool unicode);
  // A Unicode TrueType resource of another face that shows the characters,
  // for text whose face has no TrueType data; of Current's face when that
  // shows as many of them as any face. Null when no installed face shows
  // any of them.
  TPDFFont* GetFallbackFont(TFontStyles style, std::u16string_view chars, const TPDFFont* current);

  std::size_t Count() const { return items_.size(); }
  TPDFFont& Items(std::size_t index) const { return *items_.at(index); }
  void Add(std::unique_ptr<TPDFFont> font) { items_.push_back(std::move(font)); }
  void Clear();
  // Writes every font in collection order.
  void Save();

private:
  TPDFFont* FindTrueType(std::string_view key, TFontStyles style, bool unicode) const;
  bool Embedded(std::string_view key) const;

  TPDFDocument& owner_;
  std::vector<std::unique_ptr<TPDFFont>> items_;
  // The standard fonts made so far, by standard index.
  std::array<TPDFFont*, kStandardFontCount> standard_{};
  // The font each requested key, style and variant was given: a request
  // whose face the enumeration spells otherwise (a name cut to 31
  // characters) finds it again instead of making another.
  std::map<std::tuple<std::string, std::uint8_t, bool>, TPDFFont*> requested_;
  int trueTypeCount_ = 0;
};

}  // namespace kelvo
