// The programs running on the system, for tests: the paths the test says run,
// matched as the system would match one path (ASCII case ignored), and the paths
// asked about, in order.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform.h"
#include "program_start.h"

namespace km4::testing {

class FakeRunningPrograms : public RunningPrograms {
 public:
  std::vector<std::string> running;
  std::vector<std::string> asked;

  bool IsRunning(const std::string& programPath) override {
    asked.push_back(programPath);
    return std::any_of(running.begin(), running.end(), [&](const std::string& path) {
      return path.size() == programPath.size() &&
             std::equal(path.begin(), path.end(), programPath.begin(),
                        [](char a, char b) { return FoldAscii(a) == FoldAscii(b); });
    });
  }
};

}  // namespace km4::testing
