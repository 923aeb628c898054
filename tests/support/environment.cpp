#include "tests/support/environment.h"

#include "engine/frame/mediator.h"
#include "tests/support/files.h"
#include "vxcore/platform.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h> // mkdtemp

namespace zk_test {

namespace fs = std::filesystem;

namespace {
// What every test's folder starts with, as Prepare left it.
const char* const kSharedFolder = "shared";
} // namespace

// Moves each test into a folder of its own and removes the folder when the test ends, after the
// fixture is gone; gtest owns the listener once it is appended.
class HeadlessEnvironment::TestFolders : public ::testing::EmptyTestEventListener
{
public:
    explicit TestFolders(HeadlessEnvironment& environment) : environment_(environment) {}

    void OnTestStart(const ::testing::TestInfo& test) override { environment_.EnterTestFolder(test); }
    void OnTestEnd(const ::testing::TestInfo&) override { environment_.LeaveTestFolder(); }

private:
    HeadlessEnvironment& environment_;
};

HeadlessEnvironment::HeadlessEnvironment(std::string name, int width, int height)
    : name_(std::move(name)), width_(width), height_(height)
{
}

HeadlessEnvironment::~HeadlessEnvironment() = default;

void HeadlessEnvironment::SetUp()
{
    std::error_code error;
    startFolder_ = fs::current_path(error).string();
    std::string pattern = "/tmp/zk_" + name_ + "_tests_XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    folder_ = pattern;
    const std::string shared = folder_ + "/" + kSharedFolder;
    MakeFolder(shared);
    fs::current_path(shared, error);
    ASSERT_FALSE(error) << shared;
    // "user:" files stay inside the scratch folders, whatever the machine's settings.
    MakeFolder("user");
    setenv("ZEKRON_USER_DIR", (shared + "/user").c_str(), 1);
    Prepare();
    fs::current_path(folder_, error);
    ASSERT_FALSE(error) << folder_;
    if (::testing::Test::HasFatalFailure())
        return;
    // SetUp runs again for each --gtest_repeat round; one listener serves them all.
    if (!listening_)
    {
        ::testing::UnitTest::GetInstance()->listeners().Append(new TestFolders(*this));
        listening_ = true;
    }
    mediator_ = std::make_unique<zK_Mediator>();
    ASSERT_TRUE(VX40::vxStartHeadless(width_, height_));
}

void HeadlessEnvironment::TearDown()
{
    Release();
    VX40::vxStopHeadless();
    mediator_.reset();
    std::error_code ignored; // an empty name removes nothing
    if (!startFolder_.empty())
        fs::current_path(startFolder_, ignored);
    fs::remove_all(folder_, ignored);
    folder_.clear();
}

void HeadlessEnvironment::EnterTestFolder(const ::testing::TestInfo& test)
{
    if (folder_.empty())
        return;
    // Parameterised names hold slashes.
    std::string name = std::string(test.test_suite_name()) + "." + test.name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    testFolder_ = folder_ + "/" + name;
    std::error_code error;
    fs::copy(folder_ + "/" + kSharedFolder, testFolder_, fs::copy_options::recursive, error);
    if (!error)
        fs::current_path(testFolder_, error);
    if (error)
    {
        ADD_FAILURE() << "cannot prepare the test folder " << testFolder_ << ": " << error.message();
        return;
    }
    setenv("ZEKRON_USER_DIR", (testFolder_ + "/user").c_str(), 1);
}

void HeadlessEnvironment::LeaveTestFolder()
{
    if (testFolder_.empty())
        return;
    std::error_code ignored;
    fs::current_path(folder_, ignored);
    setenv("ZEKRON_USER_DIR", (folder_ + "/" + kSharedFolder + "/user").c_str(), 1);
    fs::remove_all(testFolder_, ignored);
    testFolder_.clear();
}

} // namespace zk_test
