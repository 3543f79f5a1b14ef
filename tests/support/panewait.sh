# Sourced by the tmux session tests: what their pane shows, and a wait for a text to show.
# The sourcing script gives pane (tmux on its own socket), session (the session's name)
# and fail (one line on standard error, counted); wait_tries is how many tenths of a
# second a wait goes on for (100 unless set).
screen() { pane capture-pane -p -t "$session"; }
# wait_for TEXT [WHAT]: true once TEXT is on the screen; after the wait, a failure (naming
# WHAT where given) and the screen on standard error.
wait_for() {
  tries=0
  until screen | grep -qF -- "$1"; do
    tries=$((tries + 1))
    if [ "$tries" -gt "${wait_tries:-100}" ]; then
      fail "${2:+$2: }never shown: $1"
      screen >&2
      return 1
    fi
    sleep 0.1
  done
}
