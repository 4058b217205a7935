// The snapshot program as `make snapshots` runs it: a scene rendered in one run with others gives
// the same PNG, byte for byte, as a run of that scene alone, and a scene rendered alone twice
// gives the same PNG twice. The scenes follow each other so that each finds what the one before
// could leave behind: a pointer still pressed, a pointer resting where it is asked to hover, and
// animations that ended before the scene did.
#include "ChildProcess.h"
#include "ScratchFolder.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace tarnel::test {
namespace {

const std::string kScenes = TARNEL_GALLERY_SCENES_DIR;
const std::string kSnapshot = TARNEL_SNAPSHOT_EXECUTABLE;
// Only ends a hung program; a loaded machine renders slowly.
constexpr std::chrono::minutes kRunBound{10};

// In the order of the one run.
const std::vector<std::string> kRunScenes{
    "action-buttons-primary-pressed-dark", // leaves the pointer pressed
    "action-buttons-tertiary-hover-light", // hovers after a held press
    "action-buttons-tertiary-hover-dark",  // hovers where the pointer already rests
    "surfaces-reduce-motion-dark",         // its animations end before it does
    "surfaces-dark",                       // the glow breathes from its own start
    "card-controls-idle-light",
};

std::string runName(std::size_t index, const std::string& scene) {
    return std::to_string(10 + index) + "-" + scene;
}

// Runs the snapshot program; its output goes to `log`.
bool snapshot(const std::vector<std::string>& arguments, const std::string& log) {
    std::vector<std::string> argv{kSnapshot};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    test::ChildProcess::Options options;
    options.outputFile = log;
    test::ChildProcess program(argv, options);
    const auto status = program.waitForExit(kRunBound);
    return status == 0;
}

class GalleryRunTest : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<ScratchFolder>();
        const auto scenes = folder_->path() / "scenes";
        std::filesystem::create_directories(scenes);
        for (std::size_t index = 0; index < kRunScenes.size(); ++index) {
            std::filesystem::copy_file(kScenes + "/" + kRunScenes[index] + ".json",
                                       scenes / (runName(index, kRunScenes[index]) + ".json"));
        }
        ranTogether_ = snapshot({"--scenes", scenes.string(), "--output-dir", together().string()},
                                folder_->file("together.log"));
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static std::filesystem::path together() { return folder_->path() / "together"; }
    static std::string log(const std::string& name) { return folder_->file(name + ".log"); }

    // The scene rendered alone, as `<name>.png` in the scratch folder.
    static std::string renderAlone(const std::string& scene, const std::string& name) {
        const std::string output = folder_->file(name + ".png");
        EXPECT_TRUE(
            snapshot({"--scene", kScenes + "/" + scene + ".json", "--output", output}, log(name)))
            << fileContents(log(name));
        return output;
    }

    static inline std::unique_ptr<ScratchFolder> folder_;
    static inline bool ranTogether_ = false;
};

TEST_P(GalleryRunTest, RendersInOneRunAsItDoesAlone) {
    ASSERT_TRUE(ranTogether_) << fileContents(log("together"));
    const auto position = std::ranges::find(kRunScenes, GetParam()) - kRunScenes.begin();
    const std::string inRun =
        (together() / (runName(std::size_t(position), GetParam()) + ".png")).string();
    const std::string alone = renderAlone(GetParam(), "alone-" + GetParam());
    const std::string inRunBytes = fileContents(inRun);
    ASSERT_FALSE(inRunBytes.empty()) << inRun;
    EXPECT_TRUE(inRunBytes == fileContents(alone))
        << GetParam() << " rendered in one run differs from the scene rendered alone";
}

TEST_P(GalleryRunTest, RendersTheSameTwice) {
    const std::string first = renderAlone(GetParam(), "first-" + GetParam());
    const std::string second = renderAlone(GetParam(), "second-" + GetParam());
    ASSERT_FALSE(fileContents(first).empty());
    EXPECT_TRUE(fileContents(first) == fileContents(second))
        << GetParam() << " rendered twice gave two different images";
}

INSTANTIATE_TEST_SUITE_P(Scenes, GalleryRunTest, ::testing::ValuesIn(kRunScenes),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::ranges::replace(name, '-', '_');
                             return name;
                         });

} // namespace
} // namespace tarnel::test
