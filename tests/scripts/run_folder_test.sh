#!/usr/bin/env bash
# Tests of the run folder's layout (zv_run_folder in scripts/lib/runfolder.sh)
# with made-up installation folders; no Wine, no build needed.
#   tests/scripts/run_folder_test.sh TEMP_FOLDER
# Prints its results the way GoogleTest does (and honours GTEST_FILTER), so
# scripts/test counts them like the other suites. Exits 1 when a test failed.
# The tests are called through run_test; their '$' names are literal.
# shellcheck disable=SC2317,SC2016
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tmp=${1:?usage: run_folder_test.sh TEMP_FOLDER}
mkdir -p "$tmp"
tmp=$(cd "$tmp" && pwd)

# shellcheck source=scripts/lib/runfolder.sh
source "$root/scripts/lib/runfolder.sh" || exit 1

# --- a little of GoogleTest

ok=1
check() { # message, command...
    if ! "${@:2}"; then
        echo "${BASH_SOURCE[1]##*/}:${BASH_LINENO[0]}: Failure"
        echo "$1"
        ok=0
    fi
}

same_file() { cmp -s "$1" "$2"; }
same_tree() { diff -r "$1" "$2" >/dev/null; }
has_text() { [ -f "$1" ] && [ "$(cat "$1")" = "$2" ]; }
refused() { ! zv_run_folder "$@" 2>/dev/null; }
named_data() { [[ " ${ZV_RUN_DATA[*]} " == *" $1 "* ]]; }

# GTEST_FILTER: positive patterns, then "-" and negative ones, ":" between.
selected() {
    local name=$1 f=${GTEST_FILTER:-*} pos neg="" p hit=0
    pos=${f%%-*}
    [[ $f == *-* ]] && neg=${f#*-}
    [ -z "$pos" ] && pos='*'
    local pats=()
    IFS=: read -ra pats <<<"$pos"
    for p in "${pats[@]}"; do
        # shellcheck disable=SC2053
        [[ $name == $p ]] && hit=1
    done
    [ "$hit" -eq 1 ] || return 1
    pats=()
    IFS=: read -ra pats <<<"$neg"
    for p in "${pats[@]}"; do
        # shellcheck disable=SC2053
        [[ $name == $p ]] && return 1
    done
    return 0
}

ran=0
total_ms=0
passed=0
failed=()
run_test() { # name, function
    local name=RunFolder.$1
    selected "$name" || return 0
    echo "[ RUN      ] $name"
    local dir=$tmp/$1 start=${EPOCHREALTIME/[.,]/}
    rm -rf "$dir"
    mkdir -p "$dir"
    # In a subshell: a test's cd or exit cannot reach the next one.
    (
        ok=1
        cd "$dir" || exit 1
        "$2" "$dir"
        [ "$ok" -eq 1 ]
    )
    local rc=$? ms=$(((${EPOCHREALTIME/[.,]/} - start) / 1000))
    total_ms=$((total_ms + ms))
    ran=$((ran + 1))
    if [ "$rc" -eq 0 ]; then
        echo "[       OK ] $name ($ms ms)"
        passed=$((passed + 1))
    else
        echo "[  FAILED  ] $name ($ms ms)"
        failed+=("$name")
    fi
}

# --- fixtures

# An installation folder as scripts/build lays it out; VERSION marks the
# program's own files, so a newer build can be told from an older one.
make_dist() { # folder, version
    local d=$1 v=$2
    mkdir -p "$d/icon" "$d/sound" "$d/profiles"
    echo "Zelvanor $v" >"$d/Zelvanor.exe"
    echo "Zelvanor_Start $v" >"$d/Zelvanor_Start.exe"
    chmod +x "$d/Zelvanor.exe" "$d/Zelvanor_Start.exe"
    echo "help $v" >"$d/Zelvanor - Help.htm"
    echo "icon $v" >"$d/icon/t64.ico"
    echo "icon b $v" >"$d/icon/t64b.ico"
    echo "reminder sound $v" >"$d/sound/rmd.wav"
    echo "shutdown sound $v" >"$d/sound/shutd.wav"
    printf 'Default\r\n0\r\n0\r\n1\r\n' >"$d/config.db"
    printf 'Default\r\n' >"$d/profiles.db"
    printf '\r\n\r\n\r\n\r\n' >"$d/sound.db"
    printf '' >"$d/profiles/Default.db"
    printf 'x\r\n' >"$d/profiles/Default"
    printf '0\r\n0\r\n0\r\n0\r\n0\r\n' >"$d/profiles/Default.rem"
}

# What the running program does to its folder: options and sounds saved,
# a profile with a blank in its name added with its three files, a session
# written into the current profile, a temporary file left by a write that
# did not finish.
use_program() { # run folder
    local r=$1
    printf 'Deep Work\r\n1\r\n1\r\n0\r\n' >"$r/config.db"
    printf 'Default\r\nDeep Work\r\n' >"$r/profiles.db"
    printf 'Z:\\tmp\\bell.wav\r\n\r\n\r\n\r\n' >"$r/sound.db"
    printf '09:00\r\n' >"$r/profiles/Default.db"
    printf 'y\r\n' >"$r/profiles/Deep Work"
    printf '10:00\r\n' >"$r/profiles/Deep Work.db"
    printf '1\r\n0\r\n0\r\n0\r\n0\r\n' >"$r/profiles/Deep Work.rem"
    echo partial >"$r/~\$zv42-0.tmp"
}

DATA=(config.db profiles.db profiles sound.db)

# --- tests

first_layout_is_the_installation() {
    make_dist dist 1
    local run="$1/my run/Zelvanor"
    check "the first layout should succeed" zv_run_folder dist "$run"
    check "the run folder should hold the installation as it is" same_tree dist "$run"
    check "the launcher should stay executable" test -x "$run/Zelvanor_Start.exe"
}
run_test FirstLayoutIsTheInstallation first_layout_is_the_installation

newer_build_replaces_program_files_and_keeps_data() {
    make_dist dist 1
    zv_run_folder dist run
    use_program run
    cp -a run saved
    # The newer build changes the program's files and the defaults alike.
    rm -rf dist
    make_dist dist 2
    echo "icon new 2" >dist/icon/t64c.ico
    printf 'Other\r\n' >dist/profiles.db
    check "the second layout should succeed" zv_run_folder dist run
    local f
    for f in Zelvanor.exe Zelvanor_Start.exe "Zelvanor - Help.htm" icon/t64.ico icon/t64b.ico \
        icon/t64c.ico sound/rmd.wav sound/shutd.wav; do
        check "$f should come from the newer build" same_file "dist/$f" "run/$f"
    done
    for f in "${DATA[@]}"; do
        check "$f should be kept as the program saved it" same_tree "saved/$f" "run/$f"
    done
    check "a file the installation does not name should be left alone" \
        same_file 'saved/~$zv42-0.tmp' 'run/~$zv42-0.tmp'
}
run_test NewerBuildReplacesProgramFilesAndKeepsData newer_build_replaces_program_files_and_keeps_data

missing_data_is_laid_out_from_the_defaults() {
    make_dist dist 1
    zv_run_folder dist run
    use_program run
    cp -a run saved
    rm run/config.db run/sound.db
    rm -r run/profiles
    check "the layout should succeed" zv_run_folder dist run
    check "a missing config.db should be the default one" same_file dist/config.db run/config.db
    check "a missing sound.db should be the default one" same_file dist/sound.db run/sound.db
    check "a missing profiles folder should be the default one" same_tree dist/profiles run/profiles
    check "profiles.db should be kept" same_file saved/profiles.db run/profiles.db
}
run_test MissingDataIsLaidOutFromTheDefaults missing_data_is_laid_out_from_the_defaults

profiles_folder_is_kept_whole() {
    # A profile the user removed stays removed; a profile's file the program
    # has not written yet is not filled in from another profile's defaults.
    make_dist dist 1
    zv_run_folder dist run
    use_program run
    rm run/profiles/Default run/profiles/Default.db run/profiles/Default.rem
    rm "run/profiles/Deep Work.rem"
    cp -a run saved
    check "the layout should succeed" zv_run_folder dist run
    check "the profiles folder should be kept as it was" same_tree saved/profiles run/profiles
}
run_test ProfilesFolderIsKeptWhole profiles_folder_is_kept_whole

running_program_keeps_its_image() {
    # Wine maps the executable it runs: the newer one must be a new file, not
    # the old one overwritten under a program that still runs.
    make_dist dist 1
    zv_run_folder dist run
    ln run/Zelvanor.exe held.exe
    rm -rf dist
    make_dist dist 2
    check "the layout should succeed" zv_run_folder dist run
    check "the old executable should be left whole" has_text held.exe "Zelvanor 1"
    check "the run folder should have the new one" has_text run/Zelvanor.exe "Zelvanor 2"
}
run_test RunningProgramKeepsItsImage running_program_keeps_its_image

installation_folder_is_never_the_run_folder() {
    # build/dist is laid out afresh by every build: a run folder there or in
    # it would lose the data at the next build.
    make_dist dist 1
    cp -a dist saved
    local run
    for run in dist "$1/dist" dist/ dist/run "dist/profiles"; do
        check "$run should be refused as the run folder" refused dist "$run"
    done
    check "the installation folder should be left as it was" same_tree saved dist
    check "no run folder should be made in it" test ! -e dist/run
}
run_test InstallationFolderIsNeverTheRunFolder installation_folder_is_never_the_run_folder

data_list_names_the_installed_data() {
    # Each data file of the installation is named, or a layout would put
    # the defaults over what the user saved; each named one is installed.
    local f name
    for f in "$root"/install/*; do
        name=${f##*/}
        [ -d "$f" ] || [[ $name == *.db ]] || continue
        check "$name should be a data file of the run folder" named_data "$name"
    done
    for name in "${ZV_RUN_DATA[@]}"; do
        check "$name should be in the installation" test -e "$root/install/$name"
    done
}
run_test DataListNamesTheInstalledData data_list_names_the_installed_data

# --- summary

echo "[==========] $ran tests from 1 test suite ran. ($total_ms ms total)"
echo "[  PASSED  ] $passed tests."
if [ "${#failed[@]}" -gt 0 ]; then
    echo "[  FAILED  ] ${#failed[@]} tests, listed below:"
    for f in "${failed[@]}"; do echo "[  FAILED  ] $f"; done
    echo
    echo " ${#failed[@]} FAILED TESTS"
    exit 1
fi
exit 0
