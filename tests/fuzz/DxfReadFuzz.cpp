// libFuzzer target for the drawing reader (see DxfFuzzBody.h for what must hold).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/DxfFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kv::fuzz::ReadWalkSaveRead(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
