# Sourced by the scripts that wait for a program's window on the current
# display and take pictures of it (xdotool, xwininfo and ImageMagick).

# Prints the id of the viewable window named exactly $1 once it appears;
# fails when process $2 ends first or after $3 seconds (default ten).
wait_for_window() {
  local name="$1" pid="$2" seconds="${3:-10}" window="" _
  for _ in $(seq 1 $((seconds * 10))); do
    window="$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n1 || true)"
    [ -n "$window" ] && { echo "$window"; return 0; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the window \"$name\" did not appear" >&2
  return 1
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
