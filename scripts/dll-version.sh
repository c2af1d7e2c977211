#!/bin/bash
# Prints the file version of a DLL's version record, major.minor.build.revision.
# The fixed file information starts with the signature 0xFEEF04BD; the file
# version follows the structure version as two 32-bit words, each two
# 16-bit numbers, low word first.
set -e
export LC_ALL=C  # the pattern is bytes, not UTF-8 text
at=$(grep -obUaP '\xbd\x04\xef\xfe' "$1" | head -1 | cut -d: -f1)
[ -n "$at" ] || { echo "$1: no version record" >&2; exit 1; }
read -r minor major revision build <<<"$(od -An -tu2 -j $((at + 8)) -N8 "$1")"
echo "$major.$minor.$build.$revision"
