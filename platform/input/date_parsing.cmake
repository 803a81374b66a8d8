# Dates and times the database stores are read in platform/input alone (stored.h), so a text is a
# moment for every run, list and report or for none. Qt's own readers of date and time texts
# read more forms than the programs write (one hour digit, a fraction of a second, blanks), so
# they are refused in every other source, save for the readers of texts that come from outside
# (typed, sent by a terminal or its server, read from an outside database), each named below
# with its reason.
#
#   cmake -DROOT=<source tree> -P date_parsing.cmake      fails naming each file, line and call
#   cmake -DPLANTED=<work folder> -P date_parsing.cmake   tries the scan on a planted tree
#
# Test folders (tests/, platform/testing) are not read: tests write odd texts on purpose.

cmake_minimum_required(VERSION 3.25)

set(allowed
  "terminals/history.cpp|the punch stamps a terminal's file or an outside database hands over, in their several forms"
  "terminals/modTransper_Ext.cpp|the dates of the outside terminal database"
  "portico/client/protocol.cpp|the stamps and dates the Portico server sends")
# QDate/QTime/QDateTime::fromString, and QLocale's and QVariant's toDate/toTime/toDateTime (a
# variant holding a text parses it).
set(calls "Q(Date|Time|DateTime)::fromString|\\.to(Date|Time|DateTime)[ \t]*\\(")

# Every call outside platform/input and the allowed files under root, one line "file:line: text"
# each, in out.
function(date_parsing_outside root out)
  file(GLOB_RECURSE sources RELATIVE ${root} ${root}/*.cpp ${root}/*.h)
  set(allowed_files "")
  foreach(entry IN LISTS allowed)
    string(REGEX REPLACE "\\|.*" "" file "${entry}")
    list(APPEND allowed_files "${file}")
  endforeach()
  set(found "")
  foreach(source IN LISTS sources)
    if(source MATCHES "^(build[^/]*|platform/input|platform/testing)/" OR source MATCHES "(^|/)tests/")
      continue()
    endif()
    if(source IN_LIST allowed_files)
      continue()
    endif()
    file(STRINGS ${root}/${source} lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "${calls}")
        string(STRIP "${line}" text)
        string(REPLACE ";" "" text "${text}")   # one entry of the list
        list(APPEND found "${source}:${number}: ${text}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(DEFINED PLANTED)
  # A lenient reader written into the meal run is found, named by its file and line; the same
  # call in platform/input, in a test and in an allowed file is not.
  file(REMOVE_RECURSE ${PLANTED})
  file(WRITE ${PLANTED}/desk/meals/modFodData.cpp
       "#include <QTime>\n\nint secs(const QString &t)\n{\n    return QTime::fromString(t.trimmed(), QStringLiteral(\"h:m:s\")).msecsSinceStartOfDay() / 1000;\n}\n")
  file(WRITE ${PLANTED}/desk/meals/modMealSum.cpp
       "QDate d = row.value(0).toDate();\nQDate e = QLocale().toDate(text, QLocale::ShortFormat);\n")
  file(WRITE ${PLANTED}/desk/meals/clean.cpp "QString s = day.toString(QStringLiteral(\"yyyy-MM-dd\"));\nQTime t = stamp.time();\n")
  foreach(kept IN ITEMS platform/input/stored.cpp desk/meals/tests/meal_test.cpp terminals/history.cpp)
    file(WRITE ${PLANTED}/${kept} "QDateTime m = QDateTime::fromString(text, format);\n")
  endforeach()
  date_parsing_outside(${PLANTED} found)
  set(expected "desk/meals/modFodData.cpp:5:" "desk/meals/modMealSum.cpp:1:" "desk/meals/modMealSum.cpp:2:")
  list(LENGTH found count)
  list(LENGTH expected wanted)
  set(ok TRUE)
  if(NOT count EQUAL wanted)
    set(ok FALSE)
  endif()
  foreach(i RANGE 0 2)
    if(ok)
      list(GET found ${i} line)
      list(GET expected ${i} start)
      string(FIND "${line}" "${start}" at)
      if(NOT at EQUAL 0)
        set(ok FALSE)
      endif()
    endif()
  endforeach()
  if(NOT ok)
    list(JOIN found "\n  " shown)
    message(FATAL_ERROR "The scan of the planted tree found:\n  ${shown}\nexpected ${expected}")
  endif()
  list(JOIN found "\n  " shown)
  message(STATUS "The planted calls were found:\n  ${shown}")
  return()
endif()

date_parsing_outside(${ROOT} found)
if(found)
  list(JOIN found "\n  " shown)
  message(FATAL_ERROR "Date or time texts parsed by Qt outside platform/input (read stored texts through "
                      "platform/input/stored.h; a reader of texts from outside goes in the allowed list of "
                      "platform/input/date_parsing.cmake with its reason):\n  ${shown}")
endif()
