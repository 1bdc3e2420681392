# bash completion for sorvane-convert, sorvane-scan and sorvane-agent: options, folders
# and the agent's command words. Installed once under each command's name, where
# bash-completion looks for it (share/bash-completion/completions/<command>).

_sorvane_folders() {
    local IFS=$'\n'
    COMPREPLY+=($(compgen -d -- "$1"))
}

_sorvane_convert() {
    local cur=${COMP_WORDS[COMP_CWORD]} word
    COMPREPLY=()
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        if [[ $word == -- ]]; then
            _sorvane_folders "$cur"
            return
        fi
    done
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-n --dry-run --json --from-cp949 --force -h --help -V --version --' -- "$cur"))
    else
        _sorvane_folders "$cur"
    fi
}

_sorvane_scan() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--json -h --help -V --version --' -- "$cur"))
    else
        # The scan also takes a single file.
        local IFS=$'\n'
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

_sorvane_agent() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-h --help -V --version' -- "$cur"))
    else
        COMPREPLY=($(compgen -W 'install uninstall restart status' -- "$cur"))
    fi
}

complete -o filenames -F _sorvane_convert sorvane-convert
complete -o filenames -F _sorvane_scan sorvane-scan
complete -F _sorvane_agent sorvane-agent
