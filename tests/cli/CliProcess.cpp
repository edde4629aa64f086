/*
 * Provides two ways to run the command line. RunMetrivo starts a program file as a separate
 * process through RunProgram and copies its exit code and output into a CliOutcome. RunInProcess
 * calls cli::Run directly, with three temporary files standing in for standard input, output and
 * error. ReadAll rewinds a file and reads all of it, so it belongs after the writing is done.
 * CopiedProgram copies the staged program into its own temporary folder when it is constructed.
 */
#include "CliProcess.h"

#include "Program.h"

namespace metrivo::test {

// Rewinding first makes the text start at byte 0, wherever the last write left the position. The
// file is then read in 64 KiB blocks until fread returns 0.
std::string ReadAll(std::FILE *file) {
    std::rewind(file);
    std::string text;
    char block[1 << 16];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
        text.append(block, got);
    return text;
}

std::filesystem::path StagedMetrivo() {
    return StageDir() / "metrivo";
}

CliOutcome RunMetrivo(const std::filesystem::path &program, const QStringList &args,
                      const QByteArray &input) {
    const ProgramRun run =
        RunProgram(QString::fromStdString(program.string()), {.arguments = args, .input = input});
    CliOutcome outcome;
    // A process that never finished leaves status -1 and empty output. One that finished
    // abnormally keeps status -1, but its output is still copied.
    if (!run.finished)
        return outcome;
    if (run.normalExit)
        outcome.status = run.exitCode;
    outcome.out = run.out.toStdString();
    outcome.err = run.err.toStdString();
    return outcome;
}

CliOutcome RunInProcess(const std::filesystem::path &dataDir, const std::vector<std::string> &args,
                        const std::string &input) {
    const File in(std::tmpfile()), out(std::tmpfile()), err(std::tmpfile());
    // If any temporary file cannot be made, the call is skipped and the outcome keeps its default
    // status of -1.
    if (!in || !out || !err)
        return {};
    std::fwrite(input.data(), 1, input.size(), in.get());
    std::rewind(in.get()); // also flushes, so the program's read() sees every byte
    CliOutcome outcome;
    outcome.status = cli::Run(args, dataDir, in.get(), out.get(), err.get());
    std::fflush(out.get());
    outcome.out = ReadAll(out.get());
    outcome.err = ReadAll(err.get());
    return outcome;
}

CopiedProgram::CopiedProgram() {
    // With default options, copy_file throws when the target already exists.
    std::filesystem::copy_file(StagedMetrivo(), Program());
}

} // namespace metrivo::test
