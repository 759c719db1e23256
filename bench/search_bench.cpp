// Times the whole duplicate search over the largest database it accepts, pass by pass, and
// reports the process's peak memory.

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bbs_records.h"
#include "platform/files/drive_map.h"
#include "platform/terminal/console.h"
#include "platform/terminal/display.h"
#include "platform/terminal/keyboard.h"
#include "run/run.h"
#include "screen/main_screen.h"
#include "search/duplicate_search.h"
#include "search/pair_table.h"
#include "search/user_database.h"

namespace {

using Clock = std::chrono::steady_clock;
using zezirere::platform::ScreenModel;

// Builds a temporary board tree of sample users, runs the duplicate search on it several times in
// one process, and prints the fastest run's pass times beside the median total and the peak
// memory. A fresh SilentDisplay per run turns screen changes into time stamps in that run's
// Timing, from which main computes the durations. The tree, the drive variable, ReloadDrives and
// the chdir come before the first run.
constexpr int kUsers = 3999;
constexpr int kCrowd = 70;  // users sharing one voice number: 2,415 pairs on their own
constexpr int kRuns = 7;

// One search: when each pass caption appeared and when the search returned.
struct Timing {
  std::vector<Clock::time_point> pass_starts;
  Clock::time_point end;
  // A pass lasts until the next caption appears, the last one until the search returns: stamps at
  // 0, 5, 9 and 12 ms with the end at 20 give pass 1 4 ms and pass 3 8 ms. The pass must be below
  // pass_starts.size().
  double PassMs(std::size_t pass) const {
    const Clock::time_point until = pass + 1 < pass_starts.size() ? pass_starts[pass + 1] : end;
    return std::chrono::duration<double, std::milli>(until - pass_starts[pass]).count();
  }
  double TotalMs(Clock::time_point start) const {
    return std::chrono::duration<double, std::milli>(end - start).count();
  }
};

// Draws nothing. It only notes when a frame shows the pass caption on row 19 changed: column 43
// holds a different letter in each of the four captions.
class SilentDisplay : public zezirere::platform::Display {
 public:
  explicit SilentDisplay(Timing& timing) : timing_(timing) {}
  void WriteLineMode(std::string_view) override {}
  void LineModeLineEnd() override {}
  void ShowBeforeWait(const ScreenModel&) override {}
  void Finish(const ScreenModel&, bool) override {}
  void ShowFrame(const ScreenModel& screen) override {
    const std::uint8_t letter = screen.At(43, 19).character;
    if (letter == caption_letter_) return;
    caption_letter_ = letter;
    if (letter != ' ') timing_.pass_starts.push_back(Clock::now());
  }

 private:
  Timing& timing_;
  std::uint8_t caption_letter_ = ' ';
};

// Reports no key during the search, and answers a wait with end of input at once, so a run cannot
// hang on the keyboard.
class NoKeys : public zezirere::platform::KeySource {
 public:
  bool KeyWaiting() override { return false; }
  WaitResult Wait(int) override { return WaitResult::kEndOfInput; }
};

// A clock that leaps a frame's interval at every reading: every step of the search lets a frame
// out, the one that shows a pass caption as soon as it is written among them.
std::int64_t LeapingMilliseconds() {
  static std::int64_t now = 0;
  return now += zezirere::platform::FramePace::kIntervalMs;
}

std::string MakeTree() {
  std::string root = (std::filesystem::temp_directory_path() / "zezirere-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so root holds the real directory name afterwards.
  if (::mkdtemp(root.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  std::vector<zezirere::tools::UserFields> users = zezirere::tools::SampleUsers(kUsers, 1998);
  zezirere::tools::ShareOneVoiceNumber(users, kCrowd, "555-555-0199");
  zezirere::tools::WriteSampleTree(root, users);
  return root;
}

long PeakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main() {
  namespace zz = zezirere;
  const std::string root = MakeTree();
  ::setenv("ZEZIRERE_DRIVE_C", (root + "/C").c_str(), 1);
  zz::platform::ReloadDrives();
  if (::chdir((root + "/C/WC/ZEZIRERE").c_str()) != 0) {
    std::perror("chdir");
    return 1;
  }
  const long before_kb = PeakKilobytes();

  std::vector<Timing> timings;
  std::vector<Clock::time_point> starts;
  std::unique_ptr<zz::run::Run> state;
  for (int run = 0; run < kRuns; ++run) {
    state = std::make_unique<zz::run::Run>();
    state->DataPath = "C:\\WC\\DATA\\";
    Timing& timing = timings.emplace_back();
    zz::platform::TheConsole().StartWith(
        std::make_unique<SilentDisplay>(timing), std::make_unique<NoKeys>(), nullptr,
        zz::platform::KeyTestPace::EveryTest(), zz::platform::FramePace(LeapingMilliseconds));
    zz::screen::DrawMainScreen();
    timing.pass_starts.clear();  // the shading drawn under the caption is no caption
    starts.push_back(Clock::now());
    zz::search::RunDuplicateSearch(*state);
    timing.end = Clock::now();
    zz::platform::TheConsole().Finish();
  }
  const long peak_kb = PeakKilobytes();
  std::filesystem::remove_all(root);

  std::size_t best = 0;
  for (std::size_t run = 0; run < timings.size(); ++run) {
    if (timings[run].pass_starts.size() != 4) {
      std::fprintf(stderr, "run %zu: %zu pass captions seen, 4 expected\n", run,
                   timings[run].pass_starts.size());
      return 1;
    }
    if (timings[run].TotalMs(starts[run]) < timings[best].TotalMs(starts[best])) best = run;
  }
  std::vector<double> totals;
  for (std::size_t run = 0; run < timings.size(); ++run) {
    totals.push_back(timings[run].TotalMs(starts[run]));
  }
  std::sort(totals.begin(), totals.end());

  std::printf("duplicate search: %d users, %d pairs (%d from the phone passes), best of %d runs\n",
              state->UserCount, state->PairCount, state->PhonePairCount, kRuns);
  const char* const names[] = {"voice", "data", "fax", "password"};
  for (std::size_t pass = 0; pass < 4; ++pass) {
    std::printf("  %-8s pass   %8.2f ms\n", names[pass], timings[best].PassMs(pass));
  }
  std::printf("  whole search    %8.2f ms (median %.2f ms)\n", timings[best].TotalMs(starts[best]),
              totals[totals.size() / 2]);
  std::printf("peak memory: %.1f MB (%.1f MB before the first search)\n", peak_kb / 1024.0,
              before_kb / 1024.0);
  return 0;
}
