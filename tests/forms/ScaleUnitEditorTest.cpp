// The unit editor and the unit list in 温度 and 油耗, on a copy of the shipped database: a
// unit defined by a factor and an offset, or as a reciprocal, is stored exactly and the
// engine converts with it; bad entries are refused; every shipped unit survives an edit.

#include "ConversionEngine.h"
#include "DataModuleFixture.h"
#include "Exceptions.h"
#include "ModalResult.h"
#include "Statements.h"
#include "TestSupport.h"
#include "UntAddDw.h"
#include "UntSetDw.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace metrivo;

namespace {

// Fixture over a copy of the shipped database. Its helpers look rows up by name and drive the two
// forms by calling their handlers directly. They convert through a fresh engine each time, so
// every check reads what is stored and not what a window holds.
class ScaleUnitEditorTest : public test::DataModuleFixture<test::TempDataDir> {
protected:
    // Category id by name. A missing category fails the test and yields -1.
    int Category(const std::string &name) {
        for (const auto &row : db::ReadCategoryTable(*dm))
            if (row.Name == name)
                return row.Id;
        ADD_FAILURE() << "no category " << name;
        return -1;
    }
    // First unit of the category with that name, or nullopt when there is none. The tests use
    // nullopt to show that a rename or delete took effect.
    std::optional<db::UnitRow> Unit(int category, const std::string &name) {
        for (auto &u : db::SelectUnits(*dm, category))
            if (u.Name == name)
                return u;
        return std::nullopt;
    }
    // The engine over the category's units as the main window loads them.
    std::string Convert(int category, const char *typed, const std::string &from,
                        const std::string &to) {
        ConversionEngine engine;
        engine.SetUnits(db::SelectUnits(*dm, category));
        int f = -1, t = -1;
        // Scans every unit, so with duplicate names the last index wins. A name that is not found
        // leaves -1, which the two checks below flag before Calculate runs.
        for (int i = 0; i < static_cast<int>(engine.Units.size()); ++i) {
            f = engine.Units[i].Name == from ? i : f;
            t = engine.Units[i].Name == to ? i : t;
        }
        EXPECT_GE(f, 0) << from;
        EXPECT_GE(t, 0) << to;
        return engine.Calculate(typed, f, t);
    }
    // The change handler is called after the index is set, so the form reloads for the chosen
    // category whether or not the index change alone triggers it.
    static void ChooseCategory(TFrmSetDw &window, const char *name) {
        window.FlatComboBoxLb->setCurrentIndex(
            window.FlatComboBoxLb->findText(QString::fromUtf8(name)));
        window.FlatComboBoxLbChange();
    }
    static void ChooseReference(TFrmAddDw *editor, const char *name) {
        editor->FlatComboBox1->setCurrentIndex(
            editor->FlatComboBox1->findText(QString::fromUtf8(name)));
        editor->FlatComboBox1Change();
    }
    static void SelectListed(TFrmSetDw &window, const char *name) {
        const auto found = window.RzListBox1->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        window.RzListBox1->setCurrentItem(found.front());
    }
    // The callback runs on the next modal dialog and must be armed before the click that opens the
    // editor. A dialog of any other type fails the test without calling fill.
    static void AnswerUnitEditor(std::function<void(TFrmAddDw *)> fill) {
        test::AnswerNextModal([fill](QWidget *modal) {
            auto *editor = qobject_cast<TFrmAddDw *>(modal);
            ASSERT_NE(editor, nullptr);
            fill(editor);
        });
    }
};

// A Rankine-like scale added against 华氏度 with factor 1 and offset -459.67: stored with its
// exact factor and offset and JBBZ NULL, and the engine converts it exactly.
TEST_F(ScaleUnitEditorTest, ATemperatureUnitWithFactorAndOffset) {
    const int temperature = Category("温度");
    TFrmSetDw window;
    ChooseCategory(window, "温度");
    // Visibility and the explanation are captured inside the callback, while the editor is shown,
    // because isVisible only means something then.
    bool fieldsShown = false;
    QString explanation;
    AnswerUnitEditor([&](TFrmAddDw *editor) {
        fieldsShown = editor->FlatEdit3->isVisible() && editor->Label2->isVisible() &&
                      !editor->FlatCheckBox1->isVisible();
        explanation = editor->Label3->text();
        test::TypeText(editor->FlatEdit1, QStringLiteral("新兰氏度"));
        ChooseReference(editor, "华氏度");
        editor->FlatEdit2->setText(QStringLiteral("1"));
        editor->FlatEdit3->setText(QStringLiteral("-459.67"));
        editor->FlatButton1->click();
    });
    // Opens the editor; the armed callback fills it in and accepts it.
    window.FlatButton1->click();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(fieldsShown);
    EXPECT_EQ(explanation, QStringLiteral("含义：本单位的数值 x 等于参照单位的 x × 系数 + 偏移"));

    const auto unit = Unit(temperature, "新兰氏度");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->Kind, exact::ScaleKind::Offset);
    // Factor 1 and offset -459.67 against 华氏度 are stored as the exact factor 5/9 with offset 0.
    // That is why 491.67 × 5/9 = 273.15 kelvin in the first conversion below.
    EXPECT_EQ(unit->Exact, ExactFactor(mpq_class(5, 9), 0));
    EXPECT_EQ(unit->Offset, 0);
    EXPECT_FALSE(unit->Factor); // JBBZ NULL: an older reader refuses it
    EXPECT_TRUE(window.RzListBox1->findItems(QStringLiteral("新兰氏度"), Qt::MatchExactly).size());

    EXPECT_EQ(Convert(temperature, "491.67", "新兰氏度", "开尔文"), "273.15");
    EXPECT_EQ(Convert(temperature, "0", "新兰氏度", "摄氏度"), "-273.15");
    EXPECT_EQ(Convert(temperature, "100", "摄氏度", "新兰氏度"), "671.67");
    // The new scale must agree exactly with the shipped 兰氏度.
    EXPECT_EQ(Convert(temperature, "671.67", "新兰氏度", "兰氏度"), "671.67");
    // -1 on this scale lies below absolute zero, so the engine throws instead of returning a
    // result.
    EXPECT_THROW(Convert(temperature, "-1", "新兰氏度", "开尔文"), EBelowAbsoluteZero);
}

// In 油耗 a unit runs in the reference's direction, or against it when the box is checked.
TEST_F(ScaleUnitEditorTest, FuelUnitsInEitherDirection) {
    const int fuel = Category("油耗");
    TFrmSetDw window;
    ChooseCategory(window, "油耗");
    bool fieldsShown = false;
    AnswerUnitEditor([&](TFrmAddDw *editor) {
        // In 油耗 the reciprocal box shows and the offset box does not, the reverse of 温度.
        fieldsShown = editor->FlatCheckBox1->isVisible() && !editor->FlatEdit3->isVisible();
        test::TypeText(editor->FlatEdit1, QStringLiteral("英里每升"));
        ChooseReference(editor, "千米每升");
        editor->FlatEdit2->setText(QStringLiteral("1.609344"));
        editor->FlatButton1->click();
    });
    window.FlatButton1->click();
    EXPECT_TRUE(fieldsShown);

    QString explanation;
    AnswerUnitEditor([&](TFrmAddDw *editor) {
        test::TypeText(editor->FlatEdit1, QStringLiteral("百千米每升"));
        ChooseReference(editor, "升每百千米");
        editor->FlatEdit2->setText(QStringLiteral("1"));
        // A real click 4 pixels in from the left, halfway down, toggles the box the way a user
        // does rather than setting its state directly. The explanation is read afterwards, so it
        // must reflect the checked state.
        QTest::mouseClick(editor->FlatCheckBox1, Qt::LeftButton, {},
                          QPoint(4, editor->FlatCheckBox1->height() / 2));
        explanation = editor->Label3->text();
        editor->FlatButton1->click();
    });
    window.FlatButton1->click();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(explanation, QStringLiteral("含义：本单位的数值 x 等于参照单位的 系数 ÷ x"));

    const auto miles = Unit(fuel, "英里每升");
    ASSERT_TRUE(miles);
    // The box stayed unchecked, yet Reciprocal is expected: the stored kind is not a copy of the
    // box.
    EXPECT_EQ(miles->Kind, exact::ScaleKind::Reciprocal);
    EXPECT_FALSE(miles->Factor);
    // 8 L per 100 km is 12.5 km per litre, and 12.5 ÷ 1.609344 = 7.76713990296667 miles per litre.
    // With the box checked and factor 1, 百千米每升 is 1 ÷ 8 = 0.125, and 12.5 km per litre is that
    // same 8 L per 100 km.
    EXPECT_EQ(Convert(fuel, "8", "升每百千米", "英里每升"), "7.76713990296667");
    EXPECT_EQ(Convert(fuel, "8", "升每百千米", "百千米每升"), "0.125");
    EXPECT_EQ(Convert(fuel, "12.5", "千米每升", "百千米每升"), "0.125");
    // Zero miles per litre has no reciprocal, so the engine throws.
    EXPECT_THROW(Convert(fuel, "0", "英里每升", "升每百千米"), EZeroReciprocal);
}

// Bad factors and offsets: a message, the focus on the box at fault, nothing written.
TEST_F(ScaleUnitEditorTest, BadFactorsAndOffsetsAreRefused) {
    const int temperature = Category("温度");
    // Each case leaves exactly one box wrong, so the message and the focused box show which check
    // refused the entry.
    const struct {
        const char *name;
        const char *factor, *offset;
        const char *message;
        const char *focus;
    } cases[] = {
        {"blank offset", "1", " ", "请输入偏移!", "FlatEdit3"},
        {"letters in the offset", "1", "12a", "请输入的偏移含有非法字符!", "FlatEdit3"},
        {"offset over zero", "1", "5/0", "请输入的偏移含有非法字符!", "FlatEdit3"},
        {"offset beyond any double", "1", "1e999", "偏移超出了可以换算的范围!", "FlatEdit3"},
        {"blank factor", "", "0", "请输入系数!", "FlatEdit2"},
        {"zero factor", "0", "0", "系数必须是大于零的数!", "FlatEdit2"},
        {"negative factor", "-1.8", "32", "系数必须是大于零的数!", "FlatEdit2"},
        {"letters in the factor", "x", "0", "请输入的系数含有非法字符!", "FlatEdit2"},
    };
    const auto before = db::SelectUnits(*dm, temperature).size();
    // Each case uses a fresh editor that is shown and made active, because focusWidget is checked
    // below and needs an active window.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFrmAddDw editor;
        editor.CategoryId = temperature;
        editor.LoadRefUnits(temperature);
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        editor.FlatEdit1->setText(QStringLiteral("某温标"));
        editor.FlatEdit2->setText(QString::fromUtf8(c.factor));
        editor.FlatEdit3->setText(QString::fromUtf8(c.offset));
        // The message box catcher is armed before the click that raises the box. It records the
        // title and text and closes the box.
        const auto seen = test::CloseNextMessageBox();
        editor.FlatButton1->click();
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, "错误");
        EXPECT_EQ(seen->text, QString::fromUtf8(c.message));
        EXPECT_EQ(editor.focusWidget()->objectName(), c.focus);
        EXPECT_NE(editor.result(), mrOk);
    }
    // After all eight cases the category holds exactly as many units as before: no refused entry
    // was written.
    EXPECT_EQ(db::SelectUnits(*dm, temperature).size(), before);
    EXPECT_TRUE(errors.empty());
}

// Every shipped unit of 温度 and 油耗 opens in the editor; accepted untouched, or after
// visiting every other reference and coming back, it is written back as it was.
TEST_F(ScaleUnitEditorTest, EveryShippedScaleUnitSurvivesAnEdit) {
    // In each category every listed unit is opened and its reference combo is walked through every
    // entry and back to the starting one. The unit is then accepted, and afterwards each stored
    // field must equal what it was.
    for (const char *name : {"温度", "油耗"}) {
        SCOPED_TRACE(name);
        const int category = Category(name);
        TFrmSetDw window;
        ChooseCategory(window, name);
        const auto before = db::SelectUnits(*dm, category);
        // More than two units, so walking the references really visits references other than the
        // unit's own.
        ASSERT_GT(window.RzListBox1->count(), 2);
        for (int row = 0; row < window.RzListBox1->count(); ++row) {
            SCOPED_TRACE(window.RzListBox1->item(row)->text().toStdString());
            window.RzListBox1->setCurrentRow(row);
            AnswerUnitEditor([](TFrmAddDw *editor) {
                const int start = editor->FlatComboBox1->currentIndex();
                for (int i = 0; i < editor->FlatComboBox1->count(); ++i) {
                    editor->FlatComboBox1->setCurrentIndex(i);
                    editor->FlatComboBox1Change();
                }
                editor->FlatComboBox1->setCurrentIndex(start);
                editor->FlatComboBox1Change();
                editor->FlatButton1->click();
            });
            // FlatButton2 opens the editor on the selected row, with the callback armed just
            // before.
            window.FlatButton2->click();
            ASSERT_TRUE(errors.empty()) << errors.front();
        }
        const auto after = db::SelectUnits(*dm, category);
        // Rows are compared by position, so this relies on SelectUnits returning the same order
        // before and after the edits.
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            SCOPED_TRACE(after[i].Name);
            EXPECT_EQ(after[i].Name, before[i].Name);
            EXPECT_EQ(after[i].Kind, before[i].Kind);
            EXPECT_EQ(after[i].Exact, before[i].Exact);
            EXPECT_EQ(after[i].Offset, before[i].Offset);
            EXPECT_EQ(after[i].Factor, before[i].Factor);
        }
    }
}

// Renaming and deleting as for any unit; the deleted unit's definition goes with it.
TEST_F(ScaleUnitEditorTest, RenameAndDeleteAsForAnyUnit) {
    const int temperature = Category("温度");
    TFrmSetDw window;
    ChooseCategory(window, "温度");
    // 列氏度 is renamed in place. Afterwards 80 on the renamed unit must still give 100 摄氏度, so the
    // definition moved with the name.
    SelectListed(window, "列氏度");
    AnswerUnitEditor([](TFrmAddDw *editor) {
        editor->FlatEdit1->setText(QStringLiteral("列氏温度"));
        editor->FlatButton1->click();
    });
    window.FlatButton2->click();
    ASSERT_TRUE(Unit(temperature, "列氏温度"));
    EXPECT_FALSE(Unit(temperature, "列氏度"));
    EXPECT_EQ(Convert(temperature, "80", "列氏温度", "摄氏度"), "100");

    SelectListed(window, "列氏温度");
    // FlatButton3 deletes the selected unit. The units left still convert: 212 华氏度 gives 100 摄氏度.
    window.FlatButton3->click();
    EXPECT_FALSE(Unit(temperature, "列氏温度"));
    EXPECT_EQ(Convert(temperature, "212", "华氏度", "摄氏度"), "100");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The ratio categories keep the editor as it was: no offset, no reciprocal, no explanation.
TEST_F(ScaleUnitEditorTest, RatioCategoriesShowNoScaleFields) {
    const int length = Category("长度");
    // The editor is shown first, so the isVisible checks below tell hidden widgets apart from ones
    // merely not yet shown.
    TFrmAddDw editor;
    editor.CategoryId = length;
    editor.LoadRefUnits(length);
    editor.show();
    EXPECT_FALSE(editor.IsScale());
    EXPECT_FALSE(editor.FlatEdit3->isVisible());
    EXPECT_FALSE(editor.FlatCheckBox1->isVisible());
    EXPECT_FALSE(editor.Label3->isVisible());
    // The group box keeps the ratio wording.
    EXPECT_EQ(editor.FlatGroupBox1->title(), QStringLiteral("每份本单位等于(&U):"));
}

} // namespace
