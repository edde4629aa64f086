// ConvDesk's export, import, backup and restore offscreen, through the file menu's commands
// and their real dialogs: the plan is shown before anything is written, the window shows what
// arrived, a restore keeps the file it replaced, and a read-only database offers only what
// reads.
#include "DataModuleFixture.h"
#include "DatabaseBackup.h"
#include "Statements.h"
#include "TransferFixture.h"
#include "TransferMenu.h"
#include "UntImport.h"
#include "UntMain.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace metrivo;
namespace fs = std::filesystem;

namespace {

// Against the user's units, this file repeats 米, clashes on 步 (0.75 米 against 5/3 米) and brings
// the new category 篮子二 with 个 and 打. That is why the plan shows two new units and one clash.
constexpr const char *kTheirs =
    "version: 2026-12-14\n[长度]\n米 = 1 米 | 用户\n步 = 0.75 米 | 用户\n"
    "[篮子二]\n个 = 1 个 | 用户\n打 = 12 个 | 用户\n";

// Runs answer on the next modal window of class T once it is shown: a window closing is
// not yet gone at once, and the next one must not be mistaken for it.
template <class T> void AnswerNext(std::function<void(T *)> answer) {
    // Parented to the application so it outlives the caller's scope; it deletes itself once done.
    auto *timer = new QTimer(qApp);
    // The timeout lambda is not mutable, so the try count lives behind a shared pointer it can
    // change.
    auto tries = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, answer] {
        auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        // At ten milliseconds a try, the timer stops after 3000 tries (about 30 s) even if no such
        // window came, and answer runs only if one was found.
        if ((modal && modal->isVisible()) || ++*tries > 3000) {
            timer->stop();
            // deleteLater rather than delete, since the timer is still inside its own timeout
            // signal.
            timer->deleteLater();
            if (modal)
                answer(modal);
        }
    });
    timer->start();
}

// The file dialog takes path; then `next` answers what comes after it.
void AnswerFileDialog(const QString &path, std::function<void()> next = {}) {
    AnswerNext<QFileDialog>([path, next](QFileDialog *dialog) {
        // next runs before accept, so its watcher is already polling when the code behind this
        // dialog opens the next window.
        if (next)
            next();
        // Typed as a user types it: the dialog's own selection may still change while its
        // folder loads.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog's own is protected
    });
}

// Closes the next message box with its OK (or first) button and records what it said.
std::shared_ptr<test::SeenBox> CloseNextBox() {
    auto seen = std::make_shared<test::SeenBox>();
    AnswerNext<QMessageBox>([seen](QMessageBox *box) {
        seen->shown = true;
        seen->text = box->text();
        // Boxes without an OK button, such as a yes/no question, get their first button.
        QAbstractButton *button = box->button(QMessageBox::Ok);
        (button ? button : box->buttons().first())->click();
    });
    return seen;
}

void ClickButton(QMessageBox::StandardButton which) {
    // button(which) is dereferenced, so the box must offer that button.
    AnswerNext<QMessageBox>([which](QMessageBox *box) { box->button(which)->click(); });
}

class TransferWindowTest : public test::DataModuleFixture<test::TempDataDir> {
protected:
    // Declared before any window is opened, so every window in a test sees dir's root as the
    // program folder. file is the database the data module opened, dumped by tests that check
    // nothing was written.
    const test::ProgramDirScope programDir{dir.Root()};
    QTemporaryDir elsewhere;
    fs::path file = db::TDMMain::DatabaseFile(dir.DataDir());

    QString Path(const char *name) const { return elsewhere.filePath(QString::fromUtf8(name)); }
    void WriteFile(const QString &path, const std::string &text) const {
        // Binary mode keeps the UTF-8 text and its \n line ends byte for byte.
        std::ofstream(path.toStdString(), std::ios::binary) << text;
    }
    // Waits until the window is exposed, so menu actions and the dialogs they open have a shown
    // parent.
    std::unique_ptr<TFrmMain> Open() {
        auto window = std::make_unique<TFrmMain>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    static QAction *Action(QWidget *w, const char *name) {
        return w->findChild<QAction *>(QString::fromLatin1(name));
    }
    // Reads the category box FlatComboBoxLb, which tests use to tell whether the window reloaded
    // after a write.
    static QStringList CategoryNames(QWidget *w) {
        auto *box = w->findChild<QComboBox *>(QStringLiteral("FlatComboBoxLb"));
        QStringList names;
        for (int i = 0; i < box->count(); ++i)
            names << box->itemText(i);
        return names;
    }
};

// Triggering Drdw runs a chain of answers queued beforehand. The file dialog takes theirs.txt,
// then the plan window is read and its one clash set, then the summary box is closed. The summary
// watcher is armed before BtnImport is clicked, because the click leads to that box.
TEST_F(TransferWindowTest, ImportShowsThePlanThenWritesTheChoicesAndTheWindowShowsThem) {
    test::AddUserUnits(*dm);
    const QString theirs = Path("theirs.txt");
    WriteFile(theirs, kTheirs);
    auto w = Open();
    std::shared_ptr<test::SeenBox> summary;
    QString planText;
    int clashRows = -1;
    AnswerFileDialog(theirs, [&] {
        AnswerNext<TFrmImport>([&](TFrmImport *plan) {
            planText = plan->LabelSummary->text();
            clashRows = plan->TableClashes->rowCount();
            auto *choice = qobject_cast<QComboBox *>(plan->TableClashes->cellWidget(0, 4));
            choice->setCurrentIndex(2); // take theirs under a new name
            summary = CloseNextBox();
            plan->findChild<QPushButton *>(QStringLiteral("BtnImport"))->click();
        });
    });
    Action(w.get(), "Drdw")->trigger();
    EXPECT_TRUE(planText.contains("新增 2 个单位")) << planText.toStdString();
    EXPECT_EQ(clashRows, 1);
    ASSERT_TRUE(summary && summary->shown);
    EXPECT_TRUE(summary->text.contains("以新名称导入 1 个")) << summary->text.toStdString();
    EXPECT_TRUE(CategoryNames(w.get()).contains("篮子二")) << "the window did not reload";
    const auto after = test::Stored(*dm);
    EXPECT_EQ(test::Find(after, "长度", "步")->Scale->Factor.Text(), "5/3");
    EXPECT_EQ(test::Find(after, "长度", "步 (导入)")->Scale->Factor.Text(), "3/4");
    // The message after << is only built when the check fails, so errors.front() is read only when
    // errors is not empty.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Calls ImportUnitsFrom directly with a path, without the file dialog. A rejected plan and a
// damaged file both return false and leave the dump as it was; the damaged file's box must name
// its line and reason.
TEST_F(TransferWindowTest, CancelledPlanOrDamagedFileWritesNothing) {
    test::AddUserUnits(*dm);
    const std::string before = test::DumpUnitDatabase(file);
    auto w = Open();
    const QString theirs = Path("theirs.txt");
    WriteFile(theirs, kTheirs);
    AnswerNext<TFrmImport>([](TFrmImport *plan) { plan->reject(); });
    EXPECT_FALSE(forms::ImportUnitsFrom(w.get(), theirs));
    EXPECT_EQ(test::DumpUnitDatabase(file), before);

    const QString damaged = Path("damaged.txt");
    WriteFile(damaged, "version: 2026-12-14\n[长度]\n米 = 1 米 | 用户\n步 = 5 尺子 | 用户\n");
    const auto refused = CloseNextBox();
    EXPECT_FALSE(forms::ImportUnitsFrom(w.get(), damaged));
    EXPECT_TRUE(refused->text.contains("第 4 行：参照单位不存在")) << refused->text.toStdString();
    EXPECT_EQ(test::DumpUnitDatabase(file), before);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TransferWindowTest, ExportOfferedScopesWriteTheFile) {
    auto w = Open();
    const QString all = Path("全部.txt");
    std::shared_ptr<test::SeenBox> done;
    // Export through Dcdw: the scope dialog takes 全部单位, then the file dialog takes the path, then
    // the done box is closed. Each answer is queued inside the one before it.
    AnswerNext<QInputDialog>([&](QInputDialog *scope) {
        AnswerFileDialog(all, [&] { done = CloseNextBox(); });
        scope->setTextValue(QStringLiteral("全部单位"));
        scope->accept();
    });
    Action(w.get(), "Dcdw")->trigger();
    ASSERT_TRUE(done && done->shown);
    EXPECT_TRUE(done->text.contains("已导出")) << done->text.toStdString();
    const std::string text = test::ReadText(all.toStdString());
    EXPECT_NE(text.find("千米 = 1000 米 | 用户"), std::string::npos);
    EXPECT_NO_THROW(transfer::ReadImportFile(text));

    // A portable folder's database is the shipped file itself, without a record of what
    // was shipped: the user's own units cannot be told apart, and the export says so.
    const auto refused = CloseNextBox();
    // An empty scope asks for the user's own units only, which this database cannot tell apart.
    // The box must say so, and no file may be written.
    forms::ExportUnitsTo(w.get(), Path("mine.txt"), {});
    EXPECT_TRUE(refused->text.contains("无法单独找出您自己的单位")) << refused->text.toStdString();
    EXPECT_FALSE(QFile::exists(Path("mine.txt")));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TransferWindowTest, RestoreNamesWhatItReplacesKeepsItAndTheWindowReloads) {
    auto w = Open();
    const QString backup = Path("备份.db");
    // Backup through Bfsjk: the saved box is queued first, then the file dialog that takes the
    // path.
    const auto saved = CloseNextBox();
    AnswerFileDialog(backup);
    Action(w.get(), "Bfsjk")->trigger();
    EXPECT_TRUE(saved->text.contains("已将单位数据库备份到")) << saved->text.toStdString();

    test::AddUserUnits(*dm); // after the backup: the restore takes 篮子 away again
    // The units were added behind the window's back, so it is reloaded by hand before the restore
    // is expected to take 篮子 away.
    w->LoadCategories();
    ASSERT_TRUE(CategoryNames(w.get()).contains("篮子"));
    // The name the replaced file is kept under: the database path, ".bak-" and today's date as
    // yyyyMMdd.
    const QString kept = QString::fromStdString(file.string()) + ".bak-" +
                         QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    QString question;
    std::shared_ptr<test::SeenBox> restored;
    // The question box is read, the result box armed, then Yes clicked. The result box only comes
    // after Yes, so its watcher has to start before the click.
    AnswerFileDialog(backup, [&] {
        AnswerNext<QMessageBox>([&](QMessageBox *box) {
            question = box->text();
            restored = CloseNextBox();
            box->button(QMessageBox::Yes)->click();
        });
    });
    Action(w.get(), "Hfsjk")->trigger();
    EXPECT_TRUE(question.contains(backup)) << question.toStdString();
    EXPECT_TRUE(question.contains(kept)) << question.toStdString();
    ASSERT_TRUE(restored && restored->shown);
    EXPECT_TRUE(restored->text.contains(kept)) << restored->text.toStdString();
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_EQ(test::Find(test::Stored(*dm), "篮子", "打"), nullptr);
    EXPECT_FALSE(CategoryNames(w.get()).contains("篮子")) << "the window did not reload";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TransferWindowTest, RestoreAnsweredNoReplacesNothing) {
    auto w = Open();
    const QString backup = Path("备份.db");
    // The backup is written directly, before the user's units are added, so restoring it would
    // change the database if the No answer were ignored.
    transfer::BackupDatabase(dm->Database(), backup.toStdString());
    test::AddUserUnits(*dm);
    const std::string before = test::DumpUnitDatabase(file);
    ClickButton(QMessageBox::No);
    EXPECT_FALSE(forms::RestoreFrom(w.get(), backup));
    EXPECT_EQ(test::DumpUnitDatabase(file), before);
    // Answering No must also leave no .bak- copy in the data folder.
    for (const auto &entry : fs::directory_iterator(dir.DataDir()))
        EXPECT_EQ(entry.path().filename().string().find(".bak-"), std::string::npos);
}

TEST_F(TransferWindowTest, ReadOnlyDatabaseOffersExportAndBackupOnly) {
    // The data module is reset before the database it was built on is replaced, then built again
    // on the read-only one.
    module.reset();
    dm = std::make_unique<db::TDMMain>(dir.DataDir(), db::TDMMain::Access::ReadOnly);
    module.emplace(*dm);
    auto w = Open();
    // Import (Drdw) and restore (Hfsjk) write, so they are disabled and their tool tip ends with
    // the read-only reason; export (Dcdw) and backup (Bfsjk) stay enabled.
    for (const char *name : {"Drdw", "Hfsjk"}) {
        EXPECT_FALSE(Action(w.get(), name)->isEnabled()) << name;
        EXPECT_TRUE(
            Action(w.get(), name)->toolTip().endsWith("数据文件是只读的，不能修改单位和类别。"))
            << name;
    }
    for (const char *name : {"Dcdw", "Bfsjk"})
        EXPECT_TRUE(Action(w.get(), name)->isEnabled()) << name;
}

// An installed program whose user works on an own copy: a backup from an older data version
// comes back and is brought up to the shipped data, as the copy is at every start.
TEST(TransferInstalledTest, RestoredOlderBackupIsBroughtUpToTheShippedData) {
    // Laid out as an installed prefix: the shipped database under share/metrivo beside bin, the
    // user's copy under XDG_DATA_HOME, and an older backup taken from the same staged file.
    QTemporaryDir tmp;
    const fs::path root = tmp.path().toStdString();
    const fs::path bin = root / "prefix" / "bin";
    const fs::path shipped = root / "prefix" / "share" / "metrivo" / "Units.db";
    const fs::path userData = root / "home" / "share";
    const fs::path copy = userData / "metrivo" / "Units.db";
    const fs::path older = root / "older.db";
    const fs::path staged = db::TDMMain::DatabaseFile(test::StageDir() / "data");
    for (const auto &folder : {bin, shipped.parent_path(), copy.parent_path()})
        fs::create_directories(folder);
    fs::copy_file(staged, shipped);
    fs::copy_file(staged, older);
    {
        db::Connection c(shipped, db::TablePassword(), db::Connection::Mode::OpenExisting);
        c.Execute("update DW set DWMC = '2099-01-01' where DWID = -100 and SSLBID = -100");
        c.Execute("insert into DW (DWMC, SSLBID, JBBZ, Jbdw, DYJLDWID) "
                  "select '新尺', SSLBID, JBBZ * 2, 0, DWID from DW where DWMC = '米'");
    }
    // The copy starts from the changed shipped file, so the two agree before the restore.
    fs::copy_file(shipped, copy);
    test::ScopedEnv env{{"XDG_DATA_HOME", QByteArray::fromStdString(userData.string())}};
    const test::ProgramDirScope programDir{bin};
    db::TDMMain dm(copy.parent_path());
    const test::DataModuleScope module(dm);

    // The Yes to the restore question and the close of the result box are queued before
    // RestoreFrom, which shows both; the call takes a null parent here.
    ClickButton(QMessageBox::Yes);
    const auto told = CloseNextBox();
    ASSERT_TRUE(forms::RestoreFrom(nullptr, QString::fromStdString(older.string())));
    EXPECT_TRUE(told->text.contains("已恢复")) << told->text.toStdString();
    const auto after = test::Stored(dm);
    // After the restore, the copy must hold the shipped 新尺 and the shipped data version, not the
    // older backup's.
    EXPECT_NE(test::Find(after, "长度", "新尺"), nullptr) << "the shipped unit was not merged";
    EXPECT_EQ(db::SelectDataVersion(dm), "2099-01-01");
    bool kept = false;
    for (const auto &entry : fs::directory_iterator(copy.parent_path()))
        kept = kept || entry.path().filename().string().rfind("Units.db.bak-", 0) == 0;
    EXPECT_TRUE(kept);
}

} // namespace
