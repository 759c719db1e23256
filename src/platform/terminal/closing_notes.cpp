#include "platform/terminal/closing_notes.h"

#include <unistd.h>

#include <utility>
#include <vector>

#include "platform/terminal/output_writer.h"

namespace zezirere::platform {
namespace {

// The process has one standard error, and the notes are its lines still to come.
std::vector<std::string>& Notes() {
  static std::vector<std::string> notes;
  return notes;
}

}  // namespace

void NoteForStandardError(std::string line) {
  Notes().push_back(std::move(line));
}

void WriteClosingNotes() {
  std::string text;
  for (const std::string& line : Notes()) text += "zezirere: " + line + "\n";
  Notes().clear();
  if (!text.empty()) WriteAll(STDERR_FILENO, text);
}

}  // namespace zezirere::platform
