#pragma once
// The module's one document, for the host's tests.
namespace kelvo {
class TPDFDocument;
namespace host {
// The document created by BeginDoc and not yet freed by EndDoc, or null.
TPDFDocument* CurrentDocument();
}  // namespace host
}  // namespace kelvo
