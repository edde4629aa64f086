# Build speed: a faster linker where the toolchain has one, and precompiled headers shared by
# the targets that include Qt Widgets (each host target compiles them once; every target with
# the same flags reuses its header).

option(METRIVO_FAST_LINKER "Link with mold or lld when the compiler can" ON)
if(METRIVO_FAST_LINKER)
    include(CheckLinkerFlag)
    foreach(linker mold lld)
        check_linker_flag(CXX "-fuse-ld=${linker}" METRIVO_LINKER_${linker})
        if(METRIVO_LINKER_${linker})
            add_link_options(-fuse-ld=${linker})
            break()
        endif()
    endforeach()
endif()

option(METRIVO_PCH "Precompile the Qt and standard library headers" ON)

# True when <target> or anything it links reaches Qt Widgets.
function(metrivo_uses_widgets target out)
    set(seen "")
    set(queue ${target})
    set(found FALSE)
    while(queue)
        list(POP_FRONT queue item)
        if(item IN_LIST seen OR NOT TARGET ${item})
            continue()
        endif()
        list(APPEND seen ${item})
        if(item STREQUAL "Qt6::Widgets")
            set(found TRUE)
            break()
        endif()
        get_target_property(imported ${item} IMPORTED)
        if(imported)
            continue()
        endif()
        get_target_property(type ${item} TYPE)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${item} LINK_LIBRARIES)
        endif()
        get_target_property(interface_links ${item} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links interface_links)
            if(link AND NOT link MATCHES "NOTFOUND$" AND NOT link MATCHES "^\\$<")
                list(APPEND queue ${link})
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# metrivo_pch_host(<name> HEADERS ... LIBS ... [DEFINITIONS ...] [OPTIONS ...])
# A target that only compiles the precompiled header, with the flags of its users.
function(metrivo_pch_host name)
    cmake_parse_arguments(H "" "" "HEADERS;LIBS;DEFINITIONS;OPTIONS" ${ARGN})
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/PchHost.cpp)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_link_libraries(${name} PRIVATE ${H_LIBS})
    target_compile_definitions(${name} PRIVATE ${H_DEFINITIONS})
    target_compile_options(${name} PRIVATE ${H_OPTIONS})
    target_precompile_headers(${name} PRIVATE ${H_HEADERS})
endfunction()

# Makes <target> reuse the precompiled header of <host> (flags must agree; GCC otherwise
# falls back to reading the headers, which -Winvalid-pch reports).
function(metrivo_use_pch target host)
    if(METRIVO_PCH)
        target_precompile_headers(${target} REUSE_FROM ${host})
    endif()
endfunction()

set(METRIVO_PCH_STD <algorithm> <functional> <map> <memory> <optional> <string> <string_view>
    <vector>)
set(METRIVO_PCH_WIDGETS <QApplication> <QComboBox> <QDialog> <QDir> <QFile> <QFileInfo>
    <QKeyEvent> <QLabel> <QLineEdit> <QMessageBox> <QPainter> <QPushButton> <QSettings>
    <QString> <QTimer> <QWidget>)
if(METRIVO_PCH)
    add_compile_options(-Winvalid-pch)
endif()
