/*
 * Turns the text of an app list into entries fit to show, with a problem line for whatever was
 * refused, skipped or done without. Checks on the whole text come first: size, UTF-8, XML form,
 * depth and top element. Failing one of them returns at once with no entries. After that each app
 * element is judged alone, so a bad one does not stop the rest.
 */
#include "links/app_list.h"

#include <algorithm>
#include <cctype>
#include <pugixml.hpp>

#include "runtime/services/services.h"

namespace zl {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string trimmed(std::string_view s) {
  const char* space = " \t\r\n";
  size_t a = s.find_first_not_of(space);
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(space);
  return std::string(s.substr(a, b - a + 1));
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Depth of the element tree, walked without recursion so a deep file cannot exhaust the stack.
int elementDepth(const pugi::xml_node& top) {
  int depth = 0, deepest = 0;
  pugi::xml_node n = top.first_child();
  while (n && n != top) {
    // Depth counts steps below top, so an app inside root gives 2. Text nodes are walked too but
    // do not raise the result.
    if (n.type() == pugi::node_element) deepest = std::max(deepest, depth + 1);
    if (n.first_child()) {
      n = n.first_child();
      ++depth;
      continue;
    }
    // Climbs from a leaf until some node has a next sibling; arriving back at top ends both loops.
    while (n && n != top && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (n && n != top) n = n.next_sibling();
  }
  return deepest;
}

}  // namespace

bool isValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra;
    char32_t cp, min;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      // min is the smallest code point that needs this many bytes; the test after the loop uses it
      // to refuse longer spellings, such as C0 80 for zero.
      extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    // Refuses a sequence cut off by the end of the text, before its missing bytes are read: E2 82
    // alone needs one more.
    if (i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Also refuses surrogate halves: ED A0 80 decodes to D800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

bool isWebAddress(std::string_view url) {
  if (!isAllowedUrl(std::string(url))) return false;  // also no spaces or control characters
  return startsWithNoCase(url, "https://") || startsWithNoCase(url, "http://");
}

bool isLogoPath(std::string_view path) {
  const std::string_view folder = kLogoFolder;
  if (path.substr(0, folder.size()) != folder) return false;
  std::string_view name = path.substr(folder.size());
  // Something must stand before the ending, so a bare ".png" is refused; the ending must be in
  // lower case.
  if (name.size() <= 4 || name.substr(name.size() - 4) != ".png") return false;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.';
    if (!plain) return false;  // no folders, no backslashes, nothing a shell or a URL reads
  }
  // Single dots pass the loop above, so a pair is caught here: "a..png" fails.
  return name.find("..") == std::string_view::npos;
}

AppList parseAppList(std::string_view text) {
  AppList out;
  // Returns the list as it stands, so a problem noted earlier, such as a missing byte order mark,
  // is kept beside the refusal.
  auto refuse = [&](const std::string& why) {
    out.problems.push_back(std::string(kAppListFile) + ": " + why + "; no application is listed");
    return out;
  };
  // Tested first, so an oversized text is neither scanned nor parsed.
  if (text.size() > kAppListMaxBytes)
    return refuse("larger than " + std::to_string(kAppListMaxBytes) + " bytes");
  if (text.substr(0, kBom.size()) == kBom)
    text.remove_prefix(kBom.size());
  else
    out.problems.push_back(std::string(kAppListFile) + ": no byte order mark; read as UTF-8");
  if (!isValidUtf8(text)) return refuse("not UTF-8");

  pugi::xml_document xml;
  // No document type is read, so no entity of the file's own is ever expanded.
  const unsigned options = pugi::parse_default & ~pugi::parse_doctype;
  pugi::xml_parse_result r =
      xml.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  if (!r) return refuse(std::string("not well-formed XML (") + r.description() + ")");
  if (text.find("<!DOCTYPE") != std::string_view::npos)
    out.problems.push_back(std::string(kAppListFile) +
                           ": its document type is ignored and its entities are not expanded");
  if (elementDepth(xml) > kAppListMaxDepth)
    return refuse("nests deeper than " + std::to_string(kAppListMaxDepth) + " elements");
  pugi::xml_node root = xml.document_element();
  if (std::string_view(root.name()) != "root") return refuse("its top element is not <root>");
  // From here on the list counts as readable, even if every app in it is skipped.
  out.readable = true;

  int row = 0;
  for (pugi::xml_node app = root.child("app"); app; app = app.next_sibling("app")) {
    // Counted before any check, so skipped apps keep their number and a message gives the app's
    // place in the file, from 1.
    ++row;
    ++out.appElements;
    const std::string where = std::string(kAppListFile) + ": app " + std::to_string(row) + ": ";
    AppEntry e;
    // pugixml gives an empty string for a missing attribute, so an absent title and an empty one
    // are skipped alike.
    e.title = app.attribute("title").value();
    e.type = app.attribute("type").value();
    e.url = trimmed(app.child("app_url").text().get());
    const std::string logo = app.attribute("logo").value();
    if (e.title.empty()) {
      out.problems.push_back(where + "has no title; skipped");
      continue;
    }
    if (!isWebAddress(e.url)) {
      out.problems.push_back(where + "its address is not an http or https address; skipped");
      continue;
    }
    // A bad logo costs only the picture: the entry is still listed, with its logo left empty.
    if (isLogoPath(logo))
      e.logo = logo;
    else
      out.problems.push_back(where + "its logo is not a PNG file in " + kLogoFolder +
                             "; shown without a picture");
    out.apps.push_back(std::move(e));
  }
  return out;
}

}  // namespace zl
