/*
 * Builds and runs the About dialog. The Designer form is set up, its widgets are copied into
 * public members, and FormCreate then appends the version suffix, the data version and the data
 * file. The two link labels have no click signal of their own: this dialog filters their mouse
 * events, recolours them on press, move and release, and opens the page or a mail on a qualifying
 * release. Pointer moves over the dialog's bare background set both links to the highlight colour,
 * so their hover colour ends once the pointer leaves a label. Button slots run through
 * GuardedSlot, and the filter and move handler run through Guarded.
 */
#include "UntAbout.h"

#include "ui_FrmAbout.h"

#include "DataFileNotice.h"
#include "FormHelpers.h"
#include "HandbookFont.h"
#include "HandbookStyle.h"
#include "Product.h"
#include "SlotGuard.h"
#include "Statements.h"
#include "UntFont.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Appended to both the window title and Label1, so the two always show the same version.
const QString kVersionSuffix = QStringLiteral("V1.2");

// The author's notes, newest version first.
const QString kNotes =
    QStringLiteral("-----V 1.2-----\n"
                   "单位数据放到了每个用户自己的文件夹里：重装、升级都不会丢掉您自己添加的单位，"
                   "新版本带来的新单位会自动补充进来。数据文件坏了，会告诉您是哪个文件、该怎么办。"
                   "在 Linux 上有了桌面菜单和安装包。\n"
                   "                  M.Y. 2026-12-14\n"
                   "-----V 1.1-----\n"
                   "重新整理了单位目录，近五百个单位都注明了出处，换算系数按精确的分数算出。"
                   "增加了单位检索和类别检索。\n"
                   "                  M.Y. 2026-06-01\n"
                   "-----V 1.0-----\n"
                   "第一个版本：长度、质量、面积等常用单位的换算，可以自己添加单位和类别；"
                   "附带摄氏华氏换算和金额大写两个小工具。写它是因为查表查烦了。\n"
                   "                  M.Y. 2025-12-09\n");

// The colours of the original's link labels.

} // namespace

TFrmAbout::TFrmAbout(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmAbout>()) {
    Q_INIT_RESOURCE(About);
    ui->setupUi(this);
    // ui only holds the generated pointers; the widgets themselves are children of the dialog,
    // reached through these members.
    Image1 = ui->Image1;
    FlatSpeedButton1 = ui->FlatSpeedButton1;
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    FlatMemo1 = ui->FlatMemo1;
    Bevel1 = ui->Bevel1;
    Label3 = ui->Label3;
    Label4 = ui->Label4;
    LabelData = ui->LabelData;
    EditFile = ui->EditFile;
    LabelFileKind = ui->LabelFileKind;
    FlatButton1 = ui->FlatButton1;

    // A fixed-size dialog with only a title, a system menu and a close button, so it has no
    // minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(HandbookFont());
    QFont emblem = HandbookFont();
    // Only the emblem label is enlarged; everything else keeps the handbook font set on the
    // dialog.
    emblem.setPixelSize(16);
    Label1->setFont(emblem);

    FlatMemo1->setPlainText(kNotes);
    Label3->setText(QString::fromUtf8(metrivo::kProductUrl));
    // Label4Click reads EmailAddress, not this text, so the prefix never enters the mail address.
    Label4->setText(QStringLiteral("email: ") + EmailAddress());
    for (QLabel *link : {Label3, Label4}) {
        SetFontColour(link, HandbookColourOf(HandbookColour::Link));
        // Mouse tracking lets move events reach the filter without a button held, which the hover
        // colour needs. The filter on each label routes press, move and release to the Label4
        // handlers.
        link->setMouseTracking(true);
        link->installEventFilter(this);
    }
    // The dialog also tracks moves, so mouseMoveEvent can reset the links while the pointer is
    // over the background.
    setMouseTracking(true);

    connect(FlatSpeedButton1, &QToolButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmAbout::FlatSpeedButton1Click));
    connect(FlatButton1, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmAbout::FlatButton1Click));
    // Runs last, once every member pointer is set.
    FormCreate();
}

TFrmAbout::~TFrmAbout() = default;

QString TFrmAbout::EmailAddress() {
    return QStringLiteral("author@metrivo.cn");
}

QString TFrmAbout::EmailSubject() {
    return QStringLiteral("关于 Metrivo V1.2 的意见和建议");
}

void TFrmAbout::FormCreate() {
    // Appends to the title the form was built with. FormCreate is private and called only by the
    // constructor, so the suffix is added once.
    setWindowTitle(windowTitle() + QLatin1Char(' ') + kVersionSuffix);
    Label1->setText(Label1->text() + QLatin1Char(' ') + kVersionSuffix);
    // A database without the data-version row keeps the text the form was made with.
    if (const auto version = metrivo::db::SelectDataVersion(*metrivo::db::DMMain))
        LabelData->setText(QStringLiteral("数据版本: ") + QString::fromStdString(*version));
    ShowDataFile();
}

// A long path scrolls in its box and shows whole in the tool tip; it can be copied.
void TFrmAbout::ShowDataFile() {
    const metrivo::DataFileState state = metrivo::ReadDataFileState();
    // Cursor at 0 makes a path longer than the box show from its beginning.
    EditFile->setText(state.database);
    EditFile->setCursorPosition(0);
    EditFile->setToolTip(state.database);
    LabelFileKind->setText(metrivo::DataFileKindText(state));
}

void TFrmAbout::FlatSpeedButton1Click() {
    // Modal and on the stack: the picture window is gone once exec returns.
    TFrmFont picture(this);
    picture.exec();
}

void TFrmAbout::Label3Click() {
    // The label's text is the URL itself, so kProductUrl decides both what is shown and what
    // opens.
    QDesktopServices::openUrl(QUrl(Label3->text()));
}

void TFrmAbout::Label4Click() {
    QUrl mail;
    // Built with QUrl and QUrlQuery so the subject, which holds spaces and non-ASCII text, is
    // encoded as a query item rather than pasted raw.
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(EmailAddress());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), EmailSubject());
    mail.setQuery(query);
    QDesktopServices::openUrl(mail);
}

void TFrmAbout::FlatButton1Click() {
    accept();
}

void TFrmAbout::Label4MouseDown(QLabel *sender) {
    // Each handler takes the label that fired the event, so one set of handlers serves both links.
    SetFontColour(sender, HandbookColourOf(HandbookColour::LinkPressed));
}

void TFrmAbout::Label4MouseMove(QLabel *sender) {
    SetFontColour(sender, HandbookColourOf(HandbookColour::LinkHover));
}

void TFrmAbout::Label4MouseUp(QLabel *sender) {
    SetFontColour(sender, HandbookColourOf(HandbookColour::LinkHover));
}

// clActiveCaption has no own role in Qt: the highlight colour is the platform's colour of
// an active window's title bar on the desktops we run on.
void TFrmAbout::FormMouseMove() {
    const QColor caption = palette().color(QPalette::Active, QPalette::Highlight);
    // Both links reset together, since a pointer over the background is over neither of them.
    SetFontColour(Label3, caption);
    SetFontColour(Label4, caption);
}

void TFrmAbout::SetFontColour(QLabel *label, const QColor &colour) {
    // Only WindowText changes, in a copy of the label's palette, so the label's other colours
    // stay.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

bool TFrmAbout::eventFilter(QObject *watched, QEvent *event) {
    auto *link = qobject_cast<QLabel *>(watched);
    // Events of any other watched object pass straight to the base filter.
    if (link != Label3 && link != Label4)
        return QDialog::eventFilter(watched, event);
    bool handled = false;
    metrivo::Guarded(this, [&] {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            Label4MouseDown(link);
            handled = true;
            break;
        case QEvent::MouseMove:
            Label4MouseMove(link);
            handled = true;
            break;
        case QEvent::MouseButtonRelease:
            Label4MouseUp(link);
            // The label returns to the hover colour on any release, but only a release that
            // IsLeftClick accepts opens the page or the mail.
            if (IsLeftClick(link, event))
                link == Label3 ? Label3Click() : Label4Click();
            handled = true;
            break;
        default:
            break;
        }
    });
    // Handled mouse events stop here, so the labels never see these presses, moves or releases;
    // other event types continue.
    return handled || QDialog::eventFilter(watched, event);
}

void TFrmAbout::mouseMoveEvent(QMouseEvent *event) {
    // Moves over the picture, the memo, the other labels or the button change nothing.
    if (!childAt(event->position().toPoint()))
        metrivo::Guarded(this, [this] { FormMouseMove(); });
    // The base handler runs for every move, over the background or not.
    QDialog::mouseMoveEvent(event);
}
