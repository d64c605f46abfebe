#pragma once
// The application on the real bundle with some of the headless platform's services replaced or
// taken away: a device without a share sheet, a desktop whose opener fails.

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/app_classes.h"
#include "app/driver.h"
#include "tests/app/app_fixture.h"

namespace zl::test {

struct OtherServicesApp {
  OtherServicesApp(const std::string& install, const std::function<void(Services&)>& change)
      : platform(freshDir("app"), install) {
    Services services = platform.services();
    change(services);
    rt = std::make_unique<Runtime>(bundleDocument(), appClasses(), services);
    platform.attach(rt.get());
    rt->start();
  }
  // Runs driver commands; a bad line fails the test. Returns what the commands printed.
  std::string run(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(runScript(in, *rt, platform, out, err), 0) << script << "\n" << err.str();
    return out.str();
  }

  HeadlessPlatform platform;
  std::unique_ptr<Runtime> rt;
};

}  // namespace zl::test
