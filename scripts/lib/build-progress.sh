# Sourced: show_build_progress WHO LOG reads a build's output (ninja's status
# lines, "[STEP/STEPS] ...") on its standard input, keeps all of it in LOG,
# and tells the user on standard error that a build runs and how far it is:
# on a terminal one line that counts the steps, elsewhere a line at every
# tenth of them. A build with nothing to do (ninja only re-checking the
# source folders) says nothing.
show_build_progress() {
  local who=$1 log=$2 line step steps started= tenth shown=-1 terminal=
  [ -t 2 ] && terminal=1
  exec 3>"$log"
  while IFS= read -r line; do
    printf '%s\n' "$line" >&3
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]] || continue
    [[ $line == *"Re-checking globbed directories"* ]] && continue
    step=${BASH_REMATCH[1]} steps=${BASH_REMATCH[2]}
    if [ -z "$started" ]; then
      started=1
      echo "$who: building (its output: $log)" >&2
    fi
    if [ -n "$terminal" ]; then
      printf '\r%s: step %d of %d' "$who" "$step" "$steps" >&2
      continue
    fi
    tenth=$(( steps > 0 ? step * 10 / steps : 10 ))
    if [ "$tenth" -gt "$shown" ]; then
      shown=$tenth
      echo "$who: step $step of $steps" >&2
    fi
  done
  exec 3>&-
  if [ -n "$terminal" ] && [ -n "$started" ]; then
    echo >&2
  fi
}
