#include "app/Application.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "app/CommandLine.h"
#include "app/HeatMap.h"
#include "app/Session.h"
#include "app/Solver.h"
#include "platform/assets/AssetPaths.h"
#include "platform/input/InputScript.h"
#include "platform/scene/Describe.h"
#include "platform/scene/LoadError.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifndef ROPEHAUL_VERSION
#define ROPEHAUL_VERSION "unknown"
#endif

namespace fs = std::filesystem;

std::string BundledLevelsDir() { return (fs::path(DataRoot()) / "levels").string(); }

std::string LevelsDirOf(const CommandLine& cl) { return cl.levels ? *cl.levels : BundledLevelsDir(); }

std::string LevelsDisplayDirOf(const CommandLine& cl) { return cl.levels ? *cl.levels : "levels"; }

ProjectSettings LoadProjectOf(const CommandLine& cl) {
    return ProjectSettings::Load((fs::path(LevelsDirOf(cl)) / "project.json").string(),
                                 (fs::path(LevelsDisplayDirOf(cl)) / "project.json").string());
}

namespace {

#ifndef __EMSCRIPTEN__  // the solver runs levels in parallel processes, which a page has none of
bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

int RunSolve(const CommandLine& cl, std::ostream& out) {
    Session::UseDataRoot(cl);
    LevelSource level{LoadProjectOf(cl), LevelsDirOf(cl), LevelsDisplayDirOf(cl), *cl.solve, cl.screen};
    SolveOptions options;
    if (cl.runs) options.runs = static_cast<int>(*cl.runs);
    if (cl.grid) options.cellsAcross = static_cast<int>(*cl.grid);
    options.jobs = cl.jobs ? static_cast<int>(*cl.jobs)
                           : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
    SolveReport report = Solve(level, options);
    out << "solve " << level.scene << "\n" << ReportText(report, options);
    if (cl.heatmap && !report.HasMap()) {
        out << "heat map: none (no play began on the ground grid)\n";
    } else if (cl.heatmap) {
        std::string why;
        if (!WritePng(*cl.heatmap, HeatMap(report).Draw(), why)) {
            std::cerr << "ropehaul: cannot write the heat map: " << why << "\n";
            return 1;
        }
        out << "heat map: " << *cl.heatmap << "\n";
    }
    if (cl.writeSolution) {
        if (!report.shortestWin) {
            out << "no win to write\n";
        } else {
            const fs::path dir = fs::path(level.levelsDir) / "solutions";
            std::error_code ec;
            fs::create_directories(dir, ec);
            const std::string file = (dir / (level.scene + ".win.jsonl")).string();
            if (!WriteFile(file, report.runs[*report.shortestWin].plan.Script(report.survey))) {
                std::cerr << "ropehaul: cannot write the solution " << file << "\n";
                return 1;
            }
            out << "solution: " << (fs::path(level.displayDir) / "solutions" / (level.scene + ".win.jsonl")).string()
                << "\n";
        }
    }
    return 0;
}
#endif

// The exit code of `run`, with a failure's one line on standard error.
template <class F>
int ExitCodeOf(F&& run) {
    try {
        return run();
    } catch (const SessionError& e) {
        std::cerr << "ropehaul: " << e.what() << "\n";
        return e.exitCode;
    } catch (const ScriptError& e) {
        std::cerr << "ropehaul: " << e.what() << "\n";
        return 2;
    } catch (const LoadError& e) {
        std::cerr << "ropehaul: " << e.what() << "\n";
        return 3;
    } catch (const std::exception& e) {
        std::cerr << "ropehaul: " << e.what() << "\n";
        return 1;
    }
}

#ifdef __EMSCRIPTEN__
// The page hears how the run ended and shows a failure's message (app/web/page.js).
EM_JS(void, TellPage, (int exitCode), {
    if (Module.onRunEnd) Module.onRunEnd(exitCode);
});

struct BrowserRun {
    CommandLine cl;
    std::unique_ptr<Session> session;
};

// In the browser the frame loop belongs to the page: each animation frame calls back once, and
// the run lives on the heap between calls (main has returned). An unseen run (headless, a replay
// to check) runs as many frames as fit in a few milliseconds per call, so the page stays
// responsive. When the run ends, the page hears its exit code.
void BrowserFrame(void* arg) {
    auto* run = static_cast<BrowserRun*>(arg);
    bool more = true;
    const int code = ExitCodeOf([&] {
        const double start = emscripten_get_now();
        do {
            more = run->session->Step();
        } while (more && !run->session->Shown() && emscripten_get_now() - start < 12.0);
        return more ? 0 : run->session->Finish();
    });
    if (more && code == 0) return;
    // The run stays, and with it the canvas showing the last frame, as long as the page.
    emscripten_cancel_main_loop();
    TellPage(code);
}
#endif

}  // namespace

int RunApplication(const std::vector<std::string>& args, std::ostream& out, const ApplicationHooks& hooks) {
    std::string error;
    CommandLine cl = CommandLine::Parse(args, error);
    if (!error.empty()) {
        std::cerr << "ropehaul: " << error << "\n" << CommandLine::Usage();
        return 2;
    }
    if (cl.help) {
        out << CommandLine::Help();
        return 0;
    }
    if (cl.version) {
        out << "ropehaul " ROPEHAUL_VERSION "\n";
        return 0;
    }
    if (cl.describe) {
        out << DescribeComponentTypes();
        return 0;
    }
#ifdef __EMSCRIPTEN__
    // The command line outlives this call: the session keeps a reference to it.
    auto run = std::make_unique<BrowserRun>(BrowserRun{std::move(cl), nullptr});
    const int code = ExitCodeOf([&] {
        run->session = Session::Open(run->cl, out, hooks);
        return 0;
    });
    if (code == 0) {
        emscripten_set_main_loop_arg(BrowserFrame, run.release(), 0, false);
    } else {
        TellPage(code);
    }
    return code;
#else
    return ExitCodeOf([&] {
        if (cl.solve) return RunSolve(cl, out);
        std::unique_ptr<Session> session = Session::Open(cl, out, hooks);
        while (session->Step()) {}
        return session->Finish();
    });
#endif
}
