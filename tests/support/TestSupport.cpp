#include "TestSupport.h"

#include "UntDM.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QTest>
#include <QTimer>

namespace metrivo::test {

std::filesystem::path StageDir() {
    const QByteArray dir = qgetenv("METRIVO_STAGE_DIR");
    return dir.isEmpty() ? std::filesystem::path(METRIVO_STAGE_DIR)
                         : std::filesystem::path(dir.toStdString());
}

TempProgramDir::TempProgramDir() : root_(dir_.path().toStdString()) {
    std::filesystem::create_directories(DataDir());
}

TempDataDir::TempDataDir() {
    std::filesystem::copy_file(db::TDMMain::DatabaseFile(StageDir() / "data"),
                               db::TDMMain::DatabaseFile(DataDir()));
}

EmptyDataDir::EmptyDataDir() {
    db::CreateUnitDatabase(db::TDMMain::DatabaseFile(DataDir()), db::TablePassword());
}

void AnswerNextModal(std::function<void(QWidget *)> answer) {
    auto *timer = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, answer] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        } else if (++*tries > 3000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

std::shared_ptr<SeenBox> CloseNextMessageBox() {
    auto seen = std::make_shared<SeenBox>();
    AnswerNextModal([seen](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        QAbstractButton *button = box->button(QMessageBox::Ok);
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (button)
            button->click();
        else
            box->close();
    });
    return seen;
}

UrlRecorder::UrlRecorder(const QString &scheme) : scheme_(scheme) {
    QDesktopServices::setUrlHandler(scheme_, this, "Open");
}

UrlRecorder::~UrlRecorder() {
    QDesktopServices::unsetUrlHandler(scheme_);
}

void TypeText(QWidget *widget, const QString &text) {
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

EnvironmentScope::EnvironmentScope(const char *name, const QByteArray &value)
    : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name, value);
}

EnvironmentScope::~EnvironmentScope() {
    if (wasSet_)
        qputenv(name_, old_);
    else
        qunsetenv(name_);
}

} // namespace metrivo::test
