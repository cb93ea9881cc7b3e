#!/usr/bin/env bash
# The long fuzzing run: every fuzz target of fuzz/ (or the ones named) for a number of
# executions, in a few processes at a time, in the same clang sanitizer build the test command
# uses (build-asan). New inputs that reach new code are kept in fuzz/corpus-long/<target> (not
# in git); anything found (a crash, a hang over 10 s, a leak, a broken property) is written to
# fuzz/findings/ and stops that target with a non-zero exit.
#
#   bash scripts/fuzz.sh [--runs N] [--jobs J] [target ...]
#     --runs N   executions per target, shared by its processes (default 10000000)
#     --jobs J   processes per target (default 3: the machine is shared)
#   targets: scene project input_script settings sound png anim_clip (default: all)
#
# It prints each target's executions and result. Add an input worth keeping to
# fuzz/corpus/<target> (small files only: the test command replays them every run), and turn
# anything found into a test case of the normal tests.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=10000000
jobs=3
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(scene project input_script settings sound png anim_clip)

bash scripts/sanitizer-build.sh >/dev/null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy

declare -A dict=([sound]=sound [png]=png)
declare -A maxlen=([scene]=16384 [sound]=16384 [settings]=1024)
failed=0
for t in "${targets[@]}"; do
  bin=build-asan/fuzz/fuzz_$t
  [ -x "$bin" ] || { echo "fuzz.sh: no target $t"; exit 2; }
  corpus=fuzz/corpus-long/$t
  findings=fuzz/findings/$t
  logs=build-asan/fuzz-long/$t
  mkdir -p "$corpus" "$findings" "$logs"
  seeds=(fuzz/corpus/$t)
  case $t in
    scene) seeds+=(levels tests/scenes) ;;
    project) seeds+=(levels) ;;
    input_script) seeds+=(levels/solutions tests/inputs) ;;
    sound) seeds+=(assets/sounds) ;;
    anim_clip) seeds+=(assets/anims) ;;
  esac
  start=$(date +%s)
  pids=()
  for ((i = 1; i <= jobs; i++)); do
    "$bin" -runs=$((runs / jobs)) -seed="$i" -timeout=10 -rss_limit_mb=2048 -max_len="${maxlen[$t]:-4096}" \
      -dict="fuzz/dict/${dict[$t]:-json}.dict" -artifact_prefix="$findings/" -print_final_stats=1 \
      "$corpus" "${seeds[@]}" >"$logs/$i.log" 2>&1 &
    pids+=($!)
  done
  result=ok
  for p in "${pids[@]}"; do wait "$p" || result=FOUND; done
  executed=$(grep -h "stat::number_of_executed_units" "$logs"/*.log | awk '{s += $2} END {print s + 0}')
  printf '%-13s %12d executions in %6d s  %s\n' "$t" "$executed" $(($(date +%s) - start)) "$result"
  if [ "$result" != ok ]; then
    failed=1
    grep -h -m3 "ERROR\|property broken\|SUMMARY" "$logs"/*.log | sed 's/^/    /' || true
    ls "$findings" | sed 's/^/    found: /'
  fi
done
exit $failed
