// The data objects themselves: every element of a storage document that has a "type" is
// created through the registry (resources, widgets and their data, font glyphs, functions,
// scenarios, screens, the game), loaded from its element, and saved again; a widget is also
// updated for a few frames, drawn, and sent mouse and key input between frames. Data never
// ends the program: nothing may crash, read out of bounds or overflow, whatever the element
// holds.
#include <cstdint>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/hier_storage.h"
#include "core/log.h"
#include "core/named_object.h"
#include "core/object.h"
#include "engine/engine_intf.h"
#include "engine/surface.h"
#include "game/common/game_settings.h"
#include "game/register_game.h"
#include "widgets/widget.h"

namespace {

// At most this many elements are visited and this many objects made per input: the work per
// input stays small, so that the fuzzer tries many.
constexpr int kMaxElements = 400;
constexpr int kMaxObjects = 24;

void CollectTyped(const zk::Ref<zk::IHierStorage>& node,
                  std::vector<zk::Ref<zk::IHierStorage>>& out, int& visited) {
  if (!node || visited >= kMaxElements) return;
  ++visited;
  if (!node->ReadValue("type", zk::Variant("")).ToString().empty()) out.push_back(node);
  const int count = node->GetChildCount("");
  for (int i = 0; i < count && visited < kMaxElements; ++i)
    CollectTyped(node->GetChild("", i), out, visited);
}

void Exercise(zk::IWidget* widget, zk::ISurface* surface) {
  using namespace zk;
  const int32_t mouse[][3] = {{kMouseMove, 5, 5},      {kMouseLeftDown, 5, 5},
                              {kMouseMove, 30, 20},    {kMouseLeftUp, 30, 20},
                              {kMouseRightDown, 1, 1}, {kMouseRightUp, 1, 1}};
  const int32_t keys[][2] = {{kKeyEventDown, 13}, {kKeyEventUp, 13},  {kKeyEventChar, 'a'},
                             {kKeyEventDown, 9},  {kKeyEventDown, 8}, {kKeyEventDown, 28}};
  for (int frame = 0; frame < 6; ++frame) {
    widget->Update(frame == 0 ? 0 : 40);
    widget->PrepareDraw(frame == 0, frame == 0);
    widget->Draw(surface, 0, 0);
    (void)widget->MouseEvent(mouse[frame][0], mouse[frame][1], mouse[frame][2], 0);
    (void)widget->KeyEvent(keys[frame][0], keys[frame][1], 0);
  }
  (void)widget->WidgetAtPos(10, 10);
  widget->Restart();
  widget->Update(1000);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zk::RegisterProgramClasses();
  zk::InitGameSettings();
  zk::SetLogSink([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  zk::Ref<zk::IHierStorage> root;
  try {
    // A user document: no element of it makes the program open another file.
    root = zk::LoadHierStorageFromText(text, zk::TDocumentOrigin::User);
  } catch (const zk::Exception&) {
    return 0;
  }
  std::vector<zk::Ref<zk::IHierStorage>> elements;
  int visited = 0;
  CollectTyped(root, elements, visited);

  zk::Ref<zk::TSurface> surface = zk::Create<zk::TSurface>();
  surface->SetSize(64, 48);
  int made = 0;
  for (const auto& element : elements) {
    if (made >= kMaxObjects) break;
    zk::Ref<zk::TAbstractObject> object;
    try {
      object = zk::CreateObjectFromText(element->ReadValue("type", zk::Variant("")).ToString());
    } catch (const zk::Exception&) {
      continue;
    }
    if (!object) continue;
    ++made;
    zk::IInterface* item = static_cast<zk::IInterface*>(object.get());
    try {
      (void)zk::LoadObject(item, element.get());
    } catch (const zk::Exception&) {
      continue;  // the keyed lists refuse some data with their message
    }
    if (auto* widget = dynamic_cast<zk::IWidget*>(item)) Exercise(widget, surface.get());
    zk::Ref<zk::IHierStorageRoot> saved = zk::CreateHierStorage("saved", zk::TDocumentOrigin::User);
    if (saved && saved->SaveObject(zk::Ref<zk::IInterface>(item))) {
      std::string out;
      (void)saved->GetXmlText(out);
    }
  }
  return 0;
}
