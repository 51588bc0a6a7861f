// Generate under a real address-space limit (as `prlimit --as` sets), in a child process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "convert/messages.h"
#include "encoder/clsB64.h"
#include "generate/generate.h"
#include "generate/modBase64.h"
#include "platform/failure.h"
#include "tests/support/generate_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

// The file is read, there is no room for its text, and the run ends in the message, not a crash.
TEST(PosixMemory, AnAddressSpaceLimitEndsInTheMessage) {
  TempDir dir;
  const std::size_t n = std::size_t{48} << 20;
  const auto big = dir.Write("big48.png", "");
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(n)), 0);
  const std::u16string path = dir.U16("big48.png");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // What the process maps now, plus room for the file and a little more, not for its text.
    std::ifstream status("/proc/self/status");
    std::string line;
    long long vm_kib = -1;
    while (std::getline(status, line)) {
      if (line.rfind("VmSize:", 0) == 0) vm_kib = std::stoll(line.substr(7));
    }
    const rlimit limit{static_cast<rlim_t>(vm_kib * 1024 + n + (16 << 20)),
                       static_cast<rlim_t>(vm_kib * 1024 + n + (16 << 20))};
    if (vm_kib < 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
    Recorder host(path);
    generate::Run(host);
    const bool ok =
        host.calls == kFailed &&
        host.message == convert::Chinese(convert::MessageFor(platform::Fault::OutOfMemory));
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the run did not end normally";
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot limit the address space here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "no room for the text was not reported as such";
}

}  // namespace
