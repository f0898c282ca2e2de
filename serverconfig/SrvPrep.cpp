// The server preparation program is not written yet; saying so plainly (and failing) keeps a
// script that relies on it from going on as if the server were prepared.
#include <cstdio>

int main() {
  std::fputs("SrvPrep: not available in this build\n", stderr);
  return 2;
}
