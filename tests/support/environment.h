// The test binary's environment: a scratch folder per binary and, inside it, a fresh folder per
// test that is the working directory while the test runs (data files are looked up relative to
// it) with its own "user" folder; a mediator, and one headless GL surface.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>

class zK_Mediator;

namespace zk_test {

class HeadlessEnvironment : public ::testing::Environment
{
public:
    // `name` tells the scratch folders of different binaries apart in /tmp.
    HeadlessEnvironment(std::string name, int width, int height);
    ~HeadlessEnvironment() override;

    void SetUp() override;
    void TearDown() override;

protected:
    // Runs once, before the mediator and the surface exist, in a folder whose contents every test
    // starts with. Each test works on its own copy, so it may change or add to them freely.
    virtual void Prepare() {}
    // Runs first on the way out, while the surface still exists.
    virtual void Release() {}

private:
    class TestFolders;

    // A test sees neither the files nor the "user:" files of the tests before it.
    void EnterTestFolder(const ::testing::TestInfo& test);
    void LeaveTestFolder();

    std::string name_;
    int width_, height_;
    std::string startFolder_; // the working directory the binary was started in
    std::string folder_;      // the binary's scratch folder, removed at the end
    std::string testFolder_;  // the running test's, removed when it ends
    bool listening_ = false;
    std::unique_ptr<zK_Mediator> mediator_;
};

} // namespace zk_test
