#include "UntFont.h"

#include "ui_FrmFont.h"

#include "FormHelpers.h"
#include "SlotGuard.h"

// The pictures live in this static library; a program must register them itself.
static void InitAboutPictures() {
    Q_INIT_RESOURCE(About);
}

TFrmFont::TFrmFont(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmFont>()) {
    InitAboutPictures();
    ui->setupUi(this);
    Image1 = ui->Image1;
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The picture is two columns wider than the window: its right edge is not seen.
    setFixedSize(271, 282);
    Image1->installEventFilter(this);
}

TFrmFont::~TFrmFont() = default;

void TFrmFont::Image1Click() {
    close();
}

bool TFrmFont::eventFilter(QObject *watched, QEvent *event) {
    metrivo::Guarded(this, [&] {
        if (watched == Image1 && IsLeftClick(Image1, event))
            Image1Click();
    });
    return QDialog::eventFilter(watched, event);
}
