#!/usr/bin/env bash
# Builds the Debian package from build/ (after scripts/build.sh), installs it on this
# machine with apt, runs the installed programs as an unprivileged user with an empty
# home, checks the desktop entry and the AppStream metadata, and removes the package
# again with every package its installation pulled in: the machine is left as it was.
# Installing needs root, as scripts/test.sh on a fresh Debian 12 has.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $(id -u) != 0 ]]; then
  echo "Package test skipped: installing a package needs root." >&2
  exit 0
fi
if dpkg-query -W -f='${Status}' qvb 2>/dev/null | grep -q "ok installed"; then
  echo "Package test: qvb is installed on this machine already; remove it first (apt-get purge qvb)." >&2
  exit 1
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
deb=$PWD/build/package/qvb_${version}_amd64.deb
rm -f build/package/qvb_*.deb
(cd build && cpack -G DEB >/dev/null)
[[ -f $deb ]] || { echo "Package test: cpack made no $deb" >&2; exit 1; }
[[ $(dpkg-deb -f "$deb" Depends) == *libqt6core6* ]] ||
  { echo "Package test: the package depends on no Qt library (dpkg-shlibdeps)" >&2; exit 1; }

installed_packages() { dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 == "ii" {print $2}' | sort; }
cached_archives() { find /var/cache/apt/archives -maxdepth 1 -name '*.deb' | sort; }
work=$(mktemp -d)
packages_before=$work/packages-before
archives_before=$work/archives-before
installed_packages >"$packages_before"
cached_archives >"$archives_before"

# Takes away the package, what it pulled in and what apt downloaded for it.
restore_machine() {
  local status=$?
  set +e
  local added
  added=$(installed_packages | comm -13 "$packages_before" -)
  if [[ -n $added ]]; then
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq $added >/dev/null
  fi
  cached_archives | comm -13 "$archives_before" - | xargs -r rm -f
  if ! installed_packages | cmp -s "$packages_before" -; then
    echo "Package test: the machine's packages differ from before the test:" >&2
    installed_packages | diff "$packages_before" - >&2
    status=1
  fi
  if [[ -e /usr/share/qvb || -e /usr/bin/qvb ]]; then
    echo "Package test: files of the package were left behind" >&2
    status=1
  fi
  rm -rf "$work"
  exit $status
}
trap restore_machine EXIT

# apt reads the file as its own user: the folder must be open to it.
chmod 755 "$work"
cp "$deb" "$work/"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$work/$(basename "$deb")" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; exit 1; }

# An unprivileged user with an empty home and nothing of this environment.
home=$work/home
mkdir "$home"
chown nobody:nogroup "$home"
as_user() {
  setpriv --reuid="$(id -u nobody)" --regid="$(getent group nogroup | cut -d: -f3)" --clear-groups \
    env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}
fail() { echo "Package test: $*" >&2; exit 1; }

[[ $(as_user qvb-cli --version) == "qvb-cli $version ("* ]] || fail "qvb-cli --version does not name $version"
as_user qvb-cli export-sie --database Demo --from 260401 --to 260430 --output "$home/april.si" 2>"$work/export.log" ||
  { cat "$work/export.log" >&2; fail "the export of the demo company failed"; }
[[ $(head -c 7 "$home/april.si") == '#FLAGGA' ]] || fail "the export wrote no SIE file"
as_user qvb-cli check-sie "$home/april.si" >/dev/null || fail "the exported file does not pass check-sie"
[[ -f $home/.config/qvb/qvb.ini && -f $home/.local/share/qvb/DB/Demo.db ]] ||
  fail "the first start made no qvb.ini or demo company in the user's home"
# The program itself starts from its installed path and waits in its database dialog.
set +e
as_user QT_QPA_PLATFORM=offscreen timeout 5 qvb 2>"$work/qvb.log"
started=$?
set -e
[[ $started == 124 ]] || { cat "$work/qvb.log" >&2; fail "qvb ended with $started instead of running"; }

desktop-file-validate /usr/share/applications/se.valdrona.qvb.desktop
appstreamcli validate --no-net /usr/share/metainfo/se.valdrona.qvb.metainfo.xml >"$work/appstream.log" ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate failed"; }
echo "Package test passed: $(basename "$deb") installed, run by a user, validated and removed."
