# Runs the include check on a small tree and holds its verdict against what
# the tree deserves: with -DEXPECT=pass it must accept the tree; with
# -DEXPECT=refuse it must fail and name, file and line, each include listed
# in LINES (separated by "|").
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${TREE} -P ${CHECK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(said "${out}${err}")
if(EXPECT STREQUAL "pass")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the check refused a tree with no wrong-way include:\n${said}")
  endif()
  return()
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "the check accepted a tree with wrong-way includes")
endif()
string(REPLACE "|" ";" expected "${LINES}")
foreach(line IN LISTS expected)
  string(FIND "${said}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not name '${line}'; it said:\n${said}")
  endif()
endforeach()
string(REGEX MATCHALL "includes " named "${said}")
list(LENGTH named count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
  message(FATAL_ERROR "the check named ${count} includes, expected ${wanted}:\n${said}")
endif()
