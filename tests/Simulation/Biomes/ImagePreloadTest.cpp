// Images decoded ahead of their use: what is taken is what a direct read
// gives, each preload is taken once, and a file that cannot be read fails
// where it is taken, as a direct read would.
#include "Simulation/Biomes/ImagePreload.h"

#include "Platform/Kit/ImageIo.h"
#include "Support/TempFolder.h"
#include "Support/WaitUntil.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using Simulation::Biomes::ImagePreload;

Kit::Surface8u pattern(int width, int height, int seed) {
    Kit::Surface8u image(width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.getData(x, y);
            p[0] = uint8_t(x * 7 + seed);
            p[1] = uint8_t(y * 13 + seed);
            p[2] = uint8_t((x ^ y) + seed);
            p[3] = uint8_t(255 - seed);
        }
    return image;
}

bool samePixels(const Kit::Surface8u& a, const Kit::Surface8u& b) {
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
           a.getPixelInc() == b.getPixelInc() &&
           std::memcmp(a.getData(), b.getData(), a.getRowBytes() * std::size_t(a.getHeight())) == 0;
}

// Whatever a read of the file raises, as text; empty when it reads.
std::string failureOf(const std::function<Kit::Surface8u()>& read) {
    try {
        read();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

TEST(ImagePreload, TakesWhatADirectReadGivesOnceAndFailsWhereADirectReadWould) {
    TempFolder folder;
    const auto first = folder.path() / "first.png", second = folder.path() / "second.png";
    const auto broken = folder.path() / "broken.png", missing = folder.path() / "missing.png";
    Kit::writeImage(first, pattern(64, 32, 1));
    Kit::writeImage(second, pattern(48, 48, 9));
    std::ofstream(broken) << "not an image";

    ImagePreload::start({first, second, broken, missing, first});
    struct Case {
        const char* name;
        std::filesystem::path file;
    };
    // The second take of a file reads it again: a preload is handed out once.
    for (const Case& c : {Case{"second", second}, Case{"first", first}, Case{"first again", first}}) {
        const Kit::Surface8u taken = ImagePreload::take(c.file);
        EXPECT_TRUE(samePixels(taken, Kit::loadImage8u(c.file))) << c.name;
    }
    for (const Case& c : {Case{"broken", broken}, Case{"missing", missing}}) {
        const std::string direct = failureOf([&] { return Kit::loadImage8u(c.file); });
        ASSERT_FALSE(direct.empty()) << c.name;
        EXPECT_EQ(failureOf([&] { return ImagePreload::take(c.file); }), direct) << c.name;
    }
    // Never asked for: read on the spot.
    const auto other = folder.path() / "other.png";
    Kit::writeImage(other, pattern(8, 8, 3));
    EXPECT_TRUE(samePixels(ImagePreload::take(other), pattern(8, 8, 3)));
    ImagePreload::stop();
}

// A player may quit while an atlas is still being decoded: the process must
// exit at once instead of waiting for it. The decode here never ends.
TEST(ImagePreload, TheProcessExitsWhileAFileIsStillBeingDecoded) {
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ImagePreload::setDecoderForTests([&](const std::filesystem::path&) -> Kit::Surface8u {
            const char byte = 1;
            (void)!::write(started[1], &byte, 1);
            for (;;)
                ::pause();
        });
        ImagePreload::start({"atlas.png"});
        char byte = 0;
        std::exit(::read(started[0], &byte, 1) == 1 ? 0 : 3);
    }
    ::close(started[1]);
    ::close(started[0]);

    // The bound only keeps a hanging exit from stopping the test run.
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; ended == 0 && waited < 1200; ++waited) {
        ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the process waited for the decode at its exit";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the decode never started";
}

// The menus make the biome manager only when taking its images waits for
// nothing: every file asked for decoded, none left in the queue.
TEST(ImagePreload, IsFinishedOnlyWhileEveryFileAskedForIsDecoded) {
    TempFolder folder;
    const auto first = folder.path() / "first.png", second = folder.path() / "second.png";
    Kit::writeImage(first, pattern(16, 16, 1));
    Kit::writeImage(second, pattern(16, 16, 2));
    ImagePreload::start({first, second});
    // A take waits for the file's decode; once both are taken nothing is left.
    ImagePreload::take(second);
    ImagePreload::take(first);
    EXPECT_TRUE(ImagePreload::finished());
    ImagePreload::stop();
    EXPECT_FALSE(ImagePreload::finished()) << "a stopped preload decodes nothing more";
    // Asked again after a stop: finished once its file is taken.
    ImagePreload::start({first});
    ImagePreload::take(first);
    EXPECT_TRUE(ImagePreload::finished());
    ImagePreload::stop();
}

// A game left before its plants were drawn lets their pixels go: a file
// discarded after its decode, while it waits, or while it is being decoded,
// is read afresh when taken, never handed over from the thread.
TEST(ImagePreload, ADiscardedFileIsReadAfreshWhereverItsDecodeWas) {
    TempFolder folder;
    const auto gate = folder.path() / "gate.png", dropped = folder.path() / "dropped.png";
    Kit::writeImage(gate, pattern(16, 16, 1));
    Kit::writeImage(dropped, pattern(16, 16, 2));
    struct Case {
        const char* name;
        std::vector<std::filesystem::path> started;
        std::filesystem::path heldBack;
    };
    const Case cases[] = {
        {"decoded", {dropped}, {}},
        {"waiting behind another", {gate, dropped}, gate},
        {"being decoded", {dropped}, dropped},
    };
    for (const Case& c : cases) {
        // The thread's pixels differ from the file's, so a take shows where
        // its pixels came from.
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> holding{false};
        ImagePreload::setDecoderForTests([&](const std::filesystem::path& file) {
            if (file == c.heldBack) {
                holding = true;
                released.wait();
            }
            return pattern(4, 4, 9);
        });
        ImagePreload::start(c.started);
        if (c.heldBack.empty())
            ASSERT_TRUE(waitUntil([] { return ImagePreload::finished(); })) << c.name;
        else
            ASSERT_TRUE(waitUntil([&] { return holding.load(); })) << c.name;
        ImagePreload::discard({dropped});
        // A decode under way runs to its end: the thread is not idle till then.
        EXPECT_EQ(ImagePreload::idle(), c.heldBack.empty()) << c.name;
        release.set_value();
        EXPECT_TRUE(samePixels(ImagePreload::take(dropped), pattern(16, 16, 2))) << c.name;
        EXPECT_TRUE(waitUntil([] { return ImagePreload::idle(); })) << c.name;
        ImagePreload::stop();
        ImagePreload::discard({gate});
    }
    ImagePreload::setDecoderForTests({});
}

} // namespace
