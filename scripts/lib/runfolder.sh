# shellcheck shell=bash
# The folder scripts/run starts Zelvanor from; source this file from bash.
#   zv_run_folder DIST RUN   bring RUN up to date from the installation DIST
# The program keeps its data beside its executable, so RUN outlives builds:
# the program's own files come from DIST each time, the data files only
# when RUN has none yet.

# The data files, at the top of the folder. Named one by one, so that a file
# a newer build adds to the installation counts as the program's own.
# profiles is one whole: a profile the user removed stays removed.
ZV_RUN_DATA=(config.db profiles.db profiles sound.db)

zv_run_data() {
    local name
    for name in "${ZV_RUN_DATA[@]}"; do
        [ "$1" = "$name" ] && return 0
    done
    return 1
}

# Copies FROM to TO through a temporary beside TO: the old TO (perhaps the
# executable of a program still running: Wine maps it) is never written
# into, and an interrupted copy leaves no half file under TO's name.
zv_run_put() { # from, to
    local to=$2 temp
    temp="${to%/*}/.~zvrun-$$-${to##*/}"
    [ -e "$temp" ] && rm -rf "$temp"
    if ! cp -a "$1" "$temp" || ! mv -fT "$temp" "$to"; then
        rm -rf "$temp"
        echo "run: cannot write $to" >&2
        return 1
    fi
}

zv_run_folder() { # dist, run
    local dist run rel top
    dist=$(realpath -e "$1") || {
        echo "run: no installation folder $1" >&2
        return 1
    }
    run=$(realpath -m "$2")
    # The installation folder is laid out afresh by every build.
    if [ "$run" = "$dist" ] || [ "${run#"$dist"/}" != "$run" ]; then
        echo "run: the run folder $run cannot be in the installation folder $dist" >&2
        return 1
    fi
    mkdir -p "$run" || return 1

    for top in "${ZV_RUN_DATA[@]}"; do
        if [ -e "$dist/$top" ] && [ ! -e "$run/$top" ] && [ ! -L "$run/$top" ]; then
            zv_run_put "$dist/$top" "$run/$top" || return 1
        fi
    done

    while IFS= read -r -d '' rel; do
        rel=${rel#./}
        zv_run_data "${rel%%/*}" && continue
        if [ -d "$dist/$rel" ]; then
            mkdir -p "$run/$rel" || return 1
        elif ! cmp -s "$dist/$rel" "$run/$rel"; then
            zv_run_put "$dist/$rel" "$run/$rel" || return 1
        fi
    done < <(cd "$dist" && find . -mindepth 1 -print0)
}
