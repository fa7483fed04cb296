#pragma once
// The engine's own exception; its texts are those of the module's string table.
#include "platform/base/Exception.h"

namespace kelvo {

class TPDFException : public Exception {
public:
  using Exception::Exception;
};

// The message texts.
inline constexpr const char* SGenerationInProgress = "Generation PDF file in progress";
inline constexpr const char* SGenerationNotActivated = "Generation PDF file not activated";
inline constexpr const char* SCannotChangeValue = "Cannot change this value";
inline constexpr const char* SOutOfRange = "Out of range";
inline constexpr const char* SPageInProgress = "Page in progress";
inline constexpr const char* SCanvasAlreadyCreated = "Canvas for this page already created";
inline constexpr const char* SMaskHasMask = "Mask Image cannot have mask";
inline constexpr const char* SMaskOutOfBound = "Unknow Mask Image. Out of bound.";
inline constexpr const char* SNotMaskImage = "Mask Image not marked as \"Mask Image\".";
inline constexpr const char* SMaskNeedsBitmap = "Create Mask available only for bitmap images";
inline constexpr const char* SNotValidImage = "Not valid image.";
inline constexpr const char* SCCITTNeedsBitmap = "CCITT compression work only for bitmap";
inline constexpr const char* SCannotConvertToUnicode = "Cannot convert text to unicode";
inline constexpr const char* SCannotCreateURLToWatermark = "Cannot create URL to watermark";
inline constexpr const char* SURLCannotBeEmpty = "URL cannot be empty";

}  // namespace kelvo
