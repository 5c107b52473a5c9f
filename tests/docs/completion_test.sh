#!/usr/bin/env bash
# The manual page and the bash completion keep up with the program: every option each
# command's --help lists, and every type --from takes, is in both; and the completion
# completes commands, options, types and encodings.
# Usage: completion_test.sh KORVANE SOURCE_DIR
set -uo pipefail
korvane=$1
source_dir=$2
man="$source_dir/docs/korvane.1"
completion="$source_dir/docs/korvane.bash-completion"
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# The manual spells a minus as \-; the options as the program lists them.
man_text=$(sed 's/\\-/-/g' "$man")
for command in "" run convert detect dump btrieve-info; do
  options=$("$korvane" $command --help | grep -oE '^ +(-[a-z],)?--[a-z-]+' | grep -oE -- '--[a-z-]+|^ +-[a-z]' | tr -d ' ')
  [ -n "$options" ] || fail "no options in korvane $command --help"
  for option in $options; do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$man_text" || fail "$option (korvane $command) is not in docs/korvane.1"
    [ "$option" = --home ] && continue  # of the program itself, before the command
    grep -qE -- "(^|[ \"])$option([ \"]|$)" "$completion" || fail "$option (korvane $command) is not in the bash completion"
  done
done
types=$("$korvane" convert --help | sed -n 's/.*Input type: //p' | tr -d ',')
[ -n "$types" ] || fail "no types in korvane convert --help"
for type in $types; do
  grep -qE "^$type@" "$man" || fail "type $type is not in the manual's FILE FORMATS table"
  grep -qE "types=\".*\\b$type\\b" "$completion" || fail "type $type is not in the bash completion"
done
"$korvane" --help | grep -q 'korvane(1)' || fail "korvane --help does not point to the manual page"

# Completion, with bash-completion's two helpers reduced to what the script uses of them.
complete_words() {
  bash -c '
    _init_completion() { words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD; cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]}; }
    _filedir() { COMPREPLY=(FILE); }
    . "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _korvane
    echo "${COMPREPLY[*]}"' completion "$completion" "$@"
}
check() {
  local expected=$1
  shift
  local got
  got=$(complete_words "$@")
  [[ " $got " == *" $expected "* ]] || fail "completing '$*' gave '$got', not '$expected'"
}
check convert korvane con
check btrieve-info korvane --home /tmp btr
check --from korvane convert in.dbf --fr
check dbase korvane convert in.dbf --from db
check sqlite korvane convert in.dbf out --to sq
check CP850 korvane dump in.dbf --output-encoding CP85
check --layout korvane dump --la
check FILE korvane convert ""
[ "$(complete_words korvane detect --fr)" = "" ] || fail "detect takes no --from"
[ $failed = 0 ] && echo "manual page and completion agree with the program"
exit $failed
