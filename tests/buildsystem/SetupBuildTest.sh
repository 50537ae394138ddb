#!/bin/sh
# Runs scripts/setup for real with PATH stripped of dpkg, apt and sudo, as on
# a system whose package manager it does not know: it must install nothing,
# find everything it checks for (all is installed here), and configure and
# build the program with its sprites in a scratch build folder.
#
# usage: SetupBuildTest.sh SOURCE_DIR SCRATCH
set -u
# A build inside a test run shares the machine with the other tests.
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2}
export CMAKE_BUILD_PARALLEL_LEVEL
source=$1
scratch=$2

# shellcheck source-path=SCRIPTDIR source=StrippedPath.sh
. "$(dirname "$0")/StrippedPath.sh"

rm -rf "$scratch"
stripped_path "$scratch/path"
out="$scratch/setup.out"
env -u AQUARIUM_NO_INSTALL -u AQUARIUM_REQUIRE_ALL PATH="$scratch/path" \
    AQUARIUM_BUILD_DIR="$scratch/tree" "$source/scripts/setup" release >"$out" 2>&1
status=$?
failures=0
fail()
{
    echo "FAIL: $1"
    failures=$((failures + 1))
}
[ "$status" -eq 0 ] || fail "setup ended with status $status"
grep -qF "no apt-get and dpkg-query here, so nothing is installed" "$out" ||
    fail "setup did not say that it installs nothing"
grep -qF "found everything it checks for" "$out" || fail "setup did not find everything"
for file in aquarium red1.bmp red6.bmp; do
    [ -f "$scratch/tree/bin/$file" ] || fail "no $file in the scratch build's bin"
done
if [ "$failures" -ne 0 ]; then
    echo "--- setup's output:"
    tail -n 40 "$out"
    exit 1
fi
rm -rf "$scratch"
echo "ok: setup without a package manager builds the program"
