// metrivo export and import as real processes on an installed tree whose user works on an
// own copy of the shipped database: the user's units go out and come back, each clash
// option does what it says, and a damaged file is refused with its line, nothing changed.
#include "CliProcess.h"
#include "TransferFixture.h"

using namespace metrivo;
namespace fs = std::filesystem;

namespace {

// Converts std::string words to a QStringList for the process arguments.
QStringList Args(std::initializer_list<std::string> words) {
    QStringList list;
    for (const auto &word : words)
        list << QString::fromStdString(word);
    return list;
}

// bin/metrivo, share/metrivo/Units.db, and the user's copy in home/share/metrivo.
class Install {
public:
    QTemporaryDir tmp;
    fs::path root = tmp.path().toStdString();
    fs::path bin = root / "prefix" / "bin";
    fs::path shipped = root / "prefix" / "share" / "metrivo" / "Units.db";
    fs::path userData = root / "home" / "share";
    // The user's own copy sits under userData, which Run exports as XDG_DATA_HOME.
    fs::path copy = userData / "metrivo" / "Units.db";

    // Copies the staged binary and the staged database into the tree. With withCopy false, the
    // user has no copy of their own, only the shipped file.
    explicit Install(bool withCopy = true) {
        fs::create_directories(bin);
        fs::create_directories(shipped.parent_path());
        fs::copy_file(test::StagedMetrivo(), bin / "metrivo");
        const fs::path staged = db::TDMMain::DatabaseFile(test::StageDir() / "data");
        fs::copy_file(staged, shipped);
        if (withCopy) {
            fs::create_directories(copy.parent_path());
            fs::copy_file(staged, copy);
        }
    }

    test::CliOutcome Run(const QStringList &args) const {
        // XDG_DATA_HOME points at userData while the process runs, so the binary works on the copy
        // rather than the shipped database.
        test::ScopedEnv env{{"XDG_DATA_HOME", QByteArray::fromStdString(userData.string())}};
        return test::RunMetrivo(bin / "metrivo", args);
    }
    std::vector<db::StoredCategory> Stored() const {
        // Reads the catalogue from the user's copy, not from the shipped file.
        return db::ReadStoredCatalogue(*db::OpenUnitDatabaseReadOnly(copy));
    }
};

TEST(TransferCliTest, ExportedUnitsComeBackIntoAnotherUsersCopy) {
    Install mine;
    {
        // dm lives only in this block, so its connection ends before any process runs.
        db::TDMMain dm(mine.copy.parent_path());
        test::AddUserUnits(dm);
    }
    const auto shown = mine.Run(Args({"export"}));
    EXPECT_EQ(shown.status, 0) << shown.err;
    // An exported line holds the name, the factor and base, a source field, and the alias.
    EXPECT_NE(shown.out.find("步 = 5/3 米 | 用户 | | bu"), std::string::npos) << shown.out;
    // A plain export leaves out shipped units, here 千米.
    EXPECT_EQ(shown.out.find("千米 ="), std::string::npos) << "a shipped unit went out";

    const std::string file = (mine.root / "我的单位.txt").string();
    const auto exported = mine.Run(Args({"export", file}));
    ASSERT_EQ(exported.status, 0) << exported.err;
    // Writing to a file produces exactly what the export printed to stdout.
    EXPECT_EQ(test::ReadText(file), shown.out);

    Install theirs;
    const auto imported = theirs.Run(Args({"import", file}));
    EXPECT_EQ(imported.status, 0) << imported.err;
    // AddUserUnits adds four units (步, 庹, 个 and 打), and all of them come back in the other
    // install.
    EXPECT_NE(imported.out.find("新增 4 个单位"), std::string::npos) << imported.out;
    const auto after = theirs.Stored();
    const auto *step = test::Find(after, "长度", "步");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->Scale->Factor.Text(), "5/3");
    EXPECT_NE(test::Find(after, "篮子", "打"), nullptr);
}

// --all includes shipped units, and -c limits the output to one category. An unknown category, or
// a plain export with no user units, exits with status 1.
TEST(TransferCliTest, ExportAllAndOneCategory) {
    Install install;
    const auto all = install.Run(Args({"export", "--all"}));
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_NE(all.out.find("千米 = 1000 米 | 用户"), std::string::npos);
    const auto one = install.Run(Args({"export", "-c", "油耗"}));
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("千米每升 = 100 / 升每百千米"), std::string::npos) << one.out;
    EXPECT_EQ(one.out.find("[长度]"), std::string::npos);
    EXPECT_EQ(install.Run(Args({"export", "-c", "没有这个类别"})).status, 1);
    const auto nothing = install.Run(Args({"export"}));
    EXPECT_EQ(nothing.status, 1) << "nothing of the user's to export";
    EXPECT_NE(nothing.err.find("没有可导出的单位"), std::string::npos) << nothing.err;
}

// stepFactor is the factor that 步 must have after the import. status is the expected exit code.
struct ClashOption {
    const char *name;
    const char *option; // "" for none
    const char *stepFactor;
    const char *importedAs; // "" when 0.75 米 is nowhere
    int status;
};

// The imported file defines 步 as 0.75 米 (3/4) against the user's 5/3. replace overwrites it,
// rename adds the import under another name, and an unknown option exits 1 and changes nothing.
TEST(TransferCliTest, ClashOptionsTable) {
    const ClashOption cases[] = {
        {"default keeps mine", "", "5/3", "", 0},  {"keep", "keep", "5/3", "", 0},
        {"replace", "replace", "3/4", "步", 0},    {"rename", "rename", "5/3", "步 (导入)", 0},
        {"unknown option", "merge", "5/3", "", 1},
    };
    for (const auto &row : cases) {
        Install install;
        {
            db::TDMMain dm(install.copy.parent_path());
            test::AddUserUnits(dm);
        }
        const fs::path file = install.root / "theirs.txt";
        std::ofstream(file)
            << "version: 2026-12-14\n[长度]\n米 = 1 米 | 用户\n步 = 0.75 米 | 用户\n";
        QStringList args = Args({"import", file.string()});
        // An empty option runs the import without --on-clash, which is the default case.
        if (*row.option)
            args << QStringLiteral("--on-clash") << QString::fromUtf8(row.option);
        const auto run = install.Run(args);
        EXPECT_EQ(run.status, row.status) << row.name << ": " << run.err;
        const auto after = install.Stored();
        EXPECT_EQ(test::Find(after, "长度", "步")->Scale->Factor.Text(), row.stepFactor)
            << row.name;
        if (*row.importedAs) {
            const auto *imported = test::Find(after, "长度", row.importedAs);
            ASSERT_NE(imported, nullptr) << row.name;
            EXPECT_EQ(imported->Scale->Factor.Text(), "3/4") << row.name;
        }
        // Every successful run must report the clash in its output.
        if (row.status == 0) {
            EXPECT_NE(run.out.find("同名冲突"), std::string::npos) << row.name << run.out;
        }
    }
}

TEST(TransferCliTest, DamagedFileIsRefusedWithItsLineAndNothingChanges) {
    Install install;
    const fs::path file = install.root / "damaged.txt";
    // 甲 and 乙 are defined through each other, a cycle. The valid 新 line must not be imported
    // either.
    std::ofstream(file) << "version: 2026-12-14\n[长度]\n米 = 1 米 | 用户\n甲 = 2 乙 | 用户\n"
                           "乙 = 3 甲 | 用户\n新 = 2 米 | 用户\n";
    const std::string before = test::DumpUnitDatabase(install.copy);
    const auto run = install.Run(Args({"import", file.string(), "--on-clash", "replace"}));
    // Status 3, even with replace, and the dump comparison shows that nothing was written.
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("行：定义循环"), std::string::npos) << run.err;
    EXPECT_EQ(test::DumpUnitDatabase(install.copy), before);
    // A missing import file also exits with status 3.
    EXPECT_EQ(install.Run(Args({"import", (install.root / "无此文件").string()})).status, 3);
}

TEST(TransferCliTest, ImportNeverWritesTheShippedDatabase) {
    // With no user copy, import exits 2 and the shipped database must stay byte-for-byte the same
    // in its dump.
    Install install(/*withCopy=*/false);
    const fs::path file = install.root / "mine.txt";
    std::ofstream(file) << "version: 2026-12-14\n[长度]\n米 = 1 米 | 用户\n新 = 2 米 | 用户\n";
    const std::string before = test::DumpUnitDatabase(install.shipped);
    const auto run = install.Run(Args({"import", file.string()}));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("ConvDesk"), std::string::npos) << run.err;
    EXPECT_EQ(test::DumpUnitDatabase(install.shipped), before);
}

} // namespace
