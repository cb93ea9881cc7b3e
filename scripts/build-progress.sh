# Sourced by the scripts that build for a person watching (play.sh, screenshots.sh):
# `cmake --build ... 2>&1 | build_progress` shows the build as one line that updates in place
# ("[ 42%] platform/rope/RopeSolver.cpp") on a terminal, or a line every tenth of the way into a
# log; compiler warnings and errors pass through whole.
build_progress() {
  local line pct file last=-10 shown=0
  while IFS= read -r line; do
    if [[ $line =~ ^\[\ *([0-9]+)%\]\ (Building|Linking)\ [A-Za-z+]+\ (object|executable|static\ library)\ (.*)$ ]]; then
      pct=${BASH_REMATCH[1]}
      file=${BASH_REMATCH[4]}
      file=${file#CMakeFiles/*.dir/}
      file=${file%.o}
      if [ -t 2 ]; then
        printf '\r\033[K[%3d%%] %s' "$pct" "$file" >&2
        shown=1
      elif ((pct >= last + 10)); then
        printf '[%3d%%] %s\n' "$pct" "$file" >&2
        last=$pct
      fi
    elif [[ $line =~ ^\[\ *[0-9]+%\]\ Built\ target ]] || [[ $line =~ ^(gmake|make)(\[[0-9]+\])?:\ (Entering|Leaving) ]]; then
      :
    else
      ((shown)) && printf '\r\033[K' >&2
      shown=0
      printf '%s\n' "$line" >&2
    fi
  done
  ((shown)) && printf '\r\033[K' >&2
  return 0
}
