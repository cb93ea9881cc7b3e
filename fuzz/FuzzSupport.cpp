/*
 * Gives the fuzz targets their file handling and their way to fail. ScratchDir makes one folder
 * per process on first use, and the targets build their paths under it. Failures of the helpers
 * themselves end in Broken as well, so a full disk stops the run just as a broken property does.
 */
#include "FuzzSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace fuzz {

const std::string& ScratchDir() {
    struct Scratch {
        std::string path;
        Scratch() {
            std::error_code ec;
            fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
            path = (base / "ropehaul-fuzz-XXXXXX").string();
            // mkdtemp writes the chosen name over the X's in place, so path holds the real folder
            // afterwards.
            if (!mkdtemp(path.data())) Broken("no scratch folder");
        }
        ~Scratch() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    // Removed when statics are destroyed at a normal exit. The abort in Broken skips that, so the
    // folder then stays.
    static const Scratch scratch;
    return scratch.path;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Broken("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void EmptyDir(const std::string& path) {
    std::error_code ec;
    // A folder that doesn't exist yields an empty iteration, so a first call before it is made
    // does nothing.
    for (const auto& entry : fs::directory_iterator(path, ec)) fs::remove_all(entry.path(), ec);
}

void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: property broken: %s\n", what.c_str());
    std::abort();
}

// The path is built from the inside out: the number sets it to empty and each level puts its own
// key in front. For {"a": [1, NaN]} it grows from "" to "/1" to "/a/1". It is left untouched when
// nothing is found.
bool FindNonFinite(const Json& j, std::string& path) {
    if (j.is_number_float()) {
        if (std::isfinite(j.get<double>())) return false;
        path = "";
        return true;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (FindNonFinite(it.value(), path)) {
                path = "/" + it.key() + path;
                return true;
            }
        }
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            if (FindNonFinite(j[i], path)) {
                path = "/" + std::to_string(i) + path;
                return true;
            }
        }
    }
    return false;
}

}  // namespace fuzz
