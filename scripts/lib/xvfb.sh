# Sourced: start_xvfb starts one X server of the caller's own and exports
# DISPLAY; it picks a free display number itself, so runs side by side never
# share or race for one. xvfb_pid names it for the caller's cleanup.
xvfb_pid=""
start_xvfb() {
  local numberfile
  numberfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numberfile" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$numberfile" ] && break
    sleep 0.1
  done
  [ -s "$numberfile" ] || { echo "Xvfb did not start" >&2; rm -f "$numberfile"; return 1; }
  export DISPLAY=":$(head -n1 "$numberfile")"
  rm -f "$numberfile"
}
stop_xvfb() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}
