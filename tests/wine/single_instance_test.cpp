// The named mutex of the single-instance check on the real system: a copy is
// refused while another holds the name, also when that copy runs with other
// rights and this one may not open its mutex, and the name is free the moment
// the holder lets go, not only when its process ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// A copy that runs elevated (or as the installer) makes its mutex with a
// security this copy's token gets no access to: CreateMutex then fails with
// ERROR_ACCESS_DENIED instead of opening it. The same name held by another kind
// of object fails with ERROR_INVALID_HANDLE. Either way the name exists.
class HeldByOtherRights {
 public:
  // sd: null for default security.
  HeldByOtherRights(const std::string& name, SECURITY_DESCRIPTOR* sd, bool event) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, sd, FALSE};
    handle_ = event ? CreateEventA(&attributes, TRUE, FALSE, name.c_str())
                    : CreateMutexA(&attributes, FALSE, name.c_str());
  }
  ~HeldByOtherRights() {
    if (handle_) CloseHandle(handle_);
  }
  HeldByOtherRights(const HeldByOtherRights&) = delete;
  HeldByOtherRights& operator=(const HeldByOtherRights&) = delete;
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// A security descriptor whose DACL grants access (none at all: 0) to Everyone only.
struct Security {
  explicit Security(DWORD access) : acl(256) {
    auto* list = reinterpret_cast<ACL*>(acl.data());
    InitializeAcl(list, static_cast<DWORD>(acl.size()), ACL_REVISION);
    if (access != 0) {
      SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
      PSID everyone = nullptr;
      AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
      AddAccessAllowedAce(list, ACL_REVISION, access, everyone);
      FreeSid(everyone);
    }
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE);
  }
  std::vector<unsigned char> acl;
  SECURITY_DESCRIPTOR descriptor{};
};

TEST(Win32SingleInstance, ANameThisCopyMayNotOpenCountsAsAnotherCopy) {
  struct Case {
    const char* name;
    std::unique_ptr<Security> security;  // null: default security
    bool event;
    DWORD createError;  // what CreateMutex itself says of the name
  };
  Case cases[] = {
      {"no access at all", std::make_unique<Security>(0), false, ERROR_ACCESS_DENIED},
      {"SYNCHRONIZE only", std::make_unique<Security>(SYNCHRONIZE), false, ERROR_ACCESS_DENIED},
      {"an event of that name", nullptr, true, ERROR_INVALID_HANDLE},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = TestMutexName("rights");
    const HeldByOtherRights other(name, c.security ? &c.security->descriptor : nullptr, c.event);
    ASSERT_NE(other.handle(), nullptr);

    // What the system answers this process, which holds no right to the object.
    SetLastError(ERROR_SUCCESS);
    HANDLE direct = CreateMutexA(nullptr, FALSE, name.c_str());
    const DWORD error = GetLastError();
    if (direct) CloseHandle(direct);
    EXPECT_EQ(direct, nullptr) << "the system let this process open the object";
    EXPECT_EQ(error, c.createError);

    Win32SingleInstance copy;
    EXPECT_TRUE(copy.CreateAndCheckExisted(name)) << "a second writer was let in";
    copy.Release();
  }
}

}  // namespace
}  // namespace km4
