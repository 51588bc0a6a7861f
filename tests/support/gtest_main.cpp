// GoogleTest's main for the suites, but for one thing: a run in which no test failed and some
// test skipped itself (GTEST_SKIP: not root here, no such limit, no symbolic links) exits 77,
// which the suite's SKIP_RETURN_CODE has ctest report as skipped. gtest_main exits 0 then, and
// ctest would count a test that never ran among those that passed.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  if (status == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0) return 77;
  return status;
}
