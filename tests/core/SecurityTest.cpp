#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/Encryption.h"
#include "core/PdfSyntax.h"
#include "core/TPDFDocument.h"
#include "core/TPDFPage.h"
#include "platform/base/Exception.h"
#include "platform/io/TMemoryStream.h"
#include "tests/core/DocumentFixture.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/PdfInspector.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

using namespace std::string_literals;
using O = TPDFCriptoOption;
using test::FixedClock;
using test::MessageOf;
using test::RunCommand;

const TPDFCtiptoOptions kAllOptions{O::coPrint,          O::coModifyStructure, O::coCopyInformation,
                                    O::coModifyAnnotation, O::coPrintHi,       O::coFillAnnotation,
                                    O::coExtractInfo,    O::coAssemble};

struct Protection {
  TPDFKeyLength KeyLength = TPDFKeyLength::kl40;
  std::string User;
  std::string Owner;
  TPDFCtiptoOptions Options;
};

void Protect(TPDFDocument& doc, const Protection& p) {
  doc.SetProtectionEnabled(true);
  doc.SetProtectionKeyLength(p.KeyLength);
  doc.SetUserPassword(p.User);
  doc.SetOwnerPassword(p.Owner);
  doc.SetProtectionOptions(p.Options);
}

std::size_t KeyBytes(TPDFKeyLength keyLength) { return keyLength == TPDFKeyLength::kl128 ? 16 : 5; }

std::string UsedKey(const TPDFDocument& doc) {
  return std::string(reinterpret_cast<const char*>(doc.FileKey().data()), KeyBytes(doc.ProtectionKeyLength()));
}

using test::Contents;
using test::WriteToMemory;

std::string UpperHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// ------------------------------------------------------------ derivation

// Every value below was computed once, outside this code base, with Python's
// hashlib MD5 and the ARC4 of the cryptography package, for a file named
// "secure.pdf" begun at the fixed clock's moment (identifier text
// "secure.pdfSat 26-12-2026 05:07:09.042").
constexpr const char* kKnownFileID = "175dcb1aef05f74df7130d61b6c744f3";

struct KnownCase {
  const char* Name;
  Protection Settings;
  std::int32_t P;
  std::string O;
  std::string Key;
  // All 32 bytes of U for 40-bit keys; for 128-bit keys the 16 computed
  // ones, the rest being arbitrary.
  std::string U;
  // "No Title" encrypted for object 3 (the information dictionary) and for
  // object 123456 hexadecimal.
  std::string Title3;
  std::string TitleFar;
};

const KnownCase kKnownCases[] = {
    {"Rc4Bits40EmptyPasswords",
     {TPDFKeyLength::kl40, "", "", {}},
     -64,
     "\x20\x55\xC7\x56\xC7\x2E\x1A\xD7\x02\x60\x8E\x81\x96\xAC\xAD\x44\x7A\xD3\x2D\x17\xCF\xF5\x83\x23\x5F\x6D\xD1\x5F"
     "\xED\x7D\xAB\x67"s,
     "\xFB\x79\x05\xCF\xC0"s,
     "\xCB\xF1\xE4\xA1\x6A\x8F\x35\x9C\x36\x31\xEB\x6A\xDF\x2D\x88\x2A\x7E\xCA\x10\x46\xCB\x6B\x4D\x7A\x1F\xCB\x74\x43"
     "\xA7\x4D\xF5\x8A"s,
     "\xEE\xF0\x30\xEB\xB9\xD3\x74\x1D"s,
     "\xAB\x1A\x78\xF9\x13\x52\xAD\x78"s},
    {"Rc4Bits40OwnerPasswordOnly",
     {TPDFKeyLength::kl40, "", "secret", {O::coPrint}},
     -60,
     "\xBE\x72\xFF\x44\x50\xD8\x72\x31\xD3\x18\xB7\x8F\x20\x4E\x75\x89\xBC\x88\x2E\x5A\x84\x2C\x5B\x52\x9F\x1F\x9D\xD0"
     "\xAC\x4D\xE2\xFC"s,
     "\xE0\x5F\xA0\xC0\x11"s,
     "\x0B\x05\x03\xAE\x2C\x44\x37\x69\x4C\x14\x81\x36\x36\x8F\xB6\xE6\xB6\xB1\x3E\x58\x5C\xC5\xBC\xF4\xE4\xEE\x48\x7E"
     "\x48\x11\x14\x4C"s,
     "\x63\x0E\x0D\xB6\xB2\x9B\xDE\x8E"s,
     "\x32\x01\xFF\x93\x16\x7A\x1B\x09"s},
    {"Rc4Bits128BothPasswords",
     {TPDFKeyLength::kl128, "user", "owner", {O::coPrint, O::coPrintHi}},
     -1852,
     "\x0B\xA3\x83\x5F\x88\xF9\x03\x88\xE7\x4E\x54\x58\x41\x25\xCE\x14\x2B\xE0\xDE\x24\xC6\xB0\xD3\x77\x46\xE0\x75\xB8"
     "\x91\x75\x66\x71"s,
     "\x4D\xBF\xC0\x95\x72\xBC\xBB\x1A\xC7\xA2\x71\x12\x28\x2B\x9D\x21"s,
     "\x01\xB3\x55\x1F\x29\x41\x7B\x75\x6F\x2D\x58\x70\x4C\xC5\x6B\xF0"s,
     "\x9F\xB9\xD9\xC5\x7E\xA6\x15\x43"s,
     "\xD1\xBC\xA4\x2C\x82\x7A\x02\x8C"s},
};

void PrintTo(const KnownCase& c, std::ostream* os) { *os << c.Name; }

class SecurityKnownValuesTest : public ::testing::TestWithParam<KnownCase> {};

TEST_P(SecurityKnownValuesTest, ValuesAndTheirLinesMatchAnIndependentDerivation) {
  const KnownCase& c = GetParam();
  const bool strong = c.Settings.KeyLength == TPDFKeyLength::kl128;
  FixedClock clock;
  TPDFDocument doc;
  doc.SetFileName("secure.pdf");
  Protect(doc, c.Settings);
  TMemoryStream out;
  doc.SetCallerStream(&out);
  doc.BeginDoc();

  EXPECT_EQ(doc.FileID(), kKnownFileID);
  EXPECT_EQ(doc.Permissions(), c.P);
  EXPECT_EQ(doc.OwnerValue(), c.O);
  EXPECT_EQ(UsedKey(doc), c.Key);
  const std::string u = doc.CalcUserValue();
  ASSERT_EQ(u.size(), 32u);
  EXPECT_EQ(u.substr(0, c.U.size()), c.U);
  for (std::size_t i = c.U.size(); i < u.size(); ++i) {
    const auto b = static_cast<unsigned char>(u[i]);
    EXPECT_TRUE(b >= 32 && b <= 231) << "arbitrary byte " << i << " is " << int{b};
  }
  EXPECT_EQ(doc.EncryptFor(3, "No Title"), c.Title3);
  EXPECT_EQ(EncryptString(true, doc.FileKey(), c.Settings.KeyLength, 0x123456, "No Title"), c.TitleFar);
  doc.EndDoc();

  const test::PdfInspector pdf(Contents(out));
  ASSERT_TRUE(pdf.Errors().empty()) << pdf.Errors().front();
  EXPECT_EQ(pdf.NumbersInFileOrder(), (std::vector<int>{3, 1, 4, 5, 2, 6, 7})) << "the Encrypt dictionary is last";
  EXPECT_NE(pdf.Object(3)->Text.find("/Title (" + EscapeString(c.Title3) + ")\r\n"), std::string::npos);
  // The clock also fixes the generator, so the U that Save computed is the
  // one computed above, arbitrary bytes included.
  EXPECT_EQ(pdf.Object(7)->Text, "7 0 obj\r\n<</Filter /Standard\r\n"s +
                                     (strong ? "/V 2\r\n/R 3\r\n/Length 128\r\n" : "/V 1\r\n/R 2\r\n") + "/P " +
                                     std::to_string(c.P) + "\r\n/O (" + EscapeString(c.O) + ")\r\n/U (" +
                                     EscapeString(u) + ")\r\n>>\r\nendobj\r\n");
  EXPECT_NE(pdf.Trailer().find("/Info 3 0 R\r\n/Encrypt 7 0 R\r\n/ID [<"s + kKnownFileID + "><" + kKnownFileID +
                               ">]\r\n"),
            std::string::npos)
      << pdf.Trailer();
}

INSTANTIATE_TEST_SUITE_P(SecurityCases, SecurityKnownValuesTest, ::testing::ValuesIn(kKnownCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct PermissionCase {
  TPDFKeyLength KeyLength;
  TPDFCtiptoOptions Options;
  std::int32_t P;
};

TEST(SecurityPermissionsTest, ValueFollowsKeyLengthAndOptionsWithOrWithoutProtection) {
  const PermissionCase cases[] = {
      {TPDFKeyLength::kl40, {}, -64},
      {TPDFKeyLength::kl40, {O::coPrint}, -60},
      {TPDFKeyLength::kl40, {O::coModifyStructure, O::coModifyAnnotation}, -24},
      {TPDFKeyLength::kl40, kAllOptions, -4},
      // The options of the later revision mean nothing to 40-bit keys.
      {TPDFKeyLength::kl40, {O::coPrintHi, O::coFillAnnotation, O::coExtractInfo, O::coAssemble}, -64},
      {TPDFKeyLength::kl128, {}, -3904},
      {TPDFKeyLength::kl128, {O::coPrint, O::coPrintHi}, -1852},
      {TPDFKeyLength::kl128, {O::coCopyInformation, O::coFillAnnotation, O::coAssemble}, -2608},
      {TPDFKeyLength::kl128, kAllOptions, -4},
  };
  for (const auto& c : cases) {
    for (bool enabled : {false, true}) {
      TPDFDocument doc;
      doc.SetFileName("p.pdf");
      doc.SetProtectionEnabled(enabled);
      doc.SetProtectionKeyLength(c.KeyLength);
      doc.SetProtectionOptions(c.Options);
      TMemoryStream out;
      doc.SetCallerStream(&out);
      doc.BeginDoc();
      EXPECT_EQ(doc.Permissions(), c.P) << "options " << int{c.Options.Bits()} << ", protection " << enabled;
      doc.Abort();
    }
  }
}

struct Derived {
  std::string O;
  std::string Key;
  std::string U;
  bool operator==(const Derived&) const = default;
};

Derived Derive(const Protection& p) {
  FixedClock clock;
  TPDFDocument doc;
  doc.SetFileName("secure.pdf");
  Protect(doc, p);
  TMemoryStream out;
  doc.SetCallerStream(&out);
  doc.BeginDoc();
  Derived d{doc.OwnerValue(), UsedKey(doc), doc.CalcUserValue()};
  doc.Abort();
  return d;
}

TEST(SecurityPasswordsTest, EmptyOwnerPasswordStandsForTheUserPassword) {
  for (auto kl : {TPDFKeyLength::kl40, TPDFKeyLength::kl128}) {
    const Derived same = Derive({kl, "reader", "reader", {O::coPrint}});
    EXPECT_EQ(Derive({kl, "reader", "", {O::coPrint}}), same);
    EXPECT_NE(Derive({kl, "reader", "other", {O::coPrint}}).O, same.O) << "the owner password counts";
  }
}

TEST(SecurityPasswordsTest, OnlyTheFirst32BytesOfAPasswordCount) {
  const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  for (auto kl : {TPDFKeyLength::kl40, TPDFKeyLength::kl128}) {
    const Derived cut = Derive({kl, forty.substr(0, 32), forty.substr(8, 32), {}});
    EXPECT_EQ(Derive({kl, forty, forty.substr(8), {}}), cut);
    const Derived shorter = Derive({kl, forty.substr(0, 31), forty.substr(8, 32), {}});
    EXPECT_NE(shorter.Key, cut.Key) << "the 32nd byte still counts";
  }
}

TEST(SecurityPasswordsTest, VersionCannotTakeTheKeyLengthDownWhileGenerating) {
  TPDFDocument doc;
  doc.SetFileName("v.pdf");
  Protect(doc, {TPDFKeyLength::kl128, "u", "o", {}});
  TMemoryStream out;
  doc.SetCallerStream(&out);
  doc.BeginDoc();
  EXPECT_EQ(MessageOf([&] { doc.SetVersion(TPDFVersion::v13); }), "Cannot change this value");
  EXPECT_EQ(doc.ProtectionKeyLength(), TPDFKeyLength::kl128);
  EXPECT_EQ(doc.Version(), TPDFVersion::v14);
  EXPECT_EQ(MessageOf([&] { doc.SetVersion(TPDFVersion::v14); }), "");
  doc.EndDoc();
  doc.SetVersion(TPDFVersion::v13);
  EXPECT_EQ(doc.ProtectionKeyLength(), TPDFKeyLength::kl40) << "idle, the coupling holds";
}

// ------------------------------------------------------------ per object

const TPDFFileKey kKey{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                       0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x0F};

TEST(SecurityObjectTest, WithoutProtectionOrDataNothingChanges) {
  for (auto kl : {TPDFKeyLength::kl40, TPDFKeyLength::kl128}) {
    EXPECT_EQ(EncryptString(false, kKey, kl, 3, "plain (text)"), "plain (text)");
    EXPECT_EQ(EncryptString(true, kKey, kl, 3, ""), "");
    EXPECT_EQ(EncryptHexString(false, kKey, kl, 3, "not hex, odd"), "not hex, odd");
    EXPECT_EQ(EncryptHexString(true, kKey, kl, 3, ""), "");
    TMemoryStream stream;
    stream.WriteText("stream data");
    EncryptStream(false, kKey, kl, 3, stream);
    EXPECT_EQ(Contents(stream), "stream data");
    TMemoryStream empty;
    EncryptStream(true, kKey, kl, 3, empty);
    EXPECT_EQ(empty.Size(), 0);
  }
}

TEST(SecurityObjectTest, EachObjectHasItsOwnKey) {
  const std::string text = "BT /F1 12 Tf (Hello) Tj ET";
  for (auto kl : {TPDFKeyLength::kl40, TPDFKeyLength::kl128}) {
    const std::string five = EncryptString(true, kKey, kl, 5, text);
    EXPECT_EQ(five.size(), text.size());
    EXPECT_NE(five, text);
    EXPECT_EQ(EncryptString(true, kKey, kl, 5, text), five) << "the same object, the same bytes";
    EXPECT_EQ(EncryptString(true, kKey, kl, 5, five), text) << "and the same operation decrypts";
    for (int other : {4, 6, 5 + 0x100, 5 + 0x10000})
      EXPECT_NE(EncryptString(true, kKey, kl, other, text), five) << "object " << other;
  }
}

TEST(SecurityObjectTest, FortyBitKeysUseOnlyTheFirstFiveKeyBytes) {
  TPDFFileKey changedTail = kKey;
  changedTail[5] ^= 1;
  changedTail[15] ^= 1;
  EXPECT_EQ(EncryptString(true, changedTail, TPDFKeyLength::kl40, 9, "text"),
            EncryptString(true, kKey, TPDFKeyLength::kl40, 9, "text"));
  EXPECT_NE(EncryptString(true, changedTail, TPDFKeyLength::kl128, 9, "text"),
            EncryptString(true, kKey, TPDFKeyLength::kl128, 9, "text"));
}

TEST(SecurityObjectTest, HexStringsAreEncryptedAsTheBytesTheyStandFor) {
  const std::string bytes = "\x00\xFF\x7A\x28\x0D"s;
  for (auto kl : {TPDFKeyLength::kl40, TPDFKeyLength::kl128}) {
    const std::string expected = UpperHex(EncryptString(true, kKey, kl, 12, bytes));
    EXPECT_EQ(EncryptHexString(true, kKey, kl, 12, "00FF7A280D"), expected);
    EXPECT_EQ(EncryptHexString(true, kKey, kl, 12, "00ff7a280d"), expected) << "lower-case digits";
    EXPECT_EQ(EncryptHexString(true, kKey, kl, 12, "00ff7a280d7"), expected) << "odd last digit dropped";
    EXPECT_EQ(EncryptHexString(true, kKey, kl, 12, "4"), "");
    EXPECT_THROW(EncryptHexString(true, kKey, kl, 12, "00G1"), EConvertError);
  }
}

TEST(SecurityObjectTest, StreamsAreEncryptedInPlaceKeepingPositionAndSize) {
  const std::string data = "0 0 m 10 10 l S\r\n";
  for (auto kl : {TPDFKeyLength::kl40, TPDFKeyLength::kl128}) {
    const std::string expected = EncryptString(true, kKey, kl, 7, data);
    TMemoryStream own;
    own.WriteText(data);
    own.SetPosition(4);
    EncryptStream(true, kKey, kl, 7, own);
    EXPECT_EQ(Contents(own), expected);
    EXPECT_EQ(own.Position(), 4);

    // Over a caller's block: the data must still go out encrypted, and the
    // caller's bytes must not change.
    const std::string block = data;
    TMemoryStream over;
    over.SetPointer(block.data(), block.size());
    over.SetPosition(2);
    EncryptStream(true, kKey, kl, 7, over);
    EXPECT_EQ(Contents(over), expected);
    EXPECT_EQ(over.Position(), 2);
    EXPECT_EQ(block, data);
  }
}

// ------------------------------------------------------------ whole files

const char* const kTitle = "Secret Title (draft) \\ 1";

// Two pages with the same lines, so that the per-object keys show.
void DrawTwoPages(TPDFDocument& doc) {
  for (int page = 0; page < 2; ++page) {
    if (page > 0) doc.NewPage();
    for (int i = 0; i < 20; ++i) doc.CurrentPage()->AppendLine("0 0 m " + std::to_string(10 * i) + " 10 l S");
  }
}

struct FileCase {
  const char* Name;
  Protection Settings;
  TCompressionType Compression;
  bool OnePass;
  std::int32_t P;
  // Permission names as qpdf --show-encryption prints them.
  std::vector<std::string> Allowed;
  std::vector<std::string> Refused;
};

const FileCase kFileCases[] = {
    {"Bits40NoPasswords",
     {TPDFKeyLength::kl40, "", "", {}},
     TCompressionType::ctNone,
     false,
     -64,
     {},
     {"print low resolution", "modify other", "extract for any purpose", "modify annotations"}},
    {"Bits40OwnerOnlyPrint",
     {TPDFKeyLength::kl40, "", "owner40", {O::coPrint}},
     TCompressionType::ctFlate,
     false,
     -60,
     {"print low resolution", "print high resolution"},
     {"modify other", "extract for any purpose", "modify annotations"}},
    {"Bits40BothPasswordsEverything",
     {TPDFKeyLength::kl40, "user40", "owner40", kAllOptions},
     TCompressionType::ctNone,
     true,
     -4,
     {"print low resolution", "modify other", "extract for any purpose", "modify annotations"},
     {}},
    {"Bits128NoPasswords",
     {TPDFKeyLength::kl128, "", "", {}},
     TCompressionType::ctFlate,
     false,
     -3904,
     {},
     {"print low resolution", "print high resolution", "modify other", "extract for any purpose",
      "extract for accessibility", "modify annotations", "modify forms", "modify document assembly"}},
    {"Bits128UserOnlyPrintHigh",
     {TPDFKeyLength::kl128, "user128", "", {O::coPrint, O::coPrintHi}},
     TCompressionType::ctFlate,
     true,
     -1852,
     {"print low resolution", "print high resolution"},
     {"modify other", "extract for any purpose", "extract for accessibility", "modify annotations",
      "modify forms", "modify document assembly"}},
    {"Bits128BothPasswordsCopyAndAssemble",
     {TPDFKeyLength::kl128, "user128", "owner128", {O::coCopyInformation, O::coExtractInfo, O::coAssemble}},
     TCompressionType::ctNone,
     false,
     -2352,
     {"extract for any purpose", "extract for accessibility", "modify document assembly"},
     {"print low resolution", "print high resolution", "modify other", "modify annotations", "modify forms"}},
    {"Bits128LongPasswords",
     {TPDFKeyLength::kl128, "a user password of more than 32 bytes", "an owner password of more than 32 bytes",
      kAllOptions},
     TCompressionType::ctFlate,
     false,
     -4,
     {"print high resolution", "modify other", "extract for any purpose", "modify annotations", "modify forms",
      "modify document assembly"},
     {}},
};

// The same document written with and without protection. The file name and
// the clock are the same, so the identifiers are too.
struct Twins {
  std::string Protected;
  std::string Plain;
};

Twins WriteTwins(const Protection& protection, TCompressionType compression, bool onePass,
                 const std::string& title = kTitle) {
  FixedClock clock;
  Twins twins;
  for (bool protect : {true, false}) {
    TPDFDocument doc;
    doc.SetFileName("secure.pdf");
    doc.SetCompression(compression);
    doc.SetOnePass(onePass);
    doc.SetProtectionKeyLength(protection.KeyLength);
    if (protect) Protect(doc, protection);
    doc.DocumentInfo().Title = title;
    (protect ? twins.Protected : twins.Plain) = WriteToMemory(doc, DrawTwoPages);
  }
  return twins;
}

std::vector<std::string> PasswordArgs(const std::string& password) {
  if (password.empty()) return {};
  return {"--password=" + password};
}

std::vector<std::string> Command(std::vector<std::string> head, const std::vector<std::string>& more) {
  head.insert(head.end(), more.begin(), more.end());
  return head;
}

// qpdf's own rewrite of the file, decrypted; what stays is what a reader sees.
std::string QpdfRewrite(const test::TempDir& dir, const std::string& name, const std::string& password) {
  const std::string out = dir.File(name + ".qpdf");
  const auto r = RunCommand(Command({"qpdf", "--decrypt", "--static-id", "--object-streams=disable",
                                     "--stream-data=preserve"},
                                    Command(PasswordArgs(password), {dir.File(name), out})));
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  return test::FileExists(out) ? test::ReadFileBytes(out) : "";
}

::testing::AssertionResult QpdfCheck(const std::string& path, const std::string& password) {
  const auto r = RunCommand(Command({"qpdf", "--check"}, Command(PasswordArgs(password), {path})));
  if (r.ExitCode != 0 || r.Output.find("WARNING") != std::string::npos ||
      r.Output.find("No syntax or stream encoding errors found") == std::string::npos)
    return ::testing::AssertionFailure() << "qpdf --check (exit " << r.ExitCode << "):\n" << r.Output;
  return ::testing::AssertionSuccess();
}

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.Name; }

class SecurityFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(SecurityFileTest, ReadersOpenCheckAndDecryptIt) {
  const FileCase& c = GetParam();
  const Protection& p = c.Settings;
  const Twins twins = WriteTwins(p, c.Compression, c.OnePass);
  test::TempDir dir;
  const std::string path = dir.File("protected.pdf");
  test::WriteFileBytes(path, twins.Protected);
  test::WriteFileBytes(dir.File("plain.pdf"), twins.Plain);

  // Our own reading: the same structure, other bytes, each content stream
  // with its own key.
  const test::PdfInspector pdf(twins.Protected), plain(twins.Plain);
  ASSERT_TRUE(plain.Errors().empty()) << plain.Errors().front();
  for (const auto& error : pdf.Errors())
    EXPECT_NE(error.find("invalid zlib data"), std::string::npos) << "only encrypted streams do not inflate: " << error;
  std::vector<std::string> raw;
  for (const auto& o : pdf.Objects()) {
    if (!o.HasStream) continue;
    const test::PdfObject* twin = plain.Object(o.Number);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(o.Length, static_cast<long long>(o.RawStream.size()));
    EXPECT_EQ(o.RawStream.size(), twin->RawStream.size()) << "encryption keeps the length";
    EXPECT_NE(o.RawStream, twin->RawStream);
    raw.push_back(o.RawStream);
  }
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_NE(raw[0], raw[1]) << "the two pages' equal contents are encrypted with different keys";

  // The password that opens the file for reading, and the one that shows
  // the owner's view.
  const std::string reader = p.User;
  const std::string owner = p.Owner.empty() ? p.User : p.Owner;
  EXPECT_TRUE(QpdfCheck(path, reader));

  const auto shown = RunCommand(Command({"qpdf", "--show-encryption"}, Command(PasswordArgs(owner), {path})));
  EXPECT_EQ(shown.ExitCode, 0) << shown.Output;
  EXPECT_NE(shown.Output.find("R = " + std::string(p.KeyLength == TPDFKeyLength::kl128 ? "3" : "2") + "\n"),
            std::string::npos)
      << shown.Output;
  EXPECT_NE(shown.Output.find("P = " + std::to_string(c.P) + "\n"), std::string::npos) << shown.Output;
  if (!owner.empty()) {
    EXPECT_NE(shown.Output.find("Supplied password is owner password"), std::string::npos) << shown.Output;
    EXPECT_NE(shown.Output.find("User password = " + p.User.substr(0, 32) + "\n"), std::string::npos)
        << "the owner password recovers the user password from O:\n"
        << shown.Output;
  }
  for (const auto& name : c.Allowed)
    EXPECT_NE(shown.Output.find(name + ": allowed\n"), std::string::npos) << name << "\n" << shown.Output;
  for (const auto& name : c.Refused)
    EXPECT_NE(shown.Output.find(name + ": not allowed\n"), std::string::npos) << name << "\n" << shown.Output;

  // Decrypted, it is the document written without protection.
  EXPECT_EQ(QpdfRewrite(dir, "protected.pdf", reader), QpdfRewrite(dir, "plain.pdf", ""));
  if (!owner.empty()) {
    EXPECT_EQ(QpdfRewrite(dir, "protected.pdf", owner), QpdfRewrite(dir, "plain.pdf", ""));
  }

  for (const auto& [option, password] : {std::pair{"-upw", reader}, std::pair{"-opw", owner}}) {
    std::vector<std::string> argv{"pdfinfo"};
    if (!password.empty()) argv.insert(argv.end(), {option, password});
    argv.push_back(path);
    const auto info = RunCommand(argv);
    EXPECT_EQ(info.ExitCode, 0) << option << "\n" << info.Output;
    EXPECT_NE(info.Output.find("Title:           "s + kTitle + "\n"), std::string::npos) << option << "\n"
                                                                                      << info.Output;
  }

  if (!p.User.empty()) {
    const auto refused = RunCommand({"qpdf", "--check", "--password=wrong" + p.User, path});
    EXPECT_NE(refused.ExitCode, 0) << refused.Output;
    EXPECT_NE(refused.Output.find("invalid password"), std::string::npos) << refused.Output;
    const auto none = RunCommand({"qpdf", "--check", path});
    EXPECT_NE(none.ExitCode, 0) << "a user password is asked for:\n" << none.Output;
  }
}

INSTANTIATE_TEST_SUITE_P(SecurityCases, SecurityFileTest, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SecurityFileDetailsTest, EncryptedBytesThatNeedEscapesAreEscaped) {
  const Protection p{TPDFKeyLength::kl128, "", "owner", {}};
  // RC4 is its own inverse: a title encrypted for the information
  // dictionary is one whose encrypted form is the wanted bytes. With two
  // pages the dictionary is object 4.
  const std::string wanted = "a()\\\n\rz";
  TPDFFileKey fileKey{};
  {
    FixedClock clock;
    TPDFDocument doc;
    doc.SetFileName("secure.pdf");
    Protect(doc, p);
    TMemoryStream out;
    doc.SetCallerStream(&out);
    doc.BeginDoc();
    fileKey = doc.FileKey();
    doc.Abort();
  }
  const std::string title = EncryptString(true, fileKey, p.KeyLength, 4, wanted);
  const Twins twins = WriteTwins(p, TCompressionType::ctNone, false, title);

  const test::PdfInspector pdf(twins.Protected);
  ASSERT_TRUE(pdf.Errors().empty()) << pdf.Errors().front();
  EXPECT_NE(pdf.Object(4)->Text.find("\r\n/Title (a\\(\\)\\\\\\n\\rz)\r\n"), std::string::npos) << pdf.Object(4)->Text;

  test::TempDir dir;
  test::WriteFileBytes(dir.File("protected.pdf"), twins.Protected);
  test::WriteFileBytes(dir.File("plain.pdf"), twins.Plain);
  EXPECT_TRUE(QpdfCheck(dir.File("protected.pdf"), ""));
  EXPECT_EQ(QpdfRewrite(dir, "protected.pdf", ""), QpdfRewrite(dir, "plain.pdf", ""));
}

TEST(SecurityFileDetailsTest, FixedClockGivesTheSameFileEveryRun) {
  for (auto kl : {TPDFKeyLength::kl40, TPDFKeyLength::kl128}) {
    const Protection p{kl, "user", "owner", {O::coPrint}};
    const std::string first = WriteTwins(p, TCompressionType::ctFlate, false).Protected;
    EXPECT_EQ(WriteTwins(p, TCompressionType::ctFlate, false).Protected, first);
  }
}

}  // namespace
}  // namespace kelvo
