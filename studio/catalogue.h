#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zl::studio {

// One line a reader can record: line `line` (from 1) of segment clip `cls`, as the book prints it.
struct Line {
  std::string cls;
  int line = 0;
  int page = 0;  // where the clip is placed
  std::string text;

  std::string name() const { return cls + "/" + std::to_string(line); }
};

// Every recited line of the book's placed segment clips, in the order of book/recitations.csv,
// each taking its page's `arabic` lines as the row's `lines` picks them. A row or page that
// cannot be read is named in `warnings` and left out.
std::vector<Line> recitation_lines(const std::filesystem::path& assets,
                                   std::vector<std::string>& warnings);

// Where the content build looks for a recording of the line, and the file it takes first.
std::filesystem::path recording_path(const std::filesystem::path& assets, const Line& line);

// A recording the build would take already (either kind of file it reads), or an empty path.
std::filesystem::path existing_recording(const std::filesystem::path& assets, const Line& line);

}  // namespace zl::studio
