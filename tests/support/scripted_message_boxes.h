// Message boxes for tests: records every box and answers from a script.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform.h"

namespace km4::testing {

struct ShownBox {
  std::string text;
  std::string caption;
  unsigned flags;
  bool operator==(const ShownBox&) const = default;
};

class ScriptedMessageBoxes : public MessageBoxes {
 public:
  // Answers for the boxes that ask (Yes/No), in order. A box with only OK answers kIdOk.
  std::deque<int> answers;
  std::vector<ShownBox> shown;

  int Show(const std::string& text, const std::string& caption, unsigned flags) override {
    shown.push_back({text, caption, flags});
    if ((flags & 0xF) == kMbOk) return kIdOk;
    if (answers.empty()) throw std::logic_error("unscripted question: " + text);
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace km4::testing
