#!/usr/bin/env bash
# A backend line of 3 MiB, once with a line break and once without as the
# backend's last words: on the shell's console (output and error in one
# file) every line starts with its prefix, the pieces put together are the
# backend's lines, and the shell's own next line starts a line of its own.
source "$(dirname "$0")/lib.sh"

start_display
prepare_shell
fake_backend '
if [ ! -e "$0.ran" ]; then
  touch "$0.ran"
  head -c 3145728 /dev/zero | tr "\0" a; echo
  head -c 3145728 /dev/zero | tr "\0" b >&2
  exit 3
fi
exec sleep 300'
"$WORK/bin/vantel" >"$WORK/shell.log" 2>&1 &
PIDS+=($!)
wait_for_text "$WORK/shell.log" "[sidecar] crashed, attempt 1/3" "$START_WAIT"

python3 - "$WORK/shell.log" <<'PY' || fail "the console lines are not whole"
import sys
data = open(sys.argv[1], "rb").read()
assert data.endswith(b"\n"), "the console does not end with a line break"
pieces = {b"a": b"", b"b": b""}
for line in data.split(b"\n")[:-1]:
    if line.startswith(b"[backend] "):
        text = line[len(b"[backend] "):]
        assert len(text) <= 1 << 20, "a piece of %d bytes" % len(text)
        kind = text[:1] or b"a"  # the line feed after the 3 MiB comes alone
        assert text == kind * len(text), "a piece holds another line: %r" % text[:40]
        pieces[kind] += text
    else:
        assert b"[backend] " not in line, "a prefix inside a line: %r" % line[:60]
        assert not line.startswith((b"a", b"b")), "a piece without its prefix"
assert pieces[b"a"] == b"a" * 3145728, "output line: %d bytes" % len(pieces[b"a"])
assert pieces[b"b"] == b"b" * 3145728, "error line: %d bytes" % len(pieces[b"b"])
assert b"\n[sidecar] terminated: code: 3, signal: none\n" in data, "the termination line is glued"
PY
echo "3 MiB lines came out as whole console lines of at most 1 MiB, the shell's next line on its own"
