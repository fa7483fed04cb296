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
  for (const TFontFileRef& file : files) {
    const TFacePeek peek = TFontFace::Peek(file.Path, file.Index);
    if (peek.Outcome == TFacePeek::Refused) continue;
    TMember member{file, false, nullptr};
    std::u16string family = peek.Family;
    if (peek.Outcome == TFacePeek::Unsure) {
      // Only the font library can tell: the face is checked now.
      member.Scanned = true;
      member.Face = TFontFace::Scan(file.Path, file.Index);
      if (!member.Face) continue;
      family = member.Face->Family();
    }
    const std::u16string folded = FoldName(family);
    groups_[folded].Members.push_back(members_.size());
    members_.push_back(std::move(member));
    std::vector<std::u16string>& names = groupsOfFile_[{file.Path, file.Index}];
    if (std::find(names.begin(), names.end(), folded) == names.end()) names.push_back(folded);
  }
  // The Windows names of the metric-compatible faces are looked up like
  // any other.
  for (const TMetricCompatibleFace& alias : kMetricCompatibleFaces) groups_[FoldName(alias.WindowsName)];
}

TFontFaceList::TGroup& TFontFaceList::Ready(TGroups::iterator at) const {
  TGroup& group = at->second;
  if (group.Ready) return group;
  group.Ready = true;
  struct TCandidate {
    std::shared_ptr<const TFontFace> Face;
  };
  std::vector<TCandidate> candidates;
  for (std::size_t index : group.Members) {
    TMember& member = members_[index];
    if (!member.Scanned) {
      member.Scanned = true;
      member.Face = TFontFace::Scan(member.File.Path, member.File.Index);
    }
    // A peek names the family that the scan finds; a face that would not
    // belong here is not offered rather than offered under another name.
    if (member.Face && FoldName(member.Face->Family()) == at->first) candidates.push_back({member.Face});
  }

  // One face per style: the higher font revision wins, then the lower
  // path, so that the answer does not depend on fontconfig's order.
  auto style = [](const TCandidate& c) { return std::make_tuple(c.Face->Weight(), c.Face->Italic()); };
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
  if (entries.empty()) {
    // A Windows core face that is not installed: served by its substitute.
    for (const TMetricCompatibleFace& alias : kMetricCompatibleFaces) {
      if (FoldName(alias.WindowsName) != at->first) continue;
      const auto substitute = groups_.find(FoldName(alias.Substitute));
      if (substitute == groups_.end()) break;
      for (const TInstalledFace& entry : Ready(substitute).Entries)
        if (!entry.Substituted)
          entries.push_back({std::u16string(alias.WindowsName), ToAnsi(alias.WindowsName), entry.Face, true});
      break;
    }
  }
  std::sort(entries.begin(), entries.end(), [](const TInstalledFace& a, const TInstalledFace& b) {
    return std::make_tuple(a.Face->Weight(), a.Face->Italic()) < std::make_tuple(b.Face->Weight(), b.Face->Italic());
  });
  group.Entries = std::move(entries);
  return group;
}

const std::vector<TInstalledFace>& TFontFaceList::Faces() const {
  std::lock_guard lock(mutex_);
  if (!allReady_) {
    for (auto at = groups_.begin(); at != groups_.end(); ++at) {
      const TGroup& group = Ready(at);
      faces_.insert(faces_.end(), group.Entries.begin(), group.Entries.end());
    }
    allReady_ = true;
  }
  return faces_;
}

std::span<const TInstalledFace> TFontFaceList::Find(std::u16string_view name) const {
  std::lock_guard lock(mutex_);
  const auto at = groups_.find(FoldName(name));
  if (at == groups_.end()) return {};
  return Ready(at).Entries;
}

const TFontFace* TFontFaceList::OfferedFace(const std::string& path, int index) const {
  const auto names = groupsOfFile_.find({path, index});
  if (names == groupsOfFile_.end()) return nullptr;
  for (const std::u16string& folded : names->second) Ready(groups_.find(folded));
  const auto face = byFile_.find({path, index});
  return face != byFile_.end() ? face->second : nullptr;
}

const TFontFace* TFontFaceList::Fallback(std::u16string_view name, LONG weight, bool italic, BYTE charset) const {
  std::lock_guard lock(mutex_);
  // The first entry of the list, checking names in order until one offers
  // a face.
  const TFontFace* firstEntry = nullptr;
  for (auto at = groups_.begin(); at != groups_.end() && firstEntry == nullptr; ++at)
    if (const TGroup& group = Ready(at); !group.Entries.empty()) firstEntry = group.Entries.front().Face.get();
  if (firstEntry == nullptr) return nullptr;
  const TFallbackKey key{FoldName(name), weight, italic, charset};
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
        const TFontFace* face = OfferedFace(reinterpret_cast<const char*>(file), index);
        if (face == nullptr) continue;
        if (firstOffered == nullptr) firstOffered = face;
        if (fits(face)) chosen = face;
      }
      fontlib::FcFontSetDestroy(sorted);
    }
    fontlib::FcPatternDestroy(pattern);
  }
  for (auto at = groups_.begin(); at != groups_.end() && chosen == nullptr; ++at)
    for (const TInstalledFace& entry : Ready(at).Entries)
      if (fits(entry.Face.get())) {
        chosen = entry.Face.get();
        break;
      }
  if (chosen == nullptr) chosen = firstOffered != nullptr ? firstOffered : firstEntry;
  fallbacks_.emplace(key, chosen);
  return chosen;
}

}  // namespace kelvo
