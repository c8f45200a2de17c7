# Checks the include layers of the sources against the declared library dependencies.
#
#   cmake -DSCHICHTEN=<file> -DQUELLEN=<src folder> -P Schichten.cmake
#
# SCHICHTEN holds one line per library folder: "<folder>:<folder it may use>;<…>" (the folders of
# its declared dependencies, transitively; written at configure time by qz_schichten), optionally
# followed by ":<folder it declares>;<…>" (its own DEPS, shown in the summary). A file of
# folder A may include headers of A and of the folders A may use. It fails on an include that goes
# upward or sideways without a declared dependency, and on one into another folder's internal
# header (*Intern.h, *_p.h). Includes of folders that are no library (system, Qt, tests) are free.
# The shell (main window, command table, start-up) is the composition root: no library but its own
# folder includes it, even with a declared dependency; only the program (src/app) does.
cmake_minimum_required(VERSION 3.25)

file(STRINGS "${SCHICHTEN}" zeilen)
set(ordner "")
foreach(zeile IN LISTS zeilen)
  string(REGEX MATCH "^([^:]*):([^:]*)(:(.*))?$" _ "${zeile}")
  set(name "${CMAKE_MATCH_1}")
  list(APPEND ordner "${name}")
  set(erlaubt_${name} "${CMAKE_MATCH_2}")
  set(deklariert_${name} "${CMAKE_MATCH_4}")
  set(dateien_${name} 0)
endforeach()
set(bibliotheken ${ordner})
# Longest folders first, so that core/fenster is found before core.
list(SORT ordner COMPARE STRING ORDER DESCENDING)

# The library folder a path (relative to the sources) belongs to, or "" for none.
function(ordner_von pfad ergebnis)
  foreach(o IN LISTS ordner)
    string(LENGTH "${o}/" n)
    string(SUBSTRING "${pfad}" 0 ${n} anfang)
    if(anfang STREQUAL "${o}/")
      set(${ergebnis} "${o}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${ergebnis} "" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE dateien RELATIVE "${QUELLEN}" "${QUELLEN}/*.cpp" "${QUELLEN}/*.h")
set(fehler 0)
foreach(datei IN LISTS dateien)
  ordner_von("${datei}" von)
  if(von STREQUAL "")
    continue()
  endif()
  math(EXPR dateien_${von} "${dateien_${von}} + 1")
  file(STRINGS "${QUELLEN}/${datei}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(zeile IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" ziel "${zeile}")
    ordner_von("${ziel}" nach)
    if(nach STREQUAL "")
      continue()
    endif()
    if(nach STREQUAL "shell" AND NOT von STREQUAL "shell")
      message(NOTICE "Schichtfehler: ${datei}: \"${ziel}\" gehört zur Shell, die nur das Programm (app) einbindet")
      math(EXPR fehler "${fehler} + 1")
    elseif(NOT nach STREQUAL von)
      if(NOT nach IN_LIST erlaubt_${von})
        message(NOTICE "Schichtfehler: ${datei}: \"${ziel}\" gehört zu ${nach}, von dem ${von} nicht abhängt")
        math(EXPR fehler "${fehler} + 1")
      elseif(ziel MATCHES "(Intern\\.h|_p\\.h)$")
        message(NOTICE "Schichtfehler: ${datei}: \"${ziel}\" ist ein interner Header von ${nach}")
        math(EXPR fehler "${fehler} + 1")
      endif()
    endif()
  endforeach()
endforeach()
if(fehler GREATER 0)
  message(FATAL_ERROR "${fehler} Verstoß/Verstöße gegen die Schichten")
endif()
# Each library, in the order of declaration, with the files checked in it and the libraries it
# declares.
foreach(o IN LISTS bibliotheken)
  string(REPLACE ";" ", " d "${deklariert_${o}}")
  if(d STREQUAL "")
    set(d "–")
  endif()
  message(STATUS "  ${o} (${dateien_${o}} Dateien) nutzt ${d}")
endforeach()
list(LENGTH dateien anzahl)
list(LENGTH bibliotheken n)
message(STATUS "Schichten eingehalten: ${anzahl} Dateien in ${n} Bibliotheken geprüft")
