# What makes a build of this tree fast: a compiler cache shared by every checkout on the
# machine, the fastest linker Debian offers, and debug information free of the checkout's path.

# ccache, when installed, through the launcher beside this file (it says how the cache is set up).
# The launcher carries the settings, so that any build of this tree (scripts, an IDE, a plain
# `cmake --build`) shares the same cache entries.
option(VELNOR7_CCACHE "Compile through ccache when it is installed" ON)
find_program(VELNOR7_CCACHE_PROGRAM ccache)
if(VELNOR7_CCACHE AND VELNOR7_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_CURRENT_LIST_DIR}/compile-through-ccache" "${VELNOR7_CCACHE_PROGRAM}")
endif()

# Debug information names the checkout as "." (the build folder as ./build): objects do not
# depend on where the tree was cloned, and ccache leaves the working folder out of its hash.
add_compile_options("-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.")

# mold, else lld, else the system's default linker.
include(CheckLinkerFlag)
foreach(linker IN ITEMS mold lld)
  check_linker_flag(CXX "-fuse-ld=${linker}" VELNOR7_LINKER_${linker})
  if(VELNOR7_LINKER_${linker})
    add_link_options("-fuse-ld=${linker}")
    break()
  endif()
endforeach()

# Precompiled headers: the standard library and Qt's widgets, and GoogleTest for the tests.
# They pay where a target compiles many files on Qt (parsing the headers is half of such a file's
# time); a test file spends most of its time in code generation, so the tests share one header
# image among all the programs of a kind instead of building one each.
set(VELNOR7_PCH_STD <algorithm> <array> <atomic> <chrono> <cstdint> <filesystem> <functional> <map>
    <memory> <mutex> <optional> <string> <string_view> <vector>)
set(VELNOR7_PCH_QT <QApplication> <QColor> <QEvent> <QObject> <QPainter> <QPixmap> <QString>
    <QStringList> <QTimer> <QWidget>)
set(VELNOR7_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# velnor7_precompile(TARGET [QT] [TEST] [REUSE_FROM OTHER])
function(velnor7_precompile target)
  cmake_parse_arguments(P "QT;TEST" "REUSE_FROM" "" ${ARGN})
  if(P_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${P_REUSE_FROM})
  else()
    set(_headers ${VELNOR7_PCH_STD})
    if(P_QT)
      list(APPEND _headers ${VELNOR7_PCH_QT})
    endif()
    if(P_TEST)
      list(APPEND _headers ${VELNOR7_PCH_TEST})
    endif()
    target_precompile_headers(${target} PRIVATE ${_headers})
  endif()
endfunction()
