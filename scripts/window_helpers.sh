# Sourced by every script that drives a program on the current display: waits
# for a condition, a window or a process's end, counts the colours in the
# middle of a window, presses Escape, and saves what a window shows
# (xdotool, xwininfo and ImageMagick).

# Runs "$@" every tenth of a second until it succeeds; fails after $1
# seconds.
wait_until() {
  local seconds="$1" _
  shift
  for _ in $(seq 1 $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Prints the id of the viewable window named exactly $1 once it appears;
# fails when process $2 (if given) ends first, or after $3 seconds (default
# ten).
wait_for_window() {
  local name="$1" pid="${2:-}" seconds="${3:-10}" window="" _
  for _ in $(seq 1 $((seconds * 10))); do
    window="$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n1 || true)"
    [ -n "$window" ] && { echo "$window"; return 0; }
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the window \"$name\" did not appear" >&2
  return 1
}

# True once process $1 has ended.
process_gone() {
  ! kill -0 "$1" 2>/dev/null
}

# The colours in the middle of window $1 at zoom 3 (frame 150-170 x 110-130,
# uda's cube); waits up to ten seconds for at least $2, as the first frames
# may take a moment on a busy machine, and prints the last count.
middle_colours() {
  local window="$1" least="$2" colours=0 _
  for _ in $(seq 1 50); do
    colours="$(import -window "$window" -crop 63x63+450+327 +repage -format %k info: 2>/dev/null || echo 0)"
    [ "$colours" -ge "$least" ] && break
    sleep 0.2
  done
  echo "$colours"
}

# Escape held for a moment, as a user presses it, in window $1 (or where the
# focus is).
press_escape() {
  [ -z "${1:-}" ] || xdotool windowfocus "$1" 2>/dev/null || true
  xdotool keydown Escape
  sleep 0.3
  xdotool keyup Escape
}

# Prints x y width height of window $1 in screen coordinates.
window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}

# Saves what window $1 shows into picture $2.
save_window() {
  local x y w h
  read -r x y w h < <(window_geometry "$1")
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$2"
}
