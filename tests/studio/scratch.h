/*
 * Gives a test its own book folder on disk: the constructor makes it afresh, write() fills it, and
 * the destructor deletes it with all it holds.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zl::studio::test {

// A small book of its own under a fresh folder, removed afterwards.
class Scratch {
 public:
  Scratch() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The name is the same throughout a test, so two Scratch objects alive at once would share a
    // folder, and the second would empty it.
    dir_ = std::filesystem::temp_directory_path() /
           ("zl_studio_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "book" / "pages");
  }
  ~Scratch() { std::filesystem::remove_all(dir_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::filesystem::path& dir() const { return dir_; }

  void write(const std::string& relative, const std::string& text) const {
    std::filesystem::create_directories((dir_ / relative).parent_path());
    std::ofstream(dir_ / relative, std::ios::binary) << text;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace zl::studio::test
