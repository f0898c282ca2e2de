#include "platform/os/Clock.h"

#include "platform/vb/DateTime.h"

namespace kv::os {

kv::vb::Date Clock::Now() { return kv::vb::Now(); }
kv::vb::Date Clock::Today() { return kv::vb::Today(); }
void Clock::SetFixed(kv::vb::Date moment) { kv::vb::SetClockOverride(moment); }
void Clock::Reset() { kv::vb::SetClockOverride(std::nullopt); }
bool Clock::IsFixed() { return kv::vb::ClockOverride().has_value(); }

FixedClock::FixedClock(kv::vb::Date moment) : previous_(kv::vb::ClockOverride()) {
  kv::vb::SetClockOverride(moment);
}

FixedClock::~FixedClock() { kv::vb::SetClockOverride(previous_); }

}  // namespace kv::os
