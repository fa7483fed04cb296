#pragma once
// The installed faces as GDI offers them: one entry per face name and style,
// sorted by name (case-insensitively), then weight, then italic. Built once
// from fontconfig's scalable fonts; only TrueType faces that carry every
// table the font embedders need are offered (the hinting tables are not
// needed).
//
// A conversion names a few faces of the many installed, so each file is
// only peeked at first (its family, style and revision); the faces of a
// name are opened and checked when the name is first looked up, and the
// answers are those of a list whose every face was checked up front.
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/fonts/FontFace.h"
#include "platform/fonts/FontTypes.h"

struct _FcConfig;

namespace kelvo {

// Windows core faces served by a metric-compatible face when the real one is
// not installed: offered under the Windows name, drawn and measured with the
// substitute's glyphs and metrics.
struct TMetricCompatibleFace {
  std::u16string_view WindowsName;
  std::u16string_view Substitute;
};
inline constexpr std::array<TMetricCompatibleFace, 6> kMetricCompatibleFaces = {{
    {u"Arial", u"Liberation Sans"},
    {u"Arial Narrow", u"Liberation Sans Narrow"},
    {u"Times New Roman", u"Liberation Serif"},
    {u"Courier New", u"Liberation Mono"},
    {u"Calibri", u"Carlito"},
    {u"Cambria", u"Caladea"},
}};

// One entry of the list: a face name, in both spellings of a LOGFONT, and
// the face that serves it.
struct TInstalledFace {
  std::u16string Name;
  std::string AnsiName;  // the name in code page 1252
  std::shared_ptr<const TFontFace> Face;
  bool Substituted = false;  // served by a metric-compatible face
};

// A face to scan: a file and the face's index in it.
struct TFontFileRef {
  std::string Path;
  int Index = 0;
};

class TFontFaceList {
public:
  // The faces fontconfig reports (its configuration: FONTCONFIG_FILE when
  // set), built on first use.
  static const TFontFaceList& Installed();

  // The faces of the given files. Without fontconfig behind it, a name that
  // is not offered falls back to the first face that has the charset.
  explicit TFontFaceList(const std::vector<TFontFileRef>& files);
  ~TFontFaceList();
  TFontFaceList(const TFontFaceList&) = delete;
  TFontFaceList& operator=(const TFontFaceList&) = delete;

  // Every entry (checks every face).
  const std::vector<TInstalledFace>& Faces() const;
  // The styles offered under a face name (compared case-insensitively, cut
  // to 31 characters), in list order; empty when the name is not offered.
  std::span<const TInstalledFace> Find(std::u16string_view name) const;
  // The face that measures a name that is not offered: fontconfig's best
  // match among the offered faces, preferring one that has the charset;
  // null when the list is empty.
  const TFontFace* Fallback(std::u16string_view name, LONG weight, bool italic, BYTE charset) const;

  // Case-insensitive comparison of face names (ASCII and Latin-1 letters).
  static std::u16string FoldName(std::u16string_view name);

private:
  // A file of the list, peeked at or already scanned.
  struct TMember {
    TFontFileRef File;
    bool Scanned = false;
    std::shared_ptr<const TFontFace> Face;  // once scanned; null when refused
  };
  // The files whose family folds to one name, and once checked, the
  // entries offered under it.
  struct TGroup {
    std::vector<std::size_t> Members;  // into members_
    bool Ready = false;
    std::vector<TInstalledFace> Entries;
  };
  using TGroups = std::map<std::u16string, TGroup>;

  TFontFaceList(const std::vector<TFontFileRef>& files, _FcConfig* config);
  void Build(const std::vector<TFontFileRef>& files);
  // Checks the faces of a group (under mutex_) and makes its entries.
  TGroup& Ready(TGroups::iterator group) const;
  // The offered faces of this file, its groups made ready.
  const TFontFace* OfferedFace(const std::string& path, int index) const;

  mutable std::mutex mutex_;
  mutable std::vector<TMember> members_;
  mutable TGroups groups_;
  std::map<std::pair<std::string, int>, std::vector<std::u16string>> groupsOfFile_;
  mutable std::map<std::pair<std::string, int>, const TFontFace*> byFile_;  // of the ready groups
  mutable bool allReady_ = false;
  mutable std::vector<TInstalledFace> faces_;  // once every group is ready
  _FcConfig* config_ = nullptr;  // owned; null for a list of given files

  using TFallbackKey = std::tuple<std::u16string, LONG, bool, BYTE>;
  mutable std::map<TFallbackKey, const TFontFace*> fallbacks_;
};

}  // namespace kelvo
