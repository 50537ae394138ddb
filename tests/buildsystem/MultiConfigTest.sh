#!/bin/sh
# Configures this source tree with Ninja Multi-Config, which keeps what it
# generates in one folder per configuration, and builds the program in one
# configuration: the window's generated header must be found, and the
# sprites must land beside the program, where it reads them.
#
# usage: MultiConfigTest.sh CMAKE SOURCE_DIR SCRATCH CXX
set -u
# A build inside a test run shares the machine with the other tests.
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2}
export CMAKE_BUILD_PARALLEL_LEVEL
cmake=$1
source=$2
scratch=$3
cxx=$4

rm -rf "$scratch"
mkdir -p "$scratch"
if ! "$cmake" -S "$source" -B "$scratch/tree" -G "Ninja Multi-Config" \
    -DCMAKE_CXX_COMPILER="$cxx" >"$scratch/configure.log" 2>&1; then
    echo "FAIL: configure with Ninja Multi-Config:"
    cat "$scratch/configure.log"
    exit 1
fi
if ! "$cmake" --build "$scratch/tree" --config Debug --target aquarium sprites \
    >"$scratch/build.log" 2>&1; then
    echo "FAIL: build of the program in the Debug configuration:"
    tail -n 40 "$scratch/build.log"
    exit 1
fi
status=0
for file in aquarium red1.bmp red2.bmp red3.bmp red4.bmp red5.bmp red6.bmp; do
    if [ ! -f "$scratch/tree/bin/Debug/$file" ]; then
        echo "FAIL: no $file in bin/Debug"
        status=1
    fi
done
if [ "$status" -eq 0 ]; then
    rm -rf "$scratch"
    echo "ok: Ninja Multi-Config builds the program beside its sprites"
fi
exit "$status"
