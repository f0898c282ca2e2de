#include <iostream>

#include "host/Host.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return kv::host::Main(args, std::cout, std::cerr);
}
