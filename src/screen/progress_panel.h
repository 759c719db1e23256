#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "screen/progress_bars.h"
#include "text/bounded_string.h"
#include "text/counter_line.h"

namespace zezirere::screen {

// The progress panel as the search and both report phases show it at every step of a loop of n
// steps: both bars, the step counter ("12 of 400 Users   ") and the users of the current pair.
class StepDisplay {
 public:
  struct Shape {
    std::string_view things;        // what the loop counts: "Users", "Pairs"
    std::uint8_t overall_divisor;   // the overall bar moves by the pass bar's percentage / this
    std::uint8_t overall_base;      // where the overall bar stands when the loop begins
    std::size_t spaces_after_name;  // the spaces that follow a user's name
  };

  StepDisplay(long long n, const Shape& shape);

  // Every step's bars drawn, for a loop where some name does not stay in its row (it runs past
  // the row's end or holds a backspace): its cells may reach the bars' rows, which the next step
  // draws anew. Otherwise the bars and the title are drawn only when the percentage moves, as
  // drawing the same again changes no cell: a hundredth of the steps.
  void DrawEveryStep() { every_step_ = true; }
  // Whether a user's name, with the shape's spaces after it, stays within its row.
  bool StaysInRow(std::string_view name) const;

  // Both bars for step i: the pass bar gets p = Trunc((i / n) x 100), the overall bar
  // p div overall_divisor + overall_base.
  void ShowPercent(long long i);
  // "i of n <things>   " at the panel's column of `row`, white on blue; the cursor parked
  // afterwards.
  void ShowCounter(std::uint8_t row, long long i);
  // A user of the current pair at the panel's column of `row` (12 or 13), in the colours the
  // caller set: the whole name, the shape's spaces and a line end.
  void ShowUser(std::uint8_t row, std::string_view name);

 private:
  long long n_;
  Shape shape_;
  bool every_step_ = false;
  int percent_drawn_ = -1;     // none drawn yet in this loop
  text::CounterLine counter_;  // "i of n <things>   "
};

// The label on the count's row, then the count in white on blue.
void ShowCount(std::string_view label, std::string_view count);

}  // namespace zezirere::screen
