#include "driver/options.h"
#include "driver/run_sequence.h"

int main(int argc, char** argv) {
  using namespace zezirere::driver;
  const Request request = ReadCommandLine(argc, argv);
  if (request != Request::kRun) return Answer(request);
  return Main();
}
