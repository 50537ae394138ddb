#!/bin/sh
# Configures the release preset with BUILD_TESTING=OFF while GoogleTest, X11
# and Google Benchmark are hidden from every optional look-up: the configure
# must succeed without asking for them (a required look-up would still find
# them here and leave its cache entry), say in one line that the benchmarks
# are left out, and hold no tests.
#
# usage: WithoutTestsTest.sh CMAKE SOURCE_DIR SCRATCH CXX
set -u
cmake=$1
source=$2
scratch=$3
cxx=$4

rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/configure.log"
if ! (cd "$source" && "$cmake" --preset release -B "$scratch/tree" \
    -DCMAKE_CXX_COMPILER="$cxx" -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON) >"$log" 2>&1; then
    echo "FAIL: configure of the release preset without the tests' libraries:"
    cat "$log"
    exit 1
fi
status=0
cache="$scratch/tree/CMakeCache.txt"
for entry in GTest_DIR benchmark_DIR X11_X11_LIB X11_Xtst_LIB; do
    if grep -q "^$entry:" "$cache"; then
        echo "FAIL: the configure looked for what $entry names: $(grep "^$entry:" "$cache")"
        status=1
    fi
done
if ! grep -q "^aquarium: benchmarks left out; not found: " "$log"; then
    echo "FAIL: no line saying that the benchmarks are left out:"
    cat "$log"
    status=1
fi
tests=$(cd "$scratch/tree" && "$(dirname "$cmake")/ctest" -N 2>&1 | sed -n 's/^Total Tests: //p')
if [ "$tests" != 0 ]; then
    echo "FAIL: BUILD_TESTING=OFF still has tests: ${tests:-none counted}"
    status=1
fi
if [ "$status" -eq 0 ]; then
    rm -rf "$scratch"
    echo "ok: the release preset configures without GoogleTest, X11 and Google Benchmark"
fi
exit "$status"
