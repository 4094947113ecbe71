// The picture made of a JPEG and a PNG mask ("jpng") as an image resource loads it: the input
// is split into the mask (its first two bytes give the mask's length) and the JPEG. Loading
// never fails loudly; a picture that results is within the caps, has the JPEG's size, and
// draws its alpha from the mask.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "core/object.h"
#include "core/stream.h"
#include "engine/image_decoder.h"
#include "engine/image_resource.h"
#include "engine/resource.h"

namespace {

// Serves the two files of the pair from memory.
class TPairOwner : public zk::TAbstractObject, public zk::IResourceOwner {
 public:
  std::map<std::string, std::string> files;

  std::unique_ptr<zk::TStream> OpenResourceStream(const std::string& file_name) override {
    auto it = files.find(file_name);
    if (it == files.end()) return nullptr;
    return std::make_unique<zk::TMemoryStream>(it->second);
  }
  zk::TPixelFormat GetPixelFormat() override { return {}; }
  uint32_t ConvertColor(uint32_t) override { return 0; }
  uint32_t LoadMusic(const std::string&) override { return 0; }
  void FreeMusic(uint32_t) override {}
  uint32_t LoadSample(const std::string&, uint16_t, bool) override { return 0; }
  uint32_t LoadSampleChannel(const std::string&, uint32_t& sample) override {
    sample = 0;
    return 0;
  }
  void FreeSample(uint32_t) override {}
  zk::Ref<zk::IResource> FindResource(const std::string&) override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t mask_size = std::min<size_t>(size - 2, size_t(data[0]) << 8 | data[1]);
  const char* bytes = reinterpret_cast<const char*>(data) + 2;
  zk::Ref<TPairOwner> owner = zk::Create<TPairOwner>();
  owner->files["pair.png"] = std::string(bytes, mask_size);
  owner->files["pair.jpg"] = std::string(bytes + mask_size, size - 2 - mask_size);

  zk::Ref<zk::IHierStorageRoot> doc = zk::CreateHierStorage("resource", zk::TDocumentOrigin::User);
  zk::Ref<zk::IHierStorage> node = zk::Query<zk::IHierStorage>(doc);
  node->WriteValue("file", zk::Variant("pair.png"));
  node->WriteValue("format", zk::Variant("jpng"));
  zk::Ref<zk::TImageResource> image = zk::Create<zk::TImageResource>();
  zk::LoadObject(image.get(), node.get());
  image->SetOwner(owner.get());
  zk::Ref<zk::ISurface> surface = image->GetSurface();
  if (surface) {
    zk::TDecodedImage jpeg;
    if (zk::DecodeJpeg(owner->files["pair.jpg"], jpeg) == zk::DecodeResult::Failed) std::abort();
    if (surface->GetWidth() != jpeg.Width || surface->GetHeight() != jpeg.Height) std::abort();
    if (!zk::ImageSizeAllowed(surface->GetWidth(), surface->GetHeight())) std::abort();
  } else if (image->DecodeFailure().empty()) {
    std::abort();  // no picture must say why
  }
  image->Detach();
  return 0;
}
