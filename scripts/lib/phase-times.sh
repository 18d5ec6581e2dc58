# Sourced: phase_begin NAME marks the start of a phase of the run; the next
# phase_begin (or phase_end) closes it. print_phase_times prints each phase's
# wall time and the CPU its processes used (user and system time of the
# shell's children, which the kernel adds up as each child is waited for).
phase_names=()
phase_walls=()
phase_cpus=()
phase_open=""
phase_started_wall=0
phase_started_cpu=0
phase_ticks=$(getconf CLK_TCK)

# CPU ticks (user + system) of the shell's waited-for children so far.
children_cpu_ticks() {
  local stat fields
  stat=$(</proc/$$/stat)
  # The fields after the program's name, which may hold spaces: cutime and
  # cstime are the 16th and 17th fields of the whole line.
  read -r -a fields <<<"${stat##*) }"
  echo $(( fields[13] + fields[14] ))
}

phase_end() {
  [ -n "$phase_open" ] || return 0
  phase_names+=("$phase_open")
  phase_walls+=($(( SECONDS - phase_started_wall )))
  phase_cpus+=($(( $(children_cpu_ticks) - phase_started_cpu )))
  phase_open=""
}

phase_begin() {
  phase_end
  phase_open=$1
  phase_started_wall=$SECONDS
  phase_started_cpu=$(children_cpu_ticks)
}

print_phase_times() {
  local i
  phase_end
  printf '%-40s %8s %10s\n' "phase" "wall s" "CPU s"
  for i in "${!phase_names[@]}"; do
    printf '%-40s %8d %10d.%02d\n' "${phase_names[$i]}" "${phase_walls[$i]}" \
      $(( phase_cpus[i] / phase_ticks )) $(( phase_cpus[i] % phase_ticks * 100 / phase_ticks ))
  done
}
