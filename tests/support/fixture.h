/*
 * The platform is built first, the runtime then takes its services, and last the platform is
 * handed the runtime's raw pointer. Each harness gets a data folder of its own, while the install
 * folder defaults to the shared fixtures.
 */
#pragma once
// Builds a runtime on the headless platform from a fixture document, in a fresh data folder.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/headless/headless_platform.h"
#include "runtime/runtime.h"

namespace zl::test {

inline std::string readFile(const std::string& path) {
  // A file that cannot be opened yields an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::string freshDir(const std::string& tag) {
  namespace fs = std::filesystem;
  static int n = 0;
  fs::path p = fs::temp_directory_path() / ("zelvaro-test-" + tag + "-" +
                                            std::to_string(::getpid()) + "-" + std::to_string(n++));
  // Process ids recur, so an earlier run may have left a folder of this name.
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

struct Harness {
  explicit Harness(Document doc, ClassRegistry reg = {}, std::string installDir = ZL_FIXTURES)
      : platform(freshDir("data"), installDir) {
    rt = std::make_unique<Runtime>(std::move(doc), std::move(reg), platform.services());
    platform.attach(rt.get());
  }
  Clip& root() { return *rt->root(); }
  template <class T = DisplayObject>
  T* at(const std::string& path) {
    return dynamic_cast<T*>(rt->root()->find(path));
  }
  // Declared before rt so that it is destroyed after it: the runtime was built on its services.
  HeadlessPlatform platform;
  std::unique_ptr<Runtime> rt;
};

inline Document fixtureDocument() {
  return parseDocument(readFile(std::string(ZL_FIXTURES) + "/runtime/fixture.json"));
}

}  // namespace zl::test
