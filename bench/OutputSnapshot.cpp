// Writes what the engine makes of every metafile of a folder, under a fixed
// clock and in several document settings, so that the outputs of two builds
// can be compared byte for byte (scripts/compare-outputs.sh). Not a test.
//
//   kelvo_snapshot CORPUS_DIR OUT_DIR
//
// Each input gives OUT_DIR/<path with '/' as '__'>.<setting>.pdf, or a
// .<setting>.err file with the message when the conversion fails; two
// books put every input that converts on the pages of one document.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/TPDFDocument.h"
#include "metafile/TEMWTranslator.h"
#include "platform/base/Clock.h"
#include "platform/base/Exception.h"
#include "platform/gdi/TMetafile.h"
#include "platform/gdi/TMetafileCanvas.h"
#include "platform/io/TMemoryStream.h"

namespace fs = std::filesystem;
using namespace kelvo;

namespace {

struct Setting {
  const char* Name;
  std::function<void(TPDFDocument&)> Apply;
};

const std::vector<Setting>& Settings() {
  static const std::vector<Setting> settings = {
      {"plain", [](TPDFDocument&) {}},
      {"flate", [](TPDFDocument& d) { d.SetCompression(TCompressionType::ctFlate); }},
      {"onepass",
       [](TPDFDocument& d) {
         d.SetOnePass(true);
         d.SetCompression(TCompressionType::ctFlate);
       }},
      {"rc40",
       [](TPDFDocument& d) {
         d.SetProtectionEnabled(true);
         d.SetUserPassword("user");
         d.SetOwnerPassword("owner");
       }},
      {"rc128",
       [](TPDFDocument& d) {
         d.SetProtectionKeyLength(TPDFKeyLength::kl128);
         d.SetProtectionEnabled(true);
         d.SetOwnerPassword("owner");
         d.SetCompression(TCompressionType::ctFlate);
       }},
      {"jpeg",
       [](TPDFDocument& d) {
         d.SetEMFImageAsJpeg(true);
         d.SetResolution(96);
       }},
  };
  return settings;
}

bool IsMetafile(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".emf" || ext == ".wmf";
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Converts the inputs as the pages of one document; "" and the message on
// failure.
std::string Convert(const std::vector<fs::path>& inputs, const Setting& setting, std::string& error) {
  TMemoryStream output;
  try {
    TPDFDocument doc;
    doc.SetTranslator(&TEMWTranslator::Instance());
    // The name goes into the file identifier: the same for every build.
    doc.SetFileName("snapshot.pdf");
    doc.SetCallerStream(&output);
    setting.Apply(doc);
    doc.BeginDoc();
    try {
      for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (i > 0) doc.NewPage();
        TMetafile metafile;
        metafile.LoadFromFile(inputs[i].string());
        doc.GetCanvas()->Draw(0, 0, metafile);
      }
      doc.EndDoc();
    } catch (...) {
      if (doc.Generating()) doc.Abort();
      throw;
    }
  } catch (const Exception& e) {
    error = e.Message();
    return {};
  } catch (const std::exception& e) {
    error = e.what();
    return {};
  }
  const auto* bytes = static_cast<const TMemoryStream&>(output).Memory();
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(output.Size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: kelvo_snapshot CORPUS_DIR OUT_DIR\n", stderr);
    return 2;
  }
  const fs::path corpus = argv[1];
  const fs::path out = argv[2];
  fs::create_directories(out);
  testing_hooks::SetClock([] { return TLocalTime{2026, 12, 26, 5, 7, 9, 42}; });

  std::vector<fs::path> inputs;
  for (const auto& entry : fs::recursive_directory_iterator(corpus))
    if (entry.is_regular_file() && IsMetafile(entry.path())) inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());

  std::vector<fs::path> good;
  int written = 0, failed = 0;
  for (const fs::path& input : inputs) {
    std::string name = fs::relative(input, corpus).generic_string();
    for (std::size_t at; (at = name.find('/')) != std::string::npos;) name.replace(at, 1, "__");
    bool ok = true;
    for (const Setting& setting : Settings()) {
      std::string error;
      const std::string pdf = Convert({input}, setting, error);
      if (pdf.empty()) {
        WriteFile(out / (name + "." + setting.Name + ".err"), error + "\n");
        ok = false;
        ++failed;
      } else {
        WriteFile(out / (name + "." + setting.Name + ".pdf"), pdf);
        ++written;
      }
    }
    if (ok) good.push_back(input);
  }
  for (const char* book : {"plain", "onepass"}) {
    for (const Setting& setting : Settings()) {
      if (std::string(setting.Name) != book) continue;
      std::string error;
      const std::string pdf = Convert(good, setting, error);
      WriteFile(out / (std::string("book.") + book + (pdf.empty() ? ".err" : ".pdf")), pdf.empty() ? error : pdf);
    }
  }
  std::printf("%zu inputs: %d files written, %d conversions failed\n", inputs.size(), written, failed);
  return 0;
}
