#include "CliProcess.h"

#include <QProcess>

namespace metrivo::test {

std::filesystem::path StagedMetrivo() {
    return StageDir() / "metrivo";
}

CliOutcome RunMetrivo(const std::filesystem::path &program, const QStringList &args,
                      const QByteArray &input) {
    OffscreenProgram run(QString::fromStdString(program.string()), args);
    CliOutcome outcome;
    if (!run.Started())
        return outcome;
    QProcess &process = run.Process();
    process.write(input);
    process.closeWriteChannel();
    // Generous for a loaded machine; a normal call takes milliseconds.
    if (!process.waitForFinished(60000))
        return outcome;
    if (process.exitStatus() == QProcess::NormalExit)
        outcome.status = process.exitCode();
    outcome.out = process.readAllStandardOutput().toStdString();
    outcome.err = process.readAllStandardError().toStdString();
    return outcome;
}

CopiedProgram::CopiedProgram() {
    std::filesystem::copy_file(StagedMetrivo(), Program());
}

} // namespace metrivo::test
