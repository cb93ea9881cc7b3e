#include "app/Application.h"

#include <filesystem>
#include <iostream>

#include "app/CommandLine.h"
#include "app/Session.h"
#include "platform/assets/AssetPaths.h"
#include "platform/input/InputScript.h"
#include "platform/scene/Describe.h"
#include "platform/scene/LoadError.h"

#ifndef ROPEHAUL_VERSION
#define ROPEHAUL_VERSION "unknown"
#endif

std::string BundledLevelsDir() { return (std::filesystem::path(DataRoot()) / "levels").string(); }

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
