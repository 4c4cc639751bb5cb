#!/usr/bin/env bash
# Makes the seed files of fuzz_rendered_font_file with scripts/make-rft.py.
# The tables stop after the record of 'A', so the seeds stay small; the
# fuzz target's other codes then find no record, as in a cut-off file.
set -euo pipefail
cd "$(dirname "$0")"
out=$PWD/rendered_font_file
mkdir -p "$out"
desc=$(mktemp)
trap 'rm -f "$desc"' EXIT
cat > "$desc" <<JSON
[{"path": "$out/rft0.rft", "magic": "rft0", "table_records": 33,
  "glyphs": {"0x41": {"grey": [2, 2, "00ff807f"]}}},
 {"path": "$out/rft1.rft", "magic": "rft1", "table_records": 33,
  "glyphs": {"0x41": {"grey": [1, 3, "10e0ff"]}, "0x21": {"raw": ""}}},
 {"path": "$out/rft2.rft", "magic": "rft2", "table_records": 33,
  "glyphs": {"0x41": {"rgba": [2, 1, "ff000080 00ff00ff"]}}},
 {"path": "$out/rft3_sjis.rft", "magic": "rft3", "table_records": 34,
  "info": "[FONT]\nCHARSET=SJIS\nUNDERSCORE_SIZE=1\n", "glyphs": {"0x41": {"grey": [1, 1, "ff"]}}},
 {"path": "$out/rft3_utf8.rft", "magic": "rft3", "table_records": 34,
  "info": "[FONT]\nCHARSET=UTF-8\nCOLOR_32=1\n", "glyphs": {"0x41": {"rgba": [1, 1, "11223344"]}}},
 {"path": "$out/past_end.rft", "magic": "rft1", "table_records": 33,
  "records": {"0x41": ["end", 1]}}]
JSON
python3 ../../scripts/make-rft.py "$desc"
