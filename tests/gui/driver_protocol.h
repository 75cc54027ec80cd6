// What the demo's and the pictures' drivers tell the script that runs them, one line
// each on the standard output: "error <why>" when they fail, a line for each step,
// and "shot <name> <left> <top> <width> <height>" (screen pixels) at each moment
// worth a picture, after which they wait for a line on their input, so that the
// script takes the picture while the windows stay as they are.
#pragma once

#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace km4::gui {

inline int Fail(const std::string& why) {
  std::printf("error %s\n", why.c_str());
  std::fflush(stdout);
  return 1;
}

inline void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

inline void Shot(const char* name, RECT area) {
  std::printf("shot %s %ld %ld %ld %ld\n", name, area.left, area.top, area.right - area.left,
              area.bottom - area.top);
  std::fflush(stdout);
  std::string ignored;
  std::getline(std::cin, ignored);
}

inline RECT Union(RECT a, RECT b) {
  RECT both{};
  UnionRect(&both, &a, &b);
  return both;
}

}  // namespace km4::gui
