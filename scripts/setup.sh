#!/usr/bin/env bash
# Installs what building, running and testing Vantel needs on a Debian machine.
# Shared by `make`, CI and users; skips whatever is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libdbusmenu-glib-dev
  libasio-dev nlohmann-json3-dev libcurl4-openssl-dev libsodium-dev
  libbrotli-dev libzip-dev libsecret-1-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils dbus dbus-x11 gnome-keyring libsecret-tools imagemagick
  xdotool
  minisign openssl ca-certificates curl python3
  webkit2gtk-driver chromium
  nodejs npm
  # the Windows side: cross-built with mingw-w64, run under Wine
  g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    # a preinstalled node (not from Debian) is as good as Debian's
    if { [ "$p" = nodejs ] || [ "$p" = npm ]; } && command -v "${p/nodejs/node}" >/dev/null; then continue; fi
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
