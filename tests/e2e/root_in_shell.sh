#!/usr/bin/env bash
# The real shell with the real stand-in backend under Xvfb: after the splash,
# window "main" shows the frame with the sidebar, and the title bar's status
# dot is green, which it only is once the UI's link has reached the backend.
source "$(dirname "$0")/real_backend.sh"

start_shell_with_real_backend

shot="$WORK/window.png"
ok=""
frame_shown() {
  timeout 20 import -window root -crop 1280x800+0+0 +repage "$shot" 2>/dev/null || true
  # The sidebar: its raised surface (#27272a) down the left, the highlighted
  # "Dashboard" item in the accent (#D4A017), and the green status dot at the
  # right end of the title bar.
  # A first start shows the first-run tour's welcome over the frame, which dims
  # the whole window by 30 %: the frame's colours are then 0.7 of their own.
  for f in 1 0.7; do
    sidebar=$(count 256x800+0+0 "abs(r-0.153*$f)<0.02 && abs(g-0.153*$f)<0.02 && abs(b-0.165*$f)<0.02")
    accent=$(count 256x120+0+0 "r>0.7*$f && g>0.5*$f && g<0.7*$f && b<0.2*$f")
    green=$(count 60x60+1220+0 "g>0.55*$f && g>r+0.3*$f && g>b+0.2*$f")
    if [ "$sidebar" -gt 100000 ] && [ "$accent" -gt 3000 ] && [ "$green" -gt 20 ]; then ok=1; return 0; fi
  done
  return 1
}
eventually "$START_WAIT" frame_shown || true
[ -n "$ARTIFACTS" ] && cp "$shot" "$ARTIFACTS/root_in_shell.png"
[ -n "$ok" ] || fail "no frame with the sidebar and a connected link (sidebar $sidebar, accent $accent, green $green px)"
running "$shell_PID" || fail "the shell has ended"
echo "the shell shows the frame with the sidebar; the link reached the backend (status dot green: $green px)"
