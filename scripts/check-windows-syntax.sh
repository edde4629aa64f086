#!/usr/bin/env bash
# Compiles the Windows branches of the sources for syntax only, with MinGW-w64 against this
# machine's Qt headers: no Windows Qt is needed to catch an unqualified name or a missing
# include in code under Q_OS_WIN. Needs g++-mingw-w64-x86-64-posix (not part of setup.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
qt=/usr/include/x86_64-linux-gnu/qt6
includes=(-I"$qt" -I"$qt/QtCore" -I"$qt/QtGui" -I"$qt/QtWidgets" -Icommon -Iappkit)
for dir in convdesk/*/; do includes+=(-I"$dir"); done
status=0
for file in $(git grep -l -E 'Q_OS_WIN|_WIN32' -- '*.cpp'); do
    echo "$file"
    x86_64-w64-mingw32-g++-posix -std=c++20 -fsyntax-only -Wno-attributes "${includes[@]}" \
        -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -DQT_NO_URL_CAST_FROM_STRING "$file" ||
        status=1
done
exit $status
