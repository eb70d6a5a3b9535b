# bash completion for tabscribe-cli: the options come from its --help, the
# alias names and target descriptions from the program itself (with the
# --aliases and --dialect-dir already on the line), so they stay true.

_tabscribe_cli()
{
    local cur prev words cword
    _init_completion -n = || return

    local program=${words[0]}
    local -a given=()
    local i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --aliases | --dialect-dir)
                ((i + 1 < cword)) && given+=("${words[i]}" "${words[i + 1]}") ;;
        esac
    done

    case $prev in
        --alias)
            local IFS=$'\n'
            COMPREPLY=($(compgen -W "$("$program" "${given[@]}" --list-aliases 2>/dev/null)" -- "$cur"))
            return ;;
        --target)
            local IFS=$'\n' target
            COMPREPLY=()
            while IFS= read -r target; do
                [[ ${target,,} == "${cur,,}"* ]] && COMPREPLY+=("$(printf '%q' "$target")")
            done < <("$program" "${given[@]}" --list-targets 2>/dev/null)
            return ;;
        --dialect-dir)
            _filedir -d
            return ;;
        --on-error)
            # The values stand in its help: "(stop|null|skip-record, default stop)".
            COMPREPLY=($(compgen -W "$("$program" --help 2>/dev/null | grep -e "$prev " \
                | sed -n 's/.*(\([a-z-]*|[a-z|-]*\), default.*/\1/p' | tr '|' ' ')" -- "$cur"))
            return ;;
        -o | --output | --aliases | --definition | --save-definition | --report | --*-subs | --ignore | --header)
            _filedir
            return ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$("$program" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u)" -- "$cur"))
        return
    fi
    _filedir
}
complete -F _tabscribe_cli tabscribe-cli
