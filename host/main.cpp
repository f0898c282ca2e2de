#include <csignal>
#include <iostream>
#include <new>

#include "host/Host.h"

int main(int argc, char** argv) {
  // A reader that closes the pipe early (kvcad run ... | head) must not stop the run before it
  // saves: output to the closed stream is dropped instead.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return kv::host::Main(args, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    std::cerr << "kvcad: error 7: Out of memory (nothing was saved)\n";
    return 1;
  }
}
