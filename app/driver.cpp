/*
 * Plays a text script into a running application: each line is split into words and turned into
 * pointer, key, clock or dialog calls, and work those calls posted is run before the next line is
 * read. State comes back through `dump` and `get`, one line of JSON each on the output stream, and
 * `shot`, a PNG file. A line that cannot be carried out throws BadLine, which ends the script;
 * what earlier lines did stands.
 */
#include "app/driver.h"

#include <cmath>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/dump.h"
#include "runtime/render/compositor.h"
#include "runtime/services/drawn_dialog.h"
#include "runtime/text/utf8.h"

namespace zl {

namespace {

// runScript catches this type alone, so an exception of another kind passes through it to the
// caller.
struct BadLine : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// stod stops at the first character it cannot use, so `used` must reach the end: "12px" stops at 2
// of 4 and is refused. It also reads "inf" and "nan", which isfinite turns away.
double number(const std::string& s) {
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(s, &used);
  } catch (const std::exception&) {
    throw BadLine("not a number: " + s);
  }
  if (used != s.size() || !std::isfinite(v)) throw BadLine("not a number: " + s);
  return v;
}

// Bounds on how much time one command may ask for, so a typo cannot run for days.
constexpr double kMaxFrames = 1e7;
constexpr double kMaxWaitMs = 86400000;  // a day

// Both checks come before the cast, because converting a double outside int's range is undefined.
// "1e3" passes as 1000; "2.5" and "-1" do not.
int whole(const std::string& s) {
  double v = number(s);
  if (v < 0 || v != std::floor(v)) throw BadLine("not a whole number: " + s);
  if (v > kMaxFrames) throw BadLine("frames takes at most 10000000 ticks, not " + s);
  return static_cast<int>(v);
}

double duration(const std::string& cmd, const std::string& s) {
  double ms = number(s);
  if (ms < 0) throw BadLine(cmd + " needs a time of at least 0");
  if (ms > kMaxWaitMs) throw BadLine(cmd + " takes at most 86400000 ms (a day), not " + s);
  return ms;
}

// Splits off the first word and keeps the rest of the line as it stands.
std::string restAfter(const std::string& line, size_t wordsToSkip) {
  // Blanks inside the rest survive, which joining the output of words() would lose. With 2 words
  // to skip, "type a.b one two " gives "one two"; a line with no more words gives an empty string.
  size_t i = 0;
  for (size_t w = 0; w < wordsToSkip; ++w) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  }
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  size_t end = line.size();
  while (end > i && std::isspace(static_cast<unsigned char>(line[end - 1]))) --end;
  return line.substr(i, end - i);
}

std::vector<char32_t> codePoints(const std::string& s) { return decodeUtf8(s).chars; }

// Borrows the runtime, the host and the stream, so they must outlive it. It keeps nothing of its
// own from one line to the next.
class Session {
 public:
  Session(Runtime& rt, DriverHost& host, std::ostream& out) : rt_(rt), host_(host), out_(out) {}

  void run(const std::string& raw) {
    std::string line = raw;
    // A hash cuts the line only when it stands first or after white space, so "type a.b no#1"
    // keeps its whole text.
    if (size_t hash = line.find('#');
        hash != std::string::npos &&
        (hash == 0 || std::isspace(static_cast<unsigned char>(line[hash - 1]))))
      line = line.substr(0, hash);
    std::vector<std::string> w = words(line);
    if (w.empty()) return;
    const std::string& cmd = w[0];
    // `w` counts the command itself, hence n + 1.
    auto need = [&](size_t n) {
      if (w.size() != n + 1) throw BadLine(cmd + " takes " + std::to_string(n) + " argument(s)");
    };
    if (cmd == "wait") {
      need(1);
      host_.waitMs(duration(cmd, w[1]));
    } else if (cmd == "frames") {
      need(1);
      host_.frames(whole(w[1]));
    } else if (cmd == "press" || cmd == "move" || cmd == "release") {
      need(2);
      // Both numbers are parsed before the pointer is touched, so a bad Y sends no event.
      double x = number(w[1]), y = number(w[2]);
      if (cmd == "press")
        rt_.pointerDown(x, y);
      else if (cmd == "move")
        rt_.pointerMove(x, y);
      else
        rt_.pointerUp(x, y);
    } else if (cmd == "tap") {
      Point p;
      if (w.size() == 3) {
        p = {number(w[1]), number(w[2])};
      } else if (w.size() == 2) {
        p = centreOf(w[1]);
      } else {
        throw BadLine("tap takes X Y or a PATH");
      }
      // Press and release share one point, with no wait between them.
      rt_.pointerDown(p.x, p.y);
      rt_.pointerUp(p.x, p.y);
    } else if (cmd == "drag") {
      if (w.size() != 5 && w.size() != 6) throw BadLine("drag takes X1 Y1 X2 Y2 [MS]");
      double x1 = number(w[1]), y1 = number(w[2]), x2 = number(w[3]), y2 = number(w[4]);
      double ms = w.size() == 6 ? duration(cmd, w[5]) : 200;
      // Eleven waits share the time, one before each of the ten moves and one before the release:
      // 220 ms gives 20 ms each. The tenth move already stands on X2 Y2, so the pointer rests
      // there for one step before it is let go.
      double step = ms / 11.0;
      rt_.pointerDown(x1, y1);
      for (int i = 1; i <= 10; ++i) {
        host_.waitMs(step);
        rt_.pointerMove(x1 + (x2 - x1) * i / 10.0, y1 + (y2 - y1) * i / 10.0);
      }
      host_.waitMs(step);
      rt_.pointerUp(x2, y2);
    } else if (cmd == "key") {
      need(1);
      key(w[1]);
    } else if (cmd == "type") {
      if (w.size() < 3) throw BadLine("type takes PATH TEXT");
      DisplayObject* o = at(w[1]);
      auto* t = dynamic_cast<TextField*>(o);
      if (!t || !t->isInput()) throw BadLine("not an input text: " + w[1]);
      // Focus comes before the first character, and the text then goes in as one key press per
      // code point instead of being set on the field.
      rt_.focus(t);
      for (char32_t cp : codePoints(restAfter(line, 2))) rt_.keyDown(Key::Character, cp);
    } else if (cmd == "answer") {
      std::string label = restAfter(line, 1);
      if (label.empty()) throw BadLine("answer takes a LABEL");
      // The application's own drawn dialog is offered the label first; the host is asked only if
      // that one does not take it.
      if (!rt_.dialogs().answer(label) && !host_.answer(label)) throw BadLine("no dialog is open");
    } else if (cmd == "dump") {
      need(0);
      out_ << dumpState(rt_, host_).dump() << '\n';
    } else if (cmd == "get") {
      need(1);
      // Unlike at(), a missing element prints null and the script goes on, so a script can check
      // that something is absent.
      DisplayObject* o = rt_.root() ? rt_.root()->find(w[1]) : nullptr;
      out_ << (o ? dumpNode(*o).dump() : "null") << '\n';
    } else if (cmd == "shot") {
      need(1);
      shot(w[1]);
    } else {
      throw BadLine("unknown command: " + cmd);
    }
    // Reached after each command that did not throw; blank and comment lines returned earlier and
    // run no posted work.
    rt_.runPosted();
    out_.flush();
  }

 private:
  DisplayObject* at(const std::string& path) {
    DisplayObject* o = rt_.root() ? rt_.root()->find(path) : nullptr;
    if (!o) throw BadLine("no element at " + path);
    return o;
  }

  // tap passes this point on unchanged. Bounds at x 10 with width 40 give x 30. Hidden or empty
  // elements are refused, as they have no point to press.
  Point centreOf(const std::string& path) {
    DisplayObject* o = at(path);
    if (!o->visibleOnStage()) throw BadLine("not visible: " + path);
    Rect b = o->boundsIn(nullptr);
    if (b.empty()) throw BadLine("has no visible bounds: " + path);
    return {b.x + b.width / 2, b.y + b.height / 2};
  }

  void key(const std::string& name) {
    if (name == "back")
      rt_.keyDown(Key::Back);
    else if (name == "menu")
      rt_.keyDown(Key::Menu);
    else if (name == "search")
      rt_.keyDown(Key::Search);
    else if (name == "enter")
      rt_.keyDown(Key::Enter);
    else if (name == "backspace")
      rt_.keyDown(Key::Backspace);
    else {
      // Named keys were tried first. Counting code points, not bytes, lets a single letter of
      // several bytes through as one character.
      std::vector<char32_t> cps = codePoints(name);
      if (cps.size() != 1) throw BadLine("unknown key: " + name);
      rt_.keyDown(Key::Character, cps[0]);
    }
  }

  void shot(const std::string& file) {
    if (!writePng(rt_.capture(), file)) throw BadLine("cannot write " + file);
  }

  Runtime& rt_;
  DriverHost& host_;
  std::ostream& out_;
};

}  // namespace

int runScript(std::istream& script, Runtime& rt, DriverHost& host, std::ostream& out,
              std::ostream& err) {
  Session session(rt, host, out);
  std::string line;
  // Blank and comment lines are counted too, so the number on `err` matches the line in the
  // script.
  for (int n = 1; std::getline(script, line); ++n) {
    try {
      session.run(line);
    } catch (const BadLine& e) {
      err << "line " << n << ": " << e.what() << '\n';
      return 2;
    }
  }
  return 0;
}

}  // namespace zl
