#!/bin/bash
# nomira-cli --plot -o FILE.svg: a well-formed SVG document with the curve broken at the
# pole and the description as its title; an unwritable path leaves nothing behind.
CLI=$1
TMP=$(mktemp -d) || exit 2
trap 'rm -rf "$TMP"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$CLI" --plot '1/x' --range -2:2 -o "$TMP/g.svg" || fail "status $?"
python3 - "$TMP/g.svg" <<'PY' || fail "not the SVG expected"
import sys, xml.etree.ElementTree as ET
ns = {"s": "http://www.w3.org/2000/svg"}
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "{http://www.w3.org/2000/svg}svg", root.tag
title = root.find("s:title", ns).text
assert title == "1/x from -2 to 2: fails at 0", title
paths = [p.get("d") for p in root.iter("{http://www.w3.org/2000/svg}path") if p.get("stroke") == "#0000c0"]
assert len(paths) == 1 and paths[0].count("M") == 2, paths
PY

# A statement draws nothing: status 1, no file.
"$CLI" --plot 'print x' -o "$TMP/s.svg" 2>/dev/null && fail "a statement plotted"
[ -e "$TMP/s.svg" ] && fail "a file for a statement"
"$CLI" --plot 'x' -o "$TMP/none/g.svg" 2>/dev/null && fail "wrote into a missing folder"
ls "$TMP" | grep -q 'XXXX\|svg\.' && fail "a temporary file was left: $(ls "$TMP")"
echo "ok"
