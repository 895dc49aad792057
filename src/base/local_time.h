#pragma once

#include <ctime>
#include <string>

namespace tessaly {

// "YYYY-MM-DD HH:MM:SS" in the local time zone, as the run's logs and records
// write it. Safe on any thread: two runs may write their logs at once.
std::string LocalTimeText(std::time_t when);

}  // namespace tessaly
