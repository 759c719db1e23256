#include "driver/run.h"

int main() {
  return zezirere::driver::Main();
}
