// The test binary's environment: a scratch folder that is the working directory (data files are
// looked up relative to it) with a "user" folder, a mediator, and one headless GL surface.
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
    // Runs in the scratch folder before the mediator and the surface exist.
    virtual void Prepare() {}
    // Runs first on the way out, while the surface still exists.
    virtual void Release() {}

private:
    std::string name_;
    int width_, height_;
    std::string folder_;
    std::unique_ptr<zK_Mediator> mediator_;
};

} // namespace zk_test
