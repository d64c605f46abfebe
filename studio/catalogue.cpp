/*
 * Turns book/recitations.csv into a flat list of lines to recite and maps each line to its
 * recording on disk. A row names a class and a page, and its range picks strings from the arabic
 * array of a page file. A malformed row, an unreadable page or a bad range adds a warning and is
 * skipped, so the list can be partial.
 */
#include "studio/catalogue.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

namespace zl::studio {
namespace {

std::vector<std::string> split(const std::string& row, char by) {
  std::vector<std::string> out;
  std::stringstream in(row);
  std::string cell;
  while (std::getline(in, cell, by)) out.push_back(cell);
  // getline yields no cell after a final separator, so it is added here: "a,b," gives three cells,
  // and a row whose last column is empty keeps its five.
  if (!row.empty() && row.back() == by) out.emplace_back();
  return out;
}

// The strings of a page's `arabic = [...]` array (basic strings, the escapes the book uses).
std::optional<std::vector<std::string>> arabic_of(const std::filesystem::path& page) {
  std::ifstream file(page);
  if (!file) return std::nullopt;
  std::stringstream all;
  all << file.rdbuf();
  const std::string text = all.str();
  static const std::regex key(R"((^|\n)arabic\s*=\s*\[)");
  std::smatch m;
  // A page without the key has an empty list; nullopt is kept for a file that cannot be opened or
  // an array that never closes.
  if (!std::regex_search(text, m, key)) return std::vector<std::string>{};
  std::vector<std::string> lines;
  for (size_t i = size_t(m.position(0) + m.length(0)); i < text.size(); ++i) {
    const char c = text[i];
    if (c == ']') return lines;
    if (c == '#') {
      i = text.find('\n', i);
      if (i == std::string::npos) break;
    } else if (c == '"') {
      std::string s;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
          ++i;
          s += text[i] == 'n' ? '\n' : text[i];
        } else {
          s += text[i];
        }
      }
      lines.push_back(s);
    }
  }
  return std::nullopt;
}

std::filesystem::path page_file(const std::filesystem::path& assets, int page) {
  char name[16];
  std::snprintf(name, sizeof name, "%03d.toml", page);
  return assets / "book" / "pages" / name;
}

}  // namespace

std::vector<Line> recitation_lines(const std::filesystem::path& assets,
                                   std::vector<std::string>& warnings) {
  const auto csv = assets / "book" / "recitations.csv";
  std::ifstream file(csv);
  std::vector<Line> out;
  if (!file) {
    warnings.push_back(csv.string() + ": cannot be read");
    return out;
  }
  static const std::regex lines_re(R"(^(?:@(\d+))?\s*(?:(\d+)(?:-(\d+))?)?$)");
  std::string row;
  std::getline(file, row);  // the header
  for (int n = 2; std::getline(file, row); ++n) {
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (row.empty()) continue;
    const auto cells = split(row, ',');
    const std::string where = csv.string() + ": line " + std::to_string(n);
    std::smatch m;
    if (cells.size() != 5 || !std::regex_match(cells[3], m, lines_re)) {
      warnings.push_back(where + ": not a row of class,page,slot,lines,ends");
      continue;
    }
    const int page = std::atoi(cells[1].c_str());
    if (page <= 0) continue;  // not placed: nobody hears it
    const int source = m[1].matched ? std::stoi(m[1]) : page;
    const auto arabic = arabic_of(page_file(assets, source));
    if (!arabic) {
      warnings.push_back(where + ": " + page_file(assets, source).string() + " cannot be read");
      continue;
    }
    const int first = m[2].matched ? std::stoi(m[2]) : 1;
    const int last = m[3].matched ? std::stoi(m[3]) : m[2].matched ? first : int(arabic->size());
    // An empty array with no range given comes out as 1-0 and is turned away here too.
    if (first < 1 || last > int(arabic->size()) || first > last) {
      warnings.push_back(where + ": lines " + std::to_string(first) + "-" + std::to_string(last) +
                         " are not among the page's " + std::to_string(arabic->size()));
      continue;
    }
    for (int i = first; i <= last; ++i)
      out.push_back({cells[0], i - first + 1, page, (*arabic)[size_t(i - 1)]});
  }
  return out;
}

std::filesystem::path recording_path(const std::filesystem::path& assets, const Line& line) {
  return assets / "recitations" / line.cls / (std::to_string(line.line) + ".wav");
}

// The order decides: a .wav wins over a .flac of the same number, and an empty path means neither
// exists.
std::filesystem::path existing_recording(const std::filesystem::path& assets, const Line& line) {
  for (const char* ext : {".wav", ".flac"}) {
    auto path = assets / "recitations" / line.cls / (std::to_string(line.line) + ext);
    if (std::filesystem::is_regular_file(path)) return path;
  }
  return {};
}

}  // namespace zl::studio
