// The settings store on arbitrary settings.json bytes: it either reads the values (leaving the
// file as it was, and a change writes them all back with it), or keeps the file aside byte for
// byte and starts empty.
#include <filesystem>

#include "FuzzSupport.h"
#include "platform/core/Log.h"
#include "platform/services/FileSettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        Log::SetQuiet(true);
        return fuzz::ScratchDir() + "/data";
    }();
    fuzz::EmptyDir(dir);
    DataFolder folder(dir);
    if (!folder.Prepare()) fuzz::Broken("no data folder");
    const std::string bytes(fuzz::Bytes(data, size));
    fuzz::WriteFile(folder.File("settings.json"), bytes);

    FileSettingsStore store(folder);
    std::error_code ec;
    if (std::filesystem::exists(folder.File("settings.json.corrupt"), ec)) {
        if (fuzz::ReadFile(folder.File("settings.json.corrupt")) != bytes) fuzz::Broken("the kept copy differs");
        if (std::filesystem::exists(folder.File("settings.json"), ec) || store.HasKey("levelNumber")) {
            fuzz::Broken("a damaged file was kept aside but not left behind");
        }
    } else if (fuzz::ReadFile(folder.File("settings.json")) != bytes) {
        fuzz::Broken("reading changed the file");
    }
    const std::optional<int32_t> before = store.Find("levelNumber");
    store.SetInt("fuzzed", -7);
    FileSettingsStore again(folder);
    if (again.Find("levelNumber") != before || again.Find("fuzzed") != -7) fuzz::Broken("a value didn't survive");
    if (folder.FailedWrites() != 0) fuzz::Broken("a write failed");
    return 0;
}
