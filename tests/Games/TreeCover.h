#pragma once

// How much of the window a world's trees cover while a player moves the
// camera: the moves a player makes (drag, wheel, keys), and the frames after
// each until the cards near the eye stand, with the world running and
// nothing waited for but those cards.
#include "Display/Layers/LandLayer.h"
#include "Display/Layers/Layer.h"
#include "Display/Manager.h"
#include "Graphics/Terrain/Biomes/TreeCanopy.h"
#include "Graphics/Terrain/Mesh.h"
#include "Platform/Kit/Events.h"
#include "Platform/Kit/Surface.h"
#include "Platform/Kit/Window.h"
#include "Support/PictureDifference.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TreeCover {

// Frames a move may take before the cards near the eye all stand: the store
// makes at least one chunk a frame, and a move brings a few new chunks of
// trees and of the plant ground under them into reach. Past it the near
// cards waited behind other work.
constexpr int framesToStand = 40;

// Frames after the view comes to rest by which the trees in it show: the
// frame play opens on may be drawn before the trees' chunks are in
// (measured: a grown island's showed two frames later).
constexpr int framesToShow = 20;

// Frames from a world's opening by which the land's far canopy holds every
// store chunk in the view while the player looks about: the store makes one
// of its chunks the canopy asks for at a time, behind the near cards' (at
// load 7-8: mission 2's sixteen chunks in view were in after 41 frames, a
// grown New map's forty after 106).
constexpr int framesToCoverTheView = 200;

// The frames from the first one drawn until the land's far canopy holds
// every store chunk in the view, the view moving as the player moves it.
struct CanopyFill {
    explicit CanopyFill(const Display::Manager& display)
        : land(dynamic_cast<const Display::Layers::LandLayer*>(display.findLayer("land").get())) {}

    const Display::Layers::LandLayer* land;
    int frames = 0;
    // The store chunks in view the canopy lacked at the first frame.
    int missingAtOpening = -1;
    std::optional<int> filledAt;

    // Whether the canopy held the view within the stated frames: the player
    // goes on turning about (keys) until it does, or they are played.
    template <typename Player>
    bool coversTheViewInTime(const Player& player) {
        for (int turn = 0; !filledAt && frames < framesToCoverTheView; ++turn)
            player.hold(turn % 2 == 0 ? 'e' : 'q', 10);
        std::printf("the canopy lacked %d store chunks in view at the opening and held every one in view after %d "
                    "frames (of %d played)\n",
                    missingAtOpening, filledAt.value_or(-1), frames);
        std::fflush(stdout);
        return filledAt && *filledAt <= framesToCoverTheView;
    }

    // The player's frames drawn by `draw`, each followed by a look at the
    // canopy.
    std::function<void(int)> watching(std::function<void(int)> draw) {
        return [this, draw = std::move(draw)](int count) {
            for (int frame = 0; frame < count; ++frame) {
                draw(1);
                afterFrame();
            }
        };
    }

    void afterFrame() {
        ++frames;
        const auto* canopy = land ? land->treeCanopy() : nullptr;
        if (!canopy)
            return;
        const int missing = canopy->missingInView();
        if (missingAtOpening < 0)
            missingAtOpening = missing;
        if (!filledAt && missing == 0)
            filledAt = frames;
    }
};

// What a test gives the moves: its window, its frames and its pictures.
struct Player {
    Kit::Window* window;
    std::function<void(int)> frames;
    std::function<Kit::Surface8u()> capture;
    std::function<void(const std::string&)> screenshot;
    // Where the camera's eye stands.
    std::function<glm::vec3()> eye;

    void mouse(Kit::EventSignal<Kit::MouseEvent&>& signal, int button, unsigned held, glm::ivec2 at,
               float wheel = 0.0f) const {
        Kit::MouseEvent event(window, button, at, held, wheel, 0);
        signal.emitEvent(event);
    }
    void key(bool down, int code) const {
        Kit::KeyEvent event(window, code, 0, 0, 0);
        (down ? window->getSignalKeyDown() : window->getSignalKeyUp()).emitEvent(event);
    }
    // A drag across the window's middle, a few pixels a frame.
    void drag(int button, unsigned held, glm::ivec2 step, int frameCount) const {
        glm::ivec2 at = window->getSize() / 2;
        mouse(window->getSignalMouseMove(), Kit::MouseEvent::NONE, 0, at);
        mouse(window->getSignalMouseDown(), button, held, at);
        for (int i = 0; i < frameCount; ++i) {
            at += step;
            mouse(window->getSignalMouseDrag(), button, held, at);
            frames(1);
        }
        mouse(window->getSignalMouseUp(), button, held, at);
    }
    void wheel(float notches, int frameCount) const {
        const glm::ivec2 middle = window->getSize() / 2;
        for (int i = 0; i < frameCount; ++i) {
            mouse(window->getSignalMouseMove(), Kit::MouseEvent::NONE, 0, middle);
            mouse(window->getSignalMouseWheel(), Kit::MouseEvent::NONE, 0, middle, notches);
            frames(1);
        }
    }
    void hold(int code, int frameCount) const {
        key(true, code);
        frames(frameCount);
        key(false, code);
    }
};

struct Move {
    const char* name;
    std::function<void(const Player&)> make;
};

// A player looking about: panning by dragging, turning with the middle
// button, drawing back and in with the wheel, and the keys that move and
// turn the camera.
inline std::vector<Move> lookingAbout() {
    return {
        {"drag_pan", [](const Player& p) { p.drag(Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, {-12, 6}, 10); }},
        {"keys_forward", [](const Player& p) { p.hold('w', 10); }},
        {"middle_drag_turn", [](const Player& p) { p.drag(Kit::MouseEvent::MIDDLE, Kit::MIDDLE_DOWN, {14, 0}, 8); }},
        {"wheel_back", [](const Player& p) { p.wheel(-1.0f, 3); }},
        {"keys_turn", [](const Player& p) { p.hold('e', 8); }},
        {"keys_sideways", [](const Player& p) { p.hold('d', 10); }},
        {"wheel_in", [](const Player& p) { p.wheel(1.0f, 3); }},
    };
}

// Whether every chunk of the trees layer near the eye (its draw list) has
// its cards ready to draw.
inline bool nearCardsStand(const Display::Layers::Layer& trees) {
    for (const auto& node : trees.drawList) {
        const auto found = trees.chunks.find(node);
        if (found == trees.chunks.end() || !found->second->mesh || !found->second->mesh->isReady())
            return false;
    }
    return true;
}

// How a wood reads against the bare ground in the same window, block by
// block of blockSide pixels a side. A block the trees cover differs from the
// bare ground's by more than coveredLevels on the mean; it reads as trees
// where it has the crowns and the shade between them, a spread of
// brightness (the standard deviation of the pixels' luma) at least twice the
// bare ground's there and at least crownSpread levels. Measured on the
// second mission's forest: its cards spread about 16 levels, the grass
// under them 2 to 3, and a flat sheet of canopy colour under 1, which
// differs from the ground but reads as a painted field.
constexpr int blockSide = 8;
constexpr double coveredLevels = 6.0;
constexpr double crownSpread = 5.0;

struct Reading {
    // Shares of the window's blocks.
    double covered = 0.0;
    double readsAsTrees = 0.0;
    // Mean spreads over the covered blocks, with the trees and without.
    double treeSpread = 0.0;
    double groundSpread = 0.0;
};

inline Reading readTrees(const Kit::Surface8u& with, const Kit::Surface8u& without) {
    const auto luma = [](const Kit::Surface8u& picture, int x, int y) {
        const std::uint8_t* p = picture.getData(x, y);
        return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    };
    // Mean and spread of a block's luma, and its mean difference from the other picture.
    const auto block = [&](const Kit::Surface8u& picture, int left, int top, double& mean) {
        double sum = 0.0, squares = 0.0;
        for (int y = top; y < top + blockSide; ++y)
            for (int x = left; x < left + blockSide; ++x) {
                const double l = luma(picture, x, y);
                sum += l;
                squares += l * l;
            }
        const double n = double(blockSide * blockSide);
        mean = sum / n;
        return std::sqrt(std::max(squares / n - mean * mean, 0.0));
    };
    Reading reading;
    int blocks = 0, covered = 0, reads = 0;
    for (int top = 0; top + blockSide <= with.getHeight(); top += blockSide)
        for (int left = 0; left + blockSide <= with.getWidth(); left += blockSide) {
            ++blocks;
            double treesMean = 0.0, groundMean = 0.0;
            const double trees = block(with, left, top, treesMean);
            const double ground = block(without, left, top, groundMean);
            double difference = 0.0;
            for (int y = top; y < top + blockSide; ++y)
                for (int x = left; x < left + blockSide; ++x)
                    difference += std::abs(luma(with, x, y) - luma(without, x, y));
            if (difference / double(blockSide * blockSide) <= coveredLevels)
                continue;
            ++covered;
            reading.treeSpread += trees;
            reading.groundSpread += ground;
            reads += trees >= std::max(2.0 * ground, crownSpread) ? 1 : 0;
        }
    if (covered > 0) {
        reading.treeSpread /= covered;
        reading.groundSpread /= covered;
    }
    reading.covered = double(covered) / double(std::max(blocks, 1));
    reading.readsAsTrees = double(reads) / double(std::max(blocks, 1));
    return reading;
}

// What the trees are in the window now: the share of it they change against
// a picture with the trees hidden (the land's far canopy with them), and how
// they read against the bare ground, the world running.
struct Cover {
    double changed = 0.0;
    Reading reading;
};

// The share of the window the trees alone change: the pixels that differ
// from the picture without them (`without`) in the pictures taken before and
// after it, where those two agree. What changes over those frames whatever
// the trees do (the HUD's text fading in at the opening) is left out.
inline double changedByTheTrees(const Kit::Surface8u& before, const Kit::Surface8u& without,
                                const Kit::Surface8u& after) {
    const auto apart = [](const Kit::Surface8u& a, const Kit::Surface8u& b, int x, int y) {
        return TestSupport::largestLevelsAt(a, b, x, y) > TestSupport::pictureTolerance;
    };
    std::size_t changed = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            changed += !apart(before, after, x, y) && apart(before, without, x, y) ? 1 : 0;
    return double(changed) / double(std::max(before.getWidth() * before.getHeight(), 1));
}

inline Cover coverNow(const Player& player, Display::Manager& display, const std::string& shot) {
    const Kit::Surface8u with = player.capture();
    player.screenshot(shot + ".png");
    display.setLayerVisible("trees", false);
    player.frames(1);
    const Kit::Surface8u without = player.capture();
    player.screenshot(shot + "_without_trees.png");
    display.setLayerVisible("trees", true);
    player.frames(1);
    const Kit::Surface8u again = player.capture();
    return {changedByTheTrees(with, without, again), readTrees(with, without)};
}

// What the player saw after a move.
struct Seen {
    const char* move;
    // Frames after the move until the cards near the eye all stood, and
    // whether they did within framesToStand.
    int frames;
    bool stood;
    // Frames after the view came to rest until the trees covered what the
    // caller looks for, at most framesToShow.
    int shownAfter;
    double cover;
    Reading reading;

    // Most of what the trees cover reads as trees once the player has moved,
    // where they cover at least `judgedFrom` of the window. The opening
    // picture is of the frame play starts in, which a loaded machine may
    // draw before the trees' pictures are in; the cover is there.
    bool readsAsTrees(double judgedFrom = 0.0) const {
        return move == std::string("opening") || reading.covered < judgedFrom ||
               reading.readsAsTrees > 0.5 * reading.covered;
    }
};

// The player's first view, then each move of lookingAbout, with what was
// seen after each: the trees' cover once it reaches `looked` of the window,
// or after framesToShow.
inline std::vector<Seen> lookAbout(const Player& player, Display::Manager& display,
                                   const Display::Layers::Layer& trees, double looked) {
    std::vector<Move> moves = {{"opening", [](const Player&) {}}};
    for (auto& move : lookingAbout())
        moves.push_back(move);
    std::vector<Seen> seen;
    for (const auto& move : moves) {
        move.make(player);
        int frames = 0;
        while (frames < framesToStand && !nearCardsStand(trees)) {
            player.frames(1);
            ++frames;
        }
        const bool stood = nearCardsStand(trees);
        // The view comes to rest (the camera glides on after a move) before
        // the pictures, so that they differ by the trees alone.
        for (int glide = 0; glide < 120; ++glide) {
            const glm::vec3 before = player.eye();
            player.frames(1);
            if (player.eye() == before)
                break;
        }
        // Each look takes two frames (without the trees and with them again).
        int shown = 0;
        Cover cover = coverNow(player, display, move.name);
        for (; cover.changed <= looked && shown < framesToShow; shown += 2)
            cover = coverNow(player, display, move.name);
        seen.push_back({move.name, frames, stood, shown, cover.changed, cover.reading});
    }
    return seen;
}

} // namespace TreeCover
