# House helpers: warnings, one library per folder, one test program per subsystem.

# Unity build: each target's units are compiled together in batches, so the Qt, standard
# and GoogleTest headers are parsed once per batch instead of once per file. A name that
# two files of one target keep to themselves (an anonymous namespace, a static) would then
# be defined twice: such a file is left out of the batches with velmaro_no_unity() in its
# folder's CMakeLists.txt. -DVELMARO_UNITY_BUILD=OFF compiles every file on its own (a
# quicker rebuild of one changed file, and the check that each file includes what it uses).
option(VELMARO_UNITY_BUILD "Compile each target's files together in batches" ON)
set(VELMARO_UNITY_BATCH_SIZE 8 CACHE STRING "Files per unity batch (0: one batch per target)")
# A test program's files share most of their headers (GoogleTest, QTest, the whole-program
# fixtures), whose parsing is most of a batch's time with gcc: each program is one batch.
set(VELMARO_TEST_UNITY_BATCH_SIZE 0 CACHE STRING "Files per unity batch of a test program (0: one batch)")
if(VELMARO_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VELMARO_UNITY_BATCH_SIZE})
endif()
# LLVM's linker, when there: it links the test programs (large, and larger with the
# sanitizers) several times faster than the system's default one.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VELMARO_HAVE_LLD)
if(VELMARO_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
# gcc warns of a class that derives from a type of an anonymous namespace when the class
# is not in the file being compiled (-Wsubobject-linkage, meant for headers). A test file's
# TEST_F on a fixture of its anonymous namespace is such a class once the unity build
# includes the file into a batch: in the test programs of a unity build the warning says
# nothing, and is left out there.
function(velmaro_unity_test_warnings target)
  if(VELMARO_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
# velmaro_no_unity(<file>...): files of the calling folder compiled on their own, for a
# name of their own that another file of the same target also defines.
function(velmaro_no_unity)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# velmaro_test_code(<target>...): test code, compiled without optimisation. A test's time
# goes to the program's libraries, Qt and the window system, which keep theirs; the tests'
# own units, most of the build, then compile in about half the time with gcc and a third of
# it with clang and the sanitizers. With the sanitizers, test code also goes without the
# fuzzers' coverage, which only the libraries the fuzz targets drive need (a fifth less
# time again). Units that share precompiled headers are all test code or none (clang
# refuses headers precompiled at another optimisation level).
function(velmaro_test_code)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O0>)
    if(VELMARO_SANITIZERS)
      target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
    endif()
  endforeach()
endfunction()

function(velmaro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
endfunction()

# velmaro_library(<folder> SOURCES ... DEPS ...): the library velmaro_<folder>.
# Without SOURCES it takes every .cpp/.h below the calling folder, so adding a file
# needs no edit here.
function(velmaro_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB_RECURSE A_SOURCES CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  list(FILTER A_SOURCES INCLUDE REGEX "\\.cpp$")
  if(A_SOURCES)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(velmaro_${name} STATIC ${A_SOURCES} ${headers})
    target_include_directories(velmaro_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(velmaro_${name} PUBLIC ${A_DEPS})
    velmaro_warnings(velmaro_${name})
    velmaro_reuse_pch(velmaro_${name} velmaro_pch)
  else()
    add_library(velmaro_${name} INTERFACE)
    target_include_directories(velmaro_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(velmaro_${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# velmaro_test(<subsystem> SOURCES ... DEPS ...): the test program test_<subsystem>,
# every test in it labelled with the subsystem and run on the offscreen platform.
# GL: the tests run on X instead, for what needs OpenGL: each test process on a virtual
# display of its own (cmake/own-display.sh), so that no test sees the windows or the
# keyboard focus of another. DRAWS_GL <gtest filter>: only the tests it matches draw with
# OpenGL; the program's other tests run on X without it (a server without GLX, Qt's xcb
# without a GL integration, no preloaded driver), which starts in a fraction of the time.
# A test left out of the filter that draws with OpenGL then ends in a crash, never passes
# without it. Without DRAWS_GL every test of a GL program draws. LABEL: the label when
# the program is not named after its subsystem (a second program of a subsystem, e.g. its
# GL tests). TIMEOUT: the seconds after which CTest stops one of its tests (300 unless
# given). FIRST: its tests take long, and CTest starts them before the others, so that a
# run does not end on one of them alone while the other processors wait (CTest orders by
# the times of the last run, and a fresh folder has none).
function(velmaro_test name)
  cmake_parse_arguments(A "GL;FIRST" "LABEL;TIMEOUT;DRAWS_GL" "SOURCES;DEPS" ${ARGN})
  if(NOT A_LABEL)
    set(A_LABEL ${name})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if(NOT A_SOURCES)
    file(GLOB_RECURSE A_SOURCES CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  add_executable(test_${name} ${A_SOURCES})
  set_target_properties(test_${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${VELMARO_TEST_UNITY_BATCH_SIZE})
  target_link_libraries(test_${name} PRIVATE ${A_DEPS} velmaro_test_support GTest::gtest GTest::gmock Qt6::Test)
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(test_${name} PRIVATE
    VELMARO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VELMARO_PROGRAM_DIR="${VELMARO_PROGRAM_DIR}")
  velmaro_warnings(test_${name})
  velmaro_unity_test_warnings(test_${name})
  velmaro_test_code(test_${name})
  velmaro_reuse_pch(test_${name} velmaro_test_pch)
  add_dependencies(test_${name} velmaro_data)
  set(platform offscreen)
  if(A_GL)
    set(platform xcb)
    # gtest_discover_tests starts the program through it, to list its tests and to run them.
    set_target_properties(test_${name} PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/cmake/own-display.sh)
  endif()
  # gtest_discover_tests passes each property value as it splits lists: one variable in
  # ENVIRONMENT and one in ENVIRONMENT_MODIFICATION, never a list.
  set(properties LABELS ${A_LABEL} TIMEOUT ${A_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=${platform}")
  if(A_FIRST)
    list(APPEND properties COST 1000)
  endif()
  set(draws_gl)
  if(A_GL AND A_DRAWS_GL)
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${A_DRAWS_GL}"
      PROPERTIES ${properties} ENVIRONMENT_MODIFICATION "QT_XCB_GL_INTEGRATION=set:none")
    set(draws_gl TEST_FILTER "${A_DRAWS_GL}")
  endif()
  if(A_GL AND VELMARO_SANITIZERS AND VELMARO_MESA_DRIVER)
    # Mesa unloads its GL driver before LeakSanitizer looks, and the driver's leaks would
    # then name no module that a suppression could match: kept loaded, they name it.
    list(APPEND properties ENVIRONMENT_MODIFICATION "LD_PRELOAD=set:${VELMARO_MESA_DRIVER}")
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 ${draws_gl} PROPERTIES ${properties})
endfunction()

# velmaro_fuzz(<name> SOURCES ... DEPS ...): the libFuzzer executable fuzz_<name>, built
# only when the compiler is clang and VELMARO_FUZZ is ON (the seed corpus runs as an
# ordinary test in any build).
option(VELMARO_FUZZ "Build the libFuzzer targets (clang only)" OFF)
set(VELMARO_SANITIZERS OFF)
if(VELMARO_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(VELMARO_SANITIZERS ON)
  find_file(VELMARO_MESA_DRIVER swrast_dri.so PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri NO_DEFAULT_PATH)
  # Everything is instrumented so the fuzzer sees coverage of the libraries it drives, and
  # the whole suite runs under the sanitizers (VELMARO_SANITIZE=1 ./test): undefined
  # behaviour ends the program at its first report instead of going on.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# Kept in the cache, where cmake/build.sh looks before it trusts a sanitizer build folder.
set(VELMARO_SANITIZERS ${VELMARO_SANITIZERS} CACHE INTERNAL "The build is instrumented with the sanitizers")
# velmaro_tests_only(<target>...): in the build with the sanitizers, targets that neither
# the tests nor .ci/run use (the program itself, the simulator's executable, the
# benchmarks) are left out of its default build; `cmake --build build-fuzz --target <name>`
# still builds one. The ordinary build makes them all.
function(velmaro_tests_only)
  if(VELMARO_SANITIZERS)
    set_target_properties(${ARGN} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()
function(velmaro_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT VELMARO_FUZZ OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  add_executable(fuzz_${name} ${A_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${A_DEPS})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()

# Precompiled headers, with clang (the build with the sanitizers and the fuzz targets): the
# standard and Qt headers that most units include, compiled once for the libraries, and once
# more with GoogleTest's for the test programs, then reused by every target of the kind
# (velmaro_library, velmaro_test and the tests' support). They are built with the flags,
# options and definitions these headers see in all of those targets, which only add
# definitions the headers never look at. clang reads such a file (30-40 MB) only as far as a
# unit needs it, and a unit then takes about a third less time; gcc's (over 200 MB) is loaded
# whole by every unit, which costs as much system time as it saves in parsing, so the gcc
# build goes without. Units still include what they use: a gcc build configured with
# -DVELMARO_UNITY_BUILD=OFF shows that each does (the unity build's batches would hide a
# missing include).
set(VELMARO_PCH OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(VELMARO_PCH ON)
endif()
set(VELMARO_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <functional> <limits> <memory> <optional> <string>
  <vector> <QApplication> <QByteArray> <QCheckBox> <QCloseEvent> <QComboBox> <QDateTime>
  <QDialog> <QDir> <QEvent> <QFile> <QFileInfo> <QGridLayout> <QGroupBox> <QHBoxLayout>
  <QLabel> <QLineEdit> <QLocale> <QMdiArea> <QMdiSubWindow> <QObject> <QPainter> <QPointer>
  <QPushButton> <QScreen> <QString> <QStringList> <QVBoxLayout> <QWidget>)
# velmaro_pch_host(<name> HEADERS ... DEPS ...): the target that builds the precompiled
# HEADERS for the targets that link DEPS, and nothing else.
function(velmaro_pch_host name)
  cmake_parse_arguments(A "" "" "HEADERS;DEPS" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Builds the precompiled headers of ${name}.\n")
  add_library(${name} OBJECT ${source})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  velmaro_warnings(${name})
  # Without the time stamp, the compiler cache can keep the precompiled headers too.
  target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  target_precompile_headers(${name} PRIVATE ${A_HEADERS})
endfunction()
# velmaro_reuse_pch(<target> <host>): the target's units start from the host's precompiled headers.
function(velmaro_reuse_pch target host)
  if(VELMARO_PCH)
    target_precompile_headers(${target} REUSE_FROM ${host})
  endif()
endfunction()
if(VELMARO_PCH)
  velmaro_pch_host(velmaro_pch HEADERS ${VELMARO_PCH_HEADERS} DEPS Qt6::Widgets)
  # QTest stays out: its headers look at QT_TESTCASE_BUILDDIR, which names each program's folder.
  velmaro_pch_host(velmaro_test_pch HEADERS ${VELMARO_PCH_HEADERS} <gtest/gtest.h> DEPS Qt6::Widgets GTest::gtest)
  velmaro_test_code(velmaro_test_pch)
endif()
