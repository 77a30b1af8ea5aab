# Precompiled headers: the standard library, GoogleTest and Qt's widget
# headers are parsed once per library instead of once per source file.
# GCC does not treat a precompiled system header as a system header for a
# few of its flow warnings, which then fire inside Qt's and the standard
# library's inline code; those stay off where a header is precompiled.

set(SCRIVO_PCH_STD <algorithm> <cstdint> <cstring> <functional> <memory> <optional> <string>
    <string_view> <utility> <vector>)
set(SCRIVO_PCH_QT <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFont> <QFontMetrics>
    <QGridLayout> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QPainter> <QPointer>
    <QPushButton> <QString> <QTimer> <QVBoxLayout> <QWidget>)

function(scrivo_pch_flags target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                               -Wno-restrict -Wno-stringop-overread)
    endif()
endfunction()

# A library's headers: the standard library's, and Qt's unless it is a
# core library (which never sees Qt).
function(scrivo_pch_library target)
    if(NOT target MATCHES "_core$")
        target_precompile_headers(${target} PRIVATE ${SCRIVO_PCH_STD} ${SCRIVO_PCH_QT})
    else()
        target_precompile_headers(${target} PRIVATE ${SCRIVO_PCH_STD})
    endif()
    scrivo_pch_flags(${target})
endfunction()

# The test programs that link one library share one precompiled header,
# made by an empty object library with the tests' own flags.
function(scrivo_pch_test target lib)
    set(pch pch_${lib})
    if(NOT TARGET ${pch})
        file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${pch}.cpp "")
        add_library(${pch} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${pch}.cpp)
        target_link_libraries(${pch} PRIVATE ${lib} GTest::gtest GTest::gmock)
        target_include_directories(${pch} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
        scrivo_test_flags(${pch})
        scrivo_warnings(${pch})
        scrivo_pch_flags(${pch})
        if(lib MATCHES "_ui$")
            target_precompile_headers(${pch} PRIVATE <gtest/gtest.h> ${SCRIVO_PCH_STD}
                                      ${SCRIVO_PCH_QT})
        else()
            target_precompile_headers(${pch} PRIVATE <gtest/gtest.h> ${SCRIVO_PCH_STD})
        endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${pch})
    scrivo_pch_flags(${target})
endfunction()
