#include "app/Application.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/CommandLine.h"
#include "app/HeatMap.h"
#include "app/Session.h"
#include "app/Solver.h"
#include "platform/assets/AssetPaths.h"
#include "platform/input/InputScript.h"
#include "platform/scene/Describe.h"
#include "platform/scene/LoadError.h"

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
    try {
        if (cl.solve) return RunSolve(cl, out);
        std::unique_ptr<Session> session = Session::Open(cl, out, hooks);
        while (session->Step()) {}
        return session->Finish();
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
