/*
 * Tests drive the unit editor (TFrmAddDw), the unit list window (TFrmSetDw), the category editor
 * (TFrmAddFl), the category window (TFrmSetFl) and the main window (TFrmMain) with simulated keys
 * and mouse clicks against a real database built by the fixture. They then check the stored rows,
 * the widgets and the recorded error list. A modal window is answered by a callback passed to
 * test::AnswerNextModal, and a message box is captured by test::CloseNextMessageBox. Both are
 * registered before the click that raises the window. Factors are compared as raw bit patterns, so
 * a stored value must match exactly, not just within rounding.
 */
#include "CategoryGrid.h"
#include "DataModuleFixture.h"
#include "ExactFactors.h"
#include "HandbookStyle.h"
#include "Maintenance.h"
#include "ModalResult.h"
#include "ProgramDir.h"
#include "Statements.h"
#include "TApplication.h"
#include "TestSupport.h"
#include "UnitListView.h"
#include "UntAddDw.h"
#include "UntAddFl.h"
#include "UntMain.h"
#include "UntSetDw.h"
#include "UntSetFl.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <initializer_list>
#include <string>

using namespace metrivo;

namespace {

// Reinterprets the double's eight bytes as an integer, so equal results mean bit-for-bit equal
// factors. 1.0 / 3 and a value one unit in the last place away compare unequal.
std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// A real database in a temporary folder and the application's error handler recorded.
// 长度: 米 (base); 质量: 千克 (base).
class MaintenanceWindowTest : public test::DataModuleFixture<test::EmptyDataDir> {
protected:
    // Category ids and their base unit ids, filled in by SetUp from the two AddCategory results;
    // zero before SetUp runs.
    int length = 0, mass = 0, m = 0, kg = 0;
    // Name of the application style in force before SetUp, so TearDown can recreate it with
    // QStyleFactory.
    QString previousStyle;

    // The program directory is pointed at the fixture's temporary root before the base SetUp runs.
    // 长度 is added before 质量, so it is the first row of category lists and the first item of
    // category combo boxes. Several tests rely on this: Key_Down from the first item reaches 质量,
    // and windows open on 长度.
    void SetUp() override {
        SetProgramDir(QString::fromStdString(dir.Root().string()));
        DataModuleFixture::SetUp();
        // In the handbook's look, as ConvDesk draws them.
        previousStyle = QApplication::style()->name();
        // The grid colour test samples pixels painted under this style, so it must be set before
        // any window is built.
        QApplication::setStyle(new HandbookStyle(previousStyle));
        const auto l = db::AddCategory(*dm, "长度", "米");
        const auto w = db::AddCategory(*dm, "质量", "千克");
        length = l.CategoryId;
        m = l.BaseUnitId;
        mass = w.CategoryId;
        kg = w.BaseUnitId;
    }

    // Undoes SetUp in reverse order: style, then the base fixture, then an empty program
    // directory.
    void TearDown() override {
        QApplication::setStyle(QStyleFactory::create(previousStyle));
        DataModuleFixture::TearDown();
        SetProgramDir({});
    }

    // A fatal ASSERT inside this helper returns from the helper only, not from the calling test.
    // The caller therefore carries on even if the window never became active.
    template <class W> static void ShowActive(W &window) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Clears the field with select-all and Delete before typing, so the new text replaces the old
    // instead of being inserted into it. The characters go through the field's key filter one by
    // one, unlike setText.
    static void Retype(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        test::TypeText(edit, text);
    }
    // The user steps the selection of a combo box with the keyboard (activated is raised).
    static void Step(QComboBox *box, Qt::Key key) {
        // Focus first so the key goes to the box. One Up or Down moves one item, which in these
        // tests means the neighbouring category or reference unit.
        box->setFocus();
        QTest::keyClick(box, key);
    }
    // What the unit list shows: name, factor bits, reference.
    struct Listed {
        // The listed name, the factor as bits, and the reference unit id if any. The defaulted
        // operator== lets a whole vector of rows be compared at once.
        std::string name;
        std::uint64_t factor;
        std::optional<int> reference;
        bool operator==(const Listed &) const = default;
    };
    // Rows come in the order SelectListedUnits returns them. A missing factor is recorded as the
    // bits of -1, which no accepted factor can have, because the editor refuses zero and negative
    // ratios.
    std::vector<Listed> Units(int category) {
        std::vector<Listed> rows;
        for (const auto &u : db::SelectListedUnits(*dm, category))
            rows.push_back({u.Name, Bits(u.Factor.value_or(-1)), u.ReferenceId});
        return rows;
    }
    // Linear search by exact name among the category's units; -1 if no unit has that name.
    int UnitId(int category, const std::string &name) {
        for (const auto &u : db::SelectUnits(*dm, category))
            if (u.Name == name)
                return u.Id;
        return -1;
    }
    // The editor of the next modal showing: fills it in and presses OK (or Cancel).
    static void AnswerUnitEditor(std::function<void(TFrmAddDw *)> fill) {
        // The ASSERT_NE returns from this lambda only. A modal that is not a unit editor fails the
        // test without calling fill with a null pointer.
        test::AnswerNextModal([fill](QWidget *modal) {
            auto *editor = qobject_cast<TFrmAddDw *>(modal);
            ASSERT_NE(editor, nullptr);
            fill(editor);
        });
    }
    // Opens a combo box's list from the keyboard (Alt+Down) and presses keys where the
    // application sends them while the list is open: to the list itself.
    static void PressInOpenList(QComboBox *box, std::initializer_list<Qt::Key> keys) {
        // Alt+Down opens the combo box list. The loop then polls every 20 ms, for up to 5000 ms,
        // until a popup is active. Each key goes to the popup's focus widget, or to the popup
        // itself if it has none. A key sent after the list has closed fails the ASSERT, so Return
        // or Escape belongs last in keys.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        for (int waited = 0; waited < 5000 && !QApplication::activePopupWidget(); waited += 20)
            QTest::qWait(20);
        for (const Qt::Key key : keys) {
            QWidget *popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr) << "the list is not open";
            QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, key);
        }
    }
    // Path of the database file under the fixture's data directory; the tests dump this file to
    // compare the whole database before and after.
    std::filesystem::path DatabaseFile() const { return db::TDMMain::DatabaseFile(dir.DataDir()); }
    // Clicks the centre of the row's rectangle, so the row is selected the way a user selects it
    // rather than through setCurrentRow.
    static void ClickRow(QListWidget *list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
};

} // namespace

// --- Unit editor ------------------------------------------------------------------------

TEST_F(MaintenanceWindowTest, UnitEditorControlsCarryTheirCaptionsAndBuddies) {
    // A default-constructed editor: captions, tooltips and the buddy of Label1, which makes &N
    // move focus to FlatEdit1. It starts outside edit mode with UnitId -1.
    TFrmAddDw editor;
    EXPECT_EQ(editor.windowTitle(), "设置换算单位");
    EXPECT_EQ(editor.Label1->text(), "单位名称(&N):");
    EXPECT_EQ(editor.Label1->buddy(), editor.FlatEdit1);
    EXPECT_EQ(editor.FlatGroupBox1->title(), "每份本单位等于(&U):");
    EXPECT_EQ(editor.FlatEdit1->toolTip(), "在此输入换算单位的名称,如:千米");
    EXPECT_EQ(editor.FlatEdit2->toolTip(), "在此输入相应的比例,如:1000");
    EXPECT_EQ(editor.FlatComboBox1->toolTip(), "选择对应的单位,如:米");
    EXPECT_EQ(editor.FlatButton1->text(), "确认(&O)");
    EXPECT_EQ(editor.FlatButton2->text(), "取消(&C)");
    EXPECT_EQ(editor.FlatEdit1->objectName(), "FlatEdit1");
    EXPECT_FALSE(editor.EditMode);
    EXPECT_EQ(editor.UnitId, -1);
}

// Each case gets a fresh editor. The ratio is set with setText, so characters the key filter would
// drop still reach the validation on OK. After a refusal, the message must name the fault, focus
// must be on the offending field, and the editor must stay open without mrOk. The database rows
// must be unchanged after all cases.
TEST_F(MaintenanceWindowTest, UnitEditorRefusesWithMessageAndFocus) {
    // 千米 exists so the duplicate case also covers a non-base unit, not only the base unit 米.
    const int km = db::AddUnit(*dm, {"千米", length, 1000, m});
    // 26 characters at two bytes each makes 52 bytes, two over the 50-byte limit. The Latin case
    // is 51 bytes.
    const QString tooLongChinese(26, QChar(0x5343)); // 26 × 千: 52 bytes
    const QString tooLongBeyondBmp =
        QString::fromUcs4(std::u32string(13, U'\U00020000').c_str(), 13); // 13 × 4 bytes
    const struct {
        const char *what;
        QString name, ratio;
        QString message;
        QMessageBox::Icon icon;
        const char *focus;
    } cases[] = {
        {"blank name", "  ", "5", "请输入单位名称!", QMessageBox::Information, "FlatEdit1"},
        {"blank ratio", "里", " ", "请输入比值!", QMessageBox::Information, "FlatEdit2"},
        {"letters", "里", "12a", "请输入的比值含有非法字符!", QMessageBox::Information,
         "FlatEdit2"},
        {"two slashes", "里", "1//3", "请输入的比值含有非法字符!", QMessageBox::Information,
         "FlatEdit2"},
        {"empty side", "里", "1/", "请输入的比值含有非法字符!", QMessageBox::Information,
         "FlatEdit2"},
        {"duplicate of the base unit", "米", "5", "此单位名称已存在!", QMessageBox::Warning,
         "FlatEdit1"},
        {"duplicate", "千米", "5", "此单位名称已存在!", QMessageBox::Warning, "FlatEdit1"},
        {"too long, Chinese", tooLongChinese, "5",
         "单位名称不能超过50个字节(25个汉字或50个英文字母)!", QMessageBox::Information,
         "FlatEdit1"},
        {"too long, Latin", QString(51, QLatin1Char('m')), "5",
         "单位名称不能超过50个字节(25个汉字或50个英文字母)!", QMessageBox::Information,
         "FlatEdit1"},
        {"too long, beyond the BMP", tooLongBeyondBmp, "5",
         "单位名称不能超过50个字节(25个汉字或50个英文字母)!", QMessageBox::Information,
         "FlatEdit1"},
        {"zero", "里", "0", "比值必须是大于零的数!", QMessageBox::Information, "FlatEdit2"},
        {"negative", "里", "-5", "比值必须是大于零的数!", QMessageBox::Information, "FlatEdit2"},
        {"beyond a double", "里", "1e400", "比值太大,超出了可以换算的范围!",
         QMessageBox::Information, "FlatEdit2"},
    };
    // Snapshot taken once; none of the refused cases may add or change a row.
    const auto before = Units(length);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TFrmAddDw editor;
        editor.CategoryId = length;
        editor.LoadRefUnits(length);
        // 米 is chosen as the reference before the window shows, as the list window does before
        // opening the editor.
        editor.SelectReference(m);
        ShowActive(editor);
        editor.FlatEdit1->setText(c.name);
        editor.FlatEdit2->setText(c.ratio); // as pasted: the key filter does not see it
        // Focus starts on OK so the focus check proves that the editor moved focus to the
        // offending field.
        editor.FlatButton1->setFocus();
        // Registered before the click, so the box raised during the click is recorded and closed,
        // and seen can be read afterwards.
        const auto seen = test::CloseNextMessageBox();
        editor.FlatButton1->click();
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, "错误");
        EXPECT_EQ(seen->text, c.message);
        EXPECT_EQ(seen->icon, c.icon);
        EXPECT_EQ(editor.focusWidget()->objectName(), c.focus);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_NE(editor.result(), mrOk);
    }
    EXPECT_EQ(Units(length), before);
    EXPECT_TRUE(errors.empty());
    (void)km;
}

// 25 characters at two bytes each are exactly 50 bytes, so the limit includes 50. The fraction is
// read as 1 divided by 3 in double arithmetic: the stored bits equal 1.0 / 3. Enter in the ratio
// field accepts as OK does.
TEST_F(MaintenanceWindowTest, UnitEditorAcceptsAFractionAndTheLongestName) {
    TFrmAddDw editor;
    editor.CategoryId = length;
    editor.LoadRefUnits(length);
    editor.SelectReference(m);
    ShowActive(editor);
    const QString longest(25, QChar(0x5E02)); // 25 × 市: exactly 50 bytes
    editor.FlatEdit1->setText(longest);
    editor.FlatEdit2->setFocus();
    QTest::keyClicks(editor.FlatEdit2, "1a/ 3x"); // the filter drops a, blank and x
    EXPECT_EQ(editor.FlatEdit2->text(), "1/3");
    QTest::keyClick(editor.FlatEdit2, Qt::Key_Return); // Enter accepts
    EXPECT_EQ(editor.result(), mrOk);
    const auto unit = editor.Definition();
    EXPECT_EQ(unit.Name, longest.toStdString());
    EXPECT_EQ(Bits(unit.Factor), Bits(1.0 / 3));
    EXPECT_EQ(unit.ReferenceId, m);
}

// Changing the reference rescales a valid ratio so it keeps the same quantity. 5000 against 米
// becomes 5000 / 1000 = 5 against 千米, and stepping back gives 5000 again. PrevRefIndex follows the
// index of the reference in view. An empty or unreadable ratio is left as typed.
TEST_F(MaintenanceWindowTest, UnitEditorRescalesOnAChangeOfReference) {
    db::AddUnit(*dm, {"千米", length, 1000, m});
    TFrmAddDw editor;
    editor.CategoryId = length;
    editor.LoadRefUnits(length);
    editor.SelectReference(m);
    ShowActive(editor);

    // Nothing to rescale yet: the reference simply changes and waits for the ratio.
    Step(editor.FlatComboBox1, Qt::Key_Down);
    // The streamed errors.front() is evaluated only when the expectation fails, that is, when
    // errors is not empty.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(editor.FlatEdit2->text(), "");
    EXPECT_EQ(editor.PrevRefIndex(), 1);
    Step(editor.FlatComboBox1, Qt::Key_Up); // back to 米
    EXPECT_EQ(editor.PrevRefIndex(), 0);
    EXPECT_TRUE(errors.empty()) << errors.front();

    // A real ratio now, so the next reference change has something to rescale.
    Retype(editor.FlatEdit2, "5000");
    Step(editor.FlatComboBox1, Qt::Key_Down);
    EXPECT_EQ(editor.FlatComboBox1->currentText(), "千米");
    EXPECT_EQ(editor.FlatEdit2->text(), "5");
    EXPECT_EQ(editor.PrevRefIndex(), 1);
    Step(editor.FlatComboBox1, Qt::Key_Up);
    EXPECT_EQ(editor.FlatEdit2->text(), "5000");
    EXPECT_EQ(editor.PrevRefIndex(), 0);

    // A text that is no ratio is not rescaled either: it stays for acceptance to judge.
    Retype(editor.FlatEdit2, "5e");
    // setText puts 5x in the field whatever the key filter would do with typed characters.
    editor.FlatEdit2->setText("5x");
    Step(editor.FlatComboBox1, Qt::Key_Down);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(editor.FlatEdit2->text(), "5x");
    EXPECT_EQ(editor.PrevRefIndex(), 1);
    // What the user types next is meant against the reference in view (千米).
    Retype(editor.FlatEdit2, "2");
    editor.FlatEdit1->setText("两千米");
    editor.FlatButton1->click();
    EXPECT_EQ(editor.result(), mrOk);
    EXPECT_EQ(editor.Definition().Factor, 2000);
    EXPECT_EQ(editor.Definition().ReferenceId, UnitId(length, "千米"));
}

// Focus opens in the name field. Alt+U reaches the ratio through the group box caption &U, and
// Alt+N returns through Label1's buddy. Escape then cancels and hides the editor.
TEST_F(MaintenanceWindowTest, UnitEditorKeysAndAccelerators) {
    TFrmAddDw editor;
    editor.CategoryId = length;
    editor.LoadRefUnits(length);
    ShowActive(editor);
    EXPECT_EQ(QApplication::focusWidget(), editor.FlatEdit1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), editor.FlatEdit2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), editor.FlatEdit1);
    // Tab order: name, OK, Cancel, ratio, reference, name.
    const std::vector<QWidget *> order = {editor.FlatButton1, editor.FlatButton2, editor.FlatEdit2,
                                          editor.FlatComboBox1, editor.FlatEdit1};
    // Each Tab must land on the next control of the expected cycle, ending back at the name field.
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    QTest::keyClick(editor.FlatEdit1, Qt::Key_Escape);
    EXPECT_EQ(editor.result(), mrCancel);
    EXPECT_FALSE(editor.isVisible());
}

// Enter in the open reference list chooses the unit and rescales the ratio in view; only
// the OK button then writes, and it writes what the user sees. Esc there closes the list.
TEST_F(MaintenanceWindowTest, EnterInTheOpenReferenceListOnlyChooses) {
    // With 分米 and 厘米 added, the reference list has 米, 分米 and 厘米, so two Downs reach 厘米. Choosing
    // it rescales 5 米 to 5 / 0.01 = 500. The final 300 against 厘米 is stored as 300 × 0.01 = 3.0,
    // with 厘米 as the reference.
    db::AddUnit(*dm, {"分米", length, 0.1, m});
    const int cm = db::AddUnit(*dm, {"厘米", length, 0.01, m});
    const auto before = Units(length);
    TFrmSetDw window;
    ShowActive(window);
    AnswerUnitEditor([&](TFrmAddDw *editor) {
        test::TypeText(editor->FlatEdit1, "回车测试");
        Retype(editor->FlatEdit2, "5");
        ASSERT_EQ(editor->FlatComboBox1->currentText(), "米");
        PressInOpenList(editor->FlatComboBox1, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_NE(editor->result(), mrOk);
        EXPECT_EQ(editor->FlatComboBox1->currentText(), "厘米");
        EXPECT_EQ(editor->FlatEdit2->text(), "500");
        // Choosing in the list changes only the editor; nothing is written before OK.
        EXPECT_EQ(Units(length), before);

        // Up moves the highlight, and Escape closes the list without taking it, so 厘米 and 500
        // remain.
        PressInOpenList(editor->FlatComboBox1, {Qt::Key_Up, Qt::Key_Escape});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->FlatComboBox1->currentText(), "厘米");
        EXPECT_EQ(editor->FlatEdit2->text(), "500");

        Retype(editor->FlatEdit2, "300"); // what the user means, in view
        editor->FlatButton1->click();
    });
    // The add button opens the editor answered above and writes its definition after OK.
    window.FlatButton1->click();
    EXPECT_EQ(Units(length),
              (std::vector<Listed>{
                  {"分米", Bits(0.1), m}, {"厘米", Bits(0.01), m}, {"回车测试", Bits(3.0), cm}}));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The reference first, then the ratio: no error, and the ratio is read against the
// reference chosen.
TEST_F(MaintenanceWindowTest, AReferenceChosenBeforeTheRatioWaitsForIt) {
    // The ratio box is still empty when 千米 is chosen, so there is nothing to rescale. The 2 typed
    // afterwards is read against 千米: 2 × 1000 = 2000.
    const int km = db::AddUnit(*dm, {"千米", length, 1000, m});
    TFrmSetDw window;
    ShowActive(window);
    AnswerUnitEditor([&](TFrmAddDw *editor) {
        test::TypeText(editor->FlatEdit1, "二千米");
        Step(editor->FlatComboBox1, Qt::Key_Down); // 千米, the ratio box still empty
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(editor->FlatEdit2->text(), "");
        EXPECT_TRUE(editor->isVisible());
        editor->FlatEdit2->setFocus();
        test::TypeText(editor->FlatEdit2, "2");
        editor->FlatButton1->click();
    });
    window.FlatButton1->click();
    EXPECT_EQ(Units(length),
              (std::vector<Listed>{{"千米", Bits(1000), m}, {"二千米", Bits(2000), km}}));
    EXPECT_TRUE(errors.empty()) << errors.front(); // nothing reached the handler or its log
}

// --- Unit list maintenance --------------------------------------------------------------

// Add 千米 as 1000 米 and X as 2 千米; edit 千米 to 500 米; delete 千米: through the windows.
TEST_F(MaintenanceWindowTest, WorkedExampleThroughTheWindows) {
    // 长度 has only its base unit, which the list does not show, so the list starts empty. With no
    // row selected, edit and delete are disabled.
    TFrmSetDw window;
    ShowActive(window);
    EXPECT_EQ(window.windowTitle(), "设置换算单位");
    EXPECT_EQ(window.FlatComboBoxLb->currentText(), "长度");
    EXPECT_EQ(QApplication::focusWidget(), window.FlatComboBoxLb);
    EXPECT_EQ(window.RzListBox1->count(), 0);
    EXPECT_FALSE(window.FlatButton2->isEnabled());
    EXPECT_FALSE(window.FlatButton3->isEnabled());

    AnswerUnitEditor([](TFrmAddDw *editor) {
        // The reference list holds only 米 at this point.
        EXPECT_EQ(editor->FlatComboBox1->count(), 1); // only the base unit
        EXPECT_EQ(editor->FlatComboBox1->currentText(), "米");
        test::TypeText(editor->FlatEdit1, "千米");
        Retype(editor->FlatEdit2, "1000");
        editor->FlatButton1->click();
    });
    window.FlatButton1->click();
    const int km = UnitId(length, "千米");
    EXPECT_EQ(Units(length), (std::vector<Listed>{{"千米", Bits(1000), m}}));

    AnswerUnitEditor([](TFrmAddDw *editor) {
        test::TypeText(editor->FlatEdit1, "X");
        Retype(editor->FlatEdit2, "1");
        // Rescaling 1 米 to 千米 gives 1 / 1000 = 0.001. The retyped 2 then means 2 千米, stored as
        // 2000 with 千米 as its reference.
        Step(editor->FlatComboBox1, Qt::Key_Down); // 千米: 1 米 reads 0.001
        EXPECT_EQ(editor->FlatEdit2->text(), "0.001");
        Retype(editor->FlatEdit2, "2");
        editor->FlatButton1->click();
    });
    window.FlatButton1->click();
    const int x = UnitId(length, "X");
    EXPECT_EQ(Units(length), (std::vector<Listed>{{"千米", Bits(1000), m}, {"X", Bits(2000), km}}));
    // After an add, the current row is 0.
    EXPECT_EQ(window.RzListBox1->currentRow(), 0);

    // Edit 千米 to 500 米: X keeps 2000 and its reference, and now reads 4 千米.
    AnswerUnitEditor([](TFrmAddDw *editor) {
        EXPECT_EQ(editor->FlatEdit1->text(), "千米");
        EXPECT_EQ(editor->FlatEdit2->text(), "1000");
        EXPECT_EQ(editor->FlatComboBox1->currentText(), "米");
        // A unit is not offered as its own reference.
        EXPECT_EQ(editor->FlatComboBox1->findText("千米"), -1); // not its own reference
        Retype(editor->FlatEdit2, "500");
        editor->FlatButton1->click();
    });
    // Editing 千米 changes only its own factor. X keeps 2000 and its reference, so it now shows 2000
    // / 500 = 4 千米.
    window.FlatButton2->click();
    EXPECT_EQ(Units(length), (std::vector<Listed>{{"千米", Bits(500), m}, {"X", Bits(2000), km}}));
    ClickRow(window.RzListBox1, 1);
    AnswerUnitEditor([](TFrmAddDw *editor) {
        EXPECT_EQ(editor->FlatEdit2->text(), "4");
        EXPECT_EQ(editor->FlatComboBox1->currentText(), "千米");
        // Escape cancels the editor opened by the double-click below, so nothing is written.
        QTest::keyClick(editor->FlatEdit2, Qt::Key_Escape);
    });
    QTest::mouseDClick(window.RzListBox1->viewport(), Qt::LeftButton, {},
                       window.RzListBox1->visualItemRect(window.RzListBox1->item(1)).center());
    EXPECT_EQ(Units(length), (std::vector<Listed>{{"千米", Bits(500), m}, {"X", Bits(2000), km}}));

    // Delete 千米: X now refers to 米 and reads 2000 of it.
    window.RzListBox1->setCurrentRow(0);
    // Deleting 千米 moves X onto the base unit with its stored factor 2000 unchanged.
    window.FlatButton3->click();
    EXPECT_EQ(Units(length), (std::vector<Listed>{{"X", Bits(2000), m}}));
    EXPECT_EQ(window.RzListBox1->currentRow(), 0);
    AnswerUnitEditor([](TFrmAddDw *editor) {
        EXPECT_EQ(editor->FlatEdit2->text(), "2000");
        EXPECT_EQ(editor->FlatComboBox1->currentText(), "米");
        editor->FlatButton2->click();
    });
    // FlatButton2 in the editor cancels, and the row stays as it was.
    window.FlatButton2->click();
    EXPECT_EQ(Units(length), (std::vector<Listed>{{"X", Bits(2000), m}}));
    EXPECT_TRUE(errors.empty()) << errors.front();
    (void)x;
}

// With a unit in 长度 and a current row, edit is enabled. Switching to 质量, which has no listed
// units, empties the list and disables edit and delete. Add stays enabled. A double-click and
// Alt+D on the empty list do nothing and report no error. Escape closes the window with mrCancel.
TEST_F(MaintenanceWindowTest, UnitListFollowsTheCategoryAndNeedsASelection) {
    db::AddUnit(*dm, {"千米", length, 1000, m});
    TFrmSetDw window;
    ShowActive(window);
    EXPECT_TRUE(window.FlatButton2->isEnabled());
    Step(window.FlatComboBoxLb, Qt::Key_Down);
    EXPECT_EQ(window.FlatComboBoxLb->currentText(), "质量");
    EXPECT_EQ(window.RzListBox1->count(), 0);
    EXPECT_FALSE(window.FlatButton2->isEnabled());
    EXPECT_FALSE(window.FlatButton3->isEnabled());
    EXPECT_TRUE(window.FlatButton1->isEnabled());
    QTest::mouseDClick(window.RzListBox1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::keyClick(window.RzListBox1, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(errors.empty()) << errors.front();
    QTest::keyClick(window.RzListBox1, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), mrCancel);
}

// Keys in the open category list belong to the list: Enter chooses, Esc closes the list,
// and the window stays open either way.
TEST_F(MaintenanceWindowTest, KeysInTheOpenCategoryListStayInTheList) {
    // 质量 gets a listed unit, so choosing it shows a one-row list.
    db::AddUnit(*dm, {"克", mass, 0.001, kg});
    TFrmSetDw window;
    ShowActive(window);
    // Return in the open list chooses 质量 and closes only the list; the window stays open.
    PressInOpenList(window.FlatComboBoxLb, {Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.FlatComboBoxLb->currentText(), "质量");
    ASSERT_EQ(window.RzListBox1->count(), 1);
    EXPECT_EQ(window.RzListBox1->item(0)->text(), "克");

    // Escape in the open list closes it without choosing the highlighted 长度.
    PressInOpenList(window.FlatComboBoxLb, {Qt::Key_Up, Qt::Key_Escape});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.FlatComboBoxLb->currentText(), "质量");
    QTest::keyClick(window.FlatComboBoxLb, Qt::Key_Escape); // the list closed: Esc closes
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Each unit is opened, its reference is stepped away and back, and OK is clicked. The ratio is
// rescaled twice on the way. The stored factors must still equal 1.0 / 3 and 1.0 / 30 bit for bit,
// with unchanged references.
TEST_F(MaintenanceWindowTest, AnUntouchedUnitIsWrittenBackBitForBit) {
    db::AddUnit(*dm, {"市尺", length, 1.0 / 3, m});
    db::AddUnit(*dm, {"市寸", length, 1.0 / 30, UnitId(length, "市尺")});
    TFrmSetDw window;
    ShowActive(window);
    for (int row : {0, 1}) {
        window.RzListBox1->setCurrentRow(row);
        AnswerUnitEditor([](TFrmAddDw *editor) {
            // rescaled to the other reference and back
            const bool first = editor->FlatComboBox1->currentIndex() == 0;
            Step(editor->FlatComboBox1, first ? Qt::Key_Down : Qt::Key_Up);
            // The first step must have moved PrevRefIndex off its starting index.
            EXPECT_NE(editor->PrevRefIndex(), first ? 0 : 1);
            Step(editor->FlatComboBox1, first ? Qt::Key_Up : Qt::Key_Down);
            editor->FlatButton1->click();
        });
        window.FlatButton2->click();
    }
    EXPECT_EQ(Units(length),
              (std::vector<Listed>{{"市尺", Bits(1.0 / 3), m},
                                   {"市寸", Bits(1.0 / 30), UnitId(length, "市尺")}}));
}

// --- Category maintenance ---------------------------------------------------------------

TEST_F(MaintenanceWindowTest, CategoryEditorRefusesWithMessageAndFocus) {
    // 26 characters at two bytes each make 52 bytes, too long for either field.
    const QString tooLong(26, QChar(0x5DE5));
    // 12 characters beyond the BMP and one Chinese: 50 bytes; 13 beyond it: 52.
    const std::u32string beyondBmp(13, U'\U00020000');
    const QString tooLongBeyondBmp = QString::fromUcs4(beyondBmp.c_str(), 13);
    // 12 × 4 + 2 = 50 bytes: exactly the limit, so this name is accepted.
    const QString longestBeyondBmp = QString::fromUcs4(beyondBmp.c_str(), 12) + QChar(0x5DE5);
    const struct {
        const char *what;
        std::optional<int> renamed; // nothing: adding
        QString name, baseUnit;
        QString message; // empty: accepted
        QMessageBox::Icon icon;
        const char *focus;
    } cases[] = {
        {"blank category", {}, " ", "分", "请输入类别名称!", QMessageBox::Information, "FlatEdit1"},
        {"blank base unit",
         {},
         "工分",
         "\t",
         "请输入基本计量单位名称!",
         QMessageBox::Information,
         "FlatEdit2"},
        {"both blank: category first",
         {},
         "",
         "",
         "请输入类别名称!",
         QMessageBox::Information,
         "FlatEdit1"},
        {"duplicate", {}, "长度", "分", "此类别已存在!", QMessageBox::Warning, "FlatEdit1"},
        {"category too long",
         {},
         tooLong,
         "分",
         "类别名称不能超过50个字节(25个汉字或50个英文字母)!",
         QMessageBox::Information,
         "FlatEdit1"},
        {"base unit too long", mass, "工分", tooLong,
         "基本计量单位名称不能超过50个字节(25个汉字或50个英文字母)!", QMessageBox::Information,
         "FlatEdit2"},
        {"rename to another category's name", mass, "长度", "千克", "此类别已存在!",
         QMessageBox::Warning, "FlatEdit1"},
        {"category too long, beyond the BMP",
         {},
         tooLongBeyondBmp,
         "分",
         "类别名称不能超过50个字节(25个汉字或50个英文字母)!",
         QMessageBox::Information,
         "FlatEdit1"},
        {"base unit of exactly 50 bytes beyond the BMP",
         {},
         "工分",
         longestBeyondBmp,
         "",
         QMessageBox::NoIcon,
         ""},
        {"rename keeping its own name", length, "长度", "公尺", "", QMessageBox::NoIcon, ""},
        {"blanks around a taken name", {}, " 长度", "分", "", QMessageBox::NoIcon, ""},
    };
    // A case with an empty message must be accepted: OK gives mrOk and hides the editor. The check
    // after the loop shows the editor itself writes nothing: two categories remain even after the
    // accepted adds.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TFrmAddFl editor;
        editor.EditMode = c.renamed.has_value();
        // Adding uses CategoryId -1; a rename carries the id of the category edited, so its own
        // name is not a clash.
        editor.CategoryId = c.renamed.value_or(-1);
        ShowActive(editor);
        editor.FlatEdit1->setText(c.name);
        editor.FlatEdit2->setText(c.baseUnit);
        if (c.message.isEmpty()) {
            editor.FlatButton1->click();
            EXPECT_EQ(editor.result(), mrOk);
            EXPECT_FALSE(editor.isVisible());
            continue;
        }
        const auto seen = test::CloseNextMessageBox();
        editor.FlatButton1->click();
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, "错误");
        EXPECT_EQ(seen->text, c.message);
        EXPECT_EQ(seen->icon, c.icon);
        EXPECT_EQ(editor.focusWidget()->objectName(), c.focus);
        EXPECT_TRUE(editor.isVisible());
    }
    EXPECT_EQ(db::SelectCategoryList(*dm).size(), 2u);
}

// Add 工分 with its base unit 分, rename both, delete it: through the windows.
TEST_F(MaintenanceWindowTest, CategoryAddRenameDeleteThroughTheWindows) {
    // The new category 工分 is appended as row 2 while the current row stays 0. It has one unit,
    // with factor 1, which is the category's base unit.
    TFrmSetFl window;
    ShowActive(window);
    EXPECT_EQ(window.windowTitle(), "设置单位类别");
    QTableView *grid = window.DBGridEhLb;
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "分类名称");
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "基本单位");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 0);

    test::AnswerNextModal([](QWidget *modal) {
        auto *editor = qobject_cast<TFrmAddFl *>(modal);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), "设置类别");
        test::TypeText(editor->FlatEdit1, "工分");
        editor->FlatEdit2->setFocus();
        test::TypeText(editor->FlatEdit2, "分");
        QTest::keyClick(editor->FlatEdit2, Qt::Key_Return);
    });
    window.FlatButton1->click();
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->index(2, 0).data().toString(), "工分");
    EXPECT_EQ(grid->model()->index(2, 1).data().toString(), "分");
    EXPECT_EQ(grid->currentIndex().row(), 0);
    const auto added = db::SelectCategoryList(*dm).at(2);
    EXPECT_EQ(added.CategoryName, "工分");
    const auto units = db::SelectUnits(*dm, added.CategoryId);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].Factor, 1);
    EXPECT_EQ(db::SelectBaseUnitId(*dm, added.CategoryId), units[0].Id);

    const QPoint renamed = grid->visualRect(grid->model()->index(2, 0)).center();
    // A click selects 工分's row, and the double-click below on the same cell opens the editor
    // answered here.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, renamed);
    test::AnswerNextModal([](QWidget *modal) {
        auto *editor = qobject_cast<TFrmAddFl *>(modal);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->FlatEdit1->text(), "工分");
        EXPECT_EQ(editor->FlatEdit2->text(), "分");
        editor->FlatEdit1->setText("工分数");
        editor->FlatEdit2->setText("工分点");
        editor->FlatButton1->click();
    });
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, renamed);
    EXPECT_EQ(grid->model()->index(2, 0).data().toString(), "工分数");
    EXPECT_EQ(db::SelectCategoryList(*dm).at(2).CategoryName, "工分数");
    EXPECT_EQ(db::SelectCategoryList(*dm).at(2).BaseUnitName, "工分点");

    // Delete asks no question for a category without units. Afterwards the current row is 1, the
    // last remaining row.
    grid->setCurrentIndex(grid->model()->index(2, 0));
    window.FlatButton3->click(); // no question asked
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(db::SelectCategoryList(*dm).size(), 2u);
    EXPECT_TRUE(db::SelectUnits(*dm, added.CategoryId).empty());
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Two categories of one name could never be told apart again: the rename is refused like
// the add, and the database stays as it was. Keeping its own name is no clash.
TEST_F(MaintenanceWindowTest, RenameToAnotherCategorysNameIsRefused) {
    // Renaming 质量 to 长度 is refused with focus on the name, and Cancel leaves the whole database
    // file byte for byte as it was. The second edit keeps the name and changes only the base unit,
    // which is no clash.
    TFrmSetFl window;
    ShowActive(window);
    QTableView *grid = window.DBGridEhLb;
    grid->setCurrentIndex(grid->model()->index(1, 0)); // 质量
    const std::string before = test::DumpUnitDatabase(DatabaseFile());
    test::AnswerNextModal([&](QWidget *modal) {
        auto *editor = qobject_cast<TFrmAddFl *>(modal);
        ASSERT_NE(editor, nullptr);
        editor->FlatEdit1->setText("长度");
        editor->FlatEdit2->setText("公斤");
        const auto seen = test::CloseNextMessageBox();
        editor->FlatButton1->click();
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, "错误");
        EXPECT_EQ(seen->text, "此类别已存在!");
        EXPECT_EQ(seen->icon, QMessageBox::Warning);
        EXPECT_EQ(editor->focusWidget(), editor->FlatEdit1);
        EXPECT_TRUE(editor->isVisible());
        editor->FlatButton2->click();
    });
    window.FlatButton2->click();
    EXPECT_EQ(test::DumpUnitDatabase(DatabaseFile()), before);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "长度");
    EXPECT_EQ(grid->model()->index(1, 0).data().toString(), "质量");

    test::AnswerNextModal([](QWidget *modal) {
        auto *editor = qobject_cast<TFrmAddFl *>(modal);
        ASSERT_NE(editor, nullptr);
        editor->FlatEdit2->setText("公斤"); // 质量 keeps its name
        editor->FlatButton1->click();
    });
    window.FlatButton2->click();
    const auto row = db::SelectCategoryList(*dm).at(1);
    EXPECT_EQ(row.CategoryName, "质量");
    EXPECT_EQ(row.BaseUnitName, "公斤");
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), "公斤");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The current row is 长度, which has 千米 besides its base unit, so delete refuses with a warning and
// both the grid and the database keep two categories.
TEST_F(MaintenanceWindowTest, CategoryWithUnitsIsNotDeleted) {
    db::AddUnit(*dm, {"千米", length, 1000, m});
    TFrmSetFl window;
    ShowActive(window);
    const auto seen = test::CloseNextMessageBox();
    window.FlatButton3->click();
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "错误");
    EXPECT_EQ(seen->text,
              "此类别下已经有多个单位,请先删除它所属\n的各个单位后,再对它进行删除操作!");
    EXPECT_EQ(seen->icon, QMessageBox::Warning);
    EXPECT_EQ(db::SelectCategoryList(*dm).size(), 2u);
    EXPECT_EQ(window.DBGridEhLb->model()->rowCount(), 2);
}

// With no categories the grid is empty. Rename and delete are disabled, and a double-click on the
// empty grid raises no error.
TEST_F(MaintenanceWindowTest, EmptyCategoryListDisablesRenameAndDelete) {
    db::DeleteCategory(*dm, length);
    db::DeleteCategory(*dm, mass);
    TFrmSetFl window;
    ShowActive(window);
    EXPECT_FALSE(window.FlatButton2->isEnabled());
    EXPECT_FALSE(window.FlatButton3->isEnabled());
    QTest::mouseDClick(window.DBGridEhLb->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(errors.empty()) << errors.front();
    QTest::keyClick(window.DBGridEhLb, Qt::Key_Escape);
    EXPECT_EQ(window.result(), mrCancel);
}

// Odd records in the window colour, even ones darker; the current cell keeps the highlight,
// also while the grid does not have the focus.
TEST_F(MaintenanceWindowTest, GridPaintsAlternatingRowsAndKeepsTheCurrentCell) {
    // Three categories give rows of both parities. Focus moves to a button so the grid paints its
    // current cell without focus. Each colour is sampled three pixels in from the right and two
    // down from the top of the cell, away from the text.
    db::AddCategory(*dm, "面积", "平方米");
    TFrmSetFl window;
    ShowActive(window);
    QTableView *grid = window.DBGridEhLb;
    window.FlatButton4->setFocus();
    const QImage image = grid->viewport()->grab().toImage();
    const auto colourAt = [&](int row, int column) {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        EXPECT_TRUE(grid->viewport()->rect().contains(cell)) << row << ',' << column;
        return image.pixelColor(cell.right() - 3, cell.top() + 2);
    };
    EXPECT_EQ(colourAt(0, 1), QColor(235, 234, 224)); // record 1, selected, not current
    EXPECT_EQ(colourAt(1, 0), QColor(227, 226, 213)); // record 2
    EXPECT_EQ(colourAt(2, 1), QColor(235, 234, 224)); // record 3
    EXPECT_EQ(colourAt(0, 0), grid->palette().color(QPalette::Active, QPalette::Highlight));
}

// --- The main window after the maintenance windows (sequences D and E) -----------------

TEST_F(MaintenanceWindowTest, MainWindowReloadsItsCategoryAfterUnitMaintenance) {
    // 质量 starts with the pair 吨 to 克, so entering 2 shows 2 × 1000 / 0.001 = 2000000. The unit
    // window adds 市斤 as 500 克, which is 0.5 千克, and deletes 吨. After it closes, the main window
    // reloads 质量: the source falls back to its first unit 千克, giving 2000 克, and 2 千克 / 0.5 = 4
    // 市斤.
    db::AddUnit(*dm, {"克", mass, 0.001, kg});
    db::AddUnit(*dm, {"吨", mass, 1000, kg});
    db::UpdateUnitPair(*dm, mass, "吨", "克");
    TFrmMain main;
    ShowActive(main);
    auto *box = main.findChild<QComboBox *>("FlatComboBoxLb");
    Step(box, Qt::Key_Down); // 质量, its pair 吨 -> 克
    auto *input = main.findChild<QLineEdit *>("FlatEdit1");
    auto *result = main.findChild<QLineEdit *>("FlatEdit2");
    input->setFocus();
    QTest::keyClicks(input, "2");
    EXPECT_EQ(result->text(), "2000000");

    // In the window: choose 质量, add 市斤 = 500 克, delete 吨 (the selected source unit).
    test::AnswerNextModal([](QWidget *modal) {
        auto *window = qobject_cast<TFrmSetDw *>(modal);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->FlatComboBoxLb->currentText(), "长度"); // opens on the first
        Step(window->FlatComboBoxLb, Qt::Key_Down);
        AnswerUnitEditor([](TFrmAddDw *editor) {
            test::TypeText(editor->FlatEdit1, "市斤");
            Retype(editor->FlatEdit2, "1");
            // The reference list for 质量 starts at 千克, so one Down reaches 克.
            Step(editor->FlatComboBox1, Qt::Key_Down); // 克
            Retype(editor->FlatEdit2, "500");
            editor->FlatButton1->click();
        });
        window->FlatButton1->click();
        window->RzListBox1->setCurrentRow(1); // 吨
        window->FlatButton3->click();
        QTest::keyClick(window->RzListBox1, Qt::Key_Escape);
    });
    main.findChild<QAction *>("Dw")->trigger();
    auto *source = main.findChild<UnitListView *>("RzListBoxDw1");
    auto *target = main.findChild<UnitListView *>("RzListBoxDw2");
    ASSERT_EQ(source->count(), 3);
    EXPECT_EQ(source->text(2), "市斤");
    EXPECT_EQ(source->currentText(), "千克"); // 吨 is gone: the first unit
    EXPECT_EQ(target->currentText(), "克");
    EXPECT_EQ(result->text(), "2000");
    EXPECT_EQ(main.CurrentLbId, mass);
    target->setCurrentRow(2);
    EXPECT_EQ(result->text(), "4"); // 2 千克 = 4 市斤
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The main window is on 质量 before the category window opens. After a category is added and the
// window is closed, it shows the first category, 长度, with 米 selected in the source list.
TEST_F(MaintenanceWindowTest, MainWindowShowsTheFirstCategoryAfterCategoryMaintenance) {
    TFrmMain main;
    ShowActive(main);
    auto *box = main.findChild<QComboBox *>("FlatComboBoxLb");
    Step(box, Qt::Key_Down);
    EXPECT_EQ(main.CurrentLbId, mass);
    test::AnswerNextModal([](QWidget *modal) {
        auto *window = qobject_cast<TFrmSetFl *>(modal);
        ASSERT_NE(window, nullptr);
        test::AnswerNextModal([](QWidget *dialog) {
            auto *editor = qobject_cast<TFrmAddFl *>(dialog);
            ASSERT_NE(editor, nullptr);
            test::TypeText(editor->FlatEdit1, "工分");
            editor->FlatEdit2->setFocus();
            test::TypeText(editor->FlatEdit2, "分");
            editor->FlatButton1->click();
        });
        window->FlatButton1->click();
        window->FlatButton4->click();
    });
    main.findChild<QAction *>("Lb")->trigger();
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(2), "工分");
    EXPECT_EQ(box->currentText(), "长度");
    EXPECT_EQ(main.CurrentLbId, length);
    EXPECT_EQ(main.findChild<UnitListView *>("RzListBoxDw1")->currentText(), "米");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Both menu actions are built enabled with their accelerator captions, without the window being
// shown.
TEST_F(MaintenanceWindowTest, MaintenanceActionsAreEnabledWithTheirCaptions) {
    TFrmMain main;
    auto *dw = main.findChild<QAction *>("Dw");
    auto *lb = main.findChild<QAction *>("Lb");
    EXPECT_TRUE(dw->isEnabled());
    EXPECT_TRUE(lb->isEnabled());
    EXPECT_EQ(dw->text(), "换算单位(&U)...");
    EXPECT_EQ(lb->text(), "单位类别(&G)...");
}

// --- Keyboard only ------------------------------------------------------------------------

namespace {

// A button's accelerator clicks it a moment later (animated), so the test waits for it.
bool WaitFor(const std::function<bool()> &condition, int ms = 10000) {
    // Polls every 20 ms up to ms milliseconds and returns a final check of the condition, so a
    // success on the last poll still counts.
    for (int waited = 0; waited < ms && !condition(); waited += 20)
        QTest::qWait(20);
    return condition();
}

// A window is active at once when it opens, or when the modal window above it closes, on a
// desktop; offscreen it is made so.
void Activate(QWidget *window) {
    // The extra 50 ms gives the window time to settle after activation before keys are sent to it.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::qWait(50);
}

// Presses Tab from the focused control and returns the names of the controls reached.
std::vector<QString> TabCycle(int steps) {
    // Each step sends Tab to whatever has focus and records the object name of the control that
    // receives it.
    std::vector<QString> names;
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        names.push_back(QApplication::focusWidget()->objectName());
    }
    return names;
}

} // namespace

// The Tab cycle runs from the category box through the list and buttons back to the box. Alt+E
// edits the current 千米. In the editor, Alt+U selects the ratio so 1/2 replaces it, and Alt+O
// accepts. The factor becomes 0.5. Each accelerator acts after a delay, hence the waits, and the
// window is activated again once the editor closes.
TEST_F(MaintenanceWindowTest, UnitListWorksFromTheKeyboard) {
    db::AddUnit(*dm, {"千米", length, 1000, m});
    TFrmSetDw window;
    ShowActive(window);
    EXPECT_EQ(TabCycle(7),
              (std::vector<QString>{"RzListBox1", "FlatButton1", "FlatButton2", "FlatButton3",
                                    "ButtonMixedLists", "FlatButton4", "FlatComboBoxLb"}));
    test::AnswerNextModal([](QWidget *modal) {
        auto *editor = static_cast<TFrmAddDw *>(modal);
        Activate(editor);
        EXPECT_EQ(editor->focusWidget(), editor->FlatEdit1);
        QTest::keyClick(editor->focusWidget(), Qt::Key_U, Qt::AltModifier);
        EXPECT_EQ(editor->focusWidget(), editor->FlatEdit2);
        test::TypeText(editor->FlatEdit2, "1/2"); // replaces the selected 1000
        QTest::keyClick(editor->focusWidget(), Qt::Key_O, Qt::AltModifier); // 确认(&O)
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier); // 修改(&E)
    EXPECT_TRUE(WaitFor([&] { return Units(length).at(0).factor == Bits(0.5); }));
    Activate(&window);
    QTest::keyClick(window.focusWidget(), Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(window.focusWidget(), window.FlatComboBoxLb);
    QTest::keyClick(window.focusWidget(), Qt::Key_D, Qt::AltModifier); // 删除(&D)
    EXPECT_TRUE(WaitFor([&] { return Units(length).empty(); }));
    QTest::keyClick(window.focusWidget(), Qt::Key_C, Qt::AltModifier); // 关闭(&C)
    EXPECT_TRUE(WaitFor([&] { return !window.isVisible(); }));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Down makes 质量 current. In its editor, Alt+U selects the base unit so 克 replaces it. Alt+N
// returns to the name, End moves the cursor behind 质量, and 2 is appended, giving 质量2. Return
// accepts, and the wait covers the delayed Alt+E.
TEST_F(MaintenanceWindowTest, CategoryWindowsWorkFromTheKeyboard) {
    TFrmSetFl window;
    ShowActive(window);
    EXPECT_EQ(QApplication::focusWidget(), window.DBGridEhLb);
    EXPECT_EQ(TabCycle(5), (std::vector<QString>{"FlatButton1", "FlatButton2", "FlatButton3",
                                                 "FlatButton4", "DBGridEhLb"}));
    QTest::keyClick(window.DBGridEhLb, Qt::Key_Down);
    EXPECT_EQ(window.DBGridEhLb->currentIndex().row(), 1);
    test::AnswerNextModal([](QWidget *modal) {
        auto *editor = qobject_cast<TFrmAddFl *>(modal);
        ASSERT_NE(editor, nullptr);
        Activate(editor);
        EXPECT_EQ(QApplication::focusWidget(), editor->FlatEdit1);
        EXPECT_EQ(TabCycle(4),
                  (std::vector<QString>{"FlatEdit2", "FlatButton1", "FlatButton2", "FlatEdit1"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), editor->FlatEdit2);
        test::TypeText(editor->FlatEdit2, "克");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), editor->FlatEdit1);
        QTest::keyClick(editor->FlatEdit1, Qt::Key_End);
        test::TypeText(editor->FlatEdit1, "2");
        QTest::keyClick(editor->FlatEdit1, Qt::Key_Return);
    });
    QTest::keyClick(window.DBGridEhLb, Qt::Key_E, Qt::AltModifier); // 修改(&E)
    EXPECT_TRUE(WaitFor([&] { return db::SelectCategoryList(*dm).at(1).CategoryName != "质量"; }));
    EXPECT_EQ(db::SelectCategoryList(*dm).at(1).CategoryName, "质量2");
    Activate(&window);
    EXPECT_EQ(db::SelectCategoryList(*dm).at(1).BaseUnitName, "克"); // Alt+U selected all
    QTest::keyClick(window.focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A unit defined against one with an exact factor gets one too, through the windows, and an
// untouched edit keeps it.
TEST_F(MaintenanceWindowTest, AUnitDefinedAgainstAnExactUnitIsExact) {
    // 米 gets the exact factor 1 and 市尺 the exact 1/3. A unit of 1/3 市尺 is stored with the exact
    // factor 1/3 × 1/3 = 1/9. Stepping its reference away and back without typing keeps 1/9.
    // Retyping 2/3 gives the exact 2/9, and the double factor is the bits of 2.0 / 9.
    db::CreateExactFactorTable(*dm);
    db::WriteExactFactor(*dm, m, ExactFactor(1, 0));
    db::AddUnit(*dm, {"市尺", length, 1.0 / 3, m, ExactFactor(mpq_class(1, 3), 0)});
    // Finds the named unit in 长度 and returns its exact factor, or nullopt if the unit is absent.
    const auto exactOf = [&](const std::string &name) -> std::optional<ExactFactor> {
        for (const auto &u : db::SelectUnits(*dm, length))
            if (u.Name == name)
                return u.Exact;
        return std::nullopt;
    };
    TFrmSetDw window;
    ShowActive(window);
    AnswerUnitEditor([](TFrmAddDw *editor) {
        editor->FlatEdit1->setText(QStringLiteral("三分之一市尺"));
        Step(editor->FlatComboBox1, Qt::Key_Down); // 市尺
        Retype(editor->FlatEdit2, "1/3");
        editor->FlatButton1->click();
    });
    window.FlatButton1->click();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(exactOf("三分之一市尺"), ExactFactor(mpq_class(1, 9), 0));

    // Row 1 is the new unit, listed after 市尺.
    window.RzListBox1->setCurrentRow(1);
    AnswerUnitEditor([](TFrmAddDw *editor) {
        Step(editor->FlatComboBox1, Qt::Key_Up); // to 米 and back, untouched
        Step(editor->FlatComboBox1, Qt::Key_Down);
        editor->FlatButton1->click();
    });
    window.FlatButton2->click();
    EXPECT_EQ(exactOf("三分之一市尺"), ExactFactor(mpq_class(1, 9), 0));

    window.RzListBox1->setCurrentRow(1);
    AnswerUnitEditor([](TFrmAddDw *editor) {
        Retype(editor->FlatEdit2, "2/3");
        editor->FlatButton1->click();
    });
    window.FlatButton2->click();
    EXPECT_EQ(exactOf("三分之一市尺"), ExactFactor(mpq_class(2, 9), 0));
    EXPECT_EQ(Units(length)[1].factor, Bits(2.0 / 9));
}
