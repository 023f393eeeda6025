// The pairs are found by walking the skeleton from each minutia, not past another minutia,
// for at most a hook's length or half a loop's (NIST's detector's limits at 500 ppi: hooks
// of 15 pixels, loops of 30 each way between minutiae at most 16 apart, gaps of 8).
#include "imaging/quality/FalseMinutiae.h"

#include <algorithm>
#include <utility>

namespace orq::quality {
namespace {

constexpr int kHookLength = 15;
constexpr int kHalfLoopLength = 30;
constexpr int kLoopSpan = 16;
constexpr int kGapDistance = 8;

constexpr int kAround[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

class SkeletonWalk {
public:
    SkeletonWalk(const std::vector<Minucia>& found, const std::vector<uint8_t>& skeleton, int width, int height)
        : skeleton_(skeleton), width_(width), height_(height), minutiaAt_(skeleton.size(), -1),
          stamp_(skeleton.size(), 0) {
        for (size_t i = 0; i < found.size(); ++i)
            minutiaAt_[static_cast<size_t>(found[i].y) * width + found[i].x] = static_cast<int>(i);
    }

    // The minutiae reached from `start` within `limit` steps along the skeleton without
    // passing through a minutia or a pixel of `blocked`.
    std::vector<int> reached(int start, const std::vector<int>& blocked, int limit) {
        ++currentStamp_;
        for (const int b : blocked) stamp_[b] = currentStamp_;
        std::vector<int> result;
        std::vector<int> frontier{start}, next;
        stamp_[start] = currentStamp_;
        for (int step = 0; step < limit && !frontier.empty(); ++step) {
            next.clear();
            for (const int p : frontier) {
                const int x = p % width_, y = p / width_;
                for (const auto& o : kAround) {
                    const int nx = x + o[0], ny = y + o[1];
                    if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                    const int q = ny * width_ + nx;
                    if (!skeleton_[q] || stamp_[q] == currentStamp_) continue;
                    stamp_[q] = currentStamp_;
                    if (minutiaAt_[q] >= 0)
                        result.push_back(minutiaAt_[q]);
                    else
                        next.push_back(q);
                }
            }
            frontier.swap(next);
        }
        return result;
    }

    // The branches leaving pixel p: one start pixel for each run of skeleton pixels round it.
    std::vector<std::vector<int>> branches(int p) const {
        const int x = p % width_, y = p / width_;
        std::vector<std::vector<int>> runs;
        bool inRun = false;
        int first = 0;
        // Start the round after a background neighbour so that no run is split in two.
        for (int k = 0; k < 8; ++k)
            if (!at(x + kAround[k][0], y + kAround[k][1])) first = k;
        for (int j = 1; j <= 8; ++j) {
            const int k = (first + j) % 8;
            const int nx = x + kAround[k][0], ny = y + kAround[k][1];
            if (at(nx, ny)) {
                if (!inRun) runs.emplace_back();
                runs.back().push_back(ny * width_ + nx);
                inRun = true;
            } else {
                inRun = false;
            }
        }
        return runs;
    }

private:
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && skeleton_[static_cast<size_t>(y) * width_ + x];
    }

    const std::vector<uint8_t>& skeleton_;
    int width_, height_;
    std::vector<int> minutiaAt_;
    std::vector<int> stamp_;
    int currentStamp_ = 0;
};

void dropJoinedPairs(std::vector<Minucia>& found, std::vector<bool>& dropped, SkeletonWalk& walk, int width) {
    for (size_t i = 0; i < found.size(); ++i) {
        if (dropped[i]) continue;
        const int p = found[i].y * width + found[i].x;
        if (!found[i].bifurcation) {
            // A spur, hook or short piece: the nearest minutia along the ridge, a bifurcation first.
            const std::vector<int> near = walk.reached(p, {}, kHookLength);
            int partner = -1;
            for (const int j : near)
                if (!dropped[j] && (partner < 0 || (found[j].bifurcation && !found[partner].bifurcation)))
                    partner = j;
            if (partner >= 0) dropped[i] = dropped[partner] = true;
            continue;
        }
        // A lake or island: another bifurcation reached along two of the branches.
        const std::vector<std::vector<int>> branches = walk.branches(p);
        std::vector<std::pair<int, int>> reachedBy;  // bifurcation, branch
        for (size_t b = 0; b < branches.size() && !dropped[i]; ++b) {
            std::vector<int> blocked{p};
            for (size_t other = 0; other < branches.size(); ++other)
                if (other != b) blocked.insert(blocked.end(), branches[other].begin(), branches[other].end());
            for (const int j : walk.reached(branches[b].front(), blocked, kHalfLoopLength)) {
                if (dropped[j] || !found[j].bifurcation || static_cast<size_t>(j) == i) continue;
                const int dx = found[j].x - found[i].x, dy = found[j].y - found[i].y;
                if (dx * dx + dy * dy > kLoopSpan * kLoopSpan) continue;
                const auto earlier = std::find_if(reachedBy.begin(), reachedBy.end(),
                                                  [&](const auto& r) { return r.first == j; });
                if (earlier != reachedBy.end() && earlier->second != static_cast<int>(b)) {
                    dropped[i] = dropped[j] = true;
                    break;
                }
                reachedBy.emplace_back(j, static_cast<int>(b));
            }
        }
    }
}

void dropClosePairs(const std::vector<Minucia>& found, std::vector<bool>& dropped) {
    std::vector<size_t> order(found.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return found[a].y < found[b].y; });
    const std::vector<bool> before = dropped;
    for (size_t a = 0; a < order.size(); ++a) {
        const Minucia& m = found[order[a]];
        if (before[order[a]]) continue;
        for (size_t b = a + 1; b < order.size() && found[order[b]].y - m.y <= kGapDistance; ++b) {
            if (before[order[b]]) continue;
            const int dx = found[order[b]].x - m.x, dy = found[order[b]].y - m.y;
            if (dx * dx + dy * dy <= kGapDistance * kGapDistance) dropped[order[a]] = dropped[order[b]] = true;
        }
    }
}

}  // namespace

void QuitarMinuciasFalsas(std::vector<Minucia>& found, const std::vector<uint8_t>& skeleton, int width,
                          int height) {
    std::vector<bool> dropped(found.size(), false);
    SkeletonWalk walk(found, skeleton, width, height);
    dropJoinedPairs(found, dropped, walk, width);
    dropClosePairs(found, dropped);
    size_t kept = 0;
    for (size_t i = 0; i < found.size(); ++i)
        if (!dropped[i]) found[kept++] = found[i];
    found.resize(kept);
}

}  // namespace orq::quality
