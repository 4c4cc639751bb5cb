#!/bin/sh
# Makes root.pfs, the game's archive, holding the one member packed.txt:
#   tests/games/file_exist_save/make_archive.sh [path/to/corvane-pfs]
set -e
tool=$(realpath "${1:-build/corvane-pfs}")
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'packed\n' > "$work/packed.txt"
rm -f root.pfs
"$tool" create -v 2 root.pfs -C "$work" packed.txt
