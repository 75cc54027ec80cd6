// The programs running on the system, found by their executable's full path
// through the process list.
#pragma once

#include "program_start.h"

namespace km4 {

class Win32RunningPrograms : public RunningPrograms {
 public:
  // How a process's executable is asked for: QueryFullProcessImageNameW (from
  // Windows Vista on), or the process's first module as Windows XP gives it.
  enum class ImageQuery { Best, FirstModule };
  explicit Win32RunningPrograms(ImageQuery query = ImageQuery::Best) : query_(query) {}

  // A process whose path cannot be read (another user's, or one that ended
  // meanwhile) does not count: a name alone proves nothing. Nor does anything when
  // the process list cannot be read, since the window runs without this check.
  bool IsRunning(const std::string& programPath) override;

 private:
  ImageQuery query_;
};

}  // namespace km4
