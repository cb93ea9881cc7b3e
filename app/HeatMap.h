#pragma once
// HeatMap: what a first tap (or drag) to each point of a level's ground grid led to, seen from
// above (x to the right, +z — away from the camera — up), as a PNG and as text. Each cell holds
// the plays of the search whose first action reached it: green for the share that won, red
// for lost, grey for stalled. The ground is dark, the goal outlined in yellow, obstacles in red,
// the hauled object's start a white dot.
#include <string>
#include <vector>

#include "platform/render/OffscreenTarget.h"

struct SolveReport;

struct CellTally {
    int wins = 0, losses = 0, stalls = 0;
    int Total() const { return wins + losses + stalls; }
};

class HeatMap {
public:
    explicit HeatMap(const SolveReport& report);

    const CellTally& At(int column, int row) const;
    PixelImage Draw(int cellPixels = 32) const;
    // One character a cell, top row first: W a win among its plays, L mostly lost, S mostly
    // stalled, . ground not tried, G goal, X obstacle, O the object, blank off the ground.
    std::string Text() const;

private:
    const SolveReport& report_;
    std::vector<CellTally> cells_;  // row-major, row 0 nearest the camera
};
