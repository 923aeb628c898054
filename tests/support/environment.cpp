#include "tests/support/environment.h"

#include "engine/frame/mediator.h"
#include "tests/support/files.h"
#include "vxcore/platform.h"

#include <filesystem>
#include <cstdlib>
#include <unistd.h>

namespace zk_test {

HeadlessEnvironment::HeadlessEnvironment(std::string name, int width, int height)
    : name_(std::move(name)), width_(width), height_(height)
{
}

HeadlessEnvironment::~HeadlessEnvironment() = default;

void HeadlessEnvironment::SetUp()
{
    std::string pattern = "/tmp/zk_" + name_ + "_tests_XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    folder_ = pattern;
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    // "user:" files stay inside the scratch folder, whatever the machine's settings.
    MakeFolder("user");
    setenv("ZEKRON_USER_DIR", (folder_ + "/user").c_str(), 1);
    Prepare();
    if (::testing::Test::HasFatalFailure())
        return;
    mediator_ = std::make_unique<zK_Mediator>();
    ASSERT_TRUE(VX40::vxStartHeadless(width_, height_));
}

void HeadlessEnvironment::TearDown()
{
    Release();
    VX40::vxStopHeadless();
    mediator_.reset();
    std::error_code ignored; // an empty name removes nothing
    std::filesystem::remove_all(folder_, ignored);
}

} // namespace zk_test
