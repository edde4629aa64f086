#include "Program.h"

#include "DatabaseProblem.h"
#include "MixedTarget.h"
#include "ReadOnlyLocation.h"
#include "Session.h"
#include "TransferCommands.h"
#include "Utf8.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace metrivo::cli {

namespace {

constexpr std::size_t kOutputChunk = 1 << 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void Write(std::FILE *file, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), file);
}

// "metrivo: message\n" appended to `to`. A NUL the input brought in is shown escaped, not
// written: the message goes on past it.
void AppendMessage(std::string &to, std::string_view message) {
    to += "metrivo: ";
    for (std::size_t nul; (nul = message.find('\0')) != std::string_view::npos;) {
        to.append(message.substr(0, nul)).append("\\0");
        message.remove_prefix(nul + 1);
    }
    to.append(message).append(1, '\n');
}

void Tell(std::FILE *err, std::string_view message) {
    std::string line;
    AppendMessage(line, message);
    Write(err, line);
    std::fflush(err);
}

std::string Answer(Action action, const std::string_view (&operands)[3], Session *session) {
    switch (action) {
    case Action::Money:
        return AnswerMoney(operands[0]);
    case Action::Temp:
        return AnswerTemp(operands[0], operands[1]);
    default:
        if (IsMixedTarget(operands[2]))
            return AnswerMixedTarget(*session, operands[0], operands[1], operands[2]);
        return session->Convert(operands[0], operands[1], operands[2]);
    }
}

std::string Answer(const Invocation &call, Session *session) {
    if (call.action == Action::Money)
        return AnswerMoney(call.operands.empty() ? "" : call.operands.front(), call.money);
    std::string_view operands[3];
    for (std::size_t i = 0; i < call.operands.size() && i < 3; ++i)
        operands[i] = call.operands[i];
    return Answer(call.action, operands, session);
}

// The lines of a file, read in large blocks; a line (without its line end) stays valid
// until the next call. A last line without a line end is a line too.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd), buffer_(kOutputChunk) {}

    bool Next(std::string_view &line) {
        for (;;) {
            const char *start = buffer_.data() + begin_;
            if (const auto *end =
                    static_cast<const char *>(std::memchr(start, '\n', end_ - begin_))) {
                line = std::string_view(start, end - start);
                begin_ += line.size() + 1;
                return true;
            }
            if (eof_) {
                line = std::string_view(start, end_ - begin_);
                begin_ = end_;
                return !line.empty();
            }
            Fill();
        }
    }

private:
    // Moves the partial line to the front and reads more after it.
    void Fill() {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        if (end_ == buffer_.size())
            buffer_.resize(buffer_.size() * 2);
        ssize_t got;
        do
            got = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        while (got < 0 && errno == EINTR);
        if (got <= 0)
            eof_ = true;
        else
            end_ += static_cast<std::size_t>(got);
    }

    int fd_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
};

// Whether two streams end in one file, so that what each says must keep its order.
bool SameFile(std::FILE *a, std::FILE *b) {
    struct stat x {};
    struct stat y {};
    if (fstat(fileno(a), &x) != 0 || fstat(fileno(b), &y) != 0)
        return true;
    return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// The answers and messages of a batch, written in large blocks. Where both end in one file
// (2>&1), or a person reads them as they come, a message follows the answers before it at
// once; a batch of many bad lines then costs a write for each.
class BatchOutput {
public:
    BatchOutput(std::FILE *out, std::FILE *err, bool interactive)
        : out_(out), err_(err), interactive_(interactive),
          inOrder_(interactive || isatty(fileno(err)) || SameFile(out, err)) {}
    ~BatchOutput() { Flush(); } // also what was said before an error ended the batch

    void Answer(std::string_view text) { answers_ += text; }
    // Where an answer may be appended directly.
    std::string &Answers() { return answers_; }

    void Tell(std::string_view message) {
        if (inOrder_)
            Flush();
        AppendMessage(messages_, message);
        if (inOrder_)
            Flush();
    }

    void EndLine() {
        answers_ += '\n';
        if (interactive_ || answers_.size() + messages_.size() >= kOutputChunk)
            Flush();
    }

    void Flush() {
        for (auto [file, text] : {std::pair{out_, &answers_}, std::pair{err_, &messages_}}) {
            if (text->empty())
                continue;
            Write(file, *text);
            text->clear();
            std::fflush(file);
        }
    }

private:
    std::FILE *out_;
    std::FILE *err_;
    bool interactive_;
    bool inOrder_;
    std::string answers_;
    std::string messages_;
};

// One answer line per input line, an empty one for a line that fails (its message goes to
// err with the line number), so that answers stay beside their questions. The status is
// that of the first line that failed.
int RunBatch(Session &session, std::FILE *in, std::FILE *out, std::FILE *err) {
    const bool interactive = isatty(fileno(in));
    LineReader reader(fileno(in));
    BatchOutput output(out, err, interactive);
    int status = kExitOk;
    long long number = 0;
    for (std::string_view line; reader.Next(line);) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (++number == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark)
            line.remove_prefix(kByteOrderMark.size());
        const auto fail = [&](const Failure &failure) {
            // Checked only here: a line that is not UTF-8 never names a unit or a number.
            output.Tell("第 " + std::to_string(number) + " 行：" +
                        (IsUtf8(line) ? failure.Message() : "这一行不是 UTF-8 文本"));
            if (status == kExitOk)
                status = failure.Status();
        };
        try {
            if (const auto parsed = ReadBatchLine(line)) {
                // A pair of names that failed before fails again without an exception.
                const Failure *known =
                    parsed->action == Action::Convert
                        ? session.RememberedFailure(parsed->operands[1], parsed->operands[2])
                        : nullptr;
                if (known)
                    fail(*known);
                else if (parsed->action == Action::Convert && !IsMixedTarget(parsed->operands[2]))
                    session.AppendConversion(output.Answers(), parsed->operands[0],
                                             parsed->operands[1], parsed->operands[2]);
                else
                    output.Answer(Answer(parsed->action, parsed->operands, &session));
            }
        } catch (const Failure &failure) {
            fail(failure);
        }
        output.EndLine();
    }
    output.Flush();
    return status;
}

// The location's message for a database that cannot be used, with the engine's English
// text after it.
std::string DatabaseMessage(const std::filesystem::path &file, const std::exception &error) {
    const bool userCopy =
        file.parent_path().lexically_normal() == location::UserDataFolderPath().lexically_normal();
    std::string text = location::ProblemMessage(location::ClassifyDatabaseFailure(file, error),
                                                file.string(), userCopy);
    if (*error.what())
        text += "\n（" + std::string(error.what()) + "）";
    return text;
}

std::unique_ptr<db::TDMMain> OpenUnitDatabase(const std::filesystem::path &dataDir) {
    const std::filesystem::path file = db::TDMMain::DatabaseFile(dataDir);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        throw Failure(kExitNoDatabase, "找不到单位数据库 " + file.string());
    try {
        // Opened read-only, it leaves nothing beside the file (no -shm, no journal) and
        // never changes its journal mode.
        return std::make_unique<db::TDMMain>(dataDir, db::TDMMain::Access::ReadOnly);
    } catch (const Exception &e) {
        throw Failure(kExitNoDatabase, DatabaseMessage(file, e));
    }
}

int RunOnDatabase(const Invocation &call, const std::filesystem::path &dataDir, std::FILE *in,
                  std::FILE *out, std::FILE *err) {
    const auto dm = OpenUnitDatabase(dataDir);
    std::unique_ptr<Session> session;
    try {
        session = std::make_unique<Session>(*dm, call.category);
        session->SetNumberDisplay(call.display);
    } catch (const Exception &e) {
        throw Failure(kExitNoDatabase, DatabaseMessage(db::TDMMain::DatabaseFile(dataDir), e));
    }
    switch (call.action) {
    case Action::Batch:
        return RunBatch(*session, in, out, err);
    case Action::ListCategories:
        Write(out, WithMixedLists(*dm, session->ListCategories()));
        break;
    case Action::ListUnits:
        Write(out, session->ListUnits());
        break;
    case Action::Search:
        Write(out, session->Search(call.searchText));
        break;
    default:
        Write(out, Answer(call, session.get()) + "\n");
    }
    return kExitOk;
}

} // namespace

int Run(const std::vector<std::string> &args, const std::filesystem::path &dataDir, std::FILE *in,
        std::FILE *out, std::FILE *err) {
    if (const auto status = RunTransferCommand(args, dataDir, out, err))
        return *status;
    try {
        for (const std::string &arg : args)
            if (!IsUtf8(arg))
                throw Failure(kExitUsage, "参数不是 UTF-8 文本");
        const Invocation call = ReadArguments(args);
        switch (call.action) {
        case Action::Help:
            Write(out, UsageText());
            return kExitOk;
        case Action::Money:
        case Action::Temp:
            Write(out, Answer(call, nullptr) + "\n");
            return kExitOk;
        default:
            return RunOnDatabase(call, dataDir, in, out, err);
        }
    } catch (const Failure &failure) {
        std::fflush(out);
        Tell(err, failure.Message());
        return failure.Status();
    } catch (const Exception &e) {
        // The database failing after it was opened (a damaged page, a missing table).
        std::fflush(out);
        Tell(err, DatabaseMessage(db::TDMMain::DatabaseFile(dataDir), e));
        return kExitNoDatabase;
    }
}

} // namespace metrivo::cli
