// A module test on a game folder of its own, made anew for each test and
// removed after it, into which the test writes the files it needs before the
// module loads (writeGameFiles) or while it runs; and the trace read back as
// the lines of some kinds.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/unit/Fixture.h"

class GameFolderTest : public ModuleTest {
protected:
    std::string gameFolder() override {
        folder_ = standin::makeTemporaryFolder("veskar-game-");
        if (folder_.empty()) folder_ = ".";
        writeGameFiles();
        return folder_;
    }
    // The files the game starts with; none unless a test says so.
    virtual void writeGameFiles() {}
    const std::string& folder() const { return folder_; }
    void TearDown() override {
        ModuleTest::TearDown();
        if (folder_ != ".") std::filesystem::remove_all(folder_);
    }
    // A width x height picture of one colour index (palette entry 1 colour).
    void writePicture(const std::string& file, int width, int height, uint32_t colour = 0x202020) {
        std::filesystem::create_directories(std::filesystem::path(folder_ + "/" + file).parent_path());
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 1);
        std::vector<uint32_t> palette(256, 0);
        palette[1] = colour;
        ASSERT_TRUE(standin::writeIndexedPng(folder_ + "/" + file, width, height, pixels, palette));
    }
    static std::string name(const Image* image) { return "image#" + std::to_string(standin::imageId(image)); }
    // The trace lines that start with one of the prefixes, in order.
    std::vector<std::string> tracedAny(const std::vector<std::string>& prefixes) {
        std::vector<std::string> lines;
        for (const std::string& line : w().trace)
            for (const std::string& prefix : prefixes)
                if (line.rfind(prefix, 0) == 0) {
                    lines.push_back(line);
                    break;
                }
        return lines;
    }

private:
    std::string folder_ = ".";
};
