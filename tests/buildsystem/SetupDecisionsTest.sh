#!/bin/sh
# What scripts/setup decides, from its --dry-run output, on a Debian system
# faked by stand-ins for dpkg-query, apt-get, id and sudo (dpkg-query reports
# the packages a case names as not installed) and on a system with neither
# dpkg nor apt: which packages it installs for running and for testing, that
# DEBIAN_FRONTEND reaches apt-get through sudo, that it installs nothing when
# asked not to, that it names what it cannot find where it cannot install,
# and when the configure insists on every test suite.
#
# usage: SetupDecisionsTest.sh SOURCE_DIR SCRATCH
set -u
source=$1
scratch=$2

# shellcheck source-path=SCRIPTDIR source=StrippedPath.sh
. "$(dirname "$0")/StrippedPath.sh"

rm -rf "$scratch"
mkdir -p "$scratch/stubs"
stripped_path "$scratch/debian"
stripped_path "$scratch/other" Xvfb valgrind
build="$scratch/never-built"
install="would run: env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends"
sudo_install="would run: sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends"

cat >"$scratch/stubs/dpkg-query" <<'STUB'
#!/bin/sh
for pkg; do :; done
for gone in $STUB_NOT_INSTALLED; do
    if [ "$gone" = "$pkg" ]; then exit 1; fi
done
printf 'install ok installed'
STUB
cat >"$scratch/stubs/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$STUB_CALLS"
STUB
cat >"$scratch/stubs/id" <<'STUB'
#!/bin/sh
echo "$STUB_UID"
STUB
cp "$scratch/stubs/apt-get" "$scratch/stubs/sudo"
sed -i 's/apt-get \$\*/sudo $*/' "$scratch/stubs/sudo"
chmod +x "$scratch/stubs/"*
mkdir -p "$scratch/stubs-nosudo"
cp "$scratch/stubs/dpkg-query" "$scratch/stubs/apt-get" "$scratch/stubs/id" "$scratch/stubs-nosudo/"

failures=0
# One case: NAME SYSTEM UID NOT_INSTALLED ENV ARGS STATUS, then on standard
# input the lines the output must hold ("=" whole lines, "~" parts of one)
# and must not ("!" parts). SYSTEM is debian, debian-nosudo or other.
check_case()
{
    name=$1 system=$2 uid=$3 not_installed=$4 extra_env=$5 args=$6 expected_status=$7
    case $system in
        debian) path="$scratch/stubs:$scratch/debian" ;;
        debian-nosudo) path="$scratch/stubs-nosudo:$scratch/debian" ;;
        other) path="$scratch/other" ;;
    esac
    out="$scratch/$name.out"
    calls="$scratch/$name.calls"
    : >"$calls"
    # shellcheck disable=SC2086 # the case's environment and arguments are words
    env -u AQUARIUM_NO_INSTALL -u AQUARIUM_REQUIRE_ALL PATH="$path" STUB_UID="$uid" \
        STUB_NOT_INSTALLED="$not_installed" STUB_CALLS="$calls" AQUARIUM_BUILD_DIR="$build" \
        $extra_env "$source/scripts/setup" $args >"$out" 2>&1
    status=$?
    bad=0
    if [ "$status" -ne "$expected_status" ]; then
        echo "FAIL $name: exit status $status, expected $expected_status"
        bad=1
    fi
    if [ -s "$calls" ]; then
        echo "FAIL $name: a dry run ran $(cat "$calls")"
        bad=1
    fi
    while IFS= read -r line; do
        want=${line#?}
        case $line in
            =*) grep -qxF -- "$want" "$out" || { echo "FAIL $name: no line \"$want\""; bad=1; } ;;
            ~*) grep -qF -- "$want" "$out" || { echo "FAIL $name: nothing says \"$want\""; bad=1; } ;;
            !*) if grep -qF -- "$want" "$out"; then echo "FAIL $name: says \"$want\""; bad=1; fi ;;
        esac
    done
    if [ "$bad" -ne 0 ]; then
        echo "--- output of $name (setup $args):"
        cat "$out"
        failures=$((failures + 1))
    fi
}

check_case run-installs-only-what-running-needs debian 1000 "cmake libgtest-dev valgrind" "" \
    "--dry-run" 0 <<CASE
=$sudo_install cmake
=would run: cmake --preset release -B $build -DBUILD_TESTING=OFF -DAQUARIUM_REQUIRE_ALL=OFF
=would run: cmake --build $build --target aquarium sprites
CASE

check_case tests-install-both-lists-as-root debian 0 "cmake libgtest-dev valgrind" "" \
    "--tests --dry-run" 0 <<CASE
=$install cmake libgtest-dev valgrind
=would run: cmake --preset release -B $build -DBUILD_TESTING=ON -DAQUARIUM_REQUIRE_ALL=ON
=would run: cmake --build $build
!sudo
CASE

check_case nothing-missing-installs-nothing debian 1000 "" "" "--tests --dry-run asan" 0 <<CASE
=would run: cmake --preset asan -B $build -DBUILD_TESTING=ON -DAQUARIUM_REQUIRE_ALL=ON
=would run: cmake --build $build
!apt-get
CASE

check_case no-install-names-and-builds debian 1000 "cmake valgrind" "AQUARIUM_NO_INSTALL=1" \
    "--tests --dry-run" 0 <<CASE
~missing Debian packages: cmake valgrind
=would run: cmake --preset release -B $build -DBUILD_TESTING=ON -DAQUARIUM_REQUIRE_ALL=OFF
=would run: cmake --build $build
!apt-get
CASE

# A build folder made earlier is configured again (a changed preset reaches
# it) and keeps whether it has the tests.
configured="$scratch/configured"
mkdir -p "$configured"
: >"$configured/CMakeCache.txt"
check_case configured-folder-is-configured-again debian 1000 "" "AQUARIUM_BUILD_DIR=$configured" \
    "--dry-run" 0 <<CASE
=would run: cmake --preset release -B $configured -DAQUARIUM_REQUIRE_ALL=OFF
=would run: cmake --build $configured --target aquarium sprites
CASE

check_case no-sudo-says-how debian-nosudo 1000 "cmake" "" "--dry-run" 1 <<CASE
~not root and no sudo; install them as root: apt-get install cmake
!would run: cmake
CASE

check_case other-system-names-what-is-missing other 1000 "" "" "--tests --dry-run" 0 <<CASE
~no apt-get and dpkg-query here
~not found: the program Xvfb (Debian package: xvfb)
~not found: the program valgrind (Debian package: valgrind)
=would run: cmake --preset release -B $build -DBUILD_TESTING=ON -DAQUARIUM_REQUIRE_ALL=OFF
=would run: cmake --build $build
!apt-get install
!not found: the program xdotool
CASE

check_case other-system-with-everything other 1000 "" "AQUARIUM_NO_INSTALL=1" "--dry-run" 0 <<CASE
~not installing (AQUARIUM_NO_INSTALL is set)
~found everything it checks for
=would run: cmake --build $build --target aquarium sprites
!not found
CASE

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
rm -rf "$scratch"
echo "ok: every set-up decision as expected"
