#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace {
bool ParseInt(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseFloat(const std::string& s, float& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}
}  // namespace

const char* CommandLine::Usage() {
    return "usage: ropehaul [--headless] [--scene NAME] [--frames N] [--dt S] [--until LEVEL_CLEAR|GAME_OVER|end]\n"
           "                [--input FILE] [--record FILE] [--levels DIR] [--data-dir DIR] [--dump FILE]\n"
           "                [--log FILE] [--screen WxH] [--screenshot FILE] [--describe]\n";
}

CommandLine CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    error.clear();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--describe") {
            cl.describe = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--scene") {
            if (!value(v)) return cl;
            cl.scene = v;
        } else if (a == "--frames") {
            if (!value(v)) return cl;
            long long n = 0;
            if (!ParseInt(v, n) || n < 1) {
                error = "--frames needs a whole number of 1 or more, got \"" + v + "\"";
                return cl;
            }
            cl.frames = n;
        } else if (a == "--dt") {
            if (!value(v)) return cl;
            if (!ParseFloat(v, cl.dt) || cl.dt <= 0.0f || cl.dt > 1.0f) {
                error = "--dt needs seconds between 0 and 1, got \"" + v + "\"";
                return cl;
            }
        } else if (a == "--until") {
            if (!value(v)) return cl;
            if (v != "LEVEL_CLEAR" && v != "GAME_OVER" && v != "end") {
                error = "--until takes LEVEL_CLEAR, GAME_OVER or end, got \"" + v + "\"";
                return cl;
            }
            cl.until = v;
        } else if (a == "--screen") {
            if (!value(v)) return cl;
            auto x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 16 ||
                h < 16 || w > 16384 || h > 16384) {
                error = "--screen needs WIDTHxHEIGHT in pixels (16-16384), got \"" + v + "\"";
                return cl;
            }
            cl.screen = {static_cast<float>(w), static_cast<float>(h)};
            cl.screenSet = true;
        } else if (a == "--input" || a == "--record" || a == "--levels" || a == "--data-dir" || a == "--dump" ||
                   a == "--log" || a == "--screenshot") {
            if (!value(v)) return cl;
            if (a == "--input") cl.input = v;
            else if (a == "--record") cl.record = v;
            else if (a == "--levels") cl.levels = v;
            else if (a == "--data-dir") cl.dataDir = v;
            else if (a == "--dump") cl.dump = v;
            else if (a == "--log") cl.log = v;
            else cl.screenshot = v;
        } else {
            error = "unknown option \"" + a + "\"";
            return cl;
        }
    }
    return cl;
}
