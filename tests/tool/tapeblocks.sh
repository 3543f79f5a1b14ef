# The data blocks of a tape as "NUMBER PAYLOAD" lines (block number counting every block,
# payload without the flag and check bytes), sorted: as tzxlist reads them, and as
# velmora-tool ls --json gives them, its header and data pair taken apart again.
# Sourced by the tests; needs $tool.

peer_blocks() {
  tzxlist "$1" | awk '
    function flush() { if (data) print number, (length_ > 2 ? length_ - 2 : 0) }
    /^--= Block #[0-9]+ =--/ { flush(); number = $3; sub(/^#/, "", number); data = 0; length_ = 0 }
    /^  Block type 0x1[014] / { data = 1 }
    /^  Block length: [0-9]+ bytes/ { length_ = $3 }
    /^  Data length: [0-9]+ bytes/ { length_ = $3 }
    END { flush() }' | sort -n
}

our_blocks() {
  "$tool" ls --json -- "$1" | awk '
    {
      rest = $0
      # A quote inside a JSON string is always escaped, so this opening is never in a name.
      while (match(rest, /\{"index":[0-9]+,"name":"/)) {
        index_ = substr(rest, RSTART + 9, RLENGTH - 18)
        rest = substr(rest, RSTART + RLENGTH)
        record = rest
        if (match(record, /\{"index":/)) record = substr(record, 1, RSTART - 1)
        match(record, /,"bytes":[0-9]+/)
        print index_, substr(record, RSTART + 9, RLENGTH - 9)
        # A named file is a 17-byte header block and the data block after it.
        if (record !~ /,"nameBytes":\[\]/) print index_ - 1, 17
      }
    }' | sort -n
}
