// The named mutex of the single-instance check on the real system: a copy is
// refused while another holds the name, and the name is free the moment the
// holder lets go, not only when its process ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "win32_tool.h"

namespace km4 {
namespace {

// A name of this test process only, so no running tool or other test meets it.
std::string TestMutexName(const char* test) {
  return "KM4-TEST-" + std::string(test) + "-" + std::to_string(GetCurrentProcessId());
}

// Whether any handle still keeps the name alive.
bool NameExists(const std::string& name) {
  HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
  if (!mutex) return false;
  CloseHandle(mutex);
  return true;
}

TEST(Win32SingleInstance, AfterTheReleaseTheNameIsFreeForTheNextCopy) {
  const std::string name = TestMutexName("release");
  Win32SingleInstance first;
  EXPECT_FALSE(first.CreateAndCheckExisted(name));
  EXPECT_TRUE(NameExists(name));
  first.Release();
  EXPECT_FALSE(NameExists(name));

  Win32SingleInstance next;
  EXPECT_FALSE(next.CreateAndCheckExisted(name)) << "a copy started after the close is refused";
  next.Release();
}

TEST(Win32SingleInstance, ACopyIsRefusedWhileAnotherHoldsTheNameAndHoldsNothingItself) {
  const std::string name = TestMutexName("refused");
  Win32SingleInstance running;
  ASSERT_FALSE(running.CreateAndCheckExisted(name));
  {
    Win32SingleInstance second;
    EXPECT_TRUE(second.CreateAndCheckExisted(name));
    second.Release();  // holds nothing: the running copy's name stays
    EXPECT_TRUE(NameExists(name));
  }
  EXPECT_TRUE(NameExists(name));
  running.Release();
  // The refused copy kept no handle: the name went with the running copy's.
  EXPECT_FALSE(NameExists(name));
}

TEST(Win32SingleInstance, ASecondReleaseAndTheEndOfTheObjectAreHarmless) {
  const std::string name = TestMutexName("end");
  {
    Win32SingleInstance never;
    never.Release();
    Win32SingleInstance copy;
    ASSERT_FALSE(copy.CreateAndCheckExisted(name));
    copy.Release();
    copy.Release();
    EXPECT_FALSE(NameExists(name));
    EXPECT_FALSE(copy.CreateAndCheckExisted(name));
  }
  EXPECT_FALSE(NameExists(name)) << "the object's end closes its handle";
}

}  // namespace
}  // namespace km4
