/*
 * Searches for ways to win a level by playing it many times with generated input, then plays a
 * fixed list of patterns from a file to rate the level, and words both results as text. Solve
 * builds a menu of possible actions from a survey, plays each one alone, and in later rounds
 * extends the best plays of the round before. Each plan becomes an input script, the pool plays a
 * batch of scripts, and the outcomes decide which plans go on. One run budget covers the whole
 * search; the pattern plays come on top of it. Plans hold grid points as indices, so they are only
 * meaningful with the survey they were built from.
 */
#include "app/Solver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/HeatMap.h"
#include "platform/core/Random.h"
#include "platform/input/InputScript.h"
#include "platform/scene/JsonFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kFirstActionFrame = 40;           // half a second after the start click
constexpr int64_t kDelays[] = {6, 60, 180, 360};    // between one action and the next
constexpr int64_t kRetimes[] = {30, 90, 180};       // a play's last action tried this much later
constexpr int kHolds[] = {2, 150, 360};             // how long a button is held
constexpr int kSteers[] = {45, 90, 135, 180, 270};  // how long a steering key is held
constexpr int kBeam = 6;                            // plays taken further each round
constexpr int kMaxOtherActions = 4;                 // presses, drags, steering, taps on things
constexpr int kDragFrames = 60;                     // a drag's first stroke; each further turn adds half
constexpr size_t kMaxDragTurns = 3;

// Fisher-Yates with the project's own generator, so a search is the same on every machine.
template <class T>
void Shuffle(std::vector<T>& items, Random& random) {
    // Position i - 1 is swapped with a drawn position from 0 to i - 1, itself included: three
    // items take one draw modulo 3, then one modulo 2. Lists of zero or one item draw nothing and
    // leave the generator where it was.
    for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[random.Next() % i]);
}

// The text goes into input scripts as a JSON value as well as into the report's sentences, so any
// change of format has to remain a valid JSON array.
std::string Json3(Vec3 p) {
    std::ostringstream s;
    s << '[' << FloatForJson(p.x) << ", " << FloatForJson(p.y) << ", " << FloatForJson(p.z) << ']';
    return s.str();
}

// Sort order for plays worth extending: a lost play ranks behind one that isn't lost, then the
// smaller closest value goes first, then the later end. So a stall with closest 2.0 goes before a
// loss with 0.5, but between two losses the 0.5 goes first.
bool Better(const SolveRun& a, const SolveRun& b) {
    // A play still going can be taken further; a lost one only retimed.
    const bool aLost = a.result.outcome == PlayResult::Outcome::Lose;
    const bool bLost = b.result.outcome == PlayResult::Outcome::Lose;
    if (aLost != bLost) return bLost;
    if (a.result.closest != b.result.closest) return a.result.closest < b.result.closest;
    return a.result.endFrame > b.result.endFrame;
}

// Plays the level's pattern file, which holds one JSON object per line. The whole file is read and
// checked before the pool starts, so a bad line throws ScriptError without a single pattern having
// been played.
std::vector<PatternResult> PlayPatterns(const LevelSource& level, const PlayPool& pool, int64_t stallFrames) {
    const fs::path file = fs::path(level.levelsDir) / "patterns" / (level.scene + ".jsonl");
    std::error_code ec;
    // A level without a pattern file is not an error: the empty result makes Difficulty return
    // nothing and the report say "not rated". The error_code overload keeps a failed lookup from
    // throwing.
    if (!fs::is_regular_file(file, ec)) return {};
    const std::string display = (fs::path(level.displayDir) / "patterns" / (level.scene + ".jsonl")).string();
    std::ifstream in(file, std::ios::binary);
    std::vector<PatternResult> patterns;
    std::vector<std::string> scripts;
    std::vector<int64_t> maxFrames;
    std::string line;
    // Blank lines are skipped but still counted, so the number in a message matches the line an
    // editor shows. The file is opened in binary, so a Windows line end leaves a \r, which the
    // blank test below has to accept as well.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string where = display + ":" + std::to_string(number);
        Json j;
        try {
            j = Json::parse(line);
        } catch (const Json::parse_error&) {
            throw ScriptError(where + ": not valid JSON");
        }
        // The order of the tests matters: the object check must come before the key lookups, and
        // each key must be known to exist before its type is looked at.
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("events") ||
            !j["events"].is_array()) {
            throw ScriptError(where + ": a pattern is {\"name\": text, \"events\": [input-script events]}");
        }
        std::string text;
        // The events array is unrolled to one event per line, the same shape Plan::Script writes,
        // so patterns and searched plans go through the same pool call.
        for (const Json& e : j["events"]) text += e.dump() + "\n";
        InputScript script = InputScript::Parse(text, where);  // checks the events now
        patterns.push_back({j["name"].get<std::string>(), {}});
        scripts.push_back(std::move(text));
        // The allowance for stalling starts at the last event: with that event at frame 300 and
        // stallFrames at 600, the play may run to frame 900. The max keeps a negative last frame
        // from eating into the allowance.
        maxFrames.push_back(std::max<int64_t>(script.LastFrame(), 0) + stallFrames);
    }
    std::vector<PlayResult> results = pool.Play(scripts, maxFrames);
    // Results are matched to patterns by position, so patterns, scripts and maxFrames must grow
    // together, one entry each per accepted line.
    for (size_t i = 0; i < patterns.size(); ++i) patterns[i].result = std::move(results[i]);
    return patterns;
}

}  // namespace

int Plan::Taps() const {
    return static_cast<int>(std::count_if(actions.begin(), actions.end(),
                                          [](const PlanAction& a) { return a.kind == PlanAction::Kind::Tap; }));
}

int Plan::FirstPoint() const { return actions.empty() ? -1 : actions.front().point; }

// Writes the plan as input-script lines, one JSON object each. An action that is held needs two
// lines, its start and its end; a drag carries its length in its own line.
std::string Plan::Script(const LevelSurvey& survey) const {
    std::ostringstream out;
    // The value is pasted in unquoted, so it must already be JSON: a name has to be dumped first,
    // while Json3 gives a finished array. Frame 40, press and a dumped "Fan" give {"frame": 40,
    // "press": "Fan"}.
    auto line = [&](int64_t frame, const char* key, const std::string& value) {
        out << R"({"frame": )" << frame << R"(, ")" << key << R"(": )" << value << "}\n";
    };
    if (survey.hasStartButton) line(LevelSurvey::kStartFrame, "click", R"("StartButton")");
    for (const PlanAction& a : actions) {
        const std::string name = Json(a.name).dump();
        switch (a.kind) {
            case PlanAction::Kind::Tap:
                line(a.frame, "tapWorld", Json3(survey.points[static_cast<size_t>(a.point)].world));
                break;
            case PlanAction::Kind::TapOn: line(a.frame, "tapWorld", Json3(a.at)); break;
            case PlanAction::Kind::Press:
                line(a.frame, "press", name);
                line(a.frame + a.frames, "release", name);
                break;
            case PlanAction::Kind::Drag: {
                // The stroke runs from the start position through the via points in order to the
                // final point. The start is a stored position and not a grid index, because it
                // belongs to the thing being dragged.
                std::string points = Json3(a.at);
                for (int v : a.via) points += ", " + Json3(survey.points[static_cast<size_t>(v)].world);
                points += ", " + Json3(survey.points[static_cast<size_t>(a.point)].world);
                line(a.frame, "dragWorld",
                     R"({"points": [)" + points + R"(], "frames": )" + std::to_string(a.frames) + "}");
                break;
            }
            case PlanAction::Kind::Steer:
                line(a.frame, "keyDown", name);
                line(a.frame + a.frames, "keyUp", name);
                break;
        }
    }
    return out.str();
}

// Follows the same cases as Script, so a new kind of action needs a case in both or the report
// would show only its frame.
std::string Plan::Describe(const LevelSurvey& survey) const {
    std::ostringstream out;
    for (size_t i = 0; i < actions.size(); ++i) {
        const PlanAction& a = actions[i];
        if (i) out << ", ";
        switch (a.kind) {
            case PlanAction::Kind::Tap:
                out << "tap " << Json3(survey.points[static_cast<size_t>(a.point)].world);
                break;
            case PlanAction::Kind::TapOn: out << "tap " << a.name; break;
            case PlanAction::Kind::Press: out << "press " << a.name << " for " << a.frames << " frames"; break;
            case PlanAction::Kind::Drag:
                out << "drag " << Json3(a.at);
                for (int v : a.via) out << " through " << Json3(survey.points[static_cast<size_t>(v)].world);
                out << " to " << Json3(survey.points[static_cast<size_t>(a.point)].world);
                break;
            case PlanAction::Kind::Steer: out << "hold " << a.name << " for " << a.frames << " frames"; break;
        }
        out << " at frame " << a.frame;
    }
    return out.str();
}

bool SolveReport::HasMap() const {
    return std::any_of(runs.begin(), runs.end(), [](const SolveRun& r) { return r.plan.FirstPoint() >= 0; });
}

int SolveReport::Count(PlayResult::Outcome outcome) const {
    return static_cast<int>(
        std::count_if(runs.begin(), runs.end(), [&](const SolveRun& r) { return r.result.outcome == outcome; }));
}

// The share of patterns that win, so a higher value means an easier level. Losses, stalls and
// errors all count as not winning: 2 wins among 8 patterns give 0.25. Without patterns there is no
// rating, which also avoids dividing by zero.
std::optional<double> SolveReport::Difficulty() const {
    if (patterns.empty()) return std::nullopt;
    auto wins = std::count_if(patterns.begin(), patterns.end(),
                              [](const PatternResult& p) { return p.result.outcome == PlayResult::Outcome::Win; });
    return static_cast<double>(wins) / static_cast<double>(patterns.size());
}

SolveReport Solve(const LevelSource& level, const SolveOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    SolveReport report;
    report.scene = level.scene;
    report.survey = LevelSurvey::Take(level, options.cellsAcross);
    const LevelSurvey& survey = report.survey;
    const PlayPool pool(level, options.jobs);

    // Every action a plan may take next, at a delay still to choose.
    using K = PlanAction::Kind;
    std::vector<PlanAction> menu;
    // With no tap budget the grid points are left out here, though they still serve as drag
    // targets below.
    for (size_t i = 0; i < survey.points.size() && survey.tapBudget > 0; ++i) {
        menu.push_back({.kind = K::Tap, .point = static_cast<int>(i)});
    }
    for (const LevelSurvey::Target& t : survey.tapTargets)
        menu.push_back({.kind = K::TapOn, .at = t.at, .name = t.name});
    for (const std::string& b : survey.buttons) {
        // Each hold length is a menu entry of its own, so a button adds three entries and the
        // search treats a short and a long press as different actions.
        for (int hold : kHolds) menu.push_back({.kind = K::Press, .name = b, .frames = hold});
    }
    for (const LevelSurvey::Target& from : survey.dragSources) {
        for (size_t i = 0; i < survey.points.size(); ++i) {
            menu.push_back({.kind = K::Drag,
                            .point = static_cast<int>(i),
                            .at = from.at,
                            .name = from.name,
                            .frames = kDragFrames});
        }
    }
    if (survey.steering) {
        for (const char* key : {"up", "down", "left", "right"}) {
            for (int hold : kSteers) menu.push_back({.kind = K::Steer, .name = key, .frames = hold});
        }
    }
    // True when the menu holds anything besides grid taps: 50 points with a tap budget and a menu
    // of 56 entries means six other actions.
    const bool others = menu.size() > static_cast<size_t>(survey.tapBudget > 0 ? survey.points.size() : 0);
    // Rounds after the first: one more action each (within the puller budget and a few other
    // actions), and two more for trying the best plays' last actions later.
    const int rounds = std::clamp(survey.tapBudget + (others ? kMaxOtherActions : 0), 1, 6) + 2;
    int budget = options.runs;

    // Plays a batch, appends it to report.runs and charges it to the budget. It returns indices
    // and not references, because a later append may move the runs in memory. The scripts have to
    // be written before the plans are moved into the report.
    auto play = [&](std::vector<Plan> plans) {
        std::vector<std::string> scripts;
        std::vector<int64_t> maxFrames;
        for (const Plan& p : plans) {
            scripts.push_back(p.Script(survey));
            maxFrames.push_back(p.LastFrame() + options.stallFrames);
        }
        std::vector<PlayResult> results = pool.Play(scripts, maxFrames);
        std::vector<size_t> added;
        for (size_t i = 0; i < plans.size(); ++i) {
            added.push_back(report.runs.size());
            report.runs.push_back({std::move(plans[i]), std::move(results[i])});
        }
        budget -= static_cast<int>(plans.size());
        return added;
    };

    // One generator with a fixed seed serves all rounds, so an extra draw or a changed list length
    // in one round changes the picks in the rounds after it.
    Random random(0x5eed);
    // Depth 1: every action on its own (an even sample of them when the budget is smaller).
    std::vector<Plan> first;
    for (PlanAction a : menu) {
        a.frame = kFirstActionFrame;
        first.push_back({{a}});
    }
    if (static_cast<int>(first.size()) > budget) {
        std::vector<Plan> sample;
        for (int i = 0; i < budget; ++i) {
            // Spreads the picks evenly over the menu, where entries of a kind sit together: 10
            // actions with a budget of 4 give indices 0, 2, 5 and 7. The list is longer than the
            // budget here, so no index comes up twice.
            sample.push_back(first[static_cast<size_t>(i) * first.size() / static_cast<size_t>(budget)]);
        }
        first = std::move(sample);
    }
    std::vector<size_t> frontier = play(std::move(first));

    // Only the batch just played can supply parents; older plays are not looked at again. Their
    // plans live on through the children made from them.
    for (int round = 2; round <= rounds && budget > 0; ++round) {
        std::vector<size_t> parents;
        for (size_t i : frontier) {
            // A win needs no further action and an error gives nothing to build on; lost and
            // stalled plays go on.
            if (report.runs[i].result.outcome != PlayResult::Outcome::Win &&
                report.runs[i].result.outcome != PlayResult::Outcome::Error) {
                parents.push_back(i);
            }
        }
        std::sort(parents.begin(), parents.end(),
                  [&](size_t a, size_t b) { return Better(report.runs[a], report.runs[b]); });
        // The best of each kind of last action in turn, so one kind that happens to score well
        // (taps that nudge the object) doesn't crowd out another that leads somewhere later.
        std::vector<size_t> chosen;
        // Each turn takes the next best play of each kind. With eight tap parents and two drag
        // parents, best first, the picks are tap 1, drag 1, tap 2, drag 2, tap 3, tap 4.
        for (size_t turn = 0; chosen.size() < static_cast<size_t>(kBeam) && chosen.size() < parents.size(); ++turn) {
            // Every kind of action must be in this list. Parents of a kind left out would never be
            // chosen, and with fewer than kBeam others the outer loop would not end.
            for (K kind : {K::Tap, K::TapOn, K::Press, K::Drag, K::Steer}) {
                size_t seen = 0;
                for (size_t i : parents) {
                    if (report.runs[i].plan.actions.back().kind != kind) continue;
                    if (seen++ == turn && chosen.size() < static_cast<size_t>(kBeam)) chosen.push_back(i);
                }
            }
        }
        parents = std::move(chosen);
        // Each parent's children, shuffled, taken in turns so every parent gets its share.
        std::vector<std::vector<Plan>> children(parents.size());
        for (size_t k = 0; k < parents.size(); ++k) {
            // This reference into report.runs stays valid because nothing is appended until the
            // children of all parents are built and play is called.
            const SolveRun& parent = report.runs[parents[k]];
            // The same play with its last action later: timing is what some levels are about.
            for (int64_t later : kRetimes) {
                Plan p = parent.plan;
                // Moving the start moves the end as well, since a hold or a stroke is stored as a
                // length: a press at 40 for 150 frames, shifted by 90, runs from 130 to 280.
                p.actions.back().frame += later;
                children[k].push_back(std::move(p));
            }
            // A drag that ends somewhere promising turns there towards another grid point: roads
            // round walls are drawn in one stroke with a few turns.
            const PlanAction& last = parent.plan.actions.back();
            if (last.kind == K::Drag && last.via.size() < kMaxDragTurns) {
                for (size_t i = 0; i < survey.points.size(); ++i) {
                    // Turning towards the point the stroke already ends at would only add a leg of
                    // no length.
                    if (static_cast<int>(i) == last.point) continue;
                    Plan p = parent.plan;
                    PlanAction& turned = p.actions.back();
                    // The old end must be saved as a via point before it is overwritten. A drag to
                    // P in 60 frames becomes one through P to Q in 90, and with three turns a
                    // stroke takes 150.
                    turned.via.push_back(turned.point);
                    turned.point = static_cast<int>(i);
                    turned.frames += kDragFrames / 2;
                    children[k].push_back(std::move(p));
                }
            }
            const int otherActions = static_cast<int>(parent.plan.actions.size()) - parent.plan.Taps();
            for (const PlanAction& next : menu) {
                // Grid taps are limited by the survey's tap budget and all other kinds together by
                // kMaxOtherActions, so a parent with its taps used up can still gain a press or a
                // drag.
                if (next.kind == K::Tap ? parent.plan.Taps() >= survey.tapBudget : otherActions >= kMaxOtherActions) {
                    continue;
                }
                for (int64_t delay : kDelays) {
                    PlanAction a = next;
                    // A second stroke goes on from where the one before left the thing it drew for.
                    if (a.kind == K::Drag) {
                        // The loop runs on without a break so that the latest stroke for the same
                        // name decides the start; stopping at the first match would begin where
                        // the thing no longer is after two strokes.
                        for (const PlanAction& before : parent.plan.actions) {
                            if (before.kind == K::Drag && before.name == a.name) {
                                a.at = survey.points[static_cast<size_t>(before.point)].world;
                            }
                        }
                    }
                    a.frame = parent.plan.LastFrame() + delay;
                    // Too late to change a play that has already ended.
                    if (parent.result.outcome != PlayResult::Outcome::Stall && a.frame >= parent.result.endFrame) {
                        continue;
                    }
                    Plan p = parent.plan;
                    p.actions.push_back(a);
                    children[k].push_back(std::move(p));
                }
            }
            Shuffle(children[k], random);
        }
        // Splits what is left evenly over the rounds still to come: 400 runs with four rounds left
        // give 100 now, and the last round may use all the rest. Runs a round doesn't need pass to
        // the later ones. The quota never exceeds the budget, so the budget can't go below zero.
        const int quota = budget / (rounds - round + 1);
        std::vector<Plan> batch;
        // Lists of 2 and 5 children with a quota of 6 give two from the first and four from the
        // second. A turn in which no list has anything left ends the loop before the quota is
        // reached.
        for (size_t turn = 0; static_cast<int>(batch.size()) < quota; ++turn) {
            bool any = false;
            for (auto& list : children) {
                if (turn < list.size() && static_cast<int>(batch.size()) < quota) {
                    batch.push_back(std::move(list[turn]));
                    any = true;
                }
            }
            if (!any) break;
        }
        if (batch.empty()) break;
        frontier = play(std::move(batch));
    }

    // The shortest win is the one with the fewest actions, then the earliest end; on a full tie
    // the play found first stays. It is kept as an index into report.runs.
    for (size_t i = 0; i < report.runs.size(); ++i) {
        const SolveRun& r = report.runs[i];
        if (r.result.outcome != PlayResult::Outcome::Win) continue;
        if (!report.shortestWin) {
            report.shortestWin = i;
            continue;
        }
        const SolveRun& best = report.runs[*report.shortestWin];
        if (r.plan.actions.size() < best.plan.actions.size() ||
            (r.plan.actions.size() == best.plan.actions.size() && r.result.endFrame < best.result.endFrame)) {
            report.shortestWin = i;
        }
    }
    report.patterns = PlayPatterns(level, pool, options.stallFrames);
    // The time covers the survey, the search and the patterns.
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

// Words the report for a reader. It needs the options the search ran with, because the number of
// processes is taken from them and not from the report.
std::string ReportText(const SolveReport& report, const SolveOptions& options) {
    const LevelSurvey& s = report.survey;
    std::ostringstream out;
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%.1f", report.seconds);
    out << "runs: " << report.runs.size() << " in " << seconds << " s on " << options.jobs << " processes ("
        << s.points.size() << " grid points, " << s.tapBudget << " pullers, " << s.buttons.size() << " buttons, "
        << s.tapTargets.size() << " pullers to tap, " << s.dragSources.size() << " things to drag"
        << (s.steering ? ", steering" : "") << ")\n";
    out << "wins: " << report.Count(PlayResult::Outcome::Win) << ", losses: " << report.Count(PlayResult::Outcome::Lose)
        << ", stalls: " << report.Count(PlayResult::Outcome::Stall);
    if (int errors = report.Count(PlayResult::Outcome::Error)) out << ", errors: " << errors;
    out << "\n";
    // Only the first error's detail is shown; the count above tells how many there were.
    for (const SolveRun& r : report.runs) {
        if (r.result.outcome == PlayResult::Outcome::Error) {
            out << "first error: " << r.result.detail << "\n";
            break;
        }
    }
    if (report.shortestWin) {
        const SolveRun& win = report.runs[*report.shortestWin];
        out << "shortest win: " << win.plan.Describe(s) << "; cleared at frame " << win.result.endFrame << "\n";
    } else {
        out << "shortest win: none found\n";
    }
    if (auto d = report.Difficulty()) {
        // Difficulty returns only a share, so the count is won back by multiplying. Rounding
        // matters, since the product may land just below the whole number and a plain cast would
        // lose a win: 1 of 3 comes back as 1 and prints as 33 %.
        auto wins = static_cast<long>(std::lround(*d * static_cast<double>(report.patterns.size())));
        out << "difficulty: " << wins << " of " << report.patterns.size() << " plausible patterns win ("
            << std::lround(*d * 100.0) << " %)\n";
        for (const PatternResult& p : report.patterns) {
            const char* what = p.result.outcome == PlayResult::Outcome::Win     ? "win"
                               : p.result.outcome == PlayResult::Outcome::Lose  ? "loss"
                               : p.result.outcome == PlayResult::Outcome::Stall ? "stall"
                                                                                : "error";
            out << "  " << what << " at frame " << p.result.endFrame << ": " << p.name << "\n";
        }
    } else {
        out << "difficulty: not rated (no levels/patterns/"
            << "<scene>.jsonl)\n";
    }
    // The map is drawn only when some play began with an action on a grid point; a level played by
    // buttons or steering alone has nothing to place on it.
    if (report.HasMap()) {
        out << "first taps and drags, by where they reached, seen from above (W won, L lost, S stalled; G goal, "
               "X obstacle, O object):\n"
            << HeatMap(report).Text();
    }
    return out.str();
}
