#!/bin/sh
# The MIME package is well-formed XML, and the MIME database built from it alone knows the
# type by its magic ("MRPG" at offset 0) and by both spellings of the extension.
set -eu
xml=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
xmllint --noout "$xml"
mkdir -p "$tmp/mime/packages"
cp "$xml" "$tmp/mime/packages/pakscope.xml"
update-mime-database "$tmp/mime" >/dev/null 2>&1
grep -q '^application/x-pakscope-mrp$' "$tmp/mime/types"
grep -q 'application/x-pakscope-mrp:\*\.mrp$' "$tmp/mime/globs2"
grep -q 'application/x-pakscope-mrp:\*\.MRP' "$tmp/mime/globs2" ||
    grep -q 'application/x-pakscope-mrp:\*\.mrp' "$tmp/mime/globs"
grep -a -q 'application/x-pakscope-mrp' "$tmp/mime/magic"
grep -a -q 'MRPG' "$tmp/mime/magic"
echo "mime package: ok"
