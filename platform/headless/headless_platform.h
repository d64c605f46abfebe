#pragma once
// Deterministic backends for the driver and the tests: a virtual clock that moves only when told,
// and every service recorded for the dump. The store is written to real files.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "runtime/services/driver_host.h"
#include "runtime/services/file_store.h"

namespace zl {

class HeadlessPlatform : public DriverHost {
 public:
  explicit HeadlessPlatform(std::string dataDir, std::string installDir = {}, bool echoLog = false);
  ~HeadlessPlatform() override;

  Services services();
  void attach(Runtime* rt);

  // DriverHost
  void waitMs(double ms) override;
  void frames(int n) override;
  bool answer(const std::string& label) override;
  nlohmann::json recorded() const override;

  const std::vector<std::string>& logLines() const;
  const std::vector<std::string>& opened() const;
  bool exited() const;
  bool keptAwake() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  Runtime* rt_ = nullptr;
  std::string installDir_;
};

}  // namespace zl
