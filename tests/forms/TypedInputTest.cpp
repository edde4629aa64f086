// The input box over expressions and amounts in named units: what the key filter lets
// through, which source unit an amount selects, and that typing never raises a box.
#include "AliasStatements.h"
#include "DataModuleFixture.h"
#include "ExactFactors.h"
#include "ProgramDir.h"
#include "Statements.h"
#include "TestSupport.h"
#include "UnitListView.h"
#include "UntMain.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// Fixture over an empty data directory. SetUp builds one category of five units with exact factors
// and three aliases, and the program directory points at the fixture's root for the whole test.
class TypedInputTest : public test::DataModuleFixture<test::EmptyDataDir> {
protected:
    // As a member it is set up after the base and released before it.
    const test::ProgramDirScope programDir{dir.Root()};

    // 长度: 米 厘米 市尺 (alias 尺) 市寸 (alias 寸) 英尺 (alias ft), with exact factors.
    void SetUp() override {
        test::DataModuleFixture<test::EmptyDataDir>::SetUp();
        // The alias and exact-factor tables are created before any unit, since units write into
        // both.
        db::CreateAliasTable(*dm);
        db::CreateExactFactorTable(*dm);
        const int length = db::InsertCategory(*dm, "长度");
        const struct {
            const char *name, *exact, *alias;
        } units[] = {{"米", "1", nullptr},
                     {"厘米", "1/100", nullptr},
                     {"市尺", "1/3", "尺"},
                     {"市寸", "1/30", "寸"},
                     {"英尺", "381/1250", "ft"}};
        for (const auto &unit : units) {
            // Each unit row stores the nearest double of its exact factor, and the exact value is
            // written beside it. The bool argument is true only for 米.
            const auto factor = ExactFactor::Parse(unit.exact);
            const int id = db::InsertUnit(*dm, unit.name, length, factor->NearestDouble(),
                                          std::string_view(unit.name) == "米", {});
            db::WriteExactFactor(*dm, id, *factor);
            if (unit.alias)
                db::InsertAlias(*dm, id, unit.alias);
        }
    }

    // The input takes the focus last, so keys sent by the tests reach it.
    std::unique_ptr<TFrmMain> Open() {
        auto window = std::make_unique<TFrmMain>();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        Input(window.get())->setFocus();
        return window;
    }
    static QLineEdit *Input(QWidget *w) { return w->findChild<QLineEdit *>("FlatEdit1"); }
    static QLineEdit *Result(QWidget *w) { return w->findChild<QLineEdit *>("FlatEdit2"); }
    static UnitListView *Source(QWidget *w) { return w->findChild<UnitListView *>("RzListBoxDw1"); }
    static UnitListView *Target(QWidget *w) { return w->findChild<UnitListView *>("RzListBoxDw2"); }
    // Delivers text in one event, as an input method commits it, with no key presses. This checks
    // how the key filter handles committed names apart from typing.
    static void Commit(QWidget *w, const QString &text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(Input(w), &event);
    }
};

} // namespace

TEST_F(TypedInputTest, AnAmountInChiAndCunSelectsShiChiAndConvertsToMetres) {
    auto w = Open();
    ASSERT_EQ(Source(w.get())->currentRow(), 0);
    Target(w.get())->setCurrentRow(0); // 米
    // 尺 and 寸 are aliases: 5 × 1/3 + 3 × 1/30 = 53/30 metres, shown as 1.76666666666667. The first
    // unit named, 市尺, becomes the source.
    test::TypeText(Input(w.get()), QStringLiteral("5尺3寸"));
    EXPECT_EQ(Input(w.get())->text(), QStringLiteral("5尺3寸"));
    EXPECT_EQ(Source(w.get())->currentIndex().data().toString(), QStringLiteral("市尺"));
    EXPECT_EQ(Target(w.get())->currentIndex().data().toString(), QStringLiteral("米"));
    EXPECT_EQ(Result(w.get())->text(), QStringLiteral("1.76666666666667"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(TypedInputTest, AnInputMethodsCommitOfANameIsTaken) {
    auto w = Open();
    Target(w.get())->setCurrentRow(1); // 厘米
    test::TypeText(Input(w.get()), QStringLiteral("5"));
    // 5 followed by the committed 英尺 gives 5 × 381/1250 m = 1.524 m, which is 152.4 cm.
    Commit(w.get(), QStringLiteral("英尺"));
    EXPECT_EQ(Source(w.get())->currentIndex().data().toString(), QStringLiteral("英尺"));
    EXPECT_EQ(Result(w.get())->text(), QStringLiteral("152.4"));
}

TEST_F(TypedInputTest, AnUnfinishedExpressionShowsNothingAndRaisesNoBox) {
    auto w = Open();
    Target(w.get())->setCurrentRow(1); // 厘米
    // The rows build one expression step by step, 3+1*(2)/0, converted to 厘米. 3 gives 300 and 3+1
    // gives 400, while a trailing operator or an open parenthesis empties the result. 3+1*(2)
    // gives 500, and division by zero is reported in the result, never in a modal box.
    const struct {
        const char *name;
        QString typed, result;
    } rows[] = {
        {"Finished", QStringLiteral("3"), QStringLiteral("300")},
        {"OperatorAtTheEnd", QStringLiteral("+"), QString()},
        {"FinishedAgain", QStringLiteral("1"), QStringLiteral("400")},
        {"OpenParenthesis", QStringLiteral("*(2"), QString()},
        {"Closed", QStringLiteral(")"), QStringLiteral("500")},
        {"DivisionByZeroSaysSo", QStringLiteral("/0"), QStringLiteral("除数为零，没有结果")},
    };
    for (const auto &row : rows) {
        test::TypeText(Input(w.get()), row.typed);
        EXPECT_EQ(Result(w.get())->text(), row.result) << row.name;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << row.name;
    }
    EXPECT_EQ(Input(w.get())->text(), QStringLiteral("3+1*(2)/0"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(TypedInputTest, TheKeyFilterTakesExpressionsAndNamesOfTheCategory) {
    auto w = Open();
    // 猫 is in no name of the category, ！ and , in no expression.
    test::TypeText(Input(w.get()), QStringLiteral("1.5万猫！,×（2+ft）"));
    // Full-width parentheses, 万, × and ft, the alias of 英尺, all get through.
    EXPECT_EQ(Input(w.get())->text(), QStringLiteral("1.5万×（2+ft）"));
}

TEST_F(TypedInputTest, APasteOfNothingUsableSaysWhatCouldNotBeRead) {
    auto w = Open();
    // The pasted text stays as it was. 5尺3寸 can be read but the trailing 寸寸 cannot, and the result
    // names that part instead of raising a box.
    QGuiApplication::clipboard()->setText(QStringLiteral("5尺3寸寸"));
    QTest::keyClick(Input(w.get()), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Input(w.get())->text(), QStringLiteral("5尺3寸寸"));
    EXPECT_EQ(Result(w.get())->text(), QStringLiteral("无法识别“寸寸”"));
    EXPECT_TRUE(errors.empty());
}
