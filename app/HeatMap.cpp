/*
 * Sorts the finished plays of a solve report into the ground-grid cell of their first action, then
 * renders those tallies as pixels or characters. The constructor does the counting once; Draw and
 * Text only read the cells, together with the survey's ground, goal, obstacles and object. The
 * report is held by reference, so it must outlive the map. In both renderings later layers
 * overwrite earlier ones, so the order of the tests decides what shows where things overlap.
 */
#include "app/HeatMap.h"

#include <algorithm>
#include <cmath>

#include "app/Solver.h"

namespace {

struct Rgb {
    float r, g, b;
};

bool InsideXZ(const Aabb& box, float x, float z) {
    return x >= box.min.x && x <= box.max.x && z >= box.min.z && z <= box.max.z;
}

}  // namespace

HeatMap::HeatMap(const SolveReport& report) : report_(report) {
    const LevelSurvey& s = report.survey;
    cells_.resize(static_cast<size_t>(std::max(0, s.columns * s.rows)));
    for (const SolveRun& run : report.runs) {
        // A negative index means the plan has no first point, so the play belongs to no cell.
        if (run.plan.FirstPoint() < 0) continue;
        const LevelSurvey::Point& p = s.points[static_cast<size_t>(run.plan.FirstPoint())];
        CellTally& cell = cells_[static_cast<size_t>(p.row * s.columns + p.column)];
        switch (run.result.outcome) {
            case PlayResult::Outcome::Win: ++cell.wins; break;
            case PlayResult::Outcome::Lose: ++cell.losses; break;
            case PlayResult::Outcome::Stall: ++cell.stalls; break;
            // Left out of the tally, so a cell reached only by such plays looks untried.
            case PlayResult::Outcome::Error: break;
        }
    }
}

// Does no range check: column and row must lie inside the survey's grid, or the index lands in
// another row or past the end.
const CellTally& HeatMap::At(int column, int row) const {
    return cells_[static_cast<size_t>(row * report_.survey.columns + column)];
}

PixelImage HeatMap::Draw(int cellPixels) const {
    const LevelSurvey& s = report_.survey;
    // One cell's width of border on each side: 8 columns at 32 pixels give an image 8 * 32 + 64 =
    // 320 wide.
    const int margin = cellPixels;
    PixelImage image;
    image.width = s.columns * cellPixels + 2 * margin;
    image.height = s.rows * cellPixels + 2 * margin;
    image.rgb.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3, 0);
    // World x, z of a pixel's centre (row 0 of the image is the far side, +z).
    const float perPixel = s.gridStep / static_cast<float>(cellPixels);
    // gridOrigin is the centre of cell (0, 0), so the grid's edge lies half a step before it, and
    // the margin goes beyond that.
    const float left = s.gridOrigin.x - s.gridStep * 0.5f - static_cast<float>(margin) * perPixel;
    const float top = s.gridOrigin.z + s.gridStep * (static_cast<float>(s.rows) - 0.5f) +
                      static_cast<float>(margin) * perPixel;
    auto worldOf = [&](int x, int y) {
        return std::pair{left + (static_cast<float>(x) + 0.5f) * perPixel,
                         top - (static_cast<float>(y) + 0.5f) * perPixel};
    };
    auto edge = [&](const Aabb& box, float x, float z) {
        // The outline is a band 1.5 pixels wide along the inside of the box; a box less than 3
        // pixels across is filled whole.
        const float w = perPixel * 1.5f;
        return InsideXZ(box, x, z) &&
               !(x > box.min.x + w && x < box.max.x - w && z > box.min.z + w && z < box.max.z - w);
    };
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            auto [wx, wz] = worldOf(x, y);
            Rgb c{0.12f, 0.12f, 0.14f};
            if (InsideXZ(s.ground, wx, wz)) c = {0.22f, 0.30f, 0.22f};
            // floor rather than a plain cast, which would round -0.3 up to 0 and draw the first
            // column out into the margin.
            const int column = static_cast<int>(std::floor((wx - (s.gridOrigin.x - s.gridStep * 0.5f)) / s.gridStep));
            const int row = static_cast<int>(std::floor((wz - (s.gridOrigin.z - s.gridStep * 0.5f)) / s.gridStep));
            if (column >= 0 && row >= 0 && column < s.columns && row < s.rows) {
                const CellTally& t = At(column, row);
                // A thin gap between cells keeps them apart.
                const float fx = (wx - (s.gridOrigin.x - s.gridStep * 0.5f)) / s.gridStep - static_cast<float>(column);
                const float fz = (wz - (s.gridOrigin.z - s.gridStep * 0.5f)) / s.gridStep - static_cast<float>(row);
                const bool inner = fx > 0.06f && fx < 0.94f && fz > 0.06f && fz < 0.94f;
                if (t.Total() > 0 && inner) {
                    const float n = static_cast<float>(t.Total());
                    const float w = static_cast<float>(t.wins) / n, l = static_cast<float>(t.losses) / n,
                                st = static_cast<float>(t.stalls) / n;
                    // Blends the three colours by their shares, which add up to 1. Three wins and
                    // one loss give red 0.15 * 0.75 + 0.90 * 0.25 = 0.34 and green 0.80 * 0.75 +
                    // 0.20 * 0.25 = 0.65.
                    c = {0.15f * w + 0.90f * l + 0.55f * st, 0.80f * w + 0.20f * l + 0.55f * st,
                         0.25f * w + 0.20f * l + 0.58f * st};
                }
            }
            for (const Aabb& o : s.obstacles) {
                if (edge(o, wx, wz)) c = {0.95f, 0.25f, 0.2f};
            }
            if (s.goal && edge(*s.goal, wx, wz)) c = {1.0f, 0.85f, 0.2f};
            if (s.object) {
                const float dx = wx - s.object->x, dz = wz - s.object->z;
                // The dot's radius is the root of 0.1, about 0.32 of a grid step, or some 10
                // pixels at 32 a cell.
                if (dx * dx + dz * dz < s.gridStep * s.gridStep * 0.1f) c = {1, 1, 1};
            }
            uint8_t* px =
                &image.rgb[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3];
            // Adding 0.5 makes the cast round to the nearest value; 1.0 becomes 255.5 and still
            // ends as 255.
            px[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
            px[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
            px[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    return image;
}

std::string HeatMap::Text() const {
    const LevelSurvey& s = report_.survey;
    std::string out;
    for (int row = s.rows - 1; row >= 0; --row) {
        std::string line;
        for (int column = 0; column < s.columns; ++column) {
            // Each cell is judged by its centre alone, so an obstacle that lies between centres
            // shows in Draw but not here.
            const float x = s.gridOrigin.x + s.gridStep * static_cast<float>(column);
            const float z = s.gridOrigin.z + s.gridStep * static_cast<float>(row);
            const CellTally& t = At(column, row);
            char c = InsideXZ(s.ground, x, z) ? '.' : ' ';
            if (s.goal && InsideXZ(*s.goal, x, z)) c = 'G';
            for (const Aabb& o : s.obstacles) {
                if (InsideXZ(o, x, z)) c = 'X';
            }
            if (s.object && std::abs(s.object->x - x) <= s.gridStep * 0.5f &&
                std::abs(s.object->z - z) <= s.gridStep * 0.5f) {
                c = 'O';
            }
            // Results of plays replace the scenery letters, and a single win outranks any number
            // of losses.
            if (t.wins > 0) {
                c = 'W';
            } else if (t.Total() > 0) {
                // A tie counts as lost: 2 losses and 2 stalls give L.
                c = t.losses >= t.stalls ? 'L' : 'S';
            }
            line += c;
            line += ' ';
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += "  " + line + "\n";
    }
    return out;
}
