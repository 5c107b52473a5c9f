# The terminal tests' way of reading the screen, sourced by each: t runs tmux on the
# test's own server ($sock, set by the test), fail shows the screen and ends the test,
# wait_for polls the screen until it shows a text (no fixed sleeps), up to about 10 s.
t() { tmux -L "$sock" "$@"; }

fail() {
    echo "FAIL: $*"
    echo "---- screen"
    t capture-pane -p 2>/dev/null
    exit 1
}

wait_for() {
    for _ in $(seq 1 200); do
        t capture-pane -p 2>/dev/null | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    fail "screen never showed: $1"
}

wait_gone() {
    for _ in $(seq 1 200); do
        t capture-pane -p 2>/dev/null | grep -qF -- "$1" || return 0
        sleep 0.05
    done
    fail "screen kept showing: $1"
}
