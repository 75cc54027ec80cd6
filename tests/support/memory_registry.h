// An in-memory HKEY_LOCAL_MACHINE (the 32-bit view) for tests.
#pragma once

#include <map>
#include <string>

#include "platform.h"

namespace km4::testing {

class MemoryRegistry : public Registry {
 public:
  void AddKey(const std::string& key) { keys_[Fold(key)]; }
  void SetString(const std::string& key, const std::string& name, const std::string& text,
                 std::uint32_t type = kRegSz) {
    keys_[Fold(key)][Fold(name)] = RegistryValue{type, text + '\0'};
  }
  void SetValue(const std::string& key, const std::string& name, RegistryValue value) {
    keys_[Fold(key)][Fold(name)] = std::move(value);
  }
  // Keys that refuse to open, as an unreadable key does.
  void Deny(const std::string& key) { denied_[Fold(key)] = true; }
  int reads = 0;

  RegistryLookup Read(const std::string& key, const std::string& valueName) override {
    ++reads;
    RegistryLookup lookup;
    auto k = keys_.find(Fold(key));
    if (k == keys_.end() || denied_.count(Fold(key))) return lookup;
    lookup.keyOpened = true;
    auto v = k->second.find(Fold(valueName));
    if (v != k->second.end()) lookup.value = v->second;
    return lookup;
  }

 private:
  static std::string Fold(std::string s) {
    for (char& c : s) c = FoldAscii(c);
    return s;
  }
  std::map<std::string, std::map<std::string, RegistryValue>> keys_;
  std::map<std::string, bool> denied_;
};

}  // namespace km4::testing
