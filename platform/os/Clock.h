#pragma once
// The system's one clock. It forwards to the vb layer's clock, so kv::vb::Now() and
// Clock::Now() always agree, and a test that fixes one fixes both.
#include <optional>

#include "platform/vb/Variant.h"

namespace kv::os {

class Clock {
 public:
  static kv::vb::Date Now();
  static kv::vb::Date Today();  // midnight of the current day
  // Fixes the clock at a moment (tests); Reset returns to the system's local time.
  static void SetFixed(kv::vb::Date moment);
  static void Reset();
  static bool IsFixed();
};

// Fixes the clock for the lifetime of the object and restores what was before.
class FixedClock {
 public:
  explicit FixedClock(kv::vb::Date moment);
  ~FixedClock();
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;

 private:
  std::optional<kv::vb::Date> previous_;
};

}  // namespace kv::os
