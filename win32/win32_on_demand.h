// The shell's libraries (shell32, shlwapi, ole32), loaded when a program first
// needs one of their functions rather than with the program, and COM, started
// on the thread when it is first needed. Loading them and starting COM made up a
// good part of every start under Wine (docs/PERFORMANCE.md), while most runs of
// a tool never open the folder dialog nor start a program.
#pragma once

#include <windows.h>
#include <objbase.h>

namespace km4 {

// The address of function name in library, which is loaded now if it is not
// yet (it then stays loaded). Throws std::runtime_error when either is missing.
void* OnDemandFunction(const wchar_t* library, const char* name);

// The function as the SDK header declares it (calling convention included), from
// its library loaded on demand: KM4_ON_DEMAND(L"shell32.dll", SHBrowseForFolderW)(&info).
// Naming the function here adds no entry to the program's import table.
#define KM4_ON_DEMAND(library, function) \
  (*reinterpret_cast<decltype(&::function)>(::km4::OnDemandFunction(library, #function)))

// COM on the calling thread, started by the first Start (the shell's folder dialog
// and program starts need it) and ended with the object, on the same thread.
class OnDemandCom {
 public:
  explicit OnDemandCom(DWORD concurrency) : concurrency_(concurrency) {}
  ~OnDemandCom();
  OnDemandCom(const OnDemandCom&) = delete;
  OnDemandCom& operator=(const OnDemandCom&) = delete;
  void Start();

 private:
  DWORD concurrency_;
  bool tried_ = false;
  bool started_ = false;
};

}  // namespace km4
