#pragma once
// The messages of the TrueType readers and subset builders. They are raised
// as the class library's plain Exception and reach the host unchanged.
namespace kelvo {

// A table the face lacks, or a face that is not TrueType.
inline constexpr const char* kCannotReceiveFontData = "Cannot recieve data from font";
// The Unicode font data: a table whose contents contradict its length or
// each other.
inline constexpr const char* kUnknownFontFormat = "Incorrect or unknown font format";
// The single-byte subset: the same, for the tables it reads.
inline constexpr const char* kFontOffsetError = "Offset Error";

}  // namespace kelvo
