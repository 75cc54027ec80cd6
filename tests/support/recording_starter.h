// A program starter for tests: records every start it was asked for and answers
// with a scripted shell result; the programs it starts run until the test says
// they have finished.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "program_start.h"

namespace km4::testing {

class FakeProgram : public StartedProgram {
 public:
  FakeProgram(std::shared_ptr<bool> running, std::optional<int> exitCode)
      : running_(std::move(running)), exitCode_(exitCode) {}
  bool Running() override { return *running_; }
  // The program ends as the test said it would.
  std::optional<int> WaitForExit() override {
    *running_ = false;
    return exitCode_;
  }

 private:
  std::shared_ptr<bool> running_;
  std::optional<int> exitCode_;
};

class RecordingStarter : public ProgramStarter {
 public:
  // log: the test's record of events in order; each start adds "start".
  explicit RecordingStarter(std::vector<std::string>& log) : log_(log) {}
  struct Call {
    std::string program, parameters, workingFolder;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  int shellResult = 42;
  bool throws = false;
  // Whether the programs it started still run.
  std::shared_ptr<bool> running = std::make_shared<bool>(true);
  // What waiting for a started program gives.
  std::optional<int> exitCode = 0;

  ProgramStartResult Start(const std::string& program, const std::string& parameters,
                           const std::string& workingFolder) override {
    log_.push_back("start");
    calls.push_back({program, parameters, workingFolder});
    if (throws) throw std::runtime_error("start failed");
    if (shellResult <= 32) return {shellResult, nullptr};
    return {shellResult, std::make_unique<FakeProgram>(running, exitCode)};
  }

 private:
  std::vector<std::string>& log_;
};

}  // namespace km4::testing
