// The application-wide error handler on real widgets: what reaches it is logged to
// Error.log beside the executable and then shown, translated, standard or not at all.

#include "Exceptions.h"
#include "GlobalScopes.h"
#include "NumberText.h"
#include "ProgramDir.h"
#include "TApplication.h"
#include "TestSupport.h"
#include "UnitListView.h"
#include "UntDM.h"
#include "UntException.h"
#include "UntMain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace metrivo;
using metrivo::app::ErrorLogPath;

namespace {

// Each record's first line; the expected log texts below compare it verbatim.
const QString kSeparator = QStringLiteral("===========================================");

// Each test gets a fresh temporary program folder, so Error.log starts absent. It also gets a
// Chinese default locale, a fixed application title, the handler installed on the application and
// a frozen clock.
class ExceptionHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary folder can fail to be made; every later step uses its path, so the test
        // stops here instead.
        ASSERT_TRUE(dir_.isValid());
        // Kept so that TearDown can restore it; otherwise later tests in the same process would
        // run under the Chinese default.
        savedLocale_ = QLocale();
        // Every expected box text in this file is Chinese, and each is checked under this default
        // locale.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        metrivo::SetApplicationTitle(QStringLiteral("Metrivo"));
        // The scope's lifetime is what installs the handler:
        // RemovedHandlerLeavesTheStandardDisplayAndNoLog resets it and then expects
        // app::ExceptionHandler to be null.
        scope_ = std::make_unique<app::ExceptionHandlerScope>(*TApplication::Instance());
        // A fixed UTC moment replaces the clock, so the record's second line can be compared as
        // exact text across every record a test writes.
        app::ExceptionHandler->Now = [] {
            return QDateTime(QDate(2026, 3, 5), QTime(14, 3, 7), QTimeZone::utc());
        };
    }
    void TearDown() override {
        // The handler goes before the locale is restored, the reverse of SetUp's order.
        scope_.reset();
        QLocale::setDefault(savedLocale_);
    }

    // Raises through the application, as an exception that escaped a handler.
    static void Raise(const std::function<void()> &thrower) {
        // Only std::exception is caught; anything else thrown would leave the test uncaught.
        try {
            thrower();
        } catch (const std::exception &e) {
            // Passed a null sender, as an exception that no particular object reported.
            TApplication::Instance()->HandleException(nullptr, e);
        }
    }

    // A log that cannot be opened, such as one never written, gives an empty text and so zero
    // records.
    static QString LogText() {
        QFile log(ErrorLogPath());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        // The log is read with the system's local codec, matching the local bytes the caption test
        // counts.
        QStringDecoder fromLocal(QStringConverter::System);
        return fromLocal(log.readAll());
    }

    // The records of the log, each as its six lines.
    static std::vector<QStringList> Records() {
        // A record ends in an empty line, so one record splits into seven items with a trailing
        // empty one. The loop takes the first six (separator, time, ActiveWindow, ErrorClass, Msg,
        // empty) and stops on the single leftover. Two records give thirteen items and two
        // records; index 3 is always ErrorClass and index 4 Msg.
        QStringList lines = LogText().split(QStringLiteral("\r\n"));
        std::vector<QStringList> records;
        // Any leftover of fewer than six lines is dropped, not treated as a record.
        while (lines.size() >= 6) {
            records.push_back(lines.mid(0, 6));
            lines = lines.mid(6);
        }
        return records;
    }

    // Declared before programDir_, which is built from its path; members are built in declaration
    // order and destroyed in reverse.
    QTemporaryDir dir_;
    // For the whole test, the program folder points at the temporary folder, so the log lands
    // there and disappears with it.
    const test::ProgramDirScope programDir_{dir_.path()};
    QLocale savedLocale_;
    // Made in SetUp rather than here, after the locale and title are set.
    std::unique_ptr<app::ExceptionHandlerScope> scope_;
};

// One row of the display table. When shown is false, title and text are left empty and are not
// checked.
struct DisplayCase {
    const char *name;
    std::function<void()> thrower;
    const char *className;
    bool shown;
    QString title;
    QString text;
};

// All cases run in one fixture, so the log keeps growing; each case must add exactly one record.
TEST_F(ExceptionHandlerTest, EveryExceptionIsLoggedThenShownAsTheTableSays) {
    const QString warning = QStringLiteral("警告");
    const QString title = QStringLiteral("Metrivo");
    const DisplayCase cases[] = {
        {"text-to-number of abc", [] { StrToFloat("abc"); }, "EConvertError", true, warning,
         QStringLiteral("你输入的不是一个合法的实数！")},
        {"field check", [] { throw EDatabaseError("Field 'DWMC' must have a value"); },
         "EDatabaseError", true, warning, QStringLiteral("字段值不能为空！")},
        {"field check, other text", [] { throw EDatabaseError("Field 'DWMC' is required"); },
         "EDatabaseError", true, warning, QStringLiteral("数据库操作失败，这项操作没有完成。")},
        {"engine error, derived class",
         [] { throw EDBEngineError("attempt to write a readonly database"); }, "EDBEngineError",
         true, warning, QStringLiteral("数据库操作失败：数据库文件是只读的，修改没有保存。")},
        {"overflow", [] { throw EOverflow(kMsgOverflow); }, "EOverflow", true, warning,
         QStringLiteral("数值太大，超出了能计算的范围！")},
        {"list index", [] { throw EListError(ListIndexMessage(-1)); }, "EListError", true, warning,
         QStringLiteral("所选的项目不在列表中！")},
        {"integer division", [] { throw EDivByZero("Division by zero"); }, "EDivByZero", true,
         warning, QStringLiteral("除数不能为零！")},
        {"silenced access violation",
         [] {
             // Same text as the next case except for the module named; this one must be logged but
             // show no box.
             throw EAccessViolation("Access violation at address 0040A1B2 in module "
                                    "'IDDA3532.DLL'. Read of address 00000000");
         },
         "EAccessViolation",
         false,
         {},
         {}},
        {"other access violation",
         [] {
             // Here the module differs, so the same class is shown with the general request to
             // note the window and contact the supplier.
             throw EAccessViolation("Access violation at address 0040A1B2 in module "
                                    "'ConvDesk'. Read of address 00000000");
         },
         "EAccessViolation", true, warning,
         QStringLiteral(
             "系统检查到一个错误,请你记录当前窗口名称及做过何种操作。并与软件提供商联系！")},
        {"duplicate key", [] { throw EOleException("Violation of primary key constraint"); },
         "EOleException", true, warning, QStringLiteral("记录重复！")},
        // The standard display, in Chinese; the English is in the record only.
        {"foreign exception", [] { throw std::runtime_error("disk on fire"); }, "Exception", true,
         title, QStringLiteral("程序出现了一个错误，这项操作没有完成。")},
    };
    // Counts the records expected so far, since the log is never cleared between cases.
    std::size_t logged = 0;
    for (const DisplayCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<test::SeenBox> seen;
        // Shared so the modal callback, which may outlive this iteration, still sees valid flags.
        auto unexpected = std::make_shared<bool>(false);
        auto done = std::make_shared<bool>(false);
        if (c.shown) {
            seen = test::CloseNextMessageBox();
        } else {
            // Closes a box that should not be there, so that the test fails instead of hanging.
            test::AnswerNextModal([unexpected, done](QWidget *modal) {
                // Once Raise has returned, done is set, so a box from a later case that reaches
                // this callback is not blamed on this one.
                if (!*done) {
                    *unexpected = true;
                    modal->close();
                }
            });
        }
        Raise(c.thrower);
        *done = true;

        const auto records = Records();
        // An assertion, because a wrong count would shift every later index check.
        ASSERT_EQ(records.size(), ++logged);
        // The class name in the log is the thrown type's own name, even for a derived class such
        // as EDBEngineError. A foreign std::exception is logged as Exception.
        EXPECT_EQ(records.back()[3], QStringLiteral("ErrorClass=") + QLatin1String(c.className));
        // Only the prefix is checked here; the exact English text is covered by the six-line test.
        EXPECT_TRUE(records.back()[4].startsWith(QStringLiteral("Msg=")));
        if (c.shown) {
            ASSERT_TRUE(seen->shown);
            EXPECT_EQ(seen->title, c.title);
            EXPECT_EQ(seen->text, c.text);
            // Every shown box uses the critical icon, the standard display included.
            EXPECT_EQ(seen->icon, QMessageBox::Critical);
        } else {
            EXPECT_FALSE(*unexpected);
        }
    }
}

TEST_F(ExceptionHandlerTest, RecordsAreSixExactLinesAppendedOneAfterAnother) {
    // The fixture's fresh folder guarantees no earlier record, and no active window means
    // ActiveWindow is written empty.
    ASSERT_FALSE(QFile::exists(ErrorLogPath()));
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    auto seen = test::CloseNextMessageBox();
    Raise([] { StrToFloat("abc"); });
    ASSERT_TRUE(seen->shown);
    // The box is Chinese, but the logged Msg keeps the exception's own English text.
    const QString first =
        kSeparator + QStringLiteral("\r\n"
                                    "2026/3/5  UTC 14:03:07\r\n"
                                    "ActiveWindow=\r\n"
                                    "ErrorClass=EConvertError\r\n"
                                    "Msg='abc' is not a valid floating point value\r\n"
                                    "\r\n");
    EXPECT_EQ(LogText(), first);

    // A caption of 129 GBK bytes keeps its first 127: the next character would be cut.
    QWidget window;
    // In GBK, "A" plus 64 two-byte characters is 1 + 128 = 129 bytes. Keeping 127 allows "A" plus
    // 63 characters; a 64th would need bytes 128 and 129, so it is dropped whole rather than
    // split.
    window.setWindowTitle(QStringLiteral("A") + QString(64, QChar(0x7C73)));
    window.show();
    window.activateWindow();
    // ActiveWindow is taken from the window active at the time of the error, so the test waits
    // until this one is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    seen = test::CloseNextMessageBox();
    Raise([] { throw EListError("List index out of bounds (5)"); });
    ASSERT_TRUE(seen->shown);
    // The second record is appended after the first, unchanged; the time line repeats because the
    // clock is frozen.
    EXPECT_EQ(LogText(), first + kSeparator +
                             QStringLiteral("\r\n2026/3/5  UTC 14:03:07\r\nActiveWindow=A") +
                             QString(63, QChar(0x7C73)) +
                             QStringLiteral("\r\nErrorClass=EListError\r\n"
                                            "Msg=List index out of bounds (5)\r\n\r\n"));
}

// An object whose event handler fails, as a window's handler can.
class FailingObject : public QObject {
public:
    // Only the user event throws; every other event takes the normal path, so the object can still
    // be built and destroyed.
    bool event(QEvent *event) override {
        if (event->type() == QEvent::User)
            throw EDivByZero("Division by zero");
        return QObject::event(event);
    }
};

TEST_F(ExceptionHandlerTest, WhatEscapesAnEventHandlerReachesTheHandlerAndTheLoopGoesOn) {
    FailingObject object;
    auto seen = test::CloseNextMessageBox();
    // Posted rather than sent, so the throw happens inside the event loop that qWaitFor runs, not
    // in this function.
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    // Seeing the box at all shows the loop kept dispatching after the exception; the wait gives up
    // after five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen->shown; }, 5000));
    EXPECT_EQ(seen->text, QStringLiteral("除数不能为零！"));
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0][3], QStringLiteral("ErrorClass=EDivByZero"));
}

TEST_F(ExceptionHandlerTest, ALogThatCannotBeWrittenLosesTheRecordNotTheMessage) {
    // A folder in the log's place cannot be opened for writing, not even by root.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Error.log")));
    // The box is expected even though the record cannot be written.
    auto seen = test::CloseNextMessageBox();
    Raise([] { throw EDivByZero("Division by zero"); });
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->text, QStringLiteral("除数不能为零！"));

    // The program goes on, and logs again once the log can be written.
    ASSERT_TRUE(QDir(dir_.path()).rmdir(QStringLiteral("Error.log")));
    seen = test::CloseNextMessageBox();
    Raise([] { throw EDivByZero("Division by zero"); });
    EXPECT_TRUE(seen->shown);
    // One record, from the second raise only; the first left nothing behind.
    EXPECT_EQ(Records().size(), 1u);
}

TEST_F(ExceptionHandlerTest, RemovedHandlerLeavesTheStandardDisplayAndNoLog) {
    // Removes the handler mid-test; the raise below goes to the application's default handling.
    scope_.reset();
    EXPECT_EQ(app::ExceptionHandler, nullptr);
    auto seen = test::CloseNextMessageBox();
    Raise([] { StrToFloat("abc"); });
    ASSERT_TRUE(seen->shown);
    // The title is the application title, not 警告, though the text is still the Chinese one.
    EXPECT_EQ(seen->title, QStringLiteral("Metrivo"));
    EXPECT_EQ(seen->text, QStringLiteral("你输入的不是一个合法的实数！"));
    EXPECT_FALSE(QFile::exists(ErrorLogPath()));
}

// Qt's own texts are Chinese in every program: the buttons of each box read 确定 and 取消.
TEST_F(ExceptionHandlerTest, BoxButtonsReadChinese) {
    // The Qt base translation file for zh_CN; without it the buttons cannot read Chinese.
    const QString qm =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
    if (!QFile::exists(qm))
        GTEST_SKIP() << "no " << qm.toStdString() << " (scripts/setup.sh installs it)";
    // The application reports that it loaded Qt's own translation.
    EXPECT_TRUE(TApplication::Instance()->QtTranslated());

    QString ok;
    // Reads the OK text and clicks it, so the modal loop inside Raise returns. The ASSERT_NE here
    // only leaves the lambda.
    test::AnswerNextModal([&ok](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        ok = box->button(QMessageBox::Ok)->text();
        box->button(QMessageBox::Ok)->click();
    });
    Raise([] { throw EOverflow(kMsgOverflow); });
    EXPECT_EQ(ok, QStringLiteral("确定"));

    // A box the handler never made still gets the translated buttons, so the translation applies
    // to the whole application.
    QMessageBox question(QMessageBox::Question, QStringLiteral("问题"), QStringLiteral("继续？"),
                         QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(question.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(question.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
}

// A conversion beyond the double range in the main window (1e308 米 in 港尺): a Chinese box,
// and the English in Error.log.
TEST_F(ExceptionHandlerTest, OverflowInTheMainWindowIsToldInChinese) {
    // A data tree with its own program folder and data module, so the main window can be built.
    test::TempDataDir data;
    const test::ProgramDirScope programDir(data.Root());
    db::TDMMain dm(data.DataDir());
    const test::DataModuleScope module(dm);
    {
        TFrmMain window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto *categories = window.findChild<QComboBox *>(QStringLiteral("FlatComboBoxLb"));
        auto *input = window.findChild<QLineEdit *>(QStringLiteral("FlatEdit1"));
        auto *source = window.findChild<UnitListView *>(QStringLiteral("RzListBoxDw1"));
        auto *target = window.findChild<UnitListView *>(QStringLiteral("RzListBoxDw2"));
        ASSERT_TRUE(categories && input && source && target);
        // findText gives -1 when the category is absent, caught by the next assertion.
        const int length = categories->findText(QStringLiteral("长度"));
        ASSERT_GE(length, 0);
        // The category is reached by key presses, one step at a time toward the target, as a user
        // would. For example, from index 0 to 2 takes two Down presses.
        categories->setFocus();
        while (categories->currentIndex() != length)
            QTest::keyClick(categories,
                            categories->currentIndex() < length ? Qt::Key_Down : Qt::Key_Up);
        // Returns -1 when no row has the name; the currentText assertions below then fail instead
        // of converting the wrong units.
        const auto rowOf = [](const UnitListView *list, const QString &name) {
            for (int row = 0; row < list->count(); ++row) {
                if (list->text(row) == name)
                    return row;
            }
            return -1;
        };
        input->clear();
        source->setCurrentRow(rowOf(source, QStringLiteral("米")));
        target->setCurrentRow(rowOf(target, QStringLiteral("港尺")));
        ASSERT_EQ(source->currentText(), QStringLiteral("米"));
        ASSERT_EQ(target->currentText(), QStringLiteral("港尺"));

        auto seen = test::CloseNextMessageBox();
        // The box is checked right after setText with no wait, so the conversion and its box
        // happen within this call.
        input->setText(QStringLiteral("1e308"));
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, QStringLiteral("警告"));
        EXPECT_EQ(seen->text, QStringLiteral("数值太大，超出了能计算的范围！"));
        ASSERT_EQ(Records().size(), 1u);
        EXPECT_EQ(Records()[0][3], QStringLiteral("ErrorClass=EOverflow"));
        // The log keeps the English overflow message while the box is Chinese.
        EXPECT_EQ(Records()[0][4], QStringLiteral("Msg=Floating point overflow"));
    }
}

// A handler of the main window that throws while switching category: the error stops at
// the slot's boundary and goes the same way, box and Error.log record, and the window
// goes on. (Run under valgrind, this is the case that leaked Qt's skipped objects.)
TEST_F(ExceptionHandlerTest, ASlotThatThrowsDuringACategorySwitchIsReportedAndLogged) {
    test::TempDataDir data;
    const test::ProgramDirScope programDir(data.Root());
    db::TDMMain dm(data.DataDir());
    const test::DataModuleScope module(dm);
    {
        TFrmMain window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto *categories = window.findChild<QComboBox *>(QStringLiteral("FlatComboBoxLb"));
        ASSERT_NE(categories, nullptr);
        const QString shown = categories->currentText();

        // A second module on the same data holds an exclusive transaction, so the main window's
        // work on the next switch cannot write.
        db::TDMMain other(data.DataDir()); // another running copy holds a write lock
        other.Database().Execute("BEGIN EXCLUSIVE");
        auto seen = test::CloseNextMessageBox();
        categories->setFocus();
        // The category switch happens while the lock is held; the box is answered by
        // CloseNextMessageBox.
        QTest::keyClick(categories, Qt::Key_Down);
        // Released before the checks, so the later switch can succeed.
        other.Database().Execute("COMMIT");

        EXPECT_TRUE(seen->shown);
        ASSERT_EQ(Records().size(), 1u) << LogText().toStdString();
        EXPECT_TRUE(Records()[0][3].startsWith(QStringLiteral("ErrorClass=E")))
            << Records()[0][3].toStdString();
        // The failed switch leaves the category that was showing before.
        EXPECT_EQ(categories->currentText(), shown);
        EXPECT_TRUE(window.isVisible());

        // The window goes on: the next switch works and logs nothing.
        QTest::keyClick(categories, Qt::Key_Down);
        // With the lock gone, the next key press does change the category.
        EXPECT_NE(categories->currentText(), shown);
        EXPECT_EQ(Records().size(), 1u);
    }
}

} // namespace
