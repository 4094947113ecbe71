/*
 * Serves a test's resource files first from the in-memory table, then from below the root folder,
 * and sets up each resource-list test around a fresh registry. SetUp links the owner to the list
 * so that FindResource searches it.
 */
#include "support/resource_owner_fake.h"

#include <algorithm>

#include "core/stream.h"
#include "support/image_files.h"

namespace zk::test {

std::unique_ptr<TStream> TFakeResourceOwner::OpenResourceStream(const std::string& file_name) {
  // The count rises before any lookup, so an open that finds nothing still counts.
  ++opens[file_name];
  auto it = files.find(file_name);
  if (it != files.end()) return std::make_unique<TMemoryStream>(it->second);
  if (root.empty() || file_name.empty()) return nullptr;
  std::string path = file_name;
  // Backslashes become slashes, so a name like "a\b.png" opens root + "/a/b.png".
  std::replace(path.begin(), path.end(), '\\', '/');
  auto stream = std::make_unique<TFileStream>(root + "/" + path);
  if (!stream->IsOpen()) return nullptr;
  return stream;
}

Ref<IResource> TFakeResourceOwner::FindResource(const std::string& name) {
  return list ? list->GetResource(Variant(name)) : nullptr;
}

void ResourceListTest::SetUp() {
  ClearObjectRegistry();
  RegisterResourceClasses();
  list = Create<TResourceCollection>();
  owner = Create<TFakeResourceOwner>();
  owner->list = list.get();
}

void ResourceListTest::TearDown() {
  list->RemoveGroup("");
  ClearObjectRegistry();
}

}  // namespace zk::test
