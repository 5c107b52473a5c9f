#!/usr/bin/env bash
# The conversion editor on a real terminal (tmux, 80x25), driven by keys only:
# a binary file laid out field by field, converted to dBase from the screen, saved as a
# definition that `korvane run` repeats byte for byte; the same definition loaded and
# its run cancelled; then a comma file and an R:BASE database. Skipped (77) without tmux.
set -u
program=${1:?usage: editor_terminal_test.sh PROGRAM}
command -v tmux >/dev/null 2>&1 || { echo "tmux not installed: skipped"; exit 77; }

# One tmux server per session of the program.
run=0
sock="korvane-editor-$$-$run"
home=$(mktemp -d)
work="$home/work"
mkdir -p "$work"
. "$(dirname "$0")/tmux_screen.sh"
cleanup() { tmux -L "$sock" kill-server >/dev/null 2>&1; rm -rf "$home"; }
trap cleanup EXIT

# Keys go as they are typed, and the script waits for the screen each needs. Only an
# Escape pauses: a key right after it would reach the program as an Alt key.
keys() {
    t send-keys "$@"
    case "${!#}" in Escape) sleep 0.15 ;; esac
}

start() {
    run=$((run + 1))
    sock="korvane-editor-$$-$run"
    t -f /dev/null new-session -d -x 80 -y 25 -c "$work" -e TERM=xterm-256color \
        "$program --home '$home'; echo PROGRAM-ENDED; sleep 30" || fail "tmux could not start"
    t set-option -g status off >/dev/null 2>&1
    wait_for "About Korvane"
    keys Enter
    wait_for "Alt-X Exit"
}
stop() {
    keys M-x
    wait_for "PROGRAM-ENDED"
    t kill-server >/dev/null 2>&1
}
# Saves the open conversion as a definition, leaves, and checks that the command line
# run of it writes what the screen wrote.
save_and_compare() {  # definition output
    keys M-f a
    wait_for "Save Definition As"
    keys "$1" Enter
    stop
    [ -s "$1" ] || fail "no definition $1"
    cp "$2" "$2.screen"
    "$program" --home "$home" run "$1" >/dev/null || fail "korvane run $1 failed"
    cmp -s "$2" "$2.screen" || fail "korvane run of $1 does not write what the screen wrote"
}

# 200 records: NAME text (10), AMOUNT packed decimal (5, 2 decimals), PRICE 4-byte
# Microsoft binary float, HIRED binary integer date.
for i in $(seq 1 200); do
    printf "%-10s" "REC$i"
    printf '\x00\x01\x23\x45\x6C\x00\x00\x20\x81'
    printf "\\x$(printf %02x $((i % 256)))\\x60"
done > "$work/people.dat"

# ---- New on a file of no known type: File Types, then the layout field by field.
start
keys M-f n
wait_for "Select Input File"
keys "$work/people.dat" Enter
wait_for "File Types"
keys b i Enter
wait_for "Define Input File"
wait_for "12345678901234567890123456789012345678901234567890"
add_field() {  # name, keys in Field Types, keys after it
    keys M-a
    wait_for "Input Field Format"
    keys "$1" Tab Enter
    wait_for "Field Types"
    keys $2 Enter
    [ -n "$3" ] && keys $3
    keys M-o
}
add_field NAME "" "Tab 10"
add_field AMOUNT "NPage NPage NPage" "Tab 5 Tab 2"
add_field PRICE "NPage NPage NPage Up Up" ""
add_field HIRED "Down Down Down Down Down" ""
wait_for "1234.56"
keys M-s
wait_for "Conversion Definition"
wait_for "Type:  Binary"
wait_for "HIRED                      DI     2"

# Output name and path, then the format through the arrow button.
keys BTab BTab BTab out.dbf BTab "$work" Tab Tab Enter
wait_for "File Types"
keys d Enter
wait_for "Type:  dBase III, IV"
wait_for "AMOUNT                     N     10.2"

# A Format for AMOUNT; Ins and Del of a field of its own.
keys Tab Tab Down Enter
wait_for "Field Formats"
keys Tab Tab Tab Tab 0.00 M-o
keys Down Down IC
wait_for "Field Name:  FIELD_4"
keys M-o
wait_for "FIELD_4                    C      0"
keys DC
wait_for "Delete the current field?"
keys Enter
t capture-pane -p | grep -qF "FIELD_4" && fail "the inserted field was not deleted"
keys Up Up DC
wait_for "This field may not be deleted."
keys Enter

# Browse Input pages through the input.
keys b
wait_for "Browse Input"
wait_for "Record: 1"
keys n
wait_for "Record: 2"
wait_for "REC2"
keys Escape

# Sample Output shows the first record as the run will write it.
keys s
wait_for "Sample Output"
# Each row: frame, name, value, then the scroll bar and frame as one last word.
sample=$(t capture-pane -p | grep -E "^.  *(NAME|AMOUNT|PRICE|HIRED) " | sed -E 's/^[^ ]+ +//; s/ +[^ ]+$//')
keys Escape
keys g
wait_for "Data Transfer Complete!"
wait_for "Records Read: 200"
wait_for "Records Written: 200"
keys Enter
save_and_compare "$work/people.kdf" "$work/out.dbf"
first=$("$program" dump --classic "$work/out.dbf" | sed -n 2p | tr '\t' '\n' | sed 's/^ *//; s/ *$//')
want=$(printf '%s\n' "$sample" | sed 's/^[A-Z]* *//')
[ "$first" = "$want" ] || fail "Sample Output showed [$want], the file's first record is [$first]"

# ---- Load the definition and cancel its run with a key press (on a longer input, so the
# run is still going when the key arrives).
for _ in $(seq 1 500); do cat "$work/people.dat"; done > "$work/long.dat"
mv "$work/long.dat" "$work/people.dat"
start
keys F3
wait_for "Load Definition"
keys "$work/people.kdf" Enter
wait_for "Conversion Definition"
wait_for "Name:  out.dbf"
keys g x
wait_for "Do you wish to cancel transfer?"
keys Enter
wait_for "Partial Transfer Complete"
keys Enter
stop

# ---- A comma file: its first record gives the default fields.
printf 'id,name,amount\r\n1,ada,2.50\r\n2,bob,3.75\r\n' > "$work/p.csv"
start
keys M-f n
wait_for "Select Input File"
keys "$work/p.csv" Enter
wait_for "Define Input File"
keys M-s
wait_for "Type:  ASCII Comma Delimited"
# New starts with the modern settings: the first record names the fields.
wait_for "amount"
keys BTab BTab BTab out.csv BTab "$work" Tab Tab Tab
keys g
wait_for "Records Read: 2"
keys Enter
save_and_compare "$work/comma.kdf" "$work/out.csv"

# ---- An R:BASE database: the table is chosen, and asked for again after Esc.
"$program" --home "$home" convert --classic "$work/p.csv" "$work/PEOPLE.RBF" --to rbase >/dev/null || fail "no database"
start
keys M-f n
wait_for "Select Input File"
keys "$work/PEOPLE1.RBF" Enter
wait_for "Select Table"
keys Escape
wait_for "Select Table"
keys Enter
wait_for "Type:  R:BASE"
keys BTab BTab BTab out2.csv BTab "$work" Tab Tab Tab
keys g
wait_for "Records Read: 3"
keys Enter
save_and_compare "$work/rbase.kdf" "$work/out2.csv"

# ---- New on a .dBF of code page 850 with a date, run for modern tools (the settings
# New starts with): a names row, ISO dates and UTF-8 text; `korvane run` of the saved
# definition writes the same bytes. Keys go without pauses: each step waits for its screen.
printf 'name,born,amount\r\nJos\x82,1992-09-18,12.50\r\nAnn,2001-01-02,3\r\n' > "$work/cp850.csv"
"$program" --home "$home" convert "$work/cp850.csv" "$work/people.dbf" --input-encoding CP850 \
    --output-encoding CP850 >/dev/null || fail "no .dbf"
start
t send-keys M-f n
wait_for "Select Input File"
t send-keys "$work/people.dbf" Enter
wait_for "Type:  dBase III, IV"
wait_for "BORN"
# The Output Settings dialog (Database menu) shows what the run will do.
t send-keys M-d
wait_for "Output Settings"
t send-keys u
wait_for "Output code page"
for shown in "[X] Names row" "[X] ISO dates" "[X] Numbers as their source" "[X] Blanks as empty" "as declared"; do
    wait_for "$shown"
done
t send-keys Escape
wait_gone "Output code page"
t send-keys BTab BTab BTab out3.csv BTab "$work" Tab Tab Tab
wait_for "Name:  out3.csv"
t send-keys g
wait_for "Records Read: 2"
t send-keys Enter
wait_gone "Records Read: 2"
printf '"NAME","BORN",AMOUNT\r\n"Jos\xc3\xa9","1992-09-18",12.5\r\n"Ann","2001-01-02",3\r\n' > "$work/want3.csv"
cmp -s "$work/out3.csv" "$work/want3.csv" ||
    fail "the screen's run for modern tools wrote $(od -c "$work/out3.csv" | head -5)"
save_and_compare "$work/modern3.kdf" "$work/out3.csv"
grep -q KVX1 "$work/modern3.kdf" || fail "the screen saved no extension block"

# ---- A definition with an extension block (what `convert --save` keeps of its output
# mode): loaded and saved again from the screen, it keeps the block and runs the same.
"$program" --home "$home" convert "$work/p.csv" "$work/modern.csv" --save "$work/modern.KDF" >/dev/null ||
    fail "convert --save failed"
grep -q KVX1 "$work/modern.KDF" || fail "convert --save wrote no extension block"
cp "$work/modern.KDF" "$work/modern.KDF.before"
cp "$work/modern.csv" "$work/modern.csv.before"
start
keys F3
wait_for "Load Definition"
keys "$work/modern.KDF" Enter
wait_for "Conversion Definition"
keys F2
wait_for "Saving Definition"
wait_gone "Saving Definition"
stop
cmp -s "$work/modern.KDF" "$work/modern.KDF.before" || fail "saving a loaded definition unchanged changed its bytes"
# The block is the file's tail: the screen writes it back as it came.
block=$(od -An -tx1 "$work/modern.KDF.before" | tr -d ' \n' | sed 's/.*\(4b565831\)/\1/')
[ "$(od -An -tx1 "$work/modern.KDF" | tr -d ' \n' | sed 's/.*\(4b565831\)/\1/')" = "$block" ] ||
    fail "saving from the screen lost the extension block"
"$program" --home "$home" run "$work/modern.KDF" >/dev/null || fail "korvane run of modern.KDF failed"
cmp -s "$work/modern.csv" "$work/modern.csv.before" || fail "the run of the saved definition writes other bytes"
echo "editor terminal test passed"
