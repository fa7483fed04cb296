#include "tests/support/PdfNavigation.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/PdfChecks.h"

namespace kelvo::test {

namespace {

// Objects and strings as qpdf's JSON writes them: references "n 0 R",
// strings "u:" text or "b:" hexadecimal bytes. Each record is printed as
// one line of fields, each the hexadecimal of its UTF-8 bytes, so that any
// text comes through.
constexpr const char* kPrelude = R"(
import json, subprocess, sys
out = subprocess.run(['qpdf', '--json=2', '--json-key=pages', '--json-key=outlines', '--json-key=qpdf', sys.argv[1]],
                     capture_output=True, check=True).stdout
doc = json.loads(out)
objects = doc['qpdf'][1]
trailer = objects['trailer']['value']
def value(ref):
    return objects['obj:' + ref]['value'] if isinstance(ref, str) and ref.endswith(' R') else ref
def exists(ref):
    return ('obj:' + ref) in objects and objects['obj:' + ref]['value'] is not None
def text(s):
    if not isinstance(s, str): return ''
    if s.startswith('u:'): return s[2:]
    if s.startswith('b:'): return bytes.fromhex(s[2:]).decode('latin-1')
    return s
def emit(*fields):
    print(' '.join((str(f).encode('utf-8').hex() or '-') for f in fields))
catalog = value(trailer['/Root'])
pages = {p['object']: p['pageposfrom1'] for p in doc['pages']}
)";

constexpr const char* kOutline = R"(
def walk(items, depth):
    for item in items:
        action = value(value(item['object']).get('/A', {}))
        emit(depth, item['title'], int(item['open']), text(action.get('/URI', '')))
        walk(item['kids'], depth + 1)
walk(doc['outlines'], 0)
)";

constexpr const char* kNameTree = R"(
tree = value(value(catalog['/Names'])['/' + sys.argv[2]])
names = value(tree['/Names'])
for i in range(0, len(names), 2):
    v = value(names[i + 1])
    if '/D' in v:
        d = value(v['/D'])
        shown = 'page %d %s %s' % (pages[d[0]], d[1], d[2])
    else:
        shown = text(v.get('/JS'))
    emit(text(names[i]), shown)
)";

constexpr const char* kFields = R"(
for ref in value(value(catalog['/AcroForm'])['/Fields']):
    f = value(ref)
    kids = [k for k in value(f.get('/Kids', [])) if exists(k)]
    emit(text(f.get('/T')), f.get('/FT', ''), f.get('/V', ''), f.get('/DV', ''), f.get('/Ff', 0), len(kids))
)";

std::string FromHex(const std::string& hex) {
  if (hex == "-") return "";
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// The records the script prints, each a list of its fields.
std::vector<std::vector<std::string>> Run(const char* body, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"python3", "-c", std::string(kPrelude) + body};
  argv.insert(argv.end(), args.begin(), args.end());
  const CommandResult r = RunCommand(argv);
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  std::vector<std::vector<std::string>> records;
  if (r.ExitCode != 0) return records;
  std::istringstream lines(r.Output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<std::string> record;
    for (std::string field; fields >> field;) record.push_back(FromHex(field));
    records.push_back(record);
  }
  return records;
}

}  // namespace

std::vector<PdfOutlineEntry> ReadOutline(const std::string& pdfPath) {
  std::vector<PdfOutlineEntry> entries;
  for (const auto& r : Run(kOutline, {pdfPath}))
    entries.push_back({std::stoi(r.at(0)), r.at(1), r.at(2) == "1", r.at(3)});
  return entries;
}

std::vector<std::pair<std::string, std::string>> ReadNameTree(const std::string& pdfPath, const std::string& tree) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& r : Run(kNameTree, {pdfPath, tree})) entries.emplace_back(r.at(0), r.at(1));
  return entries;
}

std::vector<PdfField> ReadFormFields(const std::string& pdfPath) {
  std::vector<PdfField> fields;
  for (const auto& r : Run(kFields, {pdfPath}))
    fields.push_back({r.at(0), r.at(1), r.at(2), r.at(3), std::stoll(r.at(4)), std::stoi(r.at(5))});
  return fields;
}

}  // namespace kelvo::test
