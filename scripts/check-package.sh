#!/usr/bin/env bash
# Checks a built Debian package the way a user meets it: unpacks it into a
# scratch root (dpkg -x), validates the desktop metadata, then runs the
# installed programs, demo, manual pages and bash completion from there.
#   scripts/check-package.sh pellix_<version>_<arch>.deb
set -euo pipefail
deb=$(realpath "$1")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
  echo "check-package: $*" >&2
  exit 1
}

# Control data: dependencies come from the shared libraries.
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6svg6 libqt6charts6 libsqlite3-0 libpq5 libc6; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[[ $(dpkg-deb -f "$deb" Recommends) == *xdg-utils* ]] || fail "Recommends lacks xdg-utils"
[[ $(basename "$deb") == "pellix_${version}_$(dpkg --print-architecture).deb" ]] || fail "unexpected name $(basename "$deb")"

dpkg -x "$deb" "$root"
usr=$root/usr
for f in bin/pellix bin/pellix-demo bin/pellix-cmd bin/pellix-sqlplus lib/pellix/pellix-window.so \
  share/applications/pellix.desktop share/applications/pellix-demo.desktop \
  share/icons/hicolor/scalable/apps/pellix.svg share/metainfo/org.pellix.Pellix.metainfo.xml \
  share/man/man1/pellix.1 share/man/man1/pellix-demo.1 share/man/man1/pellix-cmd.1 share/man/man1/pellix-sqlplus.1 \
  share/bash-completion/completions/pellix share/doc/pellix/copyright share/doc/pellix/Pellix.html \
  share/pellix/demo/work/Pellix.ini share/pellix/demo/home/bin/sqlplus share/pellix/demo/data/demo.db; do
  [ -e "$usr/$f" ] || fail "the package lacks /usr/$f"
done
grep -q '"ORACLE_HOME"="/usr/share/pellix/demo/home"' "$usr/share/pellix/demo/registry.reg" ||
  fail "the demo's registry file does not name /usr/share/pellix/demo/home"

desktop-file-validate "$usr"/share/applications/*.desktop
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml >/dev/null ||
  appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml

# The programs, as a user with fresh XDG folders would start them.
export HOME=$root/home XDG_CONFIG_HOME=$root/home/config XDG_DATA_HOME=$root/home/data
unset ORACLE_HOME TNS_ADMIN PELLIX_REGISTRY PELLIX_PASSWORD PELLIX_INITIAL_PASSWORD
mkdir -p "$HOME"
cd "$HOME"
[[ $("$usr/bin/pellix" --version) == "pellix $version" ]] || fail "pellix --version does not say $version"
list=$("$usr/bin/pellix" --demo --list) || fail "pellix --demo --list failed"
[[ $list == *$'Storage\n\t4\tTablespaces'* ]] || fail "unexpected demo catalogue: $list"
[ -f "$XDG_DATA_HOME/pellix/demo/Pellix.ini" ] || fail "the demo was not copied"
[[ $("$usr/bin/pellix-demo" --list) == "$list" ]] || fail "pellix-demo --list differs from pellix --demo --list"
result=$("$usr/bin/pellix" --demo --run 4) || fail "the demo's Tablespaces task failed"
[[ $result == *SYSTEM* ]] || fail "unexpected result of the Tablespaces task: $result"

# The window opens (offscreen) from the installed module and stays open;
# the desktop entry's --last-folder then finds the demo's folder.
rc=0
QT_QPA_PLATFORM=offscreen timeout 5 "$usr/bin/pellix" --demo >"$root/window.txt" 2>&1 || rc=$?
[ "$rc" -eq 124 ] || fail "the window did not stay open (exit $rc): $(cat "$root/window.txt")"
[[ $(cd / && "$usr/bin/pellix" --last-folder --list) == "$list" ]] || fail "--last-folder does not start in the demo"

for page in pellix pellix-cmd pellix-sqlplus; do
  warnings=$(MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1" 2>&1 >"$root/$page.txt") ||
    fail "man -l $page.1 failed"
  [ -z "$warnings" ] || fail "man -l $page.1: $warnings"
  grep -q '^NAME' "$root/$page.txt" || fail "$page.1 renders without a NAME section"
  grep -q "Pellix $version" "$root/$page.txt" || fail "$page.1 does not name Pellix $version"
done

# Completion of --run offers the demo's task indexes.
completions=$(
  source "$usr/share/bash-completion/completions/pellix"
  COMP_WORDS=("$usr/bin/pellix" --demo --run "")
  COMP_CWORD=3
  _pellix
  echo "${COMPREPLY[*]}"
)
[[ " $completions " == *" 0 "* && " $completions " == *" 4 "* && " $completions " == *" 24 "* ]] || fail "completion of --run offers: $completions"
echo "check-package: $(basename "$deb") is sound"
