#include "tests/support/PdfLinks.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/PdfChecks.h"

namespace kelvo::test {

namespace {

// Prints one line per link: page, the four edges, the address ("-" when
// none). qpdf's JSON writes strings as "u:" text or "b:" hexadecimal bytes.
constexpr const char* kScript = R"(
import json, subprocess, sys
out = subprocess.run(['qpdf', '--json=2', '--json-key=pages', '--json-key=qpdf', sys.argv[1]],
                     capture_output=True, check=True).stdout
doc = json.loads(out)
objects = doc['qpdf'][1]
def value(ref):
    return objects['obj:' + ref]['value'] if isinstance(ref, str) and ref.endswith(' R') else ref
def text(s):
    if s.startswith('u:'): return s[2:]
    if s.startswith('b:'): return bytes.fromhex(s[2:]).decode('latin-1')
    return s
for number, page in enumerate(doc['pages'], 1):
    for ref in value(value(page['object']).get('/Annots', [])):
        annot = value(ref)
        if annot.get('/Subtype') != '/Link': continue
        action = value(annot.get('/A', {}))
        uri = text(action['/URI']) if action.get('/S') == '/URI' else '-'
        print(number, *[float(value(v)) for v in value(annot['/Rect'])], uri)
)";

}  // namespace

std::vector<PdfLink> ReadLinks(const std::string& pdfPath) {
  const CommandResult r = RunCommand({"python3", "-c", kScript, pdfPath});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  std::vector<PdfLink> links;
  std::istringstream in(r.Output);
  PdfLink link;
  while (in >> link.Page >> link.Rect[0] >> link.Rect[1] >> link.Rect[2] >> link.Rect[3] >> link.URI) {
    if (link.URI == "-") link.URI.clear();
    links.push_back(link);
  }
  return links;
}

}  // namespace kelvo::test
