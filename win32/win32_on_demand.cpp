#include "win32_on_demand.h"

#include <objbase.h>

#include <stdexcept>
#include <string>

#include "win32_text.h"

namespace km4 {

void* OnDemandFunction(const wchar_t* library, const char* name) {
  HMODULE module = LoadLibraryW(library);
  FARPROC function = module ? GetProcAddress(module, name) : nullptr;
  if (!function)
    throw std::runtime_error(WideToUtf8(library) + ": " + name + ": " + SystemMessage(GetLastError()));
  return reinterpret_cast<void*>(function);
}

void OnDemandCom::Start() {
  if (tried_) return;
  tried_ = true;
  // A failure is no reason to stop: the shell call that follows reports its own.
  started_ = SUCCEEDED(KM4_ON_DEMAND(L"ole32.dll", CoInitializeEx)(nullptr, concurrency_));
}

OnDemandCom::~OnDemandCom() {
  if (started_) KM4_ON_DEMAND(L"ole32.dll", CoUninitialize)();
}

}  // namespace km4
