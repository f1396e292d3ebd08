# Shared by the smoke tests: what arrived on the test sink's monitor.

# Loudest sample in a raw s16le recording; silence on the null sink is 0.
peak() {
  od -An -v -td2 -w2 "$1" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'
}
