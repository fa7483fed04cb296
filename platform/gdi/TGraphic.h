#pragma once
// The class library's base of pictures: bitmaps, JPEG images, metafiles.
// Callers that take any picture find out which kind they have by its class.
namespace kelvo {

class TBitmap;

class TGraphic {
public:
  virtual ~TGraphic() = default;

  // The class's name, for messages.
  virtual const char* ClassName() const = 0;
  // The size in pixels.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }

  // Puts this picture into Bitmap, replacing what it held: what
  // TBitmap::Assign does with a kind of picture it does not know itself.
  // Raises EConvertError "Cannot assign a <class> to a TBitmap" for a kind
  // that cannot become a bitmap.
  virtual void AssignTo(TBitmap& bitmap) const;

protected:
  TGraphic() = default;
  TGraphic(const TGraphic&) = default;
  TGraphic& operator=(const TGraphic&) = default;
};

}  // namespace kelvo
