#!/usr/bin/env bash
# scripts/run builds with one job per core, or with as many as
# CMAKE_BUILD_PARALLEL_LEVEL says (left to cmake, which reads it). The script
# runs in a copy of its folder with stand-ins for setup, cmake and the game,
# which note what they were given.
set -euo pipefail
source="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/tree/build/release/src" "$work/bin" "$work/content"
cp "$source/scripts/run" "$work/tree/scripts/run"
printf '#!/bin/sh\nexit 0\n' > "$work/tree/scripts/setup"
printf '#!/bin/sh\necho "game $*" >> "%s/log"\n' "$work" > "$work/tree/build/release/src/zarbo"
cat > "$work/bin/cmake" <<EOS
#!/bin/sh
echo "cmake \$* level=\${CMAKE_BUILD_PARALLEL_LEVEL:-unset}" >> "$work/log"
EOS
chmod +x "$work/tree/scripts/run" "$work/tree/scripts/setup" "$work/tree/build/release/src/zarbo" "$work/bin/cmake"

status=0
check() {  # what the log must hold, and what it must not
  if ! grep -qF -- "$1" "$work/log"; then echo "FAIL ($2): no line holds '$1'"; cat "$work/log"; status=1; fi
  if [ -n "$3" ] && grep -qF -- "$3" "$work/log"; then echo "FAIL ($2): a line holds '$3'"; cat "$work/log"; status=1; fi
  return 0
}

: > "$work/log"
(cd "$work" && env -u CMAKE_BUILD_PARALLEL_LEVEL PATH="$work/bin:$PATH" ZARBO_CONTENT="$work/content" \
  tree/scripts/run --flag)
check "cmake --build --preset release -j $(nproc) --target zarbo make_game_content level=unset" "unset" ""
check "game --flag" "unset" ""

: > "$work/log"
(cd "$work" && CMAKE_BUILD_PARALLEL_LEVEL=1 PATH="$work/bin:$PATH" ZARBO_CONTENT="$work/content" tree/scripts/run)
check "cmake --build --preset release --target zarbo make_game_content level=1" "level 1" " -j "

exit "$status"
