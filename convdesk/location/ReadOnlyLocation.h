#pragma once
// The unit database a program that only reads it uses, found with the standard library
// alone, so that the command-line program starts without Qt. The same rules as Locate in
// DataLocation.h, whose test holds the two together.

#include <filesystem>

namespace metrivo::location {

// For the program in programDir: the user's own copy where ConvDesk keeps one and has made
// it, else the database of the layout (which a reader may read even where ConvDesk would
// make a user's copy first). Looks at the file system only.
std::filesystem::path DatabaseToRead(const std::filesystem::path &programDir);

// The user's data folder for Metrivo, as UserDataFolder() gives it.
std::filesystem::path UserDataFolderPath();

} // namespace metrivo::location
