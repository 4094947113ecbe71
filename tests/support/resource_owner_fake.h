#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/object.h"
#include "engine/resource.h"

// A resource owner for tests: files come from an in-memory table first, then (when a root
// folder is set) from the disk below it, with "\" read as "/". Counts every open by name.
namespace zk::test {

class TFakeResourceOwner : public TAbstractObject, public IResourceOwner {
 public:
  std::map<std::string, std::string> files;
  std::string root;
  std::map<std::string, int> opens;
  // The list FindResource searches; borrowed.
  IResourceCollection* list = nullptr;

  std::unique_ptr<TStream> OpenResourceStream(const std::string& file_name) override;
  TPixelFormat GetPixelFormat() override { return {}; }
  uint32_t ConvertColor(uint32_t) override { return 0; }
  uint32_t LoadMusic(const std::string&) override { return 0; }
  void FreeMusic(uint32_t) override {}
  uint32_t LoadSample(const std::string&, uint16_t, bool) override { return 0; }
  uint32_t LoadSampleChannel(const std::string&, uint32_t& sample) override {
    sample = 0;
    return 0;
  }
  void FreeSample(uint32_t) override {}
  Ref<IResource> FindResource(const std::string& name) override;

  int OpenCount(const std::string& file_name) const {
    auto it = opens.find(file_name);
    return it == opens.end() ? 0 : it->second;
  }
};

// A test with an empty resource list whose resources are attached to a fake owner; the object
// registry holds the resource classes while the test runs. At the end every resource leaves
// the list and the registry is cleared.
class ResourceListTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The resource named Name as a T, or null.
  template <class T>
  Ref<T> Get(const std::string& name) {
    return Query<T>(list->GetResource(Variant(name)));
  }

  Ref<TResourceCollection> list;
  Ref<TFakeResourceOwner> owner;
};

}  // namespace zk::test
