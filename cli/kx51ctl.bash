# bash completion for kx51ctl: commands, their options, files and serial ports.
_kx51ctl()
{
    local cur prev words cword
    _init_completion || return

    local global="--port --ports-from --json --quiet --fast --log-dir --help"
    case $prev in
        --port)
            COMPREPLY=($(compgen -W "$(ls /dev/ttyUSB* /dev/ttyACM* /dev/ttyS* /dev/serial/by-id/* 2>/dev/null)" -- "$cur"))
            return ;;
        --ports-from|-o|--output)
            _filedir
            return ;;
        --log-dir)
            _filedir -d
            return ;;
        --format)
            COMPREPLY=($(compgen -W "json table" -- "$cur"))
            return ;;
    esac

    # The command words typed so far, options and their values left out.
    local i command=()
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --port|--ports-from|--log-dir|-o|--output|--format) ((i++)) ;;
            -*) ;;
            *) command+=("${words[i]}") ;;
        esac
    done

    case ${command[0]} in
        "")
            COMPREPLY=($(compgen -W "ports read diff write phones version inputs relay password factory-reset help --version $global" -- "$cur")) ;;
        help)
            COMPREPLY=($(compgen -W "ports read diff write phones version inputs relay password factory-reset" -- "$cur")) ;;
        read)
            COMPREPLY=($(compgen -W "-o --output --format --no-phones $global" -- "$cur")) ;;
        diff)
            if [[ $cur == -* || ${#command[@]} -gt 1 ]]; then
                COMPREPLY=($(compgen -W "$global" -- "$cur"))
            else
                _filedir json
            fi ;;
        write)
            if [[ $cur == -* || ${#command[@]} -gt 1 ]]; then
                COMPREPLY=($(compgen -W "--dry-run --no-verify --no-phones $global" -- "$cur"))
            else
                _filedir json
            fi ;;
        phones)
            if [[ ${#command[@]} -eq 1 ]]; then
                COMPREPLY=($(compgen -W "export import" -- "$cur"))
            elif [[ $cur == -* || ${#command[@]} -gt 2 ]]; then
                COMPREPLY=($(compgen -W "$global" -- "$cur"))
            else
                _filedir csv
            fi ;;
        relay)
            case ${#command[@]} in
                1) COMPREPLY=($(compgen -W "1 2 3" -- "$cur")) ;;
                2) COMPREPLY=($(compgen -W "on off" -- "$cur")) ;;
                *) COMPREPLY=($(compgen -W "$global" -- "$cur")) ;;
            esac ;;
        password)
            if [[ ${#command[@]} -eq 1 ]]; then
                COMPREPLY=($(compgen -W "set" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "$global" -- "$cur"))
            fi ;;
        factory-reset)
            COMPREPLY=($(compgen -W "--yes $global" -- "$cur")) ;;
        *)
            COMPREPLY=($(compgen -W "$global" -- "$cur")) ;;
    esac
}
complete -F _kx51ctl kx51ctl
