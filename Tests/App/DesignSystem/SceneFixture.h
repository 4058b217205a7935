// A test that stages the snapshot program's scenes. Its renderer's stepped animation clock drives
// every animation of the process, so each test has its own renderer and takes the clock out again
// when it ends: the tests after it, in the same process, see their animations run in real time.
#pragma once

#include "QuickTestSupport.h"
#include "SceneRenderer.h"

#include <gtest/gtest.h>
#include <memory>

namespace tarnel::test {

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureQuickApplication());
        renderer_ = std::make_unique<SceneRenderer>();
    }

    void TearDown() override { renderer_.reset(); }

    SceneRenderer& renderer() { return *renderer_; }

private:
    std::unique_ptr<SceneRenderer> renderer_;
};

} // namespace tarnel::test
