#!/usr/bin/env bash
# The layer check against small trees and libraries made here: it must fail
# on a symbol or an include that reaches up or across to the other program,
# name it, and pass where everything points down.
#   check_layers_test.sh CHECK_LAYERS CXX
set -euo pipefail
check="$1"
cxx="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# One library per folder from "folder:source" pairs, in a fresh build folder.
make_libraries() {
  local dir="$1" pair folder code
  shift
  rm -rf "$dir" && mkdir -p "$dir"
  for pair in "$@"; do
    folder="${pair%%:*}"
    code="${pair#*:}"
    printf '%s\n' "$code" >"$dir/$folder.cpp"
    "$cxx" -c "$dir/$folder.cpp" -o "$dir/$folder.o"
    ar rcs "$dir/liblayer_$folder.a" "$dir/$folder.o"
  done
}

# name, expected status, text the report must hold ("" for none), libraries...
expect() {
  local name="$1" want="$2" text="$3" status=0
  shift 3
  make_libraries "$scratch/build" "$@"
  mkdir -p "$scratch/empty"
  "$check" --source "$scratch/empty" --build "$scratch/build" >"$scratch/out" 2>&1 || status=$?
  if [ "$status" -ne "$want" ] || { [ -n "$text" ] && ! grep -qF -- "$text" "$scratch/out"; }; then
    echo "FAILED: $name: status $status (want $want), report:" >&2
    cat "$scratch/out" >&2
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

expect "world reads the shell's zoom" 1 "world/ uses zoom_factor, defined only by shell/" \
  'world:extern int zoom_factor; int zoom_seen_by_cells() { return zoom_factor; }' \
  'shell:int zoom_factor = 3;'
expect "uda calls into walk" 1 "uda/ uses step_walker(), defined only by walk/" \
  'shell:int shell_thing = 1;' \
  'uda:void step_walker(); void uda_moves() { step_walker(); }' \
  'walk:void step_walker() {}'
expect "the shell reads world, world defines it" 0 "" \
  'world:int texture_choice = 1;' \
  'shell:extern int texture_choice; int shell_reads() { return texture_choice; }'
expect "a symbol that a lower folder also defines" 0 "" \
  'frame:int shared_counter = 0;' \
  'text:extern int shared_counter; int text_reads() { return shared_counter; }' \
  'shell:int shell_counter = 0;'

# Includes: a world file that includes the shell.
mkdir -p "$scratch/tree/world" "$scratch/tree/shell" "$scratch/tree/walk"
echo '#include "shell/render_window.h"' >"$scratch/tree/world/cells.cpp"
echo '#include "uda/compose.h"' >"$scratch/tree/walk/view.cpp"
status=0
"$check" --source "$scratch/tree" --build "$scratch/none" >"$scratch/out" 2>&1 || status=$?
if [ "$status" -eq 1 ] && grep -qF "world/cells.cpp:1: world/ includes shell/" "$scratch/out" &&
   grep -qF "walk/view.cpp:1: walk/ includes uda/" "$scratch/out"; then
  echo "ok: includes up and across"
else
  echo "FAILED: includes up and across: status $status, report:" >&2
  cat "$scratch/out" >&2
  failures=$((failures + 1))
fi

# Inside a folder: a part that reaches, through another, one that includes it back.
rm -rf "$scratch/loop" && mkdir -p "$scratch/loop/walk"
echo '#include "walk/screen.h"' >"$scratch/loop/walk/keys.cpp"
echo '#include "walk/frame.h"' >"$scratch/loop/walk/screen.cpp"
echo '#include "walk/keys.h"' >"$scratch/loop/walk/frame.h"
echo '#include "walk/keys.h"' >"$scratch/loop/walk/map.cpp"
status=0
"$check" --source "$scratch/loop" --build "$scratch/none" >"$scratch/out" 2>&1 || status=$?
if [ "$status" -eq 1 ] && grep -qF "inside walk/ these parts include each other in a loop" "$scratch/out" &&
   grep -q "frame" "$scratch/out" && grep -q "screen" "$scratch/out" && ! grep -q "map" "$scratch/out"; then
  echo "ok: a loop of includes inside a folder"
else
  echo "FAILED: a loop of includes inside a folder: status $status, report:" >&2
  cat "$scratch/out" >&2
  failures=$((failures + 1))
fi
rm -f "$scratch/loop/walk/frame.h"
status=0
"$check" --source "$scratch/loop" --build "$scratch/none" >"$scratch/out" 2>&1 || status=$?
if [ "$status" -eq 0 ]; then
  echo "ok: includes inside a folder without a loop"
else
  echo "FAILED: includes inside a folder without a loop: status $status, report:" >&2
  cat "$scratch/out" >&2
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
