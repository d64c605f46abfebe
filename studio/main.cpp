// Records the book's recited lines in a reader's own voice: one line at a time from the
// microphone, trimmed, brought to one loudness, heard back and kept or taken again, and written
// where the content build takes it in place of the synthesised line.
#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "studio/catalogue.h"
#include "studio/loudness.h"
#include "studio/take.h"
#include "studio/wav.h"

namespace {

using namespace zl::studio;

// An empty measure or item means the option was not given, and main picks the mode from that.
struct Options {
  std::filesystem::path assets = "assets";
  std::string item;
  bool keep = false;       // no prompt: keep the first take that holds a voice
  bool overwrite = false;  // may replace a recording that is there already
  double seconds = 30;
  std::string measure;
  Finish finish;
};

const char kUsage[] =
    "usage: zelvaro-record [--assets DIR] [--item CLASS/N [--keep] [--overwrite] [--seconds S]\n"
    "                      [--target LUFS] [--threshold DBFS]] [--measure FILE.wav]\n"
    "Without --item, lists every recited line with its text and whether it is recorded.\n";

// Each option that needs a value calls value() only after its name matches, so i moves past the
// value just once. A missing value leaves v null, no later branch matches the name, and the call
// ends in false.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--keep") {
      o.keep = true;
    } else if (a == "--overwrite") {
      o.overwrite = true;
    } else if (a == "--assets" && (v = value())) {
      o.assets = v;
    } else if (a == "--item" && (v = value())) {
      o.item = v;
    } else if (a == "--measure" && (v = value())) {
      o.measure = v;
    } else if (a == "--seconds" && (v = value())) {
      // atof gives 0 for text that is no number, which the check on the last line refuses.
      o.seconds = std::atof(v);
    } else if (a == "--target" && (v = value())) {
      o.finish.target_lufs = std::atof(v);
    } else if (a == "--threshold" && (v = value())) {
      o.finish.threshold_dbfs = std::atof(v);
    } else {
      return false;
    }
  }
  return o.seconds > 0;
}

// One line from standard input, or "" at its end.
std::string answer(const char* prompt) {
  std::cout << prompt << std::flush;
  std::string line;
  if (!std::getline(std::cin, line)) return "";
  return line;
}

// True when a line (Enter) has arrived on standard input; the line is read. An input that has
// ended never stops anything, so a recording driven by a script runs to its length.
bool enter_pressed() {
  // Kept across calls: poll goes on reporting an ended input as readable, so without this flag
  // each call would try to read it again.
  static bool ended = false;
  if (ended) return false;
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  // The zero timeout makes this a check that does not wait, so the recording and playing loops
  // keep their pace.
  if (poll(&fd, 1, 0) <= 0) return false;
  std::string line;
  if (!std::getline(std::cin, line)) {
    ended = true;
    return false;
  }
  return true;
}

// The format for both directions. Both callers pass 0 for the allowed changes, so SDL converts to
// this format when the hardware differs, and the samples can be used as floats at kRate.
SDL_AudioSpec mono_float() {
  SDL_AudioSpec spec{};
  spec.freq = kRate;
  spec.format = AUDIO_F32SYS;
  spec.channels = 1;
  spec.samples = 1024;
  return spec;
}

// Empties the capture queue about every 10 ms until the take is long enough or Enter arrives.
// Without a microphone the result is empty, which finish_take then treats like a take with no
// voice.
std::vector<float> record(double seconds, bool listen_for_enter) {
  SDL_AudioSpec want = mono_float(), got{};
  const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 1, &want, &got, 0);
  if (dev == 0) {
    std::cerr << "error: no microphone: " << SDL_GetError() << "\n";
    return {};
  }
  const auto most = static_cast<size_t>(seconds * kRate);
  std::vector<float> take;
  std::vector<float> chunk(4096);
  // SDL opens a device paused, so capture starts only here.
  SDL_PauseAudioDevice(dev, 0);
  while (take.size() < most) {
    SDL_Delay(10);
    for (;;) {
      // SDL counts in bytes, not samples, hence the sizeof here and the division below.
      const Uint32 n = SDL_DequeueAudio(dev, chunk.data(), Uint32(chunk.size() * sizeof(float)));
      if (n == 0) break;
      take.insert(take.end(), chunk.begin(), chunk.begin() + n / sizeof(float));
    }
    if (listen_for_enter && enter_pressed()) break;
  }
  SDL_CloseAudioDevice(dev);
  // The last chunks can run past the limit, so the take is cut to it: 30 seconds are at most
  // 1440000 samples.
  if (take.size() > most) take.resize(most);
  return take;
}

void play(const std::vector<float>& samples) {
  SDL_AudioSpec want = mono_float(), got{};
  const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (dev == 0) {
    std::cerr << "warning: nothing to play on: " << SDL_GetError() << "\n";
    return;
  }
  // The whole take is queued before the loop below, because that loop reads an empty queue as the
  // end of playback.
  SDL_QueueAudio(dev, samples.data(), Uint32(samples.size() * sizeof(float)));
  SDL_PauseAudioDevice(dev, 0);
  std::cout << "playing (Enter stops)\n" << std::flush;
  while (SDL_GetQueuedAudioSize(dev) > 0 && !enter_pressed()) SDL_Delay(20);
  SDL_Delay(100);  // the device's last buffer
  SDL_CloseAudioDevice(dev);
}

// Rows go to standard output with tabs between fields and warnings to standard error, so the list
// can be piped on its own. Finding no line at all counts as failure.
int list(const Options& o) {
  std::vector<std::string> warnings;
  const auto lines = recitation_lines(o.assets, warnings);
  for (const auto& w : warnings) std::cerr << "warning: " << w << "\n";
  for (const auto& line : lines) {
    const bool recorded = !existing_recording(o.assets, line).empty();
    std::cout << line.name() << "\tpage " << line.page << "\t"
              << (recorded ? "recorded" : "synthesised") << "\t" << line.text << "\n";
  }
  return lines.empty() ? 1 : 0;
}

// Measures the file as it stands, with no trimming or gain, so a kept recording can be checked
// against its target.
int measure(const Options& o) {
  const auto samples = read_wav(o.measure);
  if (!samples) {
    std::cerr << "error: " << o.measure << ": not a 16-bit mono " << kRate << " Hz WAV file\n";
    return 1;
  }
  const auto loudness = integrated_loudness(*samples);
  std::printf("%s: %.2f s, %s\n", o.measure.c_str(), double(samples->size()) / kRate,
              loudness ? (std::to_string(*loudness) + " LUFS").c_str() : "too quiet to measure");
  return 0;
}

// Finds the line, settles whether an earlier recording may be replaced, then loops over takes. It
// returns 0 only once a file is written; quitting, an unknown item and a failed write all give 1.
int studio(const Options& o) {
  std::vector<std::string> warnings;
  const auto lines = recitation_lines(o.assets, warnings);
  for (const auto& w : warnings) std::cerr << "warning: " << w << "\n";
  // Points into lines, which must therefore outlive it and stay unchanged. If two lines share a
  // name, the later one is used.
  const Line* line = nullptr;
  for (const auto& l : lines)
    if (l.name() == o.item) line = &l;
  if (line == nullptr) {
    std::cerr << "error: " << o.item << " is not a recited line (zelvaro-record --assets "
              << o.assets.string() << " lists them)\n";
    return 1;
  }
  const auto target = recording_path(o.assets, *line);
  const auto kept = existing_recording(o.assets, *line);
  // kept can be the other kind of file the build reads, so its path may differ from target. With
  // --keep nobody is asked, and only --overwrite gets past this point.
  if (!kept.empty() && !o.overwrite) {
    if (o.keep ||
        answer((kept.string() + " is recorded already: record over it? (y/n) ").c_str()) != "y") {
      std::cerr << "error: " << kept.string() << " is kept already; --overwrite records over it\n";
      return 1;
    }
  }
  std::cout << line->name() << " (page " << line->page << "):\n  " << line->text << "\n";
  // Each pass records one take. Choosing r matches neither test at the bottom, so the loop simply
  // starts again.
  for (;;) {
    std::cout << (o.keep ? "recording\n" : "recording: read the line, then press Enter\n")
              << std::flush;
    const auto finished = finish_take(record(o.seconds, !o.keep), o.finish);
    if (finished) {
      std::printf("take: %.2f s at %.1f LUFS%s%s\n", double(finished->samples.size()) / kRate,
                  finished->loudness, finished->note.empty() ? "" : ", ", finished->note.c_str());
    } else {
      std::cout << "heard nothing above " << o.finish.threshold_dbfs << " dBFS\n";
      // With nobody to choose, a silent take ends the run instead of recording again and again.
      if (o.keep) return 1;
    }
    // A choice set in advance skips the prompt loop, so --keep goes straight to writing.
    std::string choice = o.keep ? "k" : "";
    while (choice.empty()) {
      choice =
          answer(finished ? "r = redo, p = play, k = keep, q = quit: " : "r = redo, q = quit: ");
      // Once input has ended, answer returns an empty string every time, and the prompt would
      // repeat for ever unless this became a quit.
      if (std::cin.eof() && choice.empty())
        choice.push_back('q');  // not = "q": g++ 12 warns falsely at -O2
      // Clearing the choice keeps the prompt loop going, both after playback and after a reply
      // that is not on offer.
      if (choice == "p" && finished) {
        play(finished->samples);
        choice.clear();
      } else if (choice != "r" && choice != "q" && !(choice == "k" && finished)) {
        choice.clear();
      }
    }
    if (choice == "q") return 1;
    if (choice == "k") {
      std::string error;
      // finished holds a value here: the prompt loop refuses k without one, and the silent --keep
      // case has already returned.
      if (!write_wav(target, finished->samples, error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
      }
      std::cout << "kept " << target.string() << "\n";
      return 0;
    }
  }
}

}  // namespace

// Exit status is 2 for bad arguments, 1 for a failure or a quit, and 0 for success. --measure wins
// over --item when both are given.
int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::cerr << kUsage;
    return 2;
  }
  if (!o.measure.empty()) return measure(o);
  if (o.item.empty()) return list(o);
  // Sound is started only for recording, so listing and measuring work on a machine without audio.
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    std::cerr << "error: no sound: " << SDL_GetError() << "\n";
    return 1;
  }
  // The status is held so that SDL_Quit runs whichever way studio returns.
  const int status = studio(o);
  SDL_Quit();
  return status;
}
