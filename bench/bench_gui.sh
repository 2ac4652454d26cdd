# The result pane with a 20 MB and a 100 MB result (about 100 bytes a
# line): opening it from the output file to the first painted screen
# against `wc -l` on the same file, finding a string near its end,
# selecting and copying it all; and the peak memory of the whole, each size
# in a process of its own.
bin="$PELLIX_BUILD_DIR/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 20:200000 100:1000000; do
  mb=${size%%:*}
  "$bin/pellix-bench-gui" make "$work/__PELX.txt" "${size#*:}"
  QT_QPA_PLATFORM=offscreen "$bin/pellix-bench-gui" measure "$work/__PELX.txt" "$mb MB" "${PELLIX_BENCH_RUNS:-30}"
done
