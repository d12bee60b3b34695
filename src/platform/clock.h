#pragma once

namespace quend {

struct ClockTime {
  int year = 1980, month = 1, day = 1;  // four-digit year
  int hour = 0, minute = 0, second = 0;
  int weekday = 2;  // 0 = Sunday
};

// Today and now, as part of the platform so that tests set the date.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockTime Now() const = 0;
};

// The system's local time.
class SystemClock : public Clock {
 public:
  ClockTime Now() const override;
};

}  // namespace quend
