# Shared by the end-to-end scripts that drive the show on a private Xvfb; source it.

# Starts Xvfb with screen $1 (such as 1280x1024x24) on a display number the
# server picks itself, so that runs at once never share a server; exports
# DISPLAY and sets qrb_xvfb_pid. Returns 1 when the server did not come up.
qrb_start_xvfb() {
  local display_file
  display_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  qrb_xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  if [ ! -s "$display_file" ]; then
    rm -f "$display_file"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$display_file")"
  rm -f "$display_file"
  unset WAYLAND_DISPLAY
}

qrb_stop_xvfb() {
  [ -n "${qrb_xvfb_pid:-}" ] || return 0
  kill "$qrb_xvfb_pid" 2>/dev/null
  wait "$qrb_xvfb_pid" 2>/dev/null
  qrb_xvfb_pid=""
}

# Id of the first window whose title is exactly $1, or nothing.
window_titled() {
  xwininfo -root -tree 2>/dev/null | grep -F -- "\"$1\": (" | awk '{ print $1; exit }'
}

# Size and position of window $1 as "WxH+X+Y".
geometry_of() {
  xwininfo -root -tree 2>/dev/null | awk -v id="$1" '$1 == id { for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+[+-]/) { print $i; exit } }'
}
