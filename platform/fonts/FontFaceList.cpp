#include "platform/fonts/FontFaceList.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>

#include "platform/fonts/FontFaceAnsi.h"
#include "platform/fonts/FontLibraries.h"

namespace kelvo {

namespace {

std::string ToAnsi(std::u16string_view name) {
  std::string result;
  for (char16_t c : name) result.push_back(static_cast<char>(font_ansi::FromUnicode(c)));
  return result;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// fontconfig's scalable TrueType faces. CFF-flavoured faces are left out
// here already; everything else is checked when the face is scanned.
std::vector<TFontFileRef> ScalableFontFiles(FcConfig* config) {
  std::vector<TFontFileRef> files;
  if (config == nullptr) return files;
  FcPattern* pattern = fontlib::FcPatternCreate();
  fontlib::FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcObjectSet* objects = fontlib::FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FONTFORMAT, nullptr);
  FcFontSet* set = fontlib::FcFontList(config, pattern, objects);
  if (set != nullptr) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      int index = 0;
      FcChar8* format = nullptr;
      if (fontlib::FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || file == nullptr) continue;
      if (fontlib::FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index) != FcResultMatch) index = 0;
      if (fontlib::FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch && format != nullptr &&
          std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0)
        continue;
      files.push_back({reinterpret_cast<const char*>(file), index});
    }
    fontlib::FcFontSetDestroy(set);
  }
  fontlib::FcObjectSetDestroy(objects);
  fontlib::FcPatternDestroy(pattern);
  return files;
}

}  // namespace

std::u16string TFontFaceList::FoldName(std::u16string_view name) {
  std::u16string folded(name.substr(0, LF_FACESIZE - 1));
  for (char16_t& c : folded)
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c = static_cast<char16_t>(c + 0x20);
  return folded;
}

const TFontFaceList& TFontFaceList::Installed() {
  static const TFontFaceList* const list = [] {
    FcConfig* config = fontlib::FcInitLoadConfigAndFonts();
    return new TFontFaceList(ScalableFontFiles(config), config);
  }();
  return *list;
}

TFontFaceList::TFontFaceList(const std::vector<TFontFileRef>& files) : TFontFaceList(files, nullptr) {}

TFontFaceList::TFontFaceList(const std::vector<TFontFileRef>& files, _FcConfig* config) : config_(config) {
  Build(files);
}

TFontFaceList::~TFontFaceList() {
  if (config_ != nullptr) fontlib::FcConfigDestroy(config_);
}

void TFontFaceList::Build(const std::vector<TFontFileRef>& files) {
  struct TCandidate {
    std::u16string Folded;
    std::shared_ptr<const TFontFace> Face;
  };
  std::vector<TCandidate> candidates;
  for (const TFontFileRef& file : files) {
    std::shared_ptr<const TFontFace> face = TFontFace::Scan(file.Path, file.Index);
    if (face) candidates.push_back({FoldName(face->Family()), std::move(face)});
  }

  // One face per family and style: the higher font revision wins, then the
  // lower path, so that the answer does not depend on fontconfig's order.
  auto style = [](const TCandidate& c) { return std::make_tuple(c.Folded, c.Face->Weight(), c.Face->Italic()); };
  std::sort(candidates.begin(), candidates.end(), [&](const TCandidate& a, const TCandidate& b) {
    if (style(a) != style(b)) return style(a) < style(b);
    const TFontFace& fa = *a.Face;
    const TFontFace& fb = *b.Face;
    if (fa.Metrics().FontRevision != fb.Metrics().FontRevision)
      return fa.Metrics().FontRevision > fb.Metrics().FontRevision;
    if (fa.Path() != fb.Path()) return fa.Path() < fb.Path();
    return fa.Index() < fb.Index();
  });
  candidates.erase(std::unique(candidates.begin(), candidates.end(),
                               [&](const TCandidate& a, const TCandidate& b) { return style(a) == style(b); }),
                   candidates.end());

  std::vector<TInstalledFace> entries;
  for (const TCandidate& c : candidates) {
    entries.push_back({c.Face->Family(), ToAnsi(c.Face->Family()), c.Face, false});
    byFile_[{c.Face->Path(), c.Face->Index()}] = c.Face.get();
  }

  auto offered = [&](std::u16string_view name) {
    const std::u16string folded = FoldName(name);
    return std::any_of(candidates.begin(), candidates.end(), [&](const TCandidate& c) { return c.Folded == folded; });
  };
  for (const TMetricCompatibleFace& alias : kMetricCompatibleFaces) {
    if (offered(alias.WindowsName)) continue;
    const std::u16string substitute = FoldName(alias.Substitute);
    for (const TCandidate& c : candidates)
      if (c.Folded == substitute)
        entries.push_back({std::u16string(alias.WindowsName), ToAnsi(alias.WindowsName), c.Face, true});
  }

  std::sort(entries.begin(), entries.end(), [](const TInstalledFace& a, const TInstalledFace& b) {
    return std::make_tuple(FoldName(a.Name), a.Face->Weight(), a.Face->Italic()) <
           std::make_tuple(FoldName(b.Name), b.Face->Weight(), b.Face->Italic());
  });
  faces_ = std::move(entries);
  for (const TInstalledFace& entry : faces_) folded_.push_back(FoldName(entry.Name));
}

std::span<const TInstalledFace> TFontFaceList::Find(std::u16string_view name) const {
  const std::u16string folded = FoldName(name);
  const auto range = std::equal_range(folded_.begin(), folded_.end(), folded);
  const auto first = static_cast<std::size_t>(range.first - folded_.begin());
  const auto count = static_cast<std::size_t>(range.second - range.first);
  return std::span<const TInstalledFace>(faces_).subspan(first, count);
}

const TFontFace* TFontFaceList::Fallback(std::u16string_view name, LONG weight, bool italic, BYTE charset) const {
  if (faces_.empty()) return nullptr;
  const TFallbackKey key{FoldName(name), weight, italic, charset};
  std::lock_guard lock(fallbackMutex_);
  if (const auto found = fallbacks_.find(key); found != fallbacks_.end()) return found->second;

  auto fits = [&](const TFontFace* face) { return charset == DEFAULT_CHARSET || face->HasCharset(charset); };
  const TFontFace* chosen = nullptr;
  const TFontFace* firstOffered = nullptr;
  if (config_ != nullptr) {
    FcPattern* pattern = fontlib::FcPatternCreate();
    const std::string family = ToUtf8(std::get<0>(key));
    fontlib::FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    fontlib::FcPatternAddDouble(pattern, FC_WEIGHT, fontlib::FcWeightFromOpenTypeDouble(weight));
    fontlib::FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // A fixed language: the answer must not follow the locale of the machine.
    fontlib::FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("en"));
    fontlib::FcConfigSubstitute(config_, pattern, FcMatchPattern);
    fontlib::FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = fontlib::FcFontSort(config_, pattern, FcFalse, nullptr, &result);
    if (sorted != nullptr) {
      for (int i = 0; i < sorted->nfont && chosen == nullptr; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (fontlib::FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch || file == nullptr) continue;
        if (fontlib::FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        const auto face = byFile_.find({reinterpret_cast<const char*>(file), index});
        if (face == byFile_.end()) continue;
        if (firstOffered == nullptr) firstOffered = face->second;
        if (fits(face->second)) chosen = face->second;
      }
      fontlib::FcFontSetDestroy(sorted);
    }
    fontlib::FcPatternDestroy(pattern);
  }
  for (const TInstalledFace& entry : faces_) {
    if (chosen != nullptr) break;
    if (fits(entry.Face.get())) chosen = entry.Face.get();
  }
  if (chosen == nullptr) chosen = firstOffered != nullptr ? firstOffered : faces_.front().Face.get();
  fallbacks_.emplace(key, chosen);
  return chosen;
}

}  // namespace kelvo
