#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/object.h"
#include "core/persist_collections.h"
#include "core/persist_intf.h"
#include "core/variant.h"

namespace zk {

class TStream;  // core/stream.h
class IResource;

// Shifts and bit counts of red, green and blue in a packed screen colour.
struct TPixelFormat {
  uint8_t RedShift = 0;
  uint8_t RedBits = 0;
  uint8_t GreenShift = 0;
  uint8_t GreenBits = 0;
  uint8_t BlueShift = 0;
  uint8_t BlueBits = 0;
  bool operator==(const TPixelFormat&) const = default;
};

// What a resource reaches through its owner (the engine): its data files, the screen's colour
// packing, the audio library, and the other resources. Handles are 0 when nothing was loaded.
class IResourceOwner : public virtual IInterface {
 public:
  // The file found by the file lookup, opened for reading; null when it cannot be opened
  // (no failure passes).
  virtual std::unique_ptr<TStream> OpenResourceStream(const std::string& file_name) = 0;
  virtual TPixelFormat GetPixelFormat() = 0;
  // The colour's three low bytes packed by the pixel format.
  virtual uint32_t ConvertColor(uint32_t color) = 0;
  virtual uint32_t LoadMusic(const std::string& file_name) = 0;
  virtual void FreeMusic(uint32_t handle) = 0;
  virtual uint32_t LoadSample(const std::string& file_name, uint16_t max_playbacks, bool loop) = 0;
  virtual uint32_t LoadSampleChannel(const std::string& file_name, uint32_t& sample) = 0;
  virtual void FreeSample(uint32_t handle) = 0;
  // The resource of that name (ASCII case ignored), or null.
  virtual Ref<IResource> FindResource(const std::string& name) = 0;
};

// A named asset declared in a resource file: an image, a font, a sound, music or a group of
// them. Its data is loaded through its owner, either when it is attached or at first use.
class IResource : public virtual INamedObject {
 public:
  // The data file ("file").
  virtual std::string GetFileName() = 0;
  // The group the resource was loaded under (the resource file's group).
  virtual std::string GetGroup() = 0;
  virtual void SetGroup(const std::string& group) = 0;
  // Loads the data (when not loaded) and clears the on-demand mark.
  virtual void LoadData() = 0;
  // Drops the data and marks the resource for loading on demand.
  virtual void UnloadData() = 0;
  // Whether the resource's data can be had.
  virtual bool Exists() = 0;
};

// The side of a resource that only its owner uses.
class IResourceSlave : public virtual IResource {
 public:
  // Attaches the owner (borrowed: the owner outlives its resources, and Detach drops the link);
  // loads the data unless the resource loads on demand.
  virtual void SetOwner(IResourceOwner* owner) = 0;
  // Unloads the data and forgets the owner.
  virtual void Detach() = 0;
};

// A list of resource definitions that are loaded one at a time, by position (a loading screen
// loads one per frame). The engine declares it; objects that data hands over may offer it.
class IResourceDefCollection : public virtual ICollection {
 public:
  // Loads the definition at that position (from 0).
  virtual void LoadDef(const Variant& index) = 0;
};

}  // namespace zk
