# Parts of the build that need more than the program does (test suites that
# start X servers, valgrind or packaging tools, the benchmarks) are added only
# where what they need is found, with one line saying what is missing
# otherwise. With AQUARIUM_REQUIRE_ALL=ON (scripts/setup sets it where it has
# installed everything) a part that cannot be added stops the configure
# instead, so that no suite is silently left out of a run.
option(AQUARIUM_REQUIRE_ALL
       "Stop configuring when an optional part (a test suite, the benchmarks) cannot be built"
       OFF)

# aquarium_optional_part(<result> <description>
#                        [REQUIRED <bool>] [PROGRAMS <name>...] [MISSING <what>...])
#
# Looks up each program on PATH into the cache variable
# AQUARIUM_<NAME>_EXECUTABLE (upper case, other characters as `_`), adds the
# ones not found to MISSING (what the caller found missing itself, as words a
# user can act on) and sets <result> to TRUE when nothing is missing. When
# something is, <result> is FALSE and the part is left out with one line, or
# the configure stops when REQUIRED is true or AQUARIUM_REQUIRE_ALL is on.
function(aquarium_optional_part result description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "REQUIRED" "PROGRAMS;MISSING")
  set(missing ${arg_MISSING})
  foreach(program IN LISTS arg_PROGRAMS)
    string(TOUPPER "${program}" name)
    string(MAKE_C_IDENTIFIER "AQUARIUM_${name}_EXECUTABLE" variable)
    find_program(${variable} ${program})
    if(NOT ${variable})
      list(APPEND missing ${program})
    endif()
  endforeach()
  if(NOT missing)
    set(${result} TRUE PARENT_SCOPE)
    return()
  endif()
  list(REMOVE_DUPLICATES missing)
  list(JOIN missing ", " missing_text)
  if(AQUARIUM_REQUIRE_ALL OR arg_REQUIRED)
    message(FATAL_ERROR "aquarium: ${description} cannot be built; not found: ${missing_text}")
  endif()
  message(NOTICE "aquarium: ${description} left out; not found: ${missing_text}")
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# aquarium_allow_skipping(<test>...)
#
# Tests that find at run time that a tool they need has gone report exit
# status 77; ctest counts that as skipped, except with AQUARIUM_REQUIRE_ALL,
# where a skipped test would be one silently left out, so it fails.
function(aquarium_allow_skipping)
  if(NOT AQUARIUM_REQUIRE_ALL)
    set_tests_properties(${ARGV} PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endfunction()
