#pragma once
// A fresh folder under the system's temporary folder for one benchmark's databases,
// removed with the object.

#include <filesystem>
#include <random>
#include <string>

namespace metrivo::bench {

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("metrivo-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

} // namespace metrivo::bench
