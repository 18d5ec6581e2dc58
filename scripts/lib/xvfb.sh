# Sourced: start_xvfb starts one X server of the caller's own and exports
# DISPLAY; it picks a free display number itself, so runs side by side never
# share or race for one. start_x11_screens starts several and writes the
# ctest resource file that hands each window test one screen of its own.
# stop_xvfb stops every server the caller started.
#
# Each server runs with -noreset: an X server otherwise resets itself
# whenever its last client goes, and a client that connects during the
# reset (a test's next connection after one that closed all of its own) is
# turned away at once.
xvfb_pids=()
xvfb_numbers=()

start_one_xvfb() {
  local numberfile
  numberfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numberfile" 2>/dev/null &
  xvfb_pids+=($!)
  for _ in $(seq 100); do
    [ -s "$numberfile" ] && break
    sleep 0.1
  done
  [ -s "$numberfile" ] || { echo "Xvfb did not start" >&2; rm -f "$numberfile"; return 1; }
  xvfb_numbers+=("$(head -n1 "$numberfile")")
  rm -f "$numberfile"
}

start_xvfb() {
  start_one_xvfb || return 1
  export DISPLAY=":${xvfb_numbers[0]}"
}

# start_x11_screens JOBS SPEC_FILE: DISPLAY on a server of its own for the
# tests that take no screen, then one server per two parallel jobs (one to
# four), and SPEC_FILE naming each of those as one "x11_screen" resource (its
# display number is its id; tests/support reads it back from ctest's
# environment). A window test's screen thus sees no other test's clients.
start_x11_screens() {
  local count=$(( $1 / 2 )) spec=$2 ids=() n
  [ "$count" -ge 1 ] || count=1
  [ "$count" -le 4 ] || count=4
  for _ in $(seq $(( count + 1 ))); do
    start_one_xvfb || return 1
  done
  export DISPLAY=":${xvfb_numbers[0]}"
  for n in "${xvfb_numbers[@]:1}"; do
    ids+=("{\"id\":\"$n\",\"slots\":1}")
  done
  mkdir -p "$(dirname "$spec")"
  printf '{"version":{"major":1,"minor":0},"local":[{"x11_screen":[%s]}]}\n' \
    "$(IFS=,; echo "${ids[*]}")" >"$spec"
}

stop_xvfb() {
  local pid
  for pid in "${xvfb_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  xvfb_pids=()
  xvfb_numbers=()
}
