# The result pane with a 200,000-line, 20 MB result: showing it, finding a
# string near its end and selecting it all, each against reading and
# filtering the same output file; and the peak memory of the whole.
bin="$PELLIX_BUILD_DIR/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/pellix-bench-gui" make "$work/__PELX.txt"
QT_QPA_PLATFORM=offscreen "$bin/pellix-bench-gui" measure "$work/__PELX.txt" "${PELLIX_BENCH_RUNS:-30}"
