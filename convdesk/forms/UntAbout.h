#pragma once
// The About window: the emblem (a click opens the picture window), name and version, the
// author's notes, the product page and e-mail links and the version of the unit data.

#include <QDialog>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
namespace Ui {
class TFrmAbout;
}

class TFrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget *parent = nullptr);
    ~TFrmAbout() override;

    QLabel *Image1;
    QToolButton *FlatSpeedButton1;
    QLabel *Label1;
    QLabel *Label2;
    QPlainTextEdit *FlatMemo1;
    QFrame *Bevel1;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *LabelData;
    // Where changes go: the database the program works on, and whose file it is.
    QLineEdit *EditFile;
    QLabel *LabelFileKind;
    QPushButton *FlatButton1;

    // The author's e-mail address and the subject of the message Label4 starts.
    static QString EmailAddress();
    static QString EmailSubject();

    // The link labels' mouse handlers; sender is the label under the pointer.
    void Label4MouseDown(QLabel *sender);
    void Label4MouseMove(QLabel *sender);
    void Label4MouseUp(QLabel *sender);
    // The pointer moved over the window's own background.
    void FormMouseMove();

public slots:
    // Opens the picture of the handbook's font.
    void FlatSpeedButton1Click();
    // Opens the product page the label shows.
    void Label3Click();
    // Starts a mail to the address the label shows.
    void Label4Click();
    // Closes the box (OK).
    void FlatButton1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Writes the version, the data version and the data file into the box.
    void FormCreate();
    void ShowDataFile();
    static void SetFontColour(QLabel *label, const QColor &colour);

    std::unique_ptr<Ui::TFrmAbout> ui;
};
