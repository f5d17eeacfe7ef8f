#!/usr/bin/env bash
# Installs the Debian packages the build, the tool and its tests need; does nothing when all are present.
set -euo pipefail
packages=(g++ make cmake pkg-config libgtest-dev libgmock-dev zlib1g-dev libssl-dev libjsoncpp-dev libpugixml-dev
          libstb-dev libjpeg62-turbo-dev libisal-dev libsdl2-dev libx11-dev libimgui-dev fonts-wqy-microhei xvfb xauth
          x11-apps curl libusb-1.0-0-dev umockdev libumockdev-dev xdotool clang libclang-rt-dev llvm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
