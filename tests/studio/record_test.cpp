// The studio driven end to end: SDL's disk driver plays a generated take into the microphone.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "studio/loudness.h"
#include "studio/wav.h"
#include "tests/studio/scratch.h"
#include "tests/studio/signals.h"

namespace zl::studio {
namespace {

using test::add_noise;
using test::add_sine;
using test::Scratch;

// What the recorder is expected to leave on each side of the voice, in seconds, and below it the
// loudness it should reach, in LUFS.
constexpr double kMargin = 0.15;
constexpr double kTarget = -16.0;

// Room noise, a 1.2 s tone, room noise, as the raw native floats the disk driver reads.
std::vector<float> generated_take() {
  // The parts add up to 3.0 s, a little less than the 3.2 s that run() asks for.
  std::vector<float> take;
  add_noise(take, -70, 0.8);
  add_sine(take, 220, -32, 1.2);
  add_noise(take, -70, 1.0);
  return take;
}

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Record : public ::testing::Test {
 protected:
  Record() {
    scratch_.write("book/recitations.csv", "class,page,slot,lines,ends\nsndTest_1,1,mcSound1,,\n");
    scratch_.write("book/pages/001.toml", "arabic = [\"وَاحِد\", \"اِثْنَان\"]\n");
    const auto take = generated_take();
    // The file stream is a temporary, closed at the end of this statement, so the whole take is on
    // disk before run() starts the recorder. Each float is 4 bytes.
    std::ofstream(scratch_.dir() / "in.raw", std::ios::binary)
        .write(reinterpret_cast<const char*>(take.data()), std::streamsize(take.size() * 4));
  }

  // The studio's exit status, given `answers` on standard input.
  int run(const std::string& args, const std::string& answers) {
    scratch_.write("answers.txt", answers);
    const auto d = scratch_.dir().string();
    // The variables are set for this one command. Paths stand in single quotes, while `args` is
    // left bare so that the shell splits it into separate options. Standard error joins the log,
    // which each run writes afresh.
    const std::string command = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN='" + d +
                                "/in.raw' SDL_DISKAUDIOFILE='" + d +
                                "/out.raw' '" ZL_RECORD "' --assets '" + d + "' --seconds 3.2 " +
                                args + " < '" + d + "/answers.txt' > '" + d + "/log.txt' 2>&1";
    const int status = std::system(command.c_str());
    log_ = read_all(scratch_.dir() / "log.txt");
    // -1 stands for a run that did not exit by itself, for instance one ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path written() const { return scratch_.dir() / "recitations/sndTest_1/2.wav"; }

  Scratch scratch_;
  std::string log_;
};

TEST_F(Record, WritesTheTakeTrimmedAndAtTheTarget) {
  ASSERT_EQ(run("--item sndTest_1/2 --keep", ""), 0) << log_;
  const auto samples = read_wav(written());
  ASSERT_TRUE(samples) << log_;
  // The tone needs about 16 dB of gain to go from -32 to -16, which puts its peak near 0.22 and
  // lifts the noise only to about 0.0035, so 0.02 parts the two.
  const auto loud = [](float v) { return std::fabs(v) > 0.02f; };
  const auto first = std::find_if(samples->begin(), samples->end(), loud);
  const auto last = std::find_if(samples->rbegin(), samples->rend(), loud);
  ASSERT_NE(first, samples->end());
  EXPECT_LE(double(first - samples->begin()) / kRate, kMargin + 0.01);
  // Counted from the reverse begin, this is the number of samples after the last loud one.
  EXPECT_LE(double(last - samples->rbegin()) / kRate, kMargin + 0.01);
  EXPECT_NEAR(double(samples->size()) / kRate, 1.2 + 2 * kMargin, 0.05);
  const auto loudness = integrated_loudness(*samples);
  ASSERT_TRUE(loudness);
  EXPECT_NEAR(*loudness, kTarget, 1.0);
  EXPECT_FALSE(std::filesystem::exists(written().string() + ".partial"));
}

TEST_F(Record, NeverRecordsOverAKeptFileWithoutLeave) {
  // Plain text and no WAV, so read_wav succeeding at the end shows that the file was replaced.
  scratch_.write("recitations/sndTest_1/2.wav", "the reader's own take");
  // Told to keep without asking, or answering no when asked: the file stays as it was.
  EXPECT_NE(run("--item sndTest_1/2 --keep", ""), 0) << log_;
  EXPECT_NE(run("--item sndTest_1/2", "n\n"), 0) << log_;
  EXPECT_NE(log_.find("recorded already"), std::string::npos) << log_;
  EXPECT_EQ(read_all(written()), "the reader's own take");
  // Leave given: the new take replaces it.
  ASSERT_EQ(run("--item sndTest_1/2 --keep --overwrite", ""), 0) << log_;
  EXPECT_TRUE(read_wav(written()));
}

TEST_F(Record, RefusesWhatItCannotRecord) {
  // Page 1 has two lines, so there is no third item.
  EXPECT_NE(run("--item sndTest_1/3 --keep", ""), 0);
  EXPECT_NE(log_.find("not a recited line"), std::string::npos) << log_;
  EXPECT_FALSE(std::filesystem::exists(scratch_.dir() / "recitations"));
}

TEST_F(Record, ListsEveryLineAndWhetherItIsRecorded) {
  scratch_.write("recitations/sndTest_1/1.flac", "x");
  ASSERT_EQ(run("", ""), 0) << log_;
  EXPECT_NE(log_.find("sndTest_1/1\tpage 1\trecorded\tوَاحِد"), std::string::npos) << log_;
  EXPECT_NE(log_.find("sndTest_1/2\tpage 1\tsynthesised\tاِثْنَان"), std::string::npos) << log_;
}

}  // namespace
}  // namespace zl::studio
