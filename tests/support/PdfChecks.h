#pragma once
// Checks of written PDF files with real readers: qpdf --check (any warning or
// error fails) and pdftoppm (an error fails).
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::test {

struct CommandResult {
  int ExitCode = -1;
  std::string Output;  // standard output and standard error together
};

// Runs a program with arguments (no shell) and collects what it prints.
CommandResult RunCommand(const std::vector<std::string>& argv);

::testing::AssertionResult QpdfCheck(const std::string& pdfPath);
// Renders every page at a low resolution into Folder; the PNG names start with Prefix.
::testing::AssertionResult RenderPages(const std::string& pdfPath, const std::string& folder,
                                       const std::string& prefix = "page", int dpi = 18);
// Both checks.
::testing::AssertionResult CheckPdf(const std::string& pdfPath);

}  // namespace kelvo::test
