#include "CliProcess.h"

#include <QProcess>

namespace metrivo::test {

std::filesystem::path StagedMetrivo() {
    return StageDir() / "metrivo";
}

CliOutcome RunMetrivo(const std::filesystem::path &program, const QStringList &args,
                      const QByteArray &input) {
    QProcess process;
    process.start(QString::fromStdString(program.string()), args);
    CliOutcome outcome;
    if (!process.waitForStarted(10000))
        return outcome;
    process.write(input);
    process.closeWriteChannel();
    // Generous for a loaded machine; a normal call takes milliseconds.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return outcome;
    }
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
