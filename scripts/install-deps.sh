#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test the program.
# Idempotent: when every package is present it only runs dpkg-query.
set -euo pipefail
# qt6-translations-l10n holds Qt's Swedish catalogue for Qt's own dialogs.
# libsodium-dev gives the Argon2id password hashes.
# qt6-pdf-dev (Qt's PDF module, libqt6pdf6) opens and draws receipts that are PDF files.
# The package: librsvg2-bin draws the icons, dpkg-dev finds its dependencies, and
# desktop-file-utils and appstream check its menu entry and metadata.
packages=(cmake g++ make pkg-config qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc
          unixodbc tdsodbc libcurl4-openssl-dev xvfb xauth fonts-dejavu-core
          fonts-liberation poppler-utils qt6-translations-l10n libsodium-dev qt6-pdf-dev
          librsvg2-bin dpkg-dev desktop-file-utils appstream)
# The QPSQL driver, and the server the tests start a throwaway cluster of.
packages+=(libqt6sql6-psql postgresql)
# A compiler cache: the second build of a tree, or of another checkout, is mostly hits.
packages+=(ccache)
# Node.js may come from elsewhere than Debian (with its own npm); only a missing one is installed.
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
