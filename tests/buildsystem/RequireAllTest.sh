#!/bin/sh
# The optional test suites against AQUARIUM_REQUIRE_ALL, which scripts/setup
# turns on where it has installed everything: one scratch folder configured
# four times with the tests on. With the option off, GoogleTest and X11
# hidden, the GoogleTest suites and the benchmarks are left out with one
# line each, and the install tests remain and may still report themselves
# skipped (exit status 77); with only X11 hidden, the end-to-end tests are
# left out with one line; with X11 hidden and the option on, the configure
# stops naming that suite; with everything back and the option on, it
# succeeds and no test may be skipped.
#
# usage: RequireAllTest.sh CMAKE SOURCE_DIR SCRATCH CXX
set -u
cmake=$1
source=$2
scratch=$3
cxx=$4

rm -rf "$scratch"
mkdir -p "$scratch"
tree="$scratch/tree"
failures=0
fail()
{
    echo "FAIL: $1"
    failures=$((failures + 1))
}
configure()
{
    (cd "$source" && "$cmake" --preset release -B "$tree" -DCMAKE_CXX_COMPILER="$cxx" \
        -DBUILD_TESTING=ON "$@") >"$scratch/configure.log" 2>&1
}
# The tests of the configured tree that may report themselves skipped.
skippable_tests()
{
    find "$tree" -name CTestTestfile.cmake -exec grep -h 'SKIP_RETURN_CODE "77"' {} + |
        sed -n 's/^set_tests_properties(\[=\[\([^]]*\)\]=\].*/\1/p'
}

if configure -DAQUARIUM_REQUIRE_ALL=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON; then
    grep -q "^aquarium: GoogleTest suites left out; not found: GoogleTest" "$scratch/configure.log" ||
        fail "no line saying that the GoogleTest suites are left out"
    grep -q "^aquarium: benchmarks left out; not found: " "$scratch/configure.log" ||
        fail "no line saying that the benchmarks are left out"
    skippable_tests | grep -qx install.layout ||
        fail "the install layout test is missing or may not report itself skipped with the option off"
else
    fail "configure with GoogleTest and X11 hidden and the option off failed"
fi
cp "$scratch/configure.log" "$scratch/off-no-gtest.log"

if configure -DAQUARIUM_REQUIRE_ALL=OFF -UCMAKE_DISABLE_FIND_PACKAGE_GTest \
    -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON; then
    grep -q "^aquarium: end-to-end tests left out; not found: the X11 library" "$scratch/configure.log" ||
        fail "no line saying that the end-to-end tests are left out"
else
    fail "configure with X11 hidden and the option off failed"
fi
cp "$scratch/configure.log" "$scratch/off.log"

if configure -DAQUARIUM_REQUIRE_ALL=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON; then
    fail "configure with X11 hidden and the option on succeeded"
else
    grep -q "aquarium: end-to-end tests cannot be built; not found: the X11 library" \
        "$scratch/configure.log" || fail "the stopped configure does not name the suite"
fi
cp "$scratch/configure.log" "$scratch/on-hidden.log"

if configure -DAQUARIUM_REQUIRE_ALL=ON -UCMAKE_DISABLE_FIND_PACKAGE_X11; then
    skippable=$(skippable_tests)
    [ -z "$skippable" ] || fail "with the option on, these may report themselves skipped: $(echo "$skippable" | tr '\n' ' ')"
else
    fail "configure with everything found and the option on failed"
fi

if [ "$failures" -ne 0 ]; then
    for log in off-no-gtest off on-hidden; do
        echo "--- configure, $log:"
        tail -n 20 "$scratch/$log.log"
    done
    echo "--- configure, everything found:"
    tail -n 20 "$scratch/configure.log"
    exit 1
fi
rm -rf "$scratch"
echo "ok: optional suites left out with a line, or insisted on"
