#!/usr/bin/env bash
# Builds Pellix and starts it on the bundled demo: an Oracle home whose
# sqlplus is the stand-in over an embedded SQLite database. The demo working
# directory is copied to a scratch folder first, so the run files Pellix
# writes (__PELX.*) never land in the source tree.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
pellix_install_deps

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"

build=$PWD/build
work=${XDG_RUNTIME_DIR:-/tmp}/pellix-demo-${USER:-$(id -un)}
rm -rf "$work"
mkdir -p "$work"
chmod 700 "$work"
cp -R demo/work/. "$work/"

# The demo home comes from the registry file; an Oracle client configured in
# this shell must not take its place.
unset ORACLE_HOME TNS_ADMIN TWO_TASK
export PELLIX_REGISTRY=$build/demo/registry.reg
export PATH=$build/demo/home/bin:$build/bin:$PATH
cd "$work"

echo "== demo catalogue (working directory $work)"
"$build/bin/pellix" --list

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display is available (neither DISPLAY nor WAYLAND_DISPLAY is set): the window cannot open." >&2
  echo "Run a task headless instead, for instance:" >&2
  echo "  cd $work && PELLIX_REGISTRY=$PELLIX_REGISTRY PATH=$build/demo/home/bin:\$PATH $build/bin/pellix --run 0" >&2
  exit 1
fi
exec "$build/bin/pellix"
