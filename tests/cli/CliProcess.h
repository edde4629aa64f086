#pragma once
// Runs the staged metrivo (or a copy of it) as a real process, or one call of it in-process
// through cli::Run where no process is needed.

#include "TestSupport.h"

#include <QByteArray>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace metrivo::test {

struct CliOutcome {
    int status = -1; // -1: did not end normally
    std::string out;
    std::string err;
};

// A temporary file that closes itself.
struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Everything written to the file so far.
std::string ReadAll(std::FILE *file);

// The staged program, beside ConvDesk.
std::filesystem::path StagedMetrivo();

// Runs program with the arguments, feeding `input` to its standard input.
CliOutcome RunMetrivo(const std::filesystem::path &program, const QStringList &args,
                      const QByteArray &input = {});

// One call in-process: cli::Run over temporary files, the database read from dataDir,
// `input` on its standard input.
CliOutcome RunInProcess(const std::filesystem::path &dataDir, const std::vector<std::string> &args,
                        const std::string &input = {});

// A temporary program folder with a copy of metrivo beside a copy of the shipped database,
// so that a test can change or remove the database.
class CopiedProgram : public TempDataDir {
public:
    CopiedProgram();
    std::filesystem::path Program() const { return Root() / "metrivo"; }
    CliOutcome Run(const QStringList &args, const QByteArray &input = {}) const {
        return RunMetrivo(Program(), args, input);
    }
};

} // namespace metrivo::test
