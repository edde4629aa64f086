/*
 * Builds the data-file state from the located files and the open database, and turns it into the
 * texts the windows show; ReadDataFileState must run while db::DMMain is set, and the text
 * functions only read the state it returns.
 */
#include "DataFileNotice.h"

#include "DataLocation.h"
#include "UntDM.h"

#include <QDir>

#include <cassert>

namespace metrivo {

DataFileState ReadDataFileState() {
    assert(db::DMMain);
    const location::DataFiles files = location::Locate();
    DataFileState state;
    state.database = QDir::toNativeSeparators(files.database);
    state.programDir = QDir::toNativeSeparators(files.programDir);
    state.portable = files.layout == location::Layout::Portable;
    state.perUser = files.perUser;
    // Read from the open connection rather than the file, so a database opened without write
    // access counts as read-only.
    state.readOnly = db::DMMain->Database().ReadOnly();
    return state;
}

QString DataNoticeText(const DataFileState &state) {
    // Read-only is checked first, so a read-only database in a portable per-user setup gets only
    // this text.
    if (state.readOnly)
        return QStringLiteral("数据文件“%1”是只读的：可以查询和换算，不能增加、修改或删除单位和"
                              "类别。要修改，请让这个文件可以写入，然后重新启动本软件。")
            .arg(state.database);
    if (state.portable && state.perUser)
        return QStringLiteral("程序文件夹“%1”不能写入：您的修改保存在您自己的数据文件“%2”里。")
            .arg(state.programDir, state.database);
    // An empty text means the window shows no notice.
    return {};
}

QString ReadOnlyReasonText() {
    return QStringLiteral("数据文件是只读的，不能修改单位和类别。");
}

QString DataFileKindText(const DataFileState &state) {
    // One line of the About window: it has room for some twenty characters.
    const QString whose =
        state.perUser ? QStringLiteral("您自己的副本") : QStringLiteral("程序文件夹里的文件");
    const QString saved =
        state.readOnly ? QStringLiteral("只读，不能修改") : QStringLiteral("您的修改保存在这里");
    return whose + QStringLiteral("，") + saved + QStringLiteral("。");
}

} // namespace metrivo
