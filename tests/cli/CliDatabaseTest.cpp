// metrivo against a database of its own: missing or damaged, with the user's own units,
// and never written.
#include "CliProcess.h"
#include "Statements.h"
#include "UntDM.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace metrivo;
namespace fs = std::filesystem;

namespace {

std::string FileBytes(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

QStringList Args(std::initializer_list<const char *> words) {
    QStringList list;
    for (const char *word : words)
        list << QString::fromUtf8(word);
    return list;
}

int LengthCategory(db::TDMMain &dm) {
    for (const auto &category : db::ReadCategoryTable(dm))
        if (category.Name == "长度")
            return category.Id;
    return -1;
}

} // namespace

TEST(CliDatabase, MissingOrDamagedDatabaseIsStatusTwo) {
    test::CopiedProgram tree;
    const fs::path file = db::TDMMain::DatabaseFile(tree.DataDir());
    fs::remove(file);
    auto missing = tree.Run(Args({"5", "市斤", "千克"}));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("单位数据库"), std::string::npos) << missing.err;
    EXPECT_EQ(tree.Run(Args({"-l"})).status, 2);
    EXPECT_EQ(tree.Run({}, "1 米 千米\n").status, 2);
    EXPECT_FALSE(fs::exists(file)) << "a read-only open never creates the file";

    // Money and temperatures need no database.
    EXPECT_EQ(tree.Run(Args({"money", "5"})).out, "伍元整\n");
    EXPECT_EQ(tree.Run(Args({"temp", "0", "c"})).out, "32\n");

    std::ofstream(file, std::ios::binary) << std::string(4096, 'x');
    const auto damaged = tree.Run(Args({"5", "市斤", "千克"}));
    EXPECT_EQ(damaged.status, 2);
    EXPECT_NE(damaged.err.find("单位数据库"), std::string::npos) << damaged.err;
}

TEST(CliDatabase, NeverWritesTheDatabase) {
    test::CopiedProgram tree;
    const fs::path file = db::TDMMain::DatabaseFile(tree.DataDir());
    const std::string before = FileBytes(file);
    EXPECT_EQ(tree.Run(Args({"5", "市斤", "千克"})).status, 0);
    EXPECT_EQ(tree.Run(Args({"-l", "长度"})).status, 0);
    EXPECT_EQ(tree.Run(Args({"-s", "米"})).status, 0);
    EXPECT_EQ(tree.Run(Args({"5", "米", "不存在"})).status, 1);
    EXPECT_EQ(tree.Run({}, "1 米 千米\n2 米 千克\nx 米 千米\n").status, 1);
    EXPECT_EQ(FileBytes(file), before);
}

TEST(CliDatabase, ReadOnlyDataModuleRefusesWrites) {
    test::TempDataDir data;
    const fs::path file = db::TDMMain::DatabaseFile(data.DataDir());
    const std::string before = FileBytes(file);
    {
        db::TDMMain dm(data.DataDir(), db::TDMMain::Access::ReadOnly);
        const int length = LengthCategory(dm);
        ASSERT_GT(length, 0);
        EXPECT_FALSE(db::SelectUnits(dm, length).empty()) << "reads work";
        EXPECT_THROW(db::UpdateUnitPair(dm, length, "米", "千米"), EDBEngineError);
        EXPECT_THROW(db::InsertCategory(dm, "新类别"), EDBEngineError);
    }
    EXPECT_EQ(FileBytes(file), before);
}

TEST(CliDatabase, SeesTheUsersOwnUnits) {
    test::CopiedProgram tree;
    {
        db::TDMMain dm(tree.DataDir());
        const int length = LengthCategory(dm);
        db::InsertUnit(dm, "我的尺", length, 0.5, /*isBase=*/false, std::nullopt);
        db::InsertUnit(dm, "空单位", length, 0, /*isBase=*/false, std::nullopt);
    }
    const auto mine = tree.Run(Args({"2", "我的尺", "米"}));
    EXPECT_EQ(mine.status, 0) << mine.err;
    EXPECT_EQ(mine.out, "1\n");
    EXPECT_EQ(tree.Run(Args({"1", "空单位", "米"})).out, "0\n") << "a zero source factor gives 0";

    const auto zero = tree.Run(Args({"1", "米", "空单位"}));
    EXPECT_EQ(zero.status, 3) << "the engine refuses a target factor of zero";
    EXPECT_NE(zero.err.find("Floating point division by zero"), std::string::npos) << zero.err;
    EXPECT_EQ(tree.Run(Args({"0", "米", "空单位"})).status, 3);
}
