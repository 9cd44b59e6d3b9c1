# Bash completion of Ferolith's command line: long options, file names after
# the options that take a file, the formats after --motif-format and the
# kinds of file after --merge. Installed as
# share/bash-completion/completions/ferolith (and Ferolith, a link to it);
# or source it in ~/.bashrc.

# Every option, one a line, with what its value is: file, format, merge (a
# kind of file) or a word (nothing to complete); a switch has no ':'.
_ferolith_options=(
    -i:file
    -o:word
    -r:word
    -K:word
    -L:word
    -M:file
    -x:word
    -h
    --threads:word
    --quiet
    --help
    --version
    --ambiguous-as-n
    --mask-lowercase
    --motifs:file
    --motif-ids:word
    --motif-format:format
    --bed:file
    --sites-bed:file
    --gff:file
    --svg:file
    --mark:file
    --svg-max:word
    --shard:word
    --table:file
    --summary:file
    --max-evalue:word
    --seed:word
    --search-space:word
    --overwrite
    --html:file
    --assembly:word
    --shard-plan:word
    --merge:merge
    --no-repeat-discount
    --no-self-calibration
    --unique-windows
    --no-null-cache
)
_ferolith_formats="jaspar meme transfac homer cluster-buster ferolith"
_ferolith_merge_kinds="results bed sites-bed gff table"

# The kind of value option takes: file, format, word, or nothing.
_ferolith_value_kind() {
    local entry
    for entry in "${_ferolith_options[@]}"; do
        [[ $entry == "$1":* ]] && { printf '%s' "${entry#*:}"; return; }
    done
}

_ferolith_complete_value() {  # kind, word so far
    case $1 in
        file) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$2")) ;;
        format) COMPREPLY=($(IFS=" "; compgen -W "$_ferolith_formats" -- "$2")) ;;
        merge) COMPREPLY=($(IFS=" "; compgen -W "$_ferolith_merge_kinds" -- "$2")) ;;
        *) COMPREPLY=() ;;
    esac
}

_ferolith() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    local IFS=$'\n'
    # --option=value: one word, or three when '=' breaks words (the default).
    if [[ $cur == --*=* ]]; then
        _ferolith_complete_value "$(_ferolith_value_kind "${cur%%=*}")" "${cur#*=}"
        COMPREPLY=("${COMPREPLY[@]/#/${cur%%=*}=}")
        return
    elif [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    local kind
    kind=$(_ferolith_value_kind "$prev")
    if [[ -n $kind ]]; then
        _ferolith_complete_value "$kind" "$cur"
    elif [[ $cur == -* ]]; then
        local entry names=()
        for entry in "${_ferolith_options[@]}"; do
            [[ $entry == --* ]] && names+=("${entry%%:*}")
        done
        COMPREPLY=($(compgen -W "${names[*]}" -- "$cur"))
    else
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

complete -F _ferolith ferolith Ferolith
