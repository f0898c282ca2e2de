// libFuzzer target for the drawing reader: any input either reads or raises kv::vb::Error;
// whatever reads must save and read back again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dxf/Dxf.h"
#include "platform/vb/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = kv::cad::Document::Create();
  try {
    kv::dxf::ReadString(*doc, text);
  } catch (const kv::vb::Error&) {
    return 0;
  }
  std::string saved;
  try {
    saved = kv::dxf::WriteString(*doc);
  } catch (const kv::vb::Error& e) {
    // a drawing read from a file can always be saved, except for numbers with no file form
    if (e.Number() != kv::vb::kErrOverflow) __builtin_trap();
    return 0;
  }
  auto again = kv::cad::Document::Create();
  kv::dxf::ReadString(*again, saved);  // an error here escapes and is reported as a crash
  return 0;
}
