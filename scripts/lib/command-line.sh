# Sourced: how the scripts answer a command line they cannot use, as the programs do:
# one line on standard error naming the mistake and where the options are
# told, and exit code 2. The whole usage is for --help alone.

# command_line_mistake SCRIPT MISTAKE: SCRIPT as the user runs it
# (scripts/play.sh); ends the script.
command_line_mistake() {
  echo "$(basename "$1"): $2 (see $1 --help)" >&2
  exit 2
}

# The mistake of an argument the script does not take.
unknown_argument() {
  case $1 in
    -*) echo "unknown option $1" ;;
    *) echo "unexpected argument $1" ;;
  esac
}
