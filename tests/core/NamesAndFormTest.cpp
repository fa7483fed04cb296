// Named destinations, document scripts, radio groups and the form: their
// objects, the names dictionary and the catalog's entries for them, and a
// whole document with every collection filled as readers see it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/PdfSyntax.h"
#include "core/TPDFAcroForm.h"
#include "core/TPDFActions.h"
#include "core/TPDFDocument.h"
#include "core/TPDFJSFList.h"
#include "core/TPDFOutlines.h"
#include "core/TPDFRadioGroup.h"
#include "core/TNamedDestRecord.h"
#include "tests/core/DocumentFixture.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/PdfInspector.h"
#include "tests/support/PdfNavigation.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

using test::MessageOf;

std::string ObjectText(const test::PdfInspector& pdf, int number) {
  const test::PdfObject* object = pdf.Object(number);
  return object != nullptr ? object->Text : "";
}

// The first object whose dictionary starts with Start, or null.
const test::PdfObject* FindObject(const test::PdfInspector& pdf, const std::string& start) {
  for (const test::PdfObject& o : pdf.Objects())
    if (o.Dictionary.rfind("<<" + start, 0) == 0) return &o;
  return nullptr;
}

std::string Ref(int number) { return std::to_string(number) + " 0 R"; }

// The form's controls and fonts stand for objects that the engine does not
// write: the fixture keeps them and writes a widget or a font for each, as
// an object of the file being generated.
class FormFixture {
public:
  // A radio button of Group (its number known) or, without one, a check box
  // that is a field of its own.
  TPDFFormControl& Control(TPDFDocument& doc, const std::string& exportValue, const TPDFRadioGroup* group = nullptr) {
    controls_.push_back(std::make_unique<TPDFFormControl>(doc.GetNextID(), exportValue));
    TPDFFormControl& control = *controls_.back();
    int number = control.ObjectNumber();
    const std::string x = std::to_string(10 + 20 * static_cast<int>(controls_.size()));
    doc.StartObj(number);
    doc.Write("/Type /Annot /Subtype /Widget /Rect [" + x + " 10 " + x + " 20] /AS /Off");
    if (group != nullptr)
      doc.Write("/Parent " + Ref(group->ObjectNumber()));
    else
      doc.Write("/FT /Btn /T (" + EscapeString(doc.EncryptFor(number, exportValue)) + ") /V /Off");
    doc.EndDict();
    doc.EndObj();
    return control;
  }
  TPDFFormFont& Font(TPDFDocument& doc, const std::string& name, const char* baseFont) {
    fonts_.push_back(std::make_unique<TPDFFormFont>(name, doc.GetNextID()));
    int number = fonts_.back()->ObjectNumber();
    doc.StartObj(number);
    doc.Write(std::string("/Type /Font /Subtype /Type1 /BaseFont /") + baseFont);
    doc.EndDict();
    doc.EndObj();
    return *fonts_.back();
  }

private:
  std::vector<std::unique_ptr<TPDFFormControl>> controls_;
  std::vector<std::unique_ptr<TPDFFormFont>> fonts_;
};

TEST(NamedDestsTest, SortedIntoOneTreeWithItsLimits) {
  test::FixedClock clock;
  TPDFDocument doc;
  const std::string file = test::WriteToMemory(doc, [](TPDFDocument& d) {
    d.NewPage();
    d.AddNamedDest("b", 1, 100);
    d.AddNamedDest("a (1)", 0, 0);
  });
  test::PdfInspector pdf(file);
  ASSERT_TRUE(pdf.Errors().empty()) << pdf.Errors().front();
  // Two pages (2 and 3) with their objects up to 8; then the tree, its
  // destinations in name order, the catalog and the names dictionary.
  EXPECT_EQ(ObjectText(pdf, 9),
            "9 0 obj\r\n<</Limits [ (a \\(1\\)) \r\n (b) \r\n]\r\n/Names [ (a \\(1\\)) 10 0 R (b) 11 0 R]\r\n>>\r\n"
            "endobj\r\n");
  EXPECT_EQ(ObjectText(pdf, 10), "10 0 obj\r\n<</D [2 0 R /FitH 842]\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(ObjectText(pdf, 11), "11 0 obj\r\n<</D [3 0 R /FitH 742]\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(ObjectText(pdf, 12),
            "12 0 obj\r\n<</Type /Catalog\r\n /Pages 1 0 R\r\n/PageLayout /SinglePage\r\n/PageMode /UseNone\r\n"
            "/Names 13 0 R\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(ObjectText(pdf, 13), "13 0 obj\r\n<</Dests 9 0 R\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(pdf.XRefCount(), 14);

  // One destination is both limits.
  const std::string single = test::WriteToMemory(doc, [](TPDFDocument& d) { d.AddNamedDest("only", 0, 842); });
  EXPECT_EQ(ObjectText(test::PdfInspector(single), 6),
            "6 0 obj\r\n<</Limits [ (only) \r\n (only) \r\n]\r\n/Names [ (only) 7 0 R]\r\n>>\r\nendobj\r\n");
}

TEST(NamedDestsTest, SortingGoesByBytes) {
  TNamedDestRecordArray dests = {{"b", 0, 0, 0}, {"\xE9t\xE9", 1, 0, 0}, {"B", 2, 0, 0}, {"a", 3, 0, 0}, {"ab", 4, 0, 0}};
  SortNamedDests(dests, 0, static_cast<int>(dests.size()) - 1);
  std::vector<std::string> names;
  for (const auto& d : dests) names.push_back(d.Name);
  // Bytes above 127 sort after ASCII.
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "ab", "b", "\xE9t\xE9"}));

  // Only the range given, and nothing past the ends.
  TNamedDestRecordArray part = {{"z", 0, 0, 0}, {"y", 0, 0, 0}, {"x", 0, 0, 0}, {"w", 0, 0, 0}};
  SortNamedDests(part, 1, 2);
  EXPECT_EQ(part[0].Name + part[1].Name + part[2].Name + part[3].Name, "zxyw");
  SortNamedDests(part, -5, 99);
  EXPECT_EQ(part[0].Name + part[1].Name + part[2].Name + part[3].Name, "wxyz");
}

TEST(NamedDestsTest, HeightsRoundToWholePointsHalvesToEven) {
  struct Case {
    int resolution;
    int top;
    const char* fitH;
  };
  // 842 points high; 144 units per inch are two to a point.
  const std::vector<Case> cases = {{72, 100, "742"}, {144, 1, "842"}, {144, 3, "840"}, {72, -10, "852"}};
  for (const Case& c : cases) {
    TPDFDocument doc;
    doc.SetResolution(c.resolution);
    const std::string file = test::WriteToMemory(doc, [&](TPDFDocument& d) { d.AddNamedDest("d", 0, c.top); });
    EXPECT_EQ(ObjectText(test::PdfInspector(file), 7), std::string("7 0 obj\r\n<</D [2 0 R /FitH ") + c.fitH +
                                                           "]\r\n>>\r\nendobj\r\n")
        << c.resolution << " " << c.top;
  }
}

TEST(NamedDestsTest, ADestinationOnAMissingPageFailsTheFile) {
  test::TempDir dir;
  const std::string path = dir.File("missing.pdf");
  for (int index : {1, -1}) {
    TPDFDocument doc;
    doc.SetFileName(path);
    doc.BeginDoc();
    doc.AddNamedDest("good", 0, 0);
    doc.AddNamedDest("bad", index, 0);
    EXPECT_EQ(MessageOf([&] { doc.EndDoc(); }), "Out of range") << index;
    EXPECT_FALSE(doc.Generating());
    EXPECT_FALSE(test::FileExists(path));
    EXPECT_TRUE(doc.NamedDests().empty());
  }
}

TEST(ScriptsTest, TheNamesDictionaryListsThemInTheirOwnTree) {
  test::FixedClock clock;
  TPDFDocument doc;
  const std::string file = test::WriteToMemory(doc, [](TPDFDocument& d) {
    d.JSFunctions().Add("f", "a, b", "return a+b;");
    d.JSFunctions().Add("g", "", "app.alert('\\\\ \r\n');");
  });
  test::PdfInspector pdf(file);
  ASSERT_TRUE(pdf.Errors().empty()) << pdf.Errors().front();
  EXPECT_NE(ObjectText(pdf, 6).find("/PageMode /UseNone\r\n/Names 7 0 R\r\n>>"), std::string::npos);
  EXPECT_EQ(ObjectText(pdf, 7), "7 0 obj\r\n<</JavaScript 8 0 R\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(ObjectText(pdf, 8), "8 0 obj\r\n<</Names [ (f) 9 0 R (g) 10 0 R]\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(ObjectText(pdf, 9), "9 0 obj\r\n<</S /JavaScript /JS (function f\\(a, b\\){return a+b;}) \r\n>>\r\nendobj\r\n");
  EXPECT_EQ(ObjectText(pdf, 10),
            "10 0 obj\r\n<</S /JavaScript /JS (function g\\(\\){app.alert\\('\\\\\\\\ \\r\\n'\\);}) \r\n>>\r\nendobj\r\n");
  EXPECT_EQ(pdf.NumbersInFileOrder(), (std::vector<int>{3, 1, 4, 5, 2, 6, 7, 8, 9, 10}));

  // With named destinations as well, both trees hang from the one names
  // dictionary.
  const std::string both = test::WriteToMemory(doc, [](TPDFDocument& d) {
    d.AddNamedDest("d", 0, 0);
    d.JSFunctions().Add("f", "", "");
  });
  test::PdfInspector bothPdf(both);
  EXPECT_EQ(ObjectText(bothPdf, 9), "9 0 obj\r\n<</Dests 6 0 R\r\n/JavaScript 10 0 R\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(ObjectText(bothPdf, 10), "10 0 obj\r\n<</Names [ (f) 11 0 R]\r\n>>\r\nendobj\r\n");
}

TEST(FormTest, RadioGroupsTakeTheirValueAndFlagsFromTheirButtons) {
  struct Button {
    bool checked, readOnly, required;
  };
  struct Case {
    const char* name;
    std::vector<Button> buttons;
    std::string value;  // the lines of /V and /DV
    const char* flags;
  };
  const std::string v1 = "/V /b1\r\n/DV /b1\r\n";
  const std::vector<Case> cases = {
      {"three, the second on", {{false, false, false}, {true, false, false}, {false, false, false}}, v1, "49152"},
      {"the first of two on", {{false, false, false}, {true, true, true}, {true, false, false}}, v1, "49152"},
      {"none on; only the first one's flags count", {{false, false, false}, {false, true, true}}, "", "49152"},
      {"one, read-only and required", {{true, true, true}}, "/V /b0\r\n/DV /b0\r\n", "32771"},
      {"one, required", {{false, false, true}}, "", "32770"},
      {"none at all", {}, "", "49152"},
  };
  for (const Case& c : cases) {
    FormFixture form;
    std::string kids;
    TPDFDocument doc;
    const std::string file = test::WriteToMemory(doc, [&](TPDFDocument& d) {
      TPDFRadioGroup& g = d.AddRadioGroup("choice (x)");
      for (std::size_t i = 0; i < c.buttons.size(); ++i) {
        TPDFFormControl& b = form.Control(d, "b" + std::to_string(i));
        b.SetChecked(c.buttons[i].checked);
        b.SetReadOnly(c.buttons[i].readOnly);
        b.SetRequired(c.buttons[i].required);
        g.Controls().Add(b);
        kids += Ref(b.ObjectNumber()) + " ";
      }
    });
    test::PdfInspector pdf(file);
    ASSERT_TRUE(pdf.Errors().empty()) << c.name << ": " << pdf.Errors().front();
    // Without a number of its own the group takes one when it is written.
    const test::PdfObject* group = FindObject(pdf, "/FT /Btn");
    ASSERT_NE(group, nullptr) << c.name;
    EXPECT_GT(group->Number, static_cast<int>(c.buttons.size()) + 2);
    EXPECT_EQ(group->Text, std::to_string(group->Number) + " 0 obj\r\n<</FT /Btn\r\n/T (choice \\(x\\))\r\n" +
                                          c.value + "/Kids [" + kids + "]\r\n/Ff " + c.flags + "\r\n>>\r\nendobj\r\n")
        << c.name;
  }
}

TEST(FormTest, TheFormListsItsFieldsAndFonts) {
  test::FixedClock clock;
  FormFixture form;
  TPDFDocument doc;
  const std::string file = test::WriteToMemory(doc, [&](TPDFDocument& d) {
    TPDFRadioGroup& g = d.AddRadioGroup("g");  // takes 12 when written
    TPDFRadioGroup& h = d.AddRadioGroup("h");
    h.SetObjectNumber(d.GetNextID());                         // 3
    g.Controls().Add(form.Control(d, "a", &g));               // 4
    h.Controls().Add(form.Control(d, "b", &h));               // 5
    d.AcroForm().Controls().Add(form.Control(d, "check"));    // 6
    d.AcroForm().AddFont(form.Font(d, "Helv", "Helvetica"));  // 7
    d.AcroForm().AddFont(form.Font(d, "Cour", "Courier"));    // 8
  });
  test::PdfInspector pdf(file);
  ASSERT_TRUE(pdf.Errors().empty()) << pdf.Errors().front();
  // After the page (9 to 11 with the information): the groups, the form's
  // font resources, the form and the catalog.
  EXPECT_EQ(ObjectText(pdf, 13), "13 0 obj\r\n<</Font <</Helv 7 0 R /Cour 8 0 R >>\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(ObjectText(pdf, 14), "14 0 obj\r\n<</Fields [6 0 R 12 0 R 3 0 R ]/DR 13 0 R\r\n/CO []>>\r\nendobj\r\n");
  EXPECT_NE(ObjectText(pdf, 15).find("/PageMode /UseNone\r\n/AcroForm 14 0 R\r\n>>"), std::string::npos);
  const std::vector<int> order = pdf.NumbersInFileOrder();
  EXPECT_EQ(std::vector<int>(order.end() - 5, order.end()), (std::vector<int>{12, 3, 13, 14, 15}));

  // Fonts alone make no form; a control alone does.
  const std::string fontsOnly =
      test::WriteToMemory(doc, [&](TPDFDocument& d) { d.AcroForm().AddFont(form.Font(d, "Helv", "Helvetica")); });
  EXPECT_EQ(fontsOnly.find("/AcroForm"), std::string::npos);
  EXPECT_EQ(fontsOnly.find("/Fields"), std::string::npos);
  const std::string controlOnly =
      test::WriteToMemory(doc, [&](TPDFDocument& d) { d.AcroForm().Controls().Add(form.Control(d, "c")); });
  EXPECT_NE(test::PdfInspector(controlOnly).Bytes().find("<</Fields [3 0 R ]/DR 7 0 R\r\n/CO []>>"),
            std::string::npos);
}

// Every collection filled: what readers find, with and without protection.
class WholeDocumentTest : public ::testing::TestWithParam<int> {};

TEST_P(WholeDocumentTest, ReadersSeeEveryCollection) {
  const bool protection = GetParam() != 0;
  test::TempDir dir;
  const std::string path = dir.File("whole.pdf");
  FormFixture form;
  TPDFDocument doc;
  doc.SetFileName(path);
  doc.SetProtectionEnabled(protection);
  if (GetParam() == 128) doc.SetProtectionKeyLength(TPDFKeyLength::kl128);
  doc.SetOwnerPassword("owner");
  doc.BeginDoc();
  doc.NewPage();
  doc.NewPage();
  TPDFOutlineItem& first = doc.Outlines().Add("First (page)");
  first.SetExpanded(true);
  first.AddChild("Inner \\ item").AddChild("Deepest");
  doc.Outlines().Add("Second");
  doc.JSFunctions().Add("sum", "a, b", "return a + b; // (x)");
  doc.JSFunctions().Add("hello", "", "app.alert(\"hi\\n\");");
  doc.AddNamedDest("zeta", 2, 0);
  doc.AddNamedDest("alpha (1)", 0, 421);
  doc.AddNamedDest("mid\\dle", 1, 842);
  TPDFRadioGroup& group = doc.AddRadioGroup("colour (rgb)");
  group.SetObjectNumber(doc.GetNextID());
  for (const char* value : {"Red", "Green", "Blue"}) group.Controls().Add(form.Control(doc, value, &group));
  group.Controls().Items(2).SetChecked(true);
  TPDFRadioGroup& single = doc.AddRadioGroup("agree");
  TPDFFormControl& yes = form.Control(doc, "Yes");
  yes.SetRequired(true);
  single.Controls().Add(yes);
  TPDFFormControl& check = form.Control(doc, "check");
  doc.AcroForm().Controls().Add(check);
  doc.AcroForm().AddFont(form.Font(doc, "Helv", "Helvetica"));
  doc.EndDoc();

  ASSERT_TRUE(test::QpdfCheck(path));
  const std::vector<test::PdfOutlineEntry> outline = test::ReadOutline(path);
  ASSERT_EQ(outline.size(), 4u);
  EXPECT_EQ(outline[0].Title, "First (page)");
  EXPECT_EQ(outline[1].Title, "Inner \\ item");
  EXPECT_EQ(outline[1].Depth, 1);
  EXPECT_EQ(outline[2].Title, "Deepest");
  EXPECT_EQ(outline[2].Depth, 2);
  EXPECT_EQ(outline[3].Title, "Second");
  EXPECT_EQ(outline[3].Depth, 0);

  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(test::ReadNameTree(path, "Dests"),
            (Entries{{"alpha (1)", "page 1 /FitH 421"}, {"mid\\dle", "page 2 /FitH 0"}, {"zeta", "page 3 /FitH 842"}}));
  EXPECT_EQ(test::ReadNameTree(path, "JavaScript"),
            (Entries{{"sum", "function sum(a, b){return a + b; // (x)}"},
                     {"hello", "function hello(){app.alert(\"hi\\n\");}"}}));

  const std::vector<test::PdfField> fields = test::ReadFormFields(path);
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].Name, "check");
  EXPECT_EQ(fields[1].Name, "colour (rgb)");
  EXPECT_EQ(fields[1].Type, "/Btn");
  EXPECT_EQ(fields[1].Value, "/Blue");
  EXPECT_EQ(fields[1].DefaultValue, "/Blue");
  EXPECT_EQ(fields[1].Flags, 49152);
  EXPECT_EQ(fields[1].Kids, 3);
  EXPECT_EQ(fields[2].Name, "agree");
  EXPECT_EQ(fields[2].Value, "");
  EXPECT_EQ(fields[2].Flags, 32770);
  EXPECT_EQ(fields[2].Kids, 1);

  if (protection) {
    const std::string bytes = test::ReadFileBytes(path);
    for (const char* plain : {"(page)", "Deepest", "function", "alpha", "zeta", "colour", "agree"})
      EXPECT_EQ(bytes.find(plain), std::string::npos) << plain << " is not encrypted";
  }
}

INSTANTIATE_TEST_SUITE_P(Protection, WholeDocumentTest, ::testing::Values(0, 40, 128));

// A file takes nothing of the collections of the file before it: the next
// file of the same document has none of their objects, and a form written
// again takes a number of its own file.
TEST(FormTest, EveryCollectionIsEmptiedForTheNextFile) {
  test::FixedClock clock;
  test::TempDir dir;
  FormFixture form;
  TPDFDocument doc;
  doc.SetFileName(dir.File("first.pdf"));
  doc.BeginDoc();
  for (int i = 0; i < 20; ++i) doc.Outlines().Add("item");
  doc.JSFunctions().Add("f", "", "");
  doc.AddNamedDest("d", 0, 0);
  doc.AddRadioGroup("g").Controls().Add(form.Control(doc, "a"));
  doc.AcroForm().Controls().Add(form.Control(doc, "b"));
  doc.EndDoc();
  EXPECT_EQ(doc.Outlines().Count(), 0u);
  EXPECT_EQ(doc.JSFunctions().Count(), 0u);
  EXPECT_TRUE(doc.NamedDests().empty());
  EXPECT_TRUE(doc.RadioGroups().empty());
  EXPECT_TRUE(doc.AcroForm().IsEmpty());
  EXPECT_EQ(doc.AcroForm().ObjectNumber(), 0);

  const std::string empty = test::WriteToMemory(doc);
  test::PdfInspector emptyPdf(empty);
  EXPECT_EQ(emptyPdf.XRefCount(), 7);
  for (const char* key : {"/Outlines", "/AcroForm", "/Names", "/Fields", "/JavaScript"})
    EXPECT_EQ(empty.find(key), std::string::npos) << key;

  const std::string path = dir.File("again.pdf");
  doc.SetFileName(path);
  doc.BeginDoc();
  doc.AcroForm().Controls().Add(form.Control(doc, "c"));
  doc.EndDoc();
  EXPECT_TRUE(test::QpdfCheck(path));
  const std::vector<test::PdfField> fields = test::ReadFormFields(path);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].Name, "c");
}

}  // namespace
}  // namespace kelvo
