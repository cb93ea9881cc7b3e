#!/usr/bin/env bash
# Installs the build into a staging prefix outside the source and build trees and plays _Level0
# to its clear from the installed program, with both trees hidden from it (a private mount
# namespace lays an empty folder over each), as on a player's machine. Then the program alone,
# moved away from its data: it stops with the reason, and runs again given ROPEHAUL_DATA_ROOT.
#   installed_game.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1") source=$(realpath "$2")
stage=$(mktemp -d "${TMPDIR:-/tmp}/ropehaul-installed.XXXXXX")
trap 'rm -rf "$stage"' EXIT

cmake --install "$build" --prefix "$stage/usr" >/dev/null
cp "$source/levels/solutions/_Level0.win.jsonl" "$stage/win.jsonl"
mkdir -p "$stage/home"
export HOME="$stage/home"
unset ROPEHAUL_DATA_ROOT
play=("$stage/usr/bin/ropehaul" --headless --scene _Level0 --input "$stage/win.jsonl" --until LEVEL_CLEAR
  --data-dir "$stage/data")

hidden=("$source")
case "$build/" in "$source"/*) ;; *) hidden+=("$build") ;; esac
if unshare --user --map-root-user --mount true 2>/dev/null; then
  # shellcheck disable=SC2016
  out=$(cd "$stage" && unshare --user --map-root-user --mount sh -c '
    n=$1; shift
    i=0
    while [ $i -lt "$n" ]; do
      mount -t tmpfs none "$1" && [ -z "$(ls -A "$1")" ] || { echo "cannot hide $1"; exit 90; }
      shift
      i=$((i + 1))
    done
    exec "$@"' sh "${#hidden[@]}" "${hidden[@]}" "${play[@]}" 2>&1) || {
    echo "installed game failed (exit $?):"
    echo "$out"
    exit 1
  }
  for dir in "${hidden[@]}"; do echo "hidden: $dir"; done
else
  echo "note: no private mount namespace here (unshare); the source tree stays visible"
  out=$(cd "$stage" && "${play[@]}" 2>&1) || {
    echo "$out"
    exit 1
  }
fi
echo "$out" | tail -3
grep -q "^outcome: LEVEL_CLEAR at frame" <<<"$out" || {
  echo "the installed game did not clear _Level0"
  exit 1
}

# The program moved away from its data finds none, and says where it looked and how to fix it.
mkdir "$stage/moved"
cp "$stage/usr/bin/ropehaul" "$stage/moved/"
run_moved=("$stage/moved/ropehaul" --headless --frames 5 --data-dir "$stage/data")
rc=0
out=$(cd "$stage" && "${run_moved[@]}" 2>&1) || rc=$?
[ $rc -eq 3 ] && grep -q "ROPEHAUL_DATA_ROOT" <<<"$out" || {
  echo "the moved program without its data: exit $rc, wanted 3 and a hint:"
  echo "$out"
  exit 1
}
out=$(cd "$stage" && ROPEHAUL_DATA_ROOT="$stage/usr/share/ropehaul" "${run_moved[@]}" 2>&1) || {
  echo "the moved program with ROPEHAUL_DATA_ROOT failed:"
  echo "$out"
  exit 1
}
grep -q "^outcome: none" <<<"$out" || {
  echo "no outcome line from the moved program: $out"
  exit 1
}
echo "moved program: stops without its data, runs with ROPEHAUL_DATA_ROOT"
