/*
 * Turns a resource file into a drawing surface. The format attribute picks PNG, JPEG, or a JPEG
 * paired with a PNG mask. DecodeFile reads each file through the owner and decodes it, and
 * BuildSurface copies the pixels row by row into a new surface. LoadData decodes at most once
 * until UnloadData clears decoded_. The size and surface getters trigger loading first for
 * resources marked for loading on demand.
 */
#include "engine/image_resource.h"

#include <cstring>
#include <memory>

#include "core/file_lookup.h"
#include "core/log.h"
#include "core/stream.h"

namespace zk {

// "pics/a.png" gives "pics/a.jpg"; a name shorter than four characters is dropped whole, so "ab"
// gives ".jpg".
std::string PairedJpegName(const std::string& file_name) {
  return file_name.substr(0, file_name.size() >= 4 ? file_name.size() - 4 : 0) + ".jpg";
}

void TImageResource::LoadIfDemanded() {
  if (load_by_demand_) LoadData();
}

int32_t TImageResource::GetWidth() {
  LoadIfDemanded();
  return image_width_;
}

int32_t TImageResource::GetHeight() {
  LoadIfDemanded();
  return image_height_;
}

Ref<ISurface> TImageResource::GetSurface() {
  LoadIfDemanded();
  return surface_;
}

void TImageResource::LoadData() {
  // Taken before the base step runs, so the log test below sees the state this call started with.
  const bool at_first_use = GetLoadByDemand();
  TResource::LoadData();
  // decoded_ is set before Decode, so a picture that fails is not decoded again on every getter
  // call until UnloadData.
  if (decoded_) return;
  decoded_ = true;
  Decode();
  // A picture loaded with its resource file stops that loading when it fails; one decoded at
  // its first use has no such step, so the log at least says which file is drawn as nothing.
  if (at_first_use && !decode_failure_.empty())
    LogFailure(decode_failure_ + "; it is drawn as nothing");
}

void TImageResource::UnloadData() {
  TResource::UnloadData();
  surface_.reset();
  decoded_ = false;
  decode_failure_.clear();
}

bool TImageResource::Exists() {
  return owner_ && owner_->OpenResourceStream(file_name_) != nullptr;
}

void TImageResource::LoadProperties(IHierStorage* node) {
  TResource::LoadProperties(node);
  format_ = TImageFormat(ReadEnumAttr(node, "format", kImageFormatNames, ifUnknown));
}

void TImageResource::SaveProperties(IHierStorage* node) {
  TResource::SaveProperties(node);
  WriteEnumAttr(node, "format", kImageFormatNames, format_, format_ != ifUnknown);
}

bool TImageResource::ReadFile(const std::string& file_name, std::string& bytes) {
  if (!owner_) return false;
  std::unique_ptr<TStream> stream = owner_->OpenResourceStream(file_name);
  if (!stream) return false;
  // Empty for a file that cannot be read or is larger than any file the lookup reads whole.
  bytes = StreamToString(*stream);
  return true;
}

bool TImageResource::DecodeFile(const std::string& file_name, bool png, TDecodedImage& image) {
  const std::string shown = "the picture \"" + ApplyNameRules(file_name) + "\"";
  std::string bytes;
  // An empty read counts as a read failure only when the lookup reports the file as too large. An
  // empty file goes on to the decoder, which rejects it as damaged because it is shorter than any
  // header.
  if (!ReadFile(file_name, bytes) || (bytes.empty() && LastReadTooLarge())) {
    decode_failure_ = shown + " " + UnreadFileProblem();
    return false;
  }
  const DecodeResult result = png ? DecodePng(bytes, image) : DecodeJpeg(bytes, image);
  if (result == DecodeResult::Failed) {
    decode_failure_ =
        shown + " is damaged (it cannot be decoded as " + (png ? "a PNG" : "a JPEG") + " picture)";
    return false;
  }
  return true;
}

void TImageResource::Decode() {
  decode_failure_.clear();
  TDecodedImage image;
  switch (format_) {
    case ifPng:
      if (DecodeFile(file_name_, true, image)) BuildSurface(image, true);
      break;
    case ifJpeg:
      if (DecodeFile(file_name_, false, image)) BuildSurface(image, false);
      break;
    // The PNG mask is decoded first; if it fails the JPEG is never read, and decode_failure_ names
    // whichever file failed.
    case ifJpegWithPngMask: {
      TDecodedImage mask;
      if (!DecodeFile(file_name_, true, mask)) break;
      if (!DecodeFile(PairedJpegName(file_name_), false, image)) break;
      // A Partial mask leaves its undecoded rows zero, so those rows get alpha 0 just like pixels
      // beyond the mask's size.
      ApplyMaskAlpha(image, mask);
      // Alpha is marked present because the mask supplies it; a plain JPEG passes false since all
      // its alpha bytes are 255.
      BuildSurface(image, true);
      break;
    }
    default:
      break;
  }
}

void TImageResource::BuildSurface(const TDecodedImage& image, bool has_alpha) {
  image_width_ = image.Width;
  image_height_ = image.Height;
  Ref<TSurface> surface = Create<TSurface>();
  surface->SetSize(image.Width, image.Height);
  surface->SetHasAlpha(has_alpha);
  // The row copy assumes each scan line holds Width 32-bit pixels. It runs only when the surface
  // took exactly the decoded size; otherwise the surface is stored as SetSize left it, and the
  // reported size is still the decoded one.
  if (surface->GetWidth() == image.Width && surface->GetHeight() == image.Height) {
    const size_t row_bytes = size_t(image.Width) * sizeof(uint32_t);
    for (int32_t y = 0; y < image.Height; ++y)
      std::memcpy(surface->GetScanLine(y), image.Pixels.data() + size_t(y) * size_t(image.Width),
                  row_bytes);
  }
  surface_ = Ref<ISurface>(surface);
}

void TImageResource::CopyTo(TNamedObject& target) const {
  TResource::CopyTo(target);
  // Only image resources receive the picture fields. The target gets the same surface reference,
  // and decode_failure_ is not carried over.
  auto* t = dynamic_cast<TImageResource*>(&target);
  if (!t) return;
  t->surface_ = surface_;
  t->decoded_ = decoded_;
  t->format_ = format_;
  t->image_width_ = image_width_;
  t->image_height_ = image_height_;
}

}  // namespace zk
