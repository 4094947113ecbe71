#pragma once

#include <cstdint>
#include <string>

#include "engine/image_decoder.h"
#include "engine/resource.h"
#include "engine/surface.h"

namespace zk {

// A resource whose data is a picture.
class IImageResource : public virtual IResource {
 public:
  // Each of the three loads the picture first when the resource is marked for loading on
  // demand.
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
  // Shared: callers draw from it and never change it. Null when there is no picture.
  virtual Ref<ISurface> GetSurface() = 0;
};

// Image formats of the "format" attribute, by index in kImageFormatNames.
enum TImageFormat : uint8_t {
  ifPng = 0,
  ifJpeg = 1,
  // Colours from a JPEG, alpha from the red channel of a PNG (a grey-scale mask).
  ifJpegWithPngMask = 2,
  ifUnknown = 3,
};
inline constexpr const char* kImageFormatNames = "/png/jpeg/jpng/unknown";

// "ImageResource": a PNG, a JPEG, or a JPEG with a PNG mask ("jpng") decoded into a surface
// once, when loaded. Without a known "format" nothing is decoded. For "jpng", "file" names the
// PNG and the JPEG is the same path with ".jpg" in place of its last four characters; the
// surface has the JPEG's size and takes its alpha from the PNG's red channel, 0 where the PNG
// has no pixel.
//
// A file that cannot be opened or decoded leaves the resource without a surface; a file that
// ends early or is damaged after its header gives the rows decoded before the fault, the rest
// transparent black. A failed decoding is not retried until UnloadData.
class TImageResource : public TResource, public virtual IImageResource {
 public:
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  Ref<ISurface> GetSurface() override;

  // Decodes once (the base step first).
  void LoadData() override;
  // Drops the surface (widgets that hold it keep it alive) and allows decoding again; the
  // width and height keep their values.
  void UnloadData() override;
  // True when the owner can open "file".
  bool Exists() override;

  void LoadProperties(IHierStorage* node) override;
  // "format" unless it is unknown.
  void SaveProperties(IHierStorage* node) override;

  TImageFormat GetFormat() const noexcept { return format_; }
  bool GetDecoded() const noexcept { return decoded_; }
  void CopyTo(TNamedObject& target) const override;
  // Why the last decoding gave no surface, naming the picture file ("the picture \"...\" is
  // missing or cannot be read"); empty when it gave one or none was tried since UnloadData.
  const std::string& DecodeFailure() const noexcept { return decode_failure_; }

 protected:
  // Asks for LoadData first when the resource waits for loading on demand.
  void LoadIfDemanded();

  Ref<ISurface> surface_;
  bool decoded_ = false;
  TImageFormat format_ = ifUnknown;
  int32_t image_width_ = 0;
  int32_t image_height_ = 0;

 private:
  void Decode();
  // The whole file read through the owner; false when it cannot be opened or read.
  bool ReadFile(const std::string& file_name, std::string& bytes);
  // Decodes one file; false when no picture was obtained.
  bool DecodeFile(const std::string& file_name, bool png, TDecodedImage& image);
  void BuildSurface(const TDecodedImage& image, bool has_alpha);

  std::string decode_failure_;
};

// The path of the colour picture of a "jpng" pair: File without its last four characters,
// followed by ".jpg".
std::string PairedJpegName(const std::string& file_name);

}  // namespace zk
