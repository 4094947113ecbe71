#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "core/object.h"
#include "core/register_core.h"
#include "functions/function.h"
#include "functions/register_functions.h"

namespace zk::test {

// Every test starts from a registry holding exactly the core's and the functions' classes.
class FunctionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearObjectRegistry();
    RegisterCoreClasses();
    RegisterFunctionClasses();
  }
  void TearDown() override { ClearObjectRegistry(); }
};

inline std::string FixtureText(const std::string& name) {
  const char* root = std::getenv("ZK_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/tests/functions/fixtures/" + name,
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The object an element describes (by its "type"), loaded from it.
inline Ref<INamedObject> LoadObjectFromText(const std::string& xml) {
  Ref<IHierStorage> node = LoadHierStorageFromText(xml);
  return CreateAndLoadObject(node.get());
}

template <class I = IFunction>
Ref<I> LoadFunction(const std::string& xml) {
  return Query<I>(LoadObjectFromText(xml));
}

template <class I = IFunction>
Ref<I> LoadFixture(const std::string& file) {
  std::string text = FixtureText(file);
  EXPECT_FALSE(text.empty()) << "fixture " << file;
  return LoadFunction<I>(text);
}

// The markup an object saves as a "function" element.
inline std::string SavedMarkup(IInterface* obj, const std::string& tag = "function") {
  Ref<IHierStorage> node = Query<IHierStorage>(CreateHierStorage(tag));
  SaveObject(obj, node.get());
  return node->GetXml().ToString();
}

// A function of the given type whose cells are all static: Columns[c][r] is the value of cell
// (c, r). Initialised without owner.
inline Ref<IFunction> MakeFunction(const std::string& type,
                                   const std::vector<std::vector<float>>& columns) {
  Ref<IFunction> f = Query<IFunction>(CreateObjectFromText(type));
  if (!f) return f;
  for (size_t c = 0; c < columns.size(); ++c)
    for (size_t r = 0; r < columns[c].size(); ++r)
      f->GetParamSpace()->CreateParamDef("c" + std::to_string(c) + "r" + std::to_string(r),
                                         static_cast<int>(c), static_cast<int>(r), true, {},
                                         columns[c][r]);
  f->InitFunction(nullptr);
  return f;
}

inline std::vector<float> Outputs(IFunction& f) {
  std::vector<float> out;
  for (int i = 0; i < f.GetOutputCount(); ++i) out.push_back(f.GetOutput(i));
  return out;
}

}  // namespace zk::test
