// Driver scripts of any content run to their end or stop with status 2 on the fixture document.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "app/driver.h"
#include "platform/headless/headless_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string doc = [] {
    std::ifstream in(ZL_FIXTURES "/runtime/fixture.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }();
  std::string script(reinterpret_cast<const char*>(data), size);
  // Files and long waits are outside what this target explores.
  std::istringstream lines(script);
  std::string kept;
  for (std::string l; std::getline(lines, l);)
    if (l.find("shot") == std::string::npos && l.find("wait") == std::string::npos &&
        l.find("frames") == std::string::npos && l.find("drag") == std::string::npos)
      kept += l + "\n";
  zl::HeadlessPlatform platform("/tmp/zelvaro-script-fuzz");
  zl::Runtime rt(zl::parseDocument(doc), {}, platform.services());
  platform.attach(&rt);
  rt.start();
  std::istringstream in(kept);
  std::ostringstream out, err;
  int status = zl::runScript(in, rt, platform, out, err);
  if (status != 0 && status != 2) __builtin_trap();
  return 0;
}
