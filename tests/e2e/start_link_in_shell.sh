#!/usr/bin/env bash
# The real shell with the real stand-in backend under Xvfb, first started with a
# "vantel://install" link on its command line: the link goes out before the page
# listens, so the UI asks the shell for it and window "main" shows the install dialog
# above the frame: the backdrop darkens the sidebar, and the dialog's accent "Install"
# button and the listing id stand in the middle.
source "$(dirname "$0")/real_backend.sh"

start_shell_with_real_backend "vantel://install?bundle=abc123"

shot="$WORK/window.png"
ok=""
dialog_shown() {
  timeout 20 import -window root -crop 1280x800+0+0 +repage "$shot" 2>/dev/null || true
  # Behind the dialog the sidebar's surface (#27272a) is darkened out of its colour;
  # in the middle the accent (#D4A017) of the Install button and the listing id.
  sidebar=$(count 256x800+0+0 'abs(r-0.153)<0.02 && abs(g-0.153)<0.02 && abs(b-0.165)<0.02')
  dimmed=$(count 256x800+0+0 'r<0.08 && g<0.08 && b<0.08')
  accent=$(count 480x320+400+240 'r>0.7 && g>0.5 && g<0.7 && b<0.2')
  if [ "$sidebar" -lt 5000 ] && [ "$dimmed" -gt 150000 ] && [ "$accent" -gt 1500 ]; then ok=1; return 0; fi
  return 1
}
eventually "$START_WAIT" dialog_shown || true
[ -n "$ARTIFACTS" ] && cp "$shot" "$ARTIFACTS/start_link_in_shell.png"
[ -n "$ok" ] || fail "no install dialog over the frame (sidebar $sidebar px, darkened $dimmed px, accent in the middle $accent px)"
running "$shell_PID" || fail "the shell has ended"
echo "the link of the first start opened the install dialog (accent in the middle: $accent px, sidebar darkened: $dimmed px)"
