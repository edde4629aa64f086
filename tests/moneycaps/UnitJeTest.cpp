#include "UnitJe.h"
#include "ChequeDate.h"
#include "Product.h"
#include "TApplication.h"
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDesktopServices>
#include <QFile>
#include <QInputMethodEvent>
#include <QSettings>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// The user's settings go to a folder of the test's own.
class UserConfigFolder {
protected:
    QTemporaryDir config;
    const test::ScopedEnv configHome{{{"XDG_CONFIG_HOME", config.path().toUtf8()}}};
};

class UserConfigFolderTest : public ::testing::Test, protected UserConfigFolder {};

class MoneyCapsWindow : public ::testing::Test, protected UserConfigFolder {
protected:
    void SetUp() override {
        metrivo::SetApplicationTitle(QString::fromUtf8(TFormJe::kApplicationTitle));
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // A click as the user makes it, so that an escaping error reaches the application.
    void Convert() { QTest::mouseClick(form.BitBtn1, Qt::LeftButton); }

    // On the box's indicator: the widget is wider than what takes a click.
    void ClickCheckBox(QCheckBox *box = nullptr) {
        if (!box)
            box = form.CheckBoxRmb;
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
    }

    // A choice of 整 or 正 as the user makes it, from the keyboard.
    void ChooseWholeMark(int index) {
        form.ComboWhole->setFocus();
        while (form.ComboWhole->currentIndex() < index)
            QTest::keyClick(form.ComboWhole, Qt::Key_Down);
        while (form.ComboWhole->currentIndex() > index)
            QTest::keyClick(form.ComboWhole, Qt::Key_Up);
    }

    TFormJe form;
};

TEST_F(MoneyCapsWindow, ButtonWritesTheCapitals) {
    const struct {
        const char *amount;
        const char *capitals;
    } cases[] = {
        {"0.00", "零元整"}, // the initial text
        {"1234.5", "壹仟贰佰叁拾肆元伍角"},
        {" -5 ", "负伍元整"},
        {"-0", "零元整"},
        {"1e3", "壹仟元整"},
        {"4.999", "伍元整"},
        {"100005000", "壹亿零伍仟元整"},
        {"2.675", "贰元陆角捌分"}, // the typed decimal, half up
        {"1.005", "壹元零壹分"},
        {"１，２３４．５６", "壹仟贰佰叁拾肆元伍角陆分"},
        {"￥1,000", "壹仟元整"},
        {"9999999999999.99", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
    };
    for (const auto &c : cases) {
        form.Edit1->setText(QString::fromUtf8(c.amount));
        Convert();
        EXPECT_EQ(form.Edit2->text(), QString::fromUtf8(c.capitals)) << c.amount;
        EXPECT_EQ(form.Edit2->cursorPosition(), 0) << c.amount;
    }
}

TEST_F(MoneyCapsWindow, EmptyAmountLeavesTheResult) {
    form.Edit2->setText(QStringLiteral("伍元整"));
    form.Edit1->clear();
    Convert();
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("伍元整"));
}

// Text that is not an amount: the standard error box with the application title and a
// Chinese text; the earlier capitals go, so that none stand beside the refused amount.
TEST_F(MoneyCapsWindow, TextThatIsNotANumberShowsAChineseBoxAndEmptiesTheResult) {
    for (const char *typed :
         {"1-2", "-", "1.2.3", "--5", "1,00", "５元", "1.000,5", "12元", "壹佰", "abc"}) {
        form.Edit1->setText(QString::fromUtf8(typed));
        form.Edit2->setText(QStringLiteral("伍元整"));
        const auto box = test::CloseNextMessageBox();
        Convert();
        ASSERT_TRUE(box->shown) << typed;
        EXPECT_EQ(box->title, QStringLiteral("Metrivo--金额大写转换工具 V1.O"));
        EXPECT_EQ(box->text, QStringLiteral("你输入的不是一个合法的实数！")) << typed;
        EXPECT_EQ(box->icon, QMessageBox::Critical);
        EXPECT_EQ(form.Edit2->text(), QString()) << typed;
    }
    form.Edit1->setText(QStringLiteral("12"));
    Convert();
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("壹拾贰元整"));
}

// More than 13 integer digits (after rounding), or beyond the double range: refused with
// a message naming the largest amount; the earlier capitals go with it.
TEST_F(MoneyCapsWindow, TooLargeAmountIsRefusedAndEmptiesTheResult) {
    for (const char *typed : {"10000000000000", "9999999999999.996", "-1e20", "1e400"}) {
        form.Edit1->setText(QStringLiteral("5"));
        Convert();
        ASSERT_EQ(form.Edit2->text(), QStringLiteral("伍元整"));
        form.Edit1->setText(QString::fromUtf8(typed));
        form.BitBtn1->setFocus();
        const auto box = test::CloseNextMessageBox();
        Convert();
        ASSERT_TRUE(box->shown) << typed;
        EXPECT_EQ(box->title, QStringLiteral("错误"));
        EXPECT_TRUE(box->text.contains(QStringLiteral("9999999999999.99"))) << typed;
        EXPECT_EQ(box->icon, QMessageBox::Warning);
        EXPECT_EQ(form.Edit2->text(), QString()) << typed;
        EXPECT_EQ(form.focusWidget(), form.Edit1); // focus on reactivation
    }
}

TEST_F(MoneyCapsWindow, KeyFilterOnTheAmountOnly) {
    form.Edit1->clear();
    form.Edit1->setFocus();
    QTest::keyClicks(form.Edit1, "a1b-2.c3 x!E");
    EXPECT_EQ(form.Edit1->text(), "1-2.3");
    QTest::keyClick(form.Edit1, Qt::Key_Backspace);
    EXPECT_EQ(form.Edit1->text(), "1-2.");
    // Full-width forms arrive as ASCII; grouping commas and yuan signs are kept too.
    test::TypeText(form.Edit1, QStringLiteral("元４"));
    EXPECT_EQ(form.Edit1->text(), "1-2.4");
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("4元5，￥¥Ｅ"));
    QApplication::sendEvent(form.Edit1, &commit);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("1-2.445,￥¥"));

    // Paste is not filtered; the paste shortcut still works.
    QApplication::clipboard()->setText(QStringLiteral("12abc"));
    form.Edit1->clear();
    QTest::keyClick(form.Edit1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.Edit1->text(), "12abc");

    // The result field is a plain editable field.
    form.Edit2->clear();
    form.Edit2->setFocus();
    test::TypeText(form.Edit2, QStringLiteral("a元"));
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("a元"));
}

TEST_F(MoneyCapsWindow, EnterConverts) {
    EXPECT_TRUE(form.BitBtn1->isDefault());
    form.Edit1->setText(QStringLiteral("12"));
    form.Edit2->clear();
    form.Edit1->setFocus();
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("壹拾贰元整"));
}

// The longest result, 人民币 included, is seen whole at the starting size.
TEST_F(MoneyCapsWindow, StartsWideEnoughForTheLongestResult) {
    for (bool rmb : {false, true}) {
        form.CheckBoxRmb->setChecked(rmb);
        form.Edit1->setText(QStringLiteral("-9999999999999.99"));
        Convert();
        const QString result = form.Edit2->text();
        EXPECT_EQ(result.size(), rmb ? 34 : 31);
        // All of it fits between the frame's inner margins.
        QStyleOptionFrame option;
        option.initFrom(form.Edit2);
        const QRect inner =
            form.Edit2->style()->subElementRect(QStyle::SE_LineEditContents, &option, form.Edit2);
        EXPECT_LE(form.Edit2->fontMetrics().horizontalAdvance(result), inner.width() - 4)
            << "result box " << form.Edit2->width() << " wide";
    }
}

// The settings of an earlier version, kept in "Metrivo" rather than ConvDesk's "metrivo", are
// taken over once; afterwards only the new file counts.
TEST_F(UserConfigFolderTest, EarlierSettingsFolderIsReadOnce) {
    const QString earlier = config.path() + QStringLiteral("/Metrivo/MoneyCaps.ini");
    {
        QSettings old(earlier, QSettings::IniFormat);
        old.setValue(QStringLiteral("Options/AddRmb"), true);
    }
    {
        TFormJe form;
        EXPECT_TRUE(form.CheckBoxRmb->isChecked());
    }
    EXPECT_TRUE(QFile::exists(config.path() + QStringLiteral("/metrivo/MoneyCaps.ini")));
    {
        QSettings old(earlier, QSettings::IniFormat);
        old.setValue(QStringLiteral("Options/AddRmb"), false);
    }
    TFormJe form;
    EXPECT_TRUE(form.CheckBoxRmb->isChecked());
}

// The check box puts 人民币 before the capitals and is remembered for the next start in
// the user's configuration folder.
TEST_F(MoneyCapsWindow, RmbCheckBoxIsRememberedBetweenStarts) {
    EXPECT_FALSE(form.CheckBoxRmb->isChecked()); // first start
    EXPECT_EQ(form.CheckBoxRmb->text(), QStringLiteral("加人民币"));
    form.Edit1->setText(QStringLiteral("5"));
    ClickCheckBox();
    Convert();
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("人民币伍元整"));
    EXPECT_EQ(TFormJe::SettingsFilePath(),
              config.path() + QStringLiteral("/metrivo/MoneyCaps.ini"));
    EXPECT_TRUE(QFile::exists(TFormJe::SettingsFilePath()));
    {
        TFormJe next;
        EXPECT_TRUE(next.CheckBoxRmb->isChecked());
    }
    ClickCheckBox();
    Convert();
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("伍元整"));
    TFormJe next;
    EXPECT_FALSE(next.CheckBoxRmb->isChecked());
}

// Ticking or clearing 加人民币 converts again at once: the result never shows the other
// choice. With no result on show, and on a refused amount, it behaves as the button does.
TEST_F(MoneyCapsWindow, RmbCheckBoxRefreshesTheResult) {
    form.Edit1->setText(QStringLiteral("5"));
    Convert();
    ASSERT_EQ(form.Edit2->text(), QStringLiteral("伍元整"));
    ClickCheckBox();
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("人民币伍元整"));
    ClickCheckBox();
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("伍元整"));

    // Nothing converted yet: ticking writes nothing.
    form.Edit2->clear();
    ClickCheckBox();
    EXPECT_EQ(form.Edit2->text(), QString());
    ClickCheckBox();

    // The amount was changed to one that is refused: the box, and no capitals.
    Convert();
    form.Edit1->setText(QStringLiteral("12元"));
    const auto box = test::CloseNextMessageBox();
    ClickCheckBox();
    EXPECT_TRUE(box->shown);
    EXPECT_EQ(box->text, QStringLiteral("你输入的不是一个合法的实数！"));
    EXPECT_EQ(form.Edit2->text(), QString());
}

// 整 after 角 and 正 for 整: off and 整 on the first start; each change rewrites the result
// on show at once and is remembered for the next start.
TEST_F(MoneyCapsWindow, ZhengAfterJiaoAndUprightMarkRewriteTheResultAndAreRemembered) {
    EXPECT_FALSE(form.CheckBoxZheng->isChecked());
    EXPECT_EQ(form.CheckBoxZheng->text(), QStringLiteral("角后加整"));
    EXPECT_EQ(form.ComboWhole->currentText(), QStringLiteral("整"));
    form.Edit1->setText(QStringLiteral("5.5"));
    Convert();
    ASSERT_EQ(form.Edit2->text(), QStringLiteral("伍元伍角"));

    ClickCheckBox(form.CheckBoxZheng);
    ASSERT_TRUE(form.CheckBoxZheng->isChecked());
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("伍元伍角整"));
    ChooseWholeMark(1);
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("伍元伍角正"));
    {
        TFormJe next;
        EXPECT_TRUE(next.CheckBoxZheng->isChecked());
        EXPECT_EQ(next.ComboWhole->currentText(), QStringLiteral("正"));
        EXPECT_FALSE(next.CheckBoxRmb->isChecked());
    }

    const struct {
        const char *name;
        const char *amount;
        bool afterJiao;
        int mark;
        const char *capitals;
    } cases[] = {
        {"YuanUpright", "5", true, 1, "伍元正"},
        {"FenNeverWhole", "5.55", true, 1, "伍元伍角伍分"},
        {"JiaoWithoutWhole", "0.5", false, 1, "伍角"},
        {"JiaoWhole", "0.5", true, 0, "伍角整"},
        {"YuanWhole", "5", false, 0, "伍元整"},
    };
    for (const auto &c : cases) {
        form.Edit1->setText(QString::fromUtf8(c.amount));
        if (form.CheckBoxZheng->isChecked() != c.afterJiao)
            form.CheckBoxZheng->click();
        ChooseWholeMark(c.mark);
        Convert();
        EXPECT_EQ(form.Edit2->text(), QString::fromUtf8(c.capitals)) << c.name;
    }
    TFormJe next;
    EXPECT_FALSE(next.CheckBoxZheng->isChecked());
    EXPECT_EQ(next.ComboWhole->currentText(), QStringLiteral("整"));

    // The amount was changed to one that is refused: the box, and no capitals.
    form.Edit1->setText(QStringLiteral("12元"));
    const auto box = test::CloseNextMessageBox();
    ChooseWholeMark(1);
    EXPECT_TRUE(box->shown);
    EXPECT_EQ(form.Edit2->text(), QString());
}

// The date field starts at today; both ways of writing a date are read, and Enter in the
// field converts it. An impossible date: the core's message in the tool's error box and no
// capitals of the earlier date.
TEST_F(MoneyCapsWindow, DateFieldWritesTheDateInCapitals) {
    const QDate today = QDate::currentDate();
    EXPECT_EQ(form.EditDate->text(), today.toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(form.EditDateCaps->text(),
              QString::fromStdString(DateToCapitals({today.year(), today.month(), today.day()})));

    const struct {
        const char *typed;
        const char *capitals;
    } cases[] = {
        {"2026-12-14", "贰零贰陆年壹拾贰月壹拾肆日"},
        {"2026年12月14日", "贰零贰陆年壹拾贰月壹拾肆日"},
        {"2026-01-10", "贰零贰陆年零壹月零壹拾日"},
        {"2024年2月29日", "贰零贰肆年零贰月贰拾玖日"},
    };
    for (const auto &c : cases) {
        form.EditDate->setText(QString::fromUtf8(c.typed));
        form.EditDateCaps->clear();
        QTest::mouseClick(form.BtnDate, Qt::LeftButton);
        EXPECT_EQ(form.EditDateCaps->text(), QString::fromUtf8(c.capitals)) << c.typed;
    }
    form.EditDate->setText(QStringLiteral("2026-01-20"));
    form.EditDate->setFocus();
    QTest::keyClick(form.EditDate, Qt::Key_Return);
    EXPECT_EQ(form.EditDateCaps->text(), QStringLiteral("贰零贰陆年零壹月零贰拾日"));

    form.Edit1->setText(QStringLiteral("5"));
    Convert();
    for (const char *typed : {"2026-02-30", "2025年2月29日", "2026-13-01", "明天"}) {
        form.EditDate->setText(QString::fromUtf8(typed));
        const auto box = test::CloseNextMessageBox();
        QTest::mouseClick(form.BtnDate, Qt::LeftButton);
        ASSERT_TRUE(box->shown) << typed;
        EXPECT_EQ(box->title, QStringLiteral("Metrivo--金额大写转换工具 V1.O"));
        EXPECT_EQ(box->icon, QMessageBox::Critical);
        try {
            TypedDateToCapitals(typed);
            ADD_FAILURE() << typed << " was read";
        } catch (const EBadDate &e) {
            EXPECT_EQ(box->text, QString::fromUtf8(e.what())) << typed;
        }
        EXPECT_EQ(form.EditDateCaps->text(), QString()) << typed;
        EXPECT_EQ(form.Edit2->text(), QStringLiteral("伍元整")) << typed; // not its business
    }
}

// Capitals read back: the amount with what the rules would write differently, which follows
// 角后加整 at once; a text that is not capitals is refused with the place and no reading.
TEST_F(MoneyCapsWindow, CapitalsAreReadBackWithTheirNotes) {
    const struct {
        const char *name;
        const char *capitals;
        const char *reading;
    } cases[] = {
        {"MissingWhole", "壹万零壹佰元", "10100.00（到元为止应写“整”）"},
        {"Kept", "人民币壹仟零壹圆正", "1001.00（写法符合规范）"},
        {"TwoNotes", "拾两元",
         "12.00（开头的“拾”应写作“壹拾”；第 2 个字“两”应写作“贰”；到元为止应写“整”）"},
    };
    for (const auto &c : cases) {
        form.EditCheck->setText(QString::fromUtf8(c.capitals));
        QTest::mouseClick(form.BtnRead, Qt::LeftButton);
        EXPECT_EQ(form.EditReading->text(), QString::fromUtf8(c.reading)) << c.name;
    }

    form.EditCheck->setText(QStringLiteral("伍元伍角"));
    form.EditCheck->setFocus();
    QTest::keyClick(form.EditCheck, Qt::Key_Return);
    EXPECT_EQ(form.EditReading->text(), QStringLiteral("5.50（写法符合规范）"));
    form.CheckBoxZheng->click();
    EXPECT_EQ(form.EditReading->text(), QStringLiteral("5.50（到角为止应写“整”）"));

    form.EditCheck->setText(QStringLiteral("壹佰5元整"));
    const auto box = test::CloseNextMessageBox();
    QTest::mouseClick(form.BtnRead, Qt::LeftButton);
    ASSERT_TRUE(box->shown);
    EXPECT_EQ(box->icon, QMessageBox::Critical);
    EXPECT_TRUE(box->text.startsWith(QStringLiteral("第 3 个字“5”"))) << box->text.toStdString();
    EXPECT_EQ(form.EditReading->text(), QString());
}

TEST_F(MoneyCapsWindow, LinkOpensTheProductPage) {
    test::UrlRecorder catcher(QStringLiteral("https"));
    EXPECT_EQ(form.Label1->text(), QString::fromUtf8(kProductUrl));
    QTest::mouseClick(form.Label1, Qt::LeftButton);
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.front(), QUrl(QString::fromUtf8(kProductUrl)));
}

// At its smallest the window still shows every caption whole (CJK fonts are wide).
TEST_F(MoneyCapsWindow, NothingIsClippedAtTheSmallestSize) {
    form.resize(form.minimumSize());
    form.layout()->activate();
    const auto widgets = form.findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        if (!qobject_cast<const QLabel *>(w) && !qobject_cast<const QAbstractButton *>(w))
            continue;
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
    }
}

// The staged program, as ConvDesk's Tools menu starts it, comes up and keeps running.
TEST(MoneyCapsProgram, StagedProgramStarts) {
    test::ExpectStagedToolKeepsRunning("MoneyCaps");
}

} // namespace
