#include <gmock/gmock.h>

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}

// The Java virtual machine never frees what it starts with, nor the software graphics driver what it keeps for compute
// kernels. GraphicsDevice counts our own device objects.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\nleak:libjava.so\nleak:libjimage.so\nleak:libzip.so\nleak:swrast_dri.so\n";
}
