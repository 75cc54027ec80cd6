#include "win32_on_demand.h"

#include <objbase.h>

#include <stdexcept>
#include <string>

#include "win32_text.h"

namespace km4 {

void* OnDemandFunction(const wchar_t* library, const char* name) {
  // From the system folder only: the tools run from the add-on's folder, and no
  // file there may stand in for a system library. Windows without the update that
  // brought this flag (KB2533623) refuses it; there these libraries are known DLLs,
  // which the system loads from its own folder anyway.
  HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module && GetLastError() == ERROR_INVALID_PARAMETER) module = LoadLibraryW(library);
  FARPROC function = module ? GetProcAddress(module, name) : nullptr;
  if (!function)
    throw std::runtime_error(WideToUtf8(library) + ": " + name + ": " + SystemMessage(GetLastError()));
  return reinterpret_cast<void*>(function);
}

void OnDemandCom::Start() {
  if (tried_) return;
  tried_ = true;
  // A failure is no reason to stop: the shell call that follows reports its own.
  auto end = KM4_ON_DEMAND(L"ole32.dll", CoUninitialize);
  if (SUCCEEDED(KM4_ON_DEMAND(L"ole32.dll", CoInitializeEx)(nullptr, concurrency_))) end_ = end;
}

OnDemandCom::~OnDemandCom() {
  if (end_) end_();
}

}  // namespace km4
