# bash completion for quillet-cli

_quillet_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  local commands="header players chat amx-chat cvars scores player-info summary preview search detail listen"
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
    return
  fi

  # The options of each command: those that take a value, and the others.
  # Every command that reads logs but summary takes a time window.
  local command=${COMP_WORDS[1]} valued="" flags="" window="--since --until"
  case $command in
    chat) valued="--select --hide --find $window" flags="--select-all --follow --json" ;;
    preview) valued="--word --mode $window" flags="--json" ;;
    search) valued="--mode $window" flags="--json" ;;
    detail) flags="--amx --json" ;;
    listen) valued="--write --bind --from --secret --secret-file" ;;
    amx-chat | cvars) valued=$window flags="--follow --json" ;;
    header | players | scores | player-info) valued=$window flags="--json" ;;
    summary) flags="--json" ;;
    *) return ;;
  esac

  # After "--" every word is positional.
  local i ended=0
  for ((i = 2; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -- ]] && ended=1
  done
  if ((!ended)); then
    if [[ " $valued " == *" $prev "* ]]; then
      case $prev in
        --hide) mapfile -t COMPREPLY < <(compgen -W "say say_team tsay csay psay server" -- "$cur") ;;
        --mode) mapfile -t COMPREPLY < <(compgen -W "chat player" -- "$cur") ;;
        --write) compopt -o filenames 2>/dev/null || :; mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
        --secret-file) compopt -o filenames 2>/dev/null || :; mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
      esac
      # Other values (a name, a word, a text) are the user's to type.
      return
    fi
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W "$valued $flags --" -- "$cur")
      return
    fi
  fi

  # LINE is a report line, PORT a number: neither is a file.
  [[ $command == detail || $command == listen ]] && return
  # LOG: files whose names end in ".log" (any case), and folders.
  compopt -o filenames 2>/dev/null || :
  local path
  while IFS= read -r path; do
    if [[ -d $path || ${path,,} == *.log ]]; then
      COMPREPLY+=("$path")
    fi
  done < <(compgen -f -- "$cur")
}

complete -F _quillet_cli quillet-cli
