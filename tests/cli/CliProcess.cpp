#include "CliProcess.h"

namespace metrivo::test {

std::filesystem::path StagedMetrivo() {
    return StageDir() / "metrivo";
}

CliOutcome RunMetrivo(const std::filesystem::path &program, const QStringList &args,
                      const QByteArray &input) {
    const ProgramRun run =
        RunProgram(QString::fromStdString(program.string()), {.arguments = args, .input = input});
    CliOutcome outcome;
    if (!run.finished)
        return outcome;
    if (run.normalExit)
        outcome.status = run.exitCode;
    outcome.out = run.out.toStdString();
    outcome.err = run.err.toStdString();
    return outcome;
}

CopiedProgram::CopiedProgram() {
    std::filesystem::copy_file(StagedMetrivo(), Program());
}

} // namespace metrivo::test
