// The windows behind the core engine (screen values, password windows) are installed once for
// this test binary, as the program's main installs them.
#include <gtest/gtest.h>

#include "core/fenster/Kernfenster.h"

namespace {

class Fensterumgebung : public ::testing::Environment {
public:
    void SetUp() override { KernfensterInstallieren(); }
};

[[maybe_unused]] ::testing::Environment* const g_umgebung = ::testing::AddGlobalTestEnvironment(new Fensterumgebung);

} // namespace
