# Helpers shared by all subsystem folders.

set(QZ_PCH_HEADER ${CMAKE_SOURCE_DIR}/src/pch.h)

# GCC builds the precompiled header once and every target reuses it: one header per target
# took about 130 MB each and filled the disk of a small build machine. GCC accepts the shared
# header as long as the macros it looks at and the code model (-fPIC, everywhere here) agree,
# which -Winvalid-pch would report. Clang rejects a header built with other -D options, so
# there each target keeps its own.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  file(WRITE ${CMAKE_BINARY_DIR}/qz_pch_basis.cpp "// Builds the shared precompiled header.\n")
  add_library(qz_pch_basis OBJECT ${CMAKE_BINARY_DIR}/qz_pch_basis.cpp)
  target_link_libraries(qz_pch_basis PRIVATE Qt6::Core)
  target_compile_options(qz_pch_basis PRIVATE -Wall -Wextra -Winvalid-pch)
  target_precompile_headers(qz_pch_basis PRIVATE ${QZ_PCH_HEADER})
endif()

function(qz_pch target)
  if(TARGET qz_pch_basis)
    target_precompile_headers(${target} REUSE_FROM qz_pch_basis)
    target_compile_options(${target} PRIVATE -Winvalid-pch)
  else()
    target_precompile_headers(${target} PRIVATE ${QZ_PCH_HEADER})
  endif()
endfunction()

function(qz_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# _qz_ausgelassen(<aussen> <innen> [subfolder ...]): fails when library folder <innen> lies inside
# library folder <aussen> and <aussen> does not leave it out: neither through a fenster folder nor
# through one of the subfolders given (the EXCLUDE of <aussen>).
function(_qz_ausgelassen aussen innen)
  string(FIND "${innen}" "${aussen}/" p)
  if(NOT p EQUAL 0)
    return()
  endif()
  string(LENGTH "${aussen}/" n)
  string(SUBSTRING "${innen}" ${n} -1 rest)
  if("/${rest}/" MATCHES "/fenster/")
    return()
  endif()
  foreach(a IN LISTS ARGN)
    string(FIND "${rest}/" "${a}/" p)
    if(p EQUAL 0)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "qz_library(${innen}) liegt in src/${aussen}: qz_library(${aussen} EXCLUDE ${rest} …) muss es auslassen")
endfunction()

# qz_library(<folder> [SHARED] [OUTPUT name] [EXCLUDE subfolder ...] DEPS ...)
# Builds src/<folder> and its subfolders into the library qz_<folder with / replaced by _>. A
# "fenster" folder below it is left out: declare it as a library of its own
# (qz_library(core/fenster …) → qz_core_fenster). So is every subfolder named in EXCLUDE, each a
# library of its own too (qz_library(reports EXCLUDE listen …) beside qz_library(reports/listen …)
# → qz_reports_listen). A library folder inside another library's folder that this one does not
# leave out is refused, in either order of declaration: every source belongs to one library.
function(qz_library folder)
  cmake_parse_arguments(ARG "SHARED" "OUTPUT" "EXCLUDE;DEPS" ${ARGN})
  string(REPLACE "/" "_" name "qz_${folder}")
  if("qz_shell" IN_LIST ARG_DEPS)
    message(FATAL_ERROR "qz_${folder}: nur das Programm (src/app) bindet qz_shell ein; Fenster nutzen qz_ui")
  endif()
  get_property(alle GLOBAL PROPERTY QZ_ORDNER)
  foreach(o IN LISTS alle)
    string(REPLACE "/" "_" n "qz_${o}")
    get_property(ausgelassen GLOBAL PROPERTY QZ_AUSGELASSEN_${n})
    _qz_ausgelassen(${o} ${folder} ${ausgelassen})
    _qz_ausgelassen(${folder} ${o} ${ARG_EXCLUDE})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QZ_ORDNER ${folder})
  set_property(GLOBAL PROPERTY QZ_DEPS_${name} ${ARG_DEPS})
  set_property(GLOBAL PROPERTY QZ_AUSGELASSEN_${name} ${ARG_EXCLUDE})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
  # A subsystem's windows (src/<folder>/fenster/) are a target of their own, never its engine's.
  list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/${folder}/(.*/)?fenster/")
  foreach(a IN LISTS ARG_EXCLUDE)
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${folder}/${a})
      message(FATAL_ERROR "qz_library(${folder}): EXCLUDE ${a}: src/${folder}/${a} gibt es nicht")
    endif()
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/${folder}/${a}/")
  endforeach()
  if(NOT sources)
    # Keep dependants linking while the folder is still empty.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    return()
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${sources})
    # A shared library exports only what its interface marks (Q_DECL_EXPORT).
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  else()
    add_library(${name} STATIC ${sources})
  endif()
  if(ARG_OUTPUT)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  qz_warnings(${name})
  qz_pch(${name})
endfunction()

# Longest time one test case may take, in seconds. A case is one TEST/TEST_F/TEST_P, so this is
# generous: the slowest cases (a million amounts summed through SQL) take well under a minute.
set(QZ_TEST_TIMEOUT 600 CACHE STRING "Timeout of one test case in seconds")

# qz_test(<folder> LIBS ...): one test binary per folder under tests/, run by CTest.
function(qz_test folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  string(REPLACE "/" "_" name "test_${folder}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE qz_testmain ${ARG_LIBS})
  qz_warnings(${name})
  qz_pch(${name})
  # Every test case is a CTest test of its own ("Suite.Case"), run in its own process with its
  # own temporary folder (see common/testmain.cpp), so cases run in parallel and a failure names
  # its case. The cases are listed when CTest starts, not at build time. One value per property
  # only: a ";" would split the list that carries the properties to each case.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${QZ_TEST_TIMEOUT})
endfunction()

# qz_schichten(<file>): writes, for the layer check (cmake/Schichten.cmake), each library folder
# with the folders it may include from (those of its declared dependencies, transitively) and the
# folders of the libraries it declares itself: "<folder>:<may use>:<declared>".
function(qz_schichten datei)
  get_property(alle GLOBAL PROPERTY QZ_ORDNER)
  set(text "")
  foreach(folder IN LISTS alle)
    string(REPLACE "/" "_" name "qz_${folder}")
    set(offen ${name})
    set(gesehen "")
    while(offen)
      list(POP_FRONT offen t)
      get_property(deps GLOBAL PROPERTY QZ_DEPS_${t})
      foreach(d IN LISTS deps)
        if(d MATCHES "^qz_" AND NOT d IN_LIST gesehen)
          list(APPEND gesehen ${d})
          list(APPEND offen ${d})
        endif()
      endforeach()
    endwhile()
    get_property(direkt GLOBAL PROPERTY QZ_DEPS_${name})
    set(erlaubt "")
    set(deklariert "")
    foreach(f IN LISTS alle)
      string(REPLACE "/" "_" n "qz_${f}")
      if(n IN_LIST gesehen)
        list(APPEND erlaubt ${f})
      endif()
      if(n IN_LIST direkt)
        list(APPEND deklariert ${f})
      endif()
    endforeach()
    string(APPEND text "${folder}:${erlaubt}:${deklariert}\n")
  endforeach()
  file(WRITE ${datei} "${text}")
endfunction()
