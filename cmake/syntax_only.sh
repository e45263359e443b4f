#!/bin/sh
# Compiler launcher of the check builds: the compiler reads, checks and
# instantiates the file as the real build would, but writes no code, which
# takes less than half the time; an empty object file stands where the build
# expects one, so that the file is checked again only when it or a header
# changes.
out=
prev=
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
"$@" -fsyntax-only || exit
[ -z "$out" ] || : >"$out"
