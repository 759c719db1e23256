#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/counter_line.h"

namespace zezirere::screen {

// The steps of a report phase's loop over its n pairs, drawn only as far as a frame shows them.
// Drawing every step of eight million costs more than writing the report; a frame shows one step
// in tens of thousands. A step that a frame shows, and the last, is drawn whole, after what the
// steps since the last drawn one left that it does not cover itself, so every frame shows the
// picture that drawing every step would show at the same step:
//
//   - the bars and the title, drawn whenever the percentage moves (at most 101 times a loop),
//     so every marker is set and the title's letter walks as it would;
//   - the step counter, whose text only grows as i does: the drawn step's covers the others';
//   - the users' rows: a name and its spaces leave the tail of a longer name written before, so
//     the names that some later one does not cover are kept (at most one per length) and drawn
//     in their order.
//
// A name that would run past its row or holds a backspace reaches cells the rows above do not
// hold: its step is drawn whole at once, after everything kept. In line mode every step is drawn.
class PairSteps {
 public:
  // Names of a length below this stay in their row (StaysInRow).
  static constexpr std::size_t kKeptLengths = 64;

  // Signals are acted on between two steps only, from the loop's first step to the end of its
  // last (Begin).
  PairSteps(long long n, std::uint8_t overall_base, std::uint8_t counter_row);
  PairSteps(const PairSteps&) = delete;
  PairSteps& operator=(const PairSteps&) = delete;
  ~PairSteps();

  // Every step drawn whole, for a loop where some name does not stay in its row: such a name's
  // cells reach rows that the other steps' writes share.
  void DrawEveryStep() { every_step_ = true; }
  // Step i begins; its percentage is drawn when it moved. Whether the step is drawn is decided
  // here: a frame goes out at its end, it is the loop's last, or a signal is to end the run,
  // which then finds what the steps before kept drawn.
  void Begin(long long i);
  // Whether the step is drawn, also when one of its users' names forces it. The step's own
  // drawing follows, after DrawKept and whatever else of earlier steps the phase keeps.
  bool Drawn(std::string_view first, std::string_view second) {
    return Drawn(StaysInRow(first) && StaysInRow(second));
  }
  // The same, where the caller knows whether both names stay within their rows (StaysInRow).
  bool Drawn(bool names_stay_in_rows);
  // Within the row from the panel's column on, and no backspace to move back over cells
  // before the name.
  static bool StaysInRow(std::string_view name);
  bool Drawn() const { return drawn_; }
  // Whether the step reads the clock (Console::TinyStepStride; the first and the last step do):
  // the loop's key test asks at such steps only.
  bool Asks() const { return asks_; }
  // What the steps since the last drawn one left on the users' rows.
  void DrawKept();
  // The step's bars and counter, as drawing every step gives them.
  void DrawStep();
  // The step's users: light cyan on blue, each name with its spaces and a line end.
  void DrawUsers(std::string_view first, std::string_view second);
  // The users of a step that is not drawn, for the next that is.
  void Keep(std::string_view first, std::string_view second);
  // The label on the count's row and the count, white on blue, in light cyan on blue before
  // and after: now when the step is drawn, else kept for the next that is. The count only
  // grows, so the last covers those before it.
  void ShowCount(std::string_view label, long long count);
  // The step ends: its frame goes out when one was due.
  void End();

 private:
  // The last name of each length written on one user's row, with its step. Of the names written
  // since the last drawn step, one shows where no later name as long or longer covers it: the
  // last of its length, when it came after the last of every greater length. Keeping a name is
  // a store, whatever names came before.
  struct KeptNames {
    struct Last {
      std::string_view name;
      long long step = 0;
    };
    std::array<Last, kKeptLengths> by_length{};
    void Keep(std::string_view name, long long step) { by_length[name.size()] = {name, step}; }
    // The names that show, in the order they were written (the longest first), of the steps
    // after `drawn`; returns how many.
    std::size_t Shown(long long drawn, std::array<std::string_view, kKeptLengths>& shown) const;
  };

  std::uint8_t Percent(long long i);
  void ShowPercents(std::uint8_t percent);

  void DrawCount();

  long long n_;
  std::uint8_t overall_base_;
  std::uint8_t counter_row_;
  text::CounterLine counter_;
  long long i_ = 0;
  std::uint8_t percent_ = 0;
  long long recheck_at_ = 0;  // below this step the percentage stays percent_
  int percent_drawn_ = -1;    // none drawn yet in this loop
  bool every_step_ = false;
  bool asks_ = false;
  long long next_ask_ = 0;  // the next step that asks the clock
  bool frame_ = false;
  bool drawn_ = false;
  text::CounterLine count_line_{"           "};
  std::string_view count_label_;
  long long count_ = 0;
  bool count_kept_ = false;
  KeptNames first_row_;
  KeptNames second_row_;
  long long kept_after_ = 0;  // the last step whose names are drawn
};

}  // namespace zezirere::screen
