#!/usr/bin/env bash
# Remakes docs/screenshot.png: Pellix on the demo, showing the result of a
# task, drawn offscreen (no display needed).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELLIX_BUILD_DIR:-$root/build}"
task="${1:-Tablespaces}"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target pellix-screenshot pellix-cmd pellix_demo >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/demo/work/." "$work/"
mkdir -p "$root/docs"
(
  cd "$work"
  unset ORACLE_HOME TNS_ADMIN PELLIX_INITIAL_PASSWORD
  # A first start's layout, whatever window the user left last.
  export XDG_CONFIG_HOME="$work/config"
  # The screenshot's run is no run of the user's: it stays out of their journal.
  export PELLIX_JOURNAL=off
  export PELLIX_REGISTRY="$build/demo/registry.reg"
  export PATH="$build/demo/home/bin:$PATH"
  QT_QPA_PLATFORM=offscreen "$build/bin/pellix-screenshot" "$root/docs/screenshot.png" "$task"
)
echo "wrote docs/screenshot.png"
