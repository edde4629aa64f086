#pragma once
// The unit database the command line reads: the one ConvDesk works on, brought up to a newer
// shipped catalogue first, so that an upgrade shows at once and not only after ConvDesk has
// been started.

#include <cstdio>
#include <filesystem>

namespace metrivo::cli {

class DataToRead {
public:
    // For the program in programDir. Where the user works on an own copy that carries an
    // older data version than the shipped database beside the program, the shipped rows it
    // lacks are merged into the copy when the copy may be written, else into a temporary
    // copy of it in memory for this run only; err is told so once, in Chinese. Costs two
    // reads of the data-version rows when both files exist; nothing otherwise, nor when
    // the call does not read the database (bringIn false).
    DataToRead(const std::filesystem::path &programDir, bool bringIn, std::FILE *err);
    ~DataToRead();
    DataToRead(const DataToRead &) = delete;
    DataToRead &operator=(const DataToRead &) = delete;

    // The folder of the database to open.
    const std::filesystem::path &Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
    std::filesystem::path temporary_; // the folder of a merged copy for this run
};

} // namespace metrivo::cli
