#include "UnitWd.h"
#include "Product.h"
#include "TApplication.h"
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QDesktopServices>
#include <QInputMethodEvent>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace metrivo;

namespace {

class TempToolWindow : public ::testing::Test {
protected:
    void SetUp() override {
        metrivo::SetApplicationTitle(QString::fromUtf8(TFormWd::kApplicationTitle));
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // A click as the user makes it, so that an escaping error reaches the application.
    void Convert() { QTest::mouseClick(form.BitBtn1, Qt::LeftButton); }

    void ChooseDirection(bool fahrenheitToCelsius) {
        (fahrenheitToCelsius ? form.RadioButton2 : form.RadioButton1)->setChecked(true);
    }
    // The direction that reads this scale's field.
    void ChooseSource(TempScale scale) {
        (scale == TempScale::Celsius      ? form.RadioButton1
         : scale == TempScale::Fahrenheit ? form.RadioButton2
                                          : form.RadioButton3)
            ->setChecked(true);
    }
    QLineEdit *Field(TempScale scale) {
        return scale == TempScale::Celsius      ? form.Edit1
               : scale == TempScale::Fahrenheit ? form.Edit2
                                                : form.Edit3;
    }

    static void ClickRadio(QRadioButton *button) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect indicator =
            button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
        QTest::mouseClick(button, Qt::LeftButton, {}, indicator.center());
    }

    TFormWd form;
};

// On a dark desktop the product link is drawn light enough to read on the dark window.
TEST(TempToolDarkDesktop, TheLinkIsReadable) {
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    QApplication::setPalette(dark);
    {
        TFormWd form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        const QImage shot = form.Label3->grab().toImage();
        int lightest = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                lightest = std::max(lightest, QColor(shot.pixel(x, y)).lightness());
        EXPECT_GT(lightest, 150);
    }
    QApplication::setPalette(saved);
}

TEST_F(TempToolWindow, AtStartTheButtonWrites32) {
    EXPECT_EQ(form.Edit2->text(), "");
    Convert();
    EXPECT_EQ(form.Edit1->text(), "0");
    EXPECT_EQ(form.Edit2->text(), "32");
}

// Only the chosen direction decides which field is read; the other is overwritten.
TEST_F(TempToolWindow, ConvertsFromTheChosenSideOnly) {
    const struct {
        bool fahrenheitToCelsius;
        const char *edit1, *edit2;
        const char *after1, *after2;
    } cases[] = {
        {false, "37", "1000", "37", "98.6"},
        {false, " -40 ", "x", " -40 ", "-40"},
        {false, "2.5E3", "", "2.5E3", "4532"},
        {true, "5", "98.6", "37", "98.6"},
        {true, "0", "1E3", "537.777777777778", "1E3"},
        {true, "12", "", "12", ""},  // empty source: nothing happens
        {false, "", "50", "", "50"}, // likewise
        // typed in full width, read as its ASCII form; one rounding of the 15th digit
        {true, "", "９９．４", "37.4444444444444", "９９．４"},
        {false, "－４０", "", "－４０", "-40"},
    };
    for (const auto &c : cases) {
        ChooseDirection(c.fahrenheitToCelsius);
        form.Edit1->setText(QString::fromUtf8(c.edit1));
        form.Edit2->setText(QString::fromUtf8(c.edit2));
        Convert();
        EXPECT_EQ(form.Edit1->text(), QString::fromUtf8(c.after1)) << c.edit1 << " | " << c.edit2;
        EXPECT_EQ(form.Edit2->text(), QString::fromUtf8(c.after2)) << c.edit1 << " | " << c.edit2;
    }
}

// Pasted text that is not a number, or a value beyond the double range: the standard error
// box with the application title and a Chinese text; the target is emptied, so that no
// earlier result stands beside the refused input; the program goes on.
TEST_F(TempToolWindow, ErrorsShowAChineseBoxAndEmptyTheTarget) {
    const QString notANumber = QStringLiteral("你输入的不是一个合法的实数！");
    const QString overflow = QStringLiteral("数值太大，超出了能计算的范围！");
    const struct {
        bool fahrenheitToCelsius;
        const char *source;
        QString message;
    } cases[] = {
        {false, "1-2", notANumber},    // minus inside
        {false, "-", notANumber},      // a lone sign
        {false, "1.2.3", notANumber},  // two points
        {true, "--5", notANumber},     // two signs
        {true, "三十", notANumber},    // a number in words
        {false, "１－２", notANumber}, // full width, folded, still not a number
        {false, "abc", notANumber},    // letters
        {false, "1e308", overflow},    // the result does not fit
        {true, "1e400", overflow},     // the source does not fit
    };
    for (const auto &c : cases) {
        ChooseDirection(c.fahrenheitToCelsius);
        QLineEdit *source = c.fahrenheitToCelsius ? form.Edit2 : form.Edit1;
        QLineEdit *target = c.fahrenheitToCelsius ? form.Edit1 : form.Edit2;
        source->setText(QString::fromUtf8(c.source));
        target->setText(QStringLiteral("212"));
        const auto box = test::CloseNextMessageBox();
        Convert();
        ASSERT_TRUE(box->shown) << c.source;
        EXPECT_EQ(box->title, QStringLiteral("Metrivo--华氏与摄氏换算 V1.0"));
        EXPECT_EQ(box->text, c.message) << c.source;
        EXPECT_EQ(box->icon, QMessageBox::Critical);
        EXPECT_EQ(target->text(), QString()) << c.source;
        EXPECT_EQ(source->text(), QString::fromUtf8(c.source));
    }
    ChooseDirection(false);
    form.Edit1->setText(QStringLiteral("100"));
    Convert();
    EXPECT_EQ(form.Edit2->text(), "212");
}

// Each direction reads its source and writes both other fields, kelvin among them, exactly
// and rounded once.
TEST_F(TempToolWindow, EachScaleConvertsToTheOtherTwo) {
    using S = TempScale;
    const struct {
        const char *name;
        S source;
        const char *typed;
        const char *celsius, *fahrenheit, *kelvin;
    } cases[] = {
        {"room temperature in kelvin", S::Kelvin, "300", "26.85", "80.33", "300"},
        {"absolute zero in kelvin", S::Kelvin, "0", "-273.15", "-459.67", "0"},
        {"kelvin typed in full width", S::Kelvin, "２７３．１５", "0", "32", "２７３．１５"},
        {"freezing point to kelvin", S::Celsius, "0", "0", "32", "273.15"},
        {"absolute zero in Celsius", S::Celsius, "-273.15", "-273.15", "-459.67", "0"},
        {"body temperature to kelvin", S::Fahrenheit, "98.6", "37", "98.6", "310.15"},
        {"absolute zero in Fahrenheit", S::Fahrenheit, "-459.67", "-273.15", "-459.67", "0"},
        {"a tenth of a degree, rounded once", S::Celsius, "-17.8", "-17.8", "-0.04", "255.35"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (QLineEdit *edit : {form.Edit1, form.Edit2, form.Edit3})
            edit->setText(QStringLiteral("999"));
        ChooseSource(c.source);
        Field(c.source)->setText(QString::fromUtf8(c.typed));
        Convert();
        EXPECT_EQ(form.Edit1->text(), QString::fromUtf8(c.celsius));
        EXPECT_EQ(form.Edit2->text(), QString::fromUtf8(c.fahrenheit));
        EXPECT_EQ(form.Edit3->text(), QString::fromUtf8(c.kelvin));
    }
}

// Below absolute zero on any scale: a Chinese box says so, both other fields are emptied.
TEST_F(TempToolWindow, BelowAbsoluteZeroIsRefused) {
    using S = TempScale;
    const struct {
        const char *name;
        S source;
        const char *typed;
    } cases[] = {
        {"negative kelvin", S::Kelvin, "-1"},
        {"just below zero kelvin", S::Kelvin, "-0.000001"},
        {"Celsius", S::Celsius, "-500"},
        {"a hundredth below in Celsius", S::Celsius, "-273.16"},
        {"Fahrenheit", S::Fahrenheit, "-460"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (QLineEdit *edit : {form.Edit1, form.Edit2, form.Edit3})
            edit->setText(QStringLiteral("212"));
        ChooseSource(c.source);
        Field(c.source)->setText(QString::fromUtf8(c.typed));
        const auto box = test::CloseNextMessageBox();
        Convert();
        ASSERT_TRUE(box->shown);
        EXPECT_EQ(box->title, QStringLiteral("Metrivo--华氏与摄氏换算 V1.0"));
        EXPECT_TRUE(box->text.startsWith(QStringLiteral("低于绝对零度")))
            << box->text.toStdString();
        EXPECT_EQ(box->icon, QMessageBox::Critical);
        for (S other : {S::Celsius, S::Fahrenheit, S::Kelvin}) {
            if (other != c.source) {
                EXPECT_EQ(Field(other)->text(), QString());
            }
        }
        EXPECT_EQ(Field(c.source)->text(), QString::fromUtf8(c.typed));
    }
}

TEST_F(TempToolWindow, KeyFilterKeepsDigitsMinusPointAndBackspace) {
    for (QLineEdit *edit : {form.Edit1, form.Edit2, form.Edit3}) {
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, "a1b-2.c3 x!E");
        EXPECT_EQ(edit->text(), "1-2.3") << edit->objectName().toStdString();
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), "1-2.");
        // Full-width forms arrive as ASCII; other characters are dropped.
        test::TypeText(edit, QStringLiteral("五４"));
        EXPECT_EQ(edit->text(), "1-2.4");
        // What an input method commits is typed text too.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("４元5．－Ｅ"));
        QApplication::sendEvent(edit, &commit);
        EXPECT_EQ(edit->text(), "1-2.445.-");
    }
}

// Enter in either field presses the convert button, the window's default button.
TEST_F(TempToolWindow, EnterConverts) {
    EXPECT_TRUE(form.BitBtn1->isDefault());
    ChooseDirection(false);
    form.Edit1->setText(QStringLiteral("100"));
    form.Edit2->clear();
    form.Edit1->setFocus();
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    EXPECT_EQ(form.Edit2->text(), "212");

    ChooseDirection(true);
    form.Edit2->setText(QStringLiteral("32"));
    form.Edit2->setFocus();
    QTest::keyClick(form.Edit2, Qt::Key_Enter);
    EXPECT_EQ(form.Edit1->text(), "0");

    form.RadioButton3->setChecked(true);
    form.Edit3->setText(QStringLiteral("373.15"));
    form.Edit3->setFocus();
    QTest::keyClick(form.Edit3, Qt::Key_Return);
    EXPECT_EQ(form.Edit1->text(), "100");
    EXPECT_EQ(form.Edit2->text(), "212");
}

// Paste is not filtered, and the filter does not swallow the paste shortcut.
TEST_F(TempToolWindow, PasteReachesTheFieldUnfiltered) {
    QApplication::clipboard()->setText(QStringLiteral("1-2abc"));
    for (QLineEdit *edit : {form.Edit1, form.Edit2, form.Edit3}) {
        edit->clear();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), "1-2abc") << edit->objectName().toStdString();
    }
}

TEST_F(TempToolWindow, DirectionButtonsMoveTheFocusAndSelectTheSource) {
    form.Edit1->setText(QStringLiteral("25"));
    form.Edit2->setText(QStringLiteral("77"));
    form.BitBtn1->setFocus();

    ClickRadio(form.RadioButton2);
    EXPECT_TRUE(form.RadioButton2->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), form.Edit2);
    EXPECT_EQ(form.Edit2->selectedText(), "77");

    ClickRadio(form.RadioButton1);
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), form.Edit1);
    EXPECT_EQ(form.Edit1->selectedText(), "25");

    form.Edit3->setText(QStringLiteral("300"));
    ClickRadio(form.RadioButton3);
    EXPECT_TRUE(form.RadioButton3->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), form.Edit3);
    EXPECT_EQ(form.Edit3->selectedText(), "300");

    // Choosing a direction does not convert.
    EXPECT_EQ(form.Edit1->text(), "25");
    EXPECT_EQ(form.Edit2->text(), "77");
}

TEST_F(TempToolWindow, LinkOpensTheProductPage) {
    test::UrlRecorder catcher(QStringLiteral("https"));
    EXPECT_EQ(form.Label3->text(), QString::fromUtf8(kProductUrl));
    QTest::mouseClick(form.Label3, Qt::LeftButton);
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.front(), QUrl(QString::fromUtf8(kProductUrl)));
}

// At its smallest the window still shows every caption whole (CJK fonts are wide).
TEST_F(TempToolWindow, NothingIsClippedAtTheSmallestSize) {
    form.resize(form.minimumSize());
    form.layout()->activate();
    const auto widgets = form.findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        if (!qobject_cast<const QLabel *>(w) && !qobject_cast<const QAbstractButton *>(w) &&
            !qobject_cast<const QGroupBox *>(w))
            continue;
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
    }
}

// The staged program, as ConvDesk's Tools menu starts it, comes up and keeps running.
TEST(TempToolProgram, StagedProgramStarts) {
    test::ExpectStagedToolKeepsRunning("TempTool");
}

} // namespace
