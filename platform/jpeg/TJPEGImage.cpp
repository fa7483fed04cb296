#include "platform/jpeg/TJPEGImage.h"

// libjpeg's header needs the standard types declared first.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

namespace kelvo {

namespace {

// libjpeg reports a fatal error through error_exit, which must not return:
// it jumps back to the call that started the work, which then raises. The
// frames between are libjpeg's own, so no C++ exception crosses them.
struct TErrorManager {
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX] = {};
};

void ErrorExit(j_common_ptr info) {
  auto* manager = reinterpret_cast<TErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->Message);
  std::longjmp(manager->Jump, 1);
}

// Warnings (corrupt data that libjpeg can get past) are not printed.
void Silent(j_common_ptr) {}

void InstallErrors(TErrorManager& manager) {
  jpeg_std_error(&manager.Base);
  manager.Base.error_exit = ErrorExit;
  manager.Base.output_message = Silent;
}

struct TCompressJob {
  jpeg_compress_struct Info{};
  TErrorManager Errors;
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
};

// Compresses a pf24bit bitmap; false with Errors.Message set on failure.
bool Compress(TCompressJob& job, const TBitmap& bitmap, int quality, bool progressive, bool grayscale) {
  InstallErrors(job.Errors);
  job.Info.err = &job.Errors.Base;
  if (setjmp(job.Errors.Jump) != 0) {
    jpeg_destroy_compress(&job.Info);
    return false;
  }
  jpeg_create_compress(&job.Info);
  jpeg_mem_dest(&job.Info, &job.Buffer, &job.Size);
  job.Info.image_width = static_cast<JDIMENSION>(bitmap.Width());
  job.Info.image_height = static_cast<JDIMENSION>(bitmap.Height());
  job.Info.input_components = 3;
  job.Info.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&job.Info);
  if (grayscale) jpeg_set_colorspace(&job.Info, JCS_GRAYSCALE);
  jpeg_set_quality(&job.Info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&job.Info);
  jpeg_start_compress(&job.Info, TRUE);
  while (job.Info.next_scanline < job.Info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(bitmap.ScanLine(static_cast<int>(job.Info.next_scanline)));
    jpeg_write_scanlines(&job.Info, &row, 1);
  }
  jpeg_finish_compress(&job.Info);
  jpeg_destroy_compress(&job.Info);
  return true;
}

struct TDecompressJob {
  jpeg_decompress_struct Info{};
  TErrorManager Errors;
  int Width = 0;
  int Height = 0;
  int Components = 0;
};

// Reads the header, and with a bitmap of the header's size (pf24bit) the
// pixels into it; false with Errors.Message set on failure.
bool Decompress(TDecompressJob& job, const std::vector<std::uint8_t>& data, TBitmap* bitmap) {
  InstallErrors(job.Errors);
  job.Info.err = &job.Errors.Base;
  if (setjmp(job.Errors.Jump) != 0) {
    jpeg_destroy_decompress(&job.Info);
    return false;
  }
  jpeg_create_decompress(&job.Info);
  jpeg_mem_src(&job.Info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&job.Info, TRUE);
  job.Width = static_cast<int>(job.Info.image_width);
  job.Height = static_cast<int>(job.Info.image_height);
  job.Components = job.Info.num_components;
  if (bitmap != nullptr) {
    job.Info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&job.Info);
    while (job.Info.output_scanline < job.Info.output_height) {
      JSAMPROW row = bitmap->ScanLine(static_cast<int>(job.Info.output_scanline));
      jpeg_read_scanlines(&job.Info, &row, 1);
    }
    jpeg_finish_decompress(&job.Info);
  }
  jpeg_destroy_decompress(&job.Info);
  return true;
}

}  // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(const TGraphic& source) {
  if (&source == this) return;
  if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(&source)) {
    data_ = jpeg->data_;
    bitmap_.reset();
    if (jpeg->bitmap_) {
      bitmap_ = std::make_unique<TBitmap>();
      bitmap_->Assign(*jpeg->bitmap_);
    }
    width_ = jpeg->width_;
    height_ = jpeg->height_;
    progressive_ = jpeg->progressive_;
    quality_ = jpeg->quality_;
    grayscale_ = jpeg->grayscale_;
    return;
  }
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(&source)) {
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(*bitmap);
    copy->SetPixelFormat(TPixelFormat::pf24bit);
    bitmap_ = std::move(copy);
    data_.clear();
    width_ = bitmap_->Width();
    height_ = bitmap_->Height();
    return;
  }
  throw EConvertError(std::string("Cannot assign a ") + source.ClassName() + " to a TJPEGImage");
}

void TJPEGImage::AssignTo(TBitmap& bitmap) const {
  if (bitmap_) {
    bitmap.Assign(*bitmap_);
    return;
  }
  TDecompressJob header;
  if (!Decompress(header, data_, nullptr)) throw EJPEG(header.Errors.Message);
  // Sized (and so checked against the largest bitmap) before libjpeg
  // allocates anything for the pixels.
  TBitmap decoded;
  decoded.SetPixelFormat(TPixelFormat::pf24bit);
  decoded.SetSize(header.Width, header.Height);
  TDecompressJob job;
  if (!Decompress(job, data_, &decoded)) throw EJPEG(job.Errors.Message);
  bitmap.Assign(decoded);
}

void TJPEGImage::SettingChanged() {
  if (bitmap_) data_.clear();
}

void TJPEGImage::SetProgressiveEncoding(bool progressive) {
  if (progressive == progressive_) return;
  progressive_ = progressive;
  SettingChanged();
}

void TJPEGImage::SetCompressionQuality(int quality) {
  if (quality == quality_) return;
  quality_ = quality;
  SettingChanged();
}

void TJPEGImage::SetGrayscale(bool grayscale) {
  if (grayscale == grayscale_) return;
  grayscale_ = grayscale;
  SettingChanged();
}

void TJPEGImage::LoadFromStream(TStream& stream) {
  const std::int64_t size = stream.Size() - stream.Position();
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size > 0 ? size : 0));
  if (!data.empty()) stream.ReadBuffer(data.data(), data.size());
  TDecompressJob header;
  if (!Decompress(header, data, nullptr)) throw EJPEG(header.Errors.Message);
  data_ = std::move(data);
  bitmap_.reset();
  width_ = header.Width;
  height_ = header.Height;
  grayscale_ = header.Components == 1;
}

void TJPEGImage::SaveToStream(TStream& stream) const {
  if (data_.empty() && bitmap_) {
    TCompressJob job;
    const bool ok = Compress(job, *bitmap_, quality_, progressive_, grayscale_);
    if (ok) data_.assign(job.Buffer, job.Buffer + job.Size);
    std::free(job.Buffer);
    if (!ok) throw EJPEG(job.Errors.Message);
  }
  if (!data_.empty()) stream.WriteBuffer(data_.data(), data_.size());
}

}  // namespace kelvo
