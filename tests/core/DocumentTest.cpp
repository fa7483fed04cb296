#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <string>

#include "core/TPDFDocument.h"
#include "core/TPDFException.h"
#include "core/TPDFPage.h"
#include "platform/io/TMemoryStream.h"
#include "tests/core/DocumentFixture.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/PdfInspector.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

using test::FixedClock;
using test::MessageOf;

using test::WriteToMemory;

TEST(DocumentFileTest, BegunAndEndedAtOnceIsExactlyThisFile) {
  FixedClock clock;
  TPDFDocument doc;
  doc.SetFileName("fixed.pdf");
  const std::string file = WriteToMemory(doc);

  const std::string body =
      "%PDF-1.3\r\n"
      "%\xD2\xE5\xD1\xF2\r\n"
      "3 0 obj\r\n"
      "<</Creator (Tarvolin program)\r\n"
      "/CreationDate (D:20261226050709)\r\n"
      "/Producer (Tarvolin 3.x)\r\n"
      "/Author (Windows 9x/NT/2000/XP User)\r\n"
      "/Title (No Title)\r\n"
      "/Subject (None)\r\n"
      "/Keywords (Tarvolin)\r\n"
      ">>\r\n"
      "endobj\r\n"
      "1 0 obj\r\n"
      "<</Type /Pages\r\n"
      "/Kids [\r\n"
      "2 0 R\r\n"
      "]\r\n"
      "/Count 1\r\n"
      ">>\r\n"
      "endobj\r\n"
      "4 0 obj\r\n"
      "<< /ProcSet [/PDF ]\r\n"
      ">>\r\n"
      "endobj\r\n"
      "5 0 obj\r\n"
      "<</Length 6\r\n"
      ">>\r\n"
      "stream\r\n"
      "q\r\n"
      "Q\r\n"
      "\r\n"
      "endstream\r\n"
      "endobj\r\n"
      "2 0 obj\r\n"
      "<</Type /Page\r\n"
      "/Parent 1 0 R\r\n"
      "/Resources 4 0 R\r\n"
      "/Contents [5 0 R]\r\n"
      "/MediaBox [0 0 595 842]\r\n"
      ">>\r\n"
      "endobj\r\n"
      "6 0 obj\r\n"
      "<</Type /Catalog\r\n"
      " /Pages 1 0 R\r\n"
      "/PageLayout /SinglePage\r\n"
      "/PageMode /UseNone\r\n"
      ">>\r\n"
      "endobj\r\n";
  auto at = [&](const char* header) { return test::ZeroPad10(body.find(header)); };
  const std::string expected = body +
                               "xref\r\n"
                               "0 7\r\n"
                               "0000000000 65535 f\r\n" +
                               at("1 0 obj") + " 00000 n\r\n" + at("2 0 obj") + " 00000 n\r\n" + at("3 0 obj") +
                               " 00000 n\r\n" + at("4 0 obj") + " 00000 n\r\n" + at("5 0 obj") + " 00000 n\r\n" +
                               at("6 0 obj") +
                               " 00000 n\r\n"
                               "trailer\r\n"
                               "<<\r\n"
                               "/Size 7\r\n"
                               "/Root 6 0 R\r\n"
                               "/Info 3 0 R\r\n"
                               "/ID [<c5e685a1646b6cf4bb851fe93523ba2a><c5e685a1646b6cf4bb851fe93523ba2a>]\r\n"
                               ">>\r\n"
                               "startxref\r\n" +
                               std::to_string(body.size()) +
                               "\r\n"
                               "%%EOF\r\n";
  EXPECT_EQ(file, expected);
  EXPECT_EQ(body.find("3 0 obj"), 17u);
  EXPECT_EQ(WriteToMemory(doc), expected) << "a second file of the same document at the same time";
}

TEST(DocumentFileTest, EmptyDocumentOnDiskPassesReadersAndRendersOneA4Page) {
  test::TempDir dir;
  TPDFDocument doc;
  doc.SetFileName(dir.File("empty.pdf"));
  doc.BeginDoc();
  doc.EndDoc();
  const auto pdf = test::PdfInspector::FromFile(dir.File("empty.pdf"));
  EXPECT_TRUE(pdf.Errors().empty()) << pdf.Errors().front();
  EXPECT_EQ(pdf.NumbersInFileOrder(), (std::vector<int>{3, 1, 4, 5, 2, 6}));
  EXPECT_EQ(pdf.XRefCount(), 7);
  EXPECT_TRUE(test::CheckPdf(dir.File("empty.pdf")));
  const auto info = test::RunCommand({"pdfinfo", dir.File("empty.pdf")});
  EXPECT_NE(info.Output.find("Pages:           1\n"), std::string::npos) << info.Output;
  EXPECT_NE(info.Output.find("595 x 842 pts"), std::string::npos) << info.Output;
}

struct PagesCase {
  bool onePass;
  TCompressionType compression;
};

class DocumentPagesTest : public ::testing::TestWithParam<PagesCase> {};

TEST_P(DocumentPagesTest, SeveralPagesWithContentAreWrittenWhole) {
  const PagesCase c = GetParam();
  test::TempDir dir;
  const std::string path = dir.File("pages.pdf");
  TPDFDocument doc;
  doc.SetFileName(path);
  doc.SetOnePass(c.onePass);
  doc.SetCompression(c.compression);
  doc.BeginDoc();
  for (int page = 0; page < 3; ++page) {
    if (page > 0) doc.NewPage();
    TPDFPage& p = *doc.CurrentPage();
    for (int i = 0; i < 50; ++i) p.AppendLine("0 0 m " + std::to_string(10 * i) + " " + std::to_string(page) + " l S");
  }
  doc.EndDoc();

  const auto pdf = test::PdfInspector::FromFile(path);
  ASSERT_TRUE(pdf.Errors().empty()) << pdf.Errors().front();
  EXPECT_TRUE(test::CheckPdf(path));
  int contents = 0;
  for (const auto& o : pdf.Objects()) {
    if (!o.HasStream) continue;
    ++contents;
    EXPECT_EQ(o.Length, static_cast<long long>(o.RawStream.size()));
    EXPECT_EQ(o.Dictionary.find("/FlateDecode") != std::string::npos, c.compression == TCompressionType::ctFlate);
    EXPECT_EQ(o.Stream.substr(0, 11), "q\r\n0 0 m 0 ") << "the base level opens the content";
    EXPECT_EQ(o.Stream.substr(o.Stream.size() - 9), " l S\r\nQ\r\n") << "and is closed at the end";
    EXPECT_EQ(std::count(o.Stream.begin(), o.Stream.end(), '\n'), 52);
  }
  EXPECT_EQ(contents, 3);
  // One-pass files write each page when the next one starts, before the
  // information dictionary and the page tree.
  const std::vector<int> expected = c.onePass ? std::vector<int>{3, 4, 2, 6, 7, 5, 9, 10, 8, 11, 1, 12}
                                              : std::vector<int>{5, 1, 6, 7, 2, 8, 9, 3, 10, 11, 4, 12};
  EXPECT_EQ(pdf.NumbersInFileOrder(), expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, DocumentPagesTest,
                         ::testing::Values(PagesCase{false, TCompressionType::ctNone},
                                           PagesCase{false, TCompressionType::ctFlate},
                                           PagesCase{true, TCompressionType::ctNone},
                                           PagesCase{true, TCompressionType::ctFlate}));

// A font whose writer fails, to inject an exception while objects are written.
class FailingFont : public TPDFFont {
public:
  void Save(TPDFDocument&) override { throw TPDFException("injected"); }
};

TEST(DocumentFailureTest, FailedWriteLeavesNoFileAndAnIdleDocument) {
  test::TempDir dir;
  const std::string path = dir.File("fail.pdf");
  TPDFDocument doc;
  doc.SetFileName(path);
  doc.BeginDoc();
  doc.Fonts().Add(std::make_unique<FailingFont>());
  EXPECT_EQ(MessageOf([&] { doc.EndDoc(); }), "injected");
  EXPECT_FALSE(test::FileExists(path));
  EXPECT_FALSE(doc.Generating());
  EXPECT_EQ(doc.Pages().Count(), 0u);
  EXPECT_EQ(doc.Fonts().Count(), 0u);

  doc.BeginDoc();
  doc.EndDoc();
  EXPECT_TRUE(test::CheckPdf(path));
}

TEST(DocumentFailureTest, MissingFolderFailsBeginDocAndStaysIdle) {
  test::TempDir dir;
  const std::string path = dir.File("missing/out.pdf");
  TPDFDocument doc;
  doc.SetFileName(path);
  EXPECT_EQ(MessageOf([&] { doc.BeginDoc(); }),
            "Cannot create file \"" + path + "\". No such file or directory");
  EXPECT_FALSE(doc.Generating());
  EXPECT_EQ(MessageOf([&] { doc.EndDoc(); }), "Generation PDF file not activated");
  doc.SetFileName(dir.File("ok.pdf"));
  doc.BeginDoc();
  doc.EndDoc();
  EXPECT_TRUE(test::FileExists(dir.File("ok.pdf")));
}

// A failed write deletes the file the document wrote, and nothing else: a
// device given as the output, or a link to one, stays in place.
TEST(DocumentFailureTest, FullDiskIsReportedAndADeviceIsNotDeleted) {
  if (!test::FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  test::TempDir dir;
  struct stat full {};
  ASSERT_EQ(::stat("/dev/full", &full), 0);
  std::vector<std::string> outputs = {dir.File("link-to-full.pdf")};
  ASSERT_EQ(::symlink("/dev/full", outputs[0].c_str()), 0);
  // A device node of the test's own, where the system lets us make one.
  if (::mknod(dir.File("full-device.pdf").c_str(), S_IFCHR | 0666, full.st_rdev) == 0)
    outputs.push_back(dir.File("full-device.pdf"));
  for (const std::string& path : outputs) {
    SCOPED_TRACE(path);
    TPDFDocument doc;
    doc.SetFileName(path);
    doc.BeginDoc();
    EXPECT_EQ(MessageOf([&] { doc.EndDoc(); }), "Stream write error");
    EXPECT_FALSE(doc.Generating());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << "the output was deleted";
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, full.st_rdev);
  }
  if (outputs.size() < 2) std::printf("[ note     ] no device node of our own: only the link was tried\n");
}

TEST(DocumentStateTest, IdleAndGeneratingRefusals) {
  test::TempDir dir;
  TPDFDocument doc;
  for (auto op : {+[](TPDFDocument& d) { d.EndDoc(); }, +[](TPDFDocument& d) { d.NewPage(); },
                  +[](TPDFDocument& d) { d.Abort(); }})
    EXPECT_EQ(MessageOf([&] { op(doc); }), "Generation PDF file not activated");
  EXPECT_EQ(doc.GetCanvas(), nullptr);

  doc.SetFileName(dir.File("a.pdf"));
  doc.BeginDoc();
  EXPECT_EQ(MessageOf([&] { doc.BeginDoc(); }), "Generation PDF file in progress");
  const char* progress = "Generation PDF file in progress";
  EXPECT_EQ(MessageOf([&] { doc.SetFileName("x"); }), progress);
  EXPECT_EQ(MessageOf([&] { doc.SetProtectionEnabled(false); }), progress) << "not compared";
  EXPECT_EQ(MessageOf([&] { doc.SetProtectionOptions({}); }), progress);
  EXPECT_EQ(MessageOf([&] { doc.SetOwnerPassword(""); }), progress);
  EXPECT_EQ(MessageOf([&] { doc.SetUserPassword(""); }), progress);
  EXPECT_EQ(MessageOf([&] { doc.SetOnePass(false); }), progress);
  EXPECT_EQ(MessageOf([&] { doc.SetUseScreenDC(true); }), "") << "compared: same value";
  EXPECT_EQ(MessageOf([&] { doc.SetUseScreenDC(false); }), progress);
  EXPECT_EQ(MessageOf([&] { doc.SetProtectionKeyLength(TPDFKeyLength::kl40); }), "");
  EXPECT_EQ(MessageOf([&] { doc.SetProtectionKeyLength(TPDFKeyLength::kl128); }), "Cannot change this value");
  EXPECT_EQ(MessageOf([&] { doc.SetEmulateStandardFont(false); }), "");
  EXPECT_EQ(MessageOf([&] { doc.SetEmulateStandardFont(true); }), "Cannot change this value");
  EXPECT_EQ(doc.FileName(), dir.File("a.pdf"));
  EXPECT_NE(doc.GetCanvas(), nullptr);
  EXPECT_TRUE(doc.CurrentPage()->CanvasHandedOut());
  doc.Abort();
  EXPECT_FALSE(test::FileExists(dir.File("a.pdf")));
}

TEST(DocumentStateTest, SettingsAndTheirCouplings) {
  TPDFDocument doc;
  EXPECT_EQ(doc.JPEGQuality(), 80);
  EXPECT_EQ(doc.Resolution(), 72);
  EXPECT_TRUE(doc.AutoCreateURL());
  EXPECT_TRUE(doc.UseScreenDC());
  EXPECT_EQ(doc.Version(), TPDFVersion::v13);
  doc.SetProtectionKeyLength(TPDFKeyLength::kl128);
  EXPECT_EQ(doc.Version(), TPDFVersion::v14);
  doc.SetVersion(TPDFVersion::v13);
  EXPECT_EQ(doc.ProtectionKeyLength(), TPDFKeyLength::kl40);

  doc.SetUseScreenDC(false);
  EXPECT_TRUE(doc.UseScreenDC()) << "no printer here: the screen's context stays";
  EXPECT_NE(doc.ReferenceDC(), nullptr);

  TPDFDocInfo info;
  info.Title = "T";
  info.Producer = "someone else";
  doc.SetDocumentInfo(info);
  EXPECT_EQ(doc.DocumentInfo().Title, "T");
  EXPECT_EQ(doc.DocumentInfo().Producer, "Tarvolin 3.x");
}

TEST(DocumentFileTest, TwoFilesRestartNumberingKeepTheCreationDateAndGetNewIdentifiers) {
  TPDFDocument doc;
  doc.SetFileName("same.pdf");
  std::string first, second;
  {
    FixedClock clock({2026, 1, 2, 3, 4, 5, 6});
    first = WriteToMemory(doc);
  }
  {
    FixedClock clock({2027, 1, 2, 3, 4, 5, 7});
    second = WriteToMemory(doc);
  }
  const test::PdfInspector a(first), b(second);
  EXPECT_EQ(a.NumbersInFileOrder(), b.NumbersInFileOrder());
  EXPECT_NE(a.Trailer(), b.Trailer()) << "the identifier follows the time of BeginDoc";
  EXPECT_EQ(a.Object(3)->Text, b.Object(3)->Text) << "same creation date";
}

TEST(DocumentFileTest, CatalogAndInformationDictionaryLines) {
  FixedClock clock;
  TPDFDocument doc;
  doc.SetFileName("c.pdf");
  doc.DocumentInfo().Title = "a (b) \\ c\r\nd";
  doc.SetPageLayout(TPageLayout::plTwoColumnRight);
  doc.SetPageMode(TPageMode::pmFullScreen);
  doc.SetViewerPreferences({TViewerPreference::vpCenterWindow, TViewerPreference::vpHideToolBar,
                            TViewerPreference::vpFitWindow, TViewerPreference::vpHideWindowUI,
                            TViewerPreference::vpHideMenuBar});
  const test::PdfInspector pdf(WriteToMemory(doc));
  EXPECT_NE(pdf.Object(3)->Text.find("/Title (a \\(b\\) \\\\ c\\r\\nd)\r\n"), std::string::npos);
  EXPECT_EQ(pdf.Object(6)->Text,
            "6 0 obj\r\n<</Type /Catalog\r\n /Pages 1 0 R\r\n/PageLayout /TwoColumnRight\r\n"
            "/ViewerPreferences <<\r\n/HideToolbar true\r\n/HideMenubar true\r\n/HideWindowUI true\r\n"
            "/FitWindow true\r\n/CenterWindow true\r\n>>\r\n/PageMode /FullScreen\r\n>>\r\nendobj\r\n");
}

TEST(DocumentFileTest, VersionHeaderFollowsTheSetting) {
  TPDFDocument doc;
  doc.SetFileName("v.pdf");
  doc.SetVersion(TPDFVersion::v14);
  EXPECT_EQ(WriteToMemory(doc).substr(0, 10), "%PDF-1.4\r\n");
}

}  // namespace
}  // namespace kelvo
