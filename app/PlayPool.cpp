/*
 * Plays scripts on a level and sorts each into a win, a loss, a stall or an error. PlayOne runs a
 * whole play in the calling process; Play spreads many over forked workers, each with one pipe for
 * requests and one for results. The parent sends an index, the worker plays it and answers with a
 * text line, and that answer earns it the next index. Plays that no worker took run in the parent
 * at the end, which is also the whole path when there is no fork or just one job.
 */
#include "app/PlayPool.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "app/Playthrough.h"
#include "gameplay/GoalTrigger.h"
#include "platform/core/Log.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/Scene.h"
#include "platform/services/JsonlAnalyticsSink.h"
#include "platform/services/MemorySettingsStore.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#define ROPEHAUL_FORK 1
#endif

namespace {

#ifdef ROPEHAUL_FORK  // a worker process reports each result as one line
const char* OutcomeName(PlayResult::Outcome o) {
    switch (o) {
        case PlayResult::Outcome::Win: return "win";
        case PlayResult::Outcome::Lose: return "lose";
        case PlayResult::Outcome::Stall: return "stall";
        case PlayResult::Outcome::Error: return "error";
    }
    return "error";
}

// "index outcome endFrame closest detail" — the detail last, since it may hold spaces.
std::string ResultLine(size_t index, const PlayResult& r) {
    std::ostringstream line;
    line << index << ' ' << OutcomeName(r.outcome) << ' ' << r.endFrame << ' ' << r.closest << ' ';
    // The parent splits results at newlines, so one inside the detail would cut the result short.
    for (char c : r.detail) line << (c == '\n' ? ' ' : c);
    line << '\n';
    return line.str();
}

bool ParseResultLine(const std::string& line, size_t& index, PlayResult& r) {
    std::istringstream in(line);
    std::string outcome;
    // A line such as "3 win 412 0.8 {...}" gives index 3, end frame 412 and distance 0.8; the rest
    // is the detail.
    if (!(in >> index >> outcome >> r.endFrame >> r.closest)) return false;
    static const std::pair<const char*, PlayResult::Outcome> kNames[] = {{"win", PlayResult::Outcome::Win},
                                                                         {"lose", PlayResult::Outcome::Lose},
                                                                         {"stall", PlayResult::Outcome::Stall},
                                                                         {"error", PlayResult::Outcome::Error}};
    bool known = false;
    for (auto& [name, value] : kNames) {
        if (outcome == name) {
            r.outcome = value;
            known = true;
        }
    }
    // Drops the single space before the detail, which getline would otherwise keep.
    in.get();
    std::getline(in, r.detail);
    return known;
}
#endif

}  // namespace

PlayResult PlayPool::PlayOne(const LevelSource& level, const std::string& text, int64_t maxFrames) {
    PlayResult result;
    try {
        // Declared before the session, which keeps a pointer to the script and so has to be
        // destroyed first.
        InputScript script = InputScript::Parse(text, "plan");
        MemorySettingsStore settings;
        MemoryAnalyticsSink analytics;
        // With "end" either ending sets UntilHit, which stops the loop below.
        Playthrough session(level.project, level.levelsDir, level.displayDir, settings, analytics, "end");
        session.GetEngine().SetScreenSize(level.screen);
        session.Play(script);
        session.Start(level.scene);
        Scene* scene = session.ActiveScene();
        GoalTrigger* goalTrigger = scene->FindFirst<GoalTrigger>();
        Ref<SceneObject> goal(goalTrigger ? &goalTrigger->Object() : nullptr);
        Ref<SceneObject> object(scene->FindWithTag(GoalTrigger::kMainObjectTag));
        // A play whose object has stood still for a while after the last action is a stall
        // already: nothing is left to move it (a rope about to snap does so within a second).
        constexpr int64_t kStillFrames = 8 * 60;
        const int64_t lastAction = std::max<int64_t>(script.LastFrame(), 0);
        Vec3 restingAt;
        int64_t stillSince = 0;
        while (session.Frame() < maxFrames && !session.Outcome().UntilHit()) {
            session.RunFrame(1.0f / 60);
            // The object is sampled every fifth frame, 12 times a second.
            if (session.Frame() % 5 != 0 || !object) continue;
            const Vec3 at = object->GetTransform().Position();
            if (goal) result.closest = std::min(result.closest, (at - goal->GetTransform().Position()).Length());
            // Distance is taken from the last resting place, not the last sample, so slow creep
            // counts as movement: at 0.02 per sample the third one is 0.06 away and restarts the
            // wait.
            if ((at - restingAt).Length() > 0.05f) {
                restingAt = at;
                stillSince = session.Frame();
            } else if (session.Frame() - stillSince > kStillFrames && session.Frame() - lastAction > kStillFrames) {
                // An object still since frame 350, with the last action at 300, stops the play at
                // 835: at 830 exactly 480 frames have passed, and more than 480 are needed.
                break;
            }
        }
        Json ending = session.Outcome().EndingJson();
        // The counter already stands at the next frame to run, so the last one played is one less.
        result.endFrame = session.Frame() - 1;
        if (ending.is_null()) {
            result.outcome = PlayResult::Outcome::Stall;
        } else {
            result.outcome = ending["event"] == "LEVEL_CLEAR" ? PlayResult::Outcome::Win : PlayResult::Outcome::Lose;
            result.endFrame = ending["frame"].get<int64_t>();
            result.detail = ending["raisedBy"].dump();
        }
    } catch (const std::exception& e) {
        // A script or level that throws becomes a result of its own, so the other plays go on.
        result.outcome = PlayResult::Outcome::Error;
        result.detail = e.what();
    }
    return result;
}

// maxFrames is indexed by play number and needs an entry for each script.
std::vector<PlayResult> PlayPool::Play(const std::vector<std::string>& scripts,
                                       const std::vector<int64_t>& maxFrames) const {
    std::vector<PlayResult> results(scripts.size());
    std::vector<bool> done(scripts.size(), false);
    [[maybe_unused]] const int jobs = static_cast<int>(std::min<size_t>(static_cast<size_t>(jobs_), scripts.size()));
#ifdef ROPEHAUL_FORK
    // Each worker asks for work by finishing it: it is sent one play's index at a time and
    // answers with its result line, so a long play never holds up plays queued behind it.
    struct Worker {
        pid_t pid;
        int requests, results;
        std::string pending;
    };
    std::vector<Worker> workers;
    if (jobs > 1) {
        // fork copies unwritten stdio buffers, so they are emptied first; otherwise a child could
        // print the same text again.
        std::fflush(stdout);
        std::fflush(stderr);
        for (int w = 0; w < jobs; ++w) {
            int toChild[2], fromChild[2];
            if (pipe(toChild) != 0) break;
            if (pipe(fromChild) != 0) {
                close(toChild[0]);
                close(toChild[1]);
                break;
            }
            pid_t pid = fork();
            if (pid == 0) {
                // A child inherits the parent's ends of the earlier workers' pipes. Left open,
                // they would keep those workers from seeing end of file when the parent closes its
                // request end.
                for (const Worker& other : workers) {
                    close(other.requests);
                    close(other.results);
                }
                close(toChild[1]);
                close(fromChild[0]);
                Log::SetQuiet(true);
                uint32_t index = 0;
                while (read(toChild[0], &index, sizeof(index)) == sizeof(index) && index < scripts.size()) {
                    const std::string line = ResultLine(index, PlayOne(level_, scripts[index], maxFrames[index]));
                    for (size_t sent = 0; sent < line.size();) {
                        ssize_t n = write(fromChild[1], line.data() + sent, line.size() - sent);
                        if (n <= 0) _exit(1);
                        sent += static_cast<size_t>(n);
                    }
                }
                // _exit skips the exit handlers and static destructors the child copied from the
                // parent.
                _exit(0);
            }
            // The parent drops the child's ends; while it held fromChild[1], the result pipe would
            // never report end of file.
            close(toChild[0]);
            close(fromChild[1]);
            if (pid < 0) {
                close(toChild[1]);
                close(fromChild[0]);
                break;
            }
            workers.push_back({pid, toChild[1], fromChild[0], {}});
        }
    }
    size_t next = 0;
    auto dispatch = [&](Worker& w) {
        if (w.requests < 0) return;
        if (next < scripts.size()) {
            uint32_t index = static_cast<uint32_t>(next++);
            if (write(w.requests, &index, sizeof(index)) == sizeof(index)) return;
            --next;
        }
        close(w.requests);  // no more work: the worker finishes and exits
        w.requests = -1;
    };
    // With no workers nothing is dispatched, next stays 0 and the last loop plays everything here.
    for (Worker& w : workers) dispatch(w);
    std::vector<pollfd> open;
    for (const Worker& w : workers) open.push_back({w.results, POLLIN, 0});
    // A finished worker's entry gets fd -1, which poll skips. Entries are never removed, so
    // open[k] keeps matching workers[k].
    while (std::any_of(open.begin(), open.end(), [](const pollfd& p) { return p.fd >= 0; })) {
        if (poll(open.data(), open.size(), -1) < 0) break;
        for (size_t k = 0; k < open.size(); ++k) {
            if (open[k].fd < 0 || !(open[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            ssize_t n = read(open[k].fd, buffer, sizeof(buffer));
            if (n <= 0) {  // the worker is gone (done, or dead mid-play)
                close(open[k].fd);
                open[k].fd = -1;
                if (workers[k].requests >= 0) close(workers[k].requests);
                workers[k].requests = -1;
                continue;
            }
            std::string& pending = workers[k].pending;
            pending.append(buffer, static_cast<size_t>(n));
            // A read can end mid-line or bring several lines, so the unfinished tail stays in
            // pending for the next read.
            for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                size_t index = 0;
                PlayResult r;
                if (ParseResultLine(pending.substr(0, end), index, r) && index < results.size()) {
                    results[index] = std::move(r);
                    done[index] = true;
                }
                dispatch(workers[k]);
            }
        }
    }
    for (const Worker& w : workers) waitpid(w.pid, nullptr, 0);
    // A play handed to a worker that died gets an error; plays never handed out (no worker could
    // be started) run here.
    for (size_t i = 0; i < scripts.size(); ++i) {
        if (done[i]) continue;
        // Indices below next were handed out, and their outcome is already Error by default. With
        // 10 plays and next at 6, a missing play 4 is marked here, while 6 to 9 run below.
        if (i < next) {
            results[i].detail = "the worker process playing it stopped";
            done[i] = true;
        }
    }
#endif
    Log::SetQuiet(true);
    for (size_t i = 0; i < scripts.size(); ++i) {
        if (!done[i]) results[i] = PlayOne(level_, scripts[i], maxFrames[i]);
    }
    Log::SetQuiet(false);
    return results;
}
